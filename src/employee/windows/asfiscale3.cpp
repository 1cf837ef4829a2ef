/*
 * Lays out the third tax-assistance page as a grid without record data and wires its buttons to
 * the second and fourth pages. LayoutWindow receives the cells and the grid size directly, so this
 * class has no separate step for placing or filling boxes.
 */
#include "employee/windows/asfiscale3.h"

#include "employee/windows/asfiscale2.h"
#include "employee/windows/asfiscale4.h"

namespace employee {

namespace {

constexpr int kBox = 1200;

// The rows and columns follow the first page's grid without its two leading boxes, so each number
// here is two lower than there: its box 3 is box 1 here and its box 28 is box 26. Box numbers are
// therefore not interchangeable between the two pages.
constexpr GridCell kCells[] = {
    {1, "Trattenuto", 0, 1, 1, kBox},          {2, "Rimborsato", 0, 2, 1, kBox},
    {3, "Non trattenuto", 0, 3, 1, kBox},      {4, "Non rimborsato", 0, 4, 1, kBox},
    {5, "Codice regione", 1, 0, 1, 480},       {6, "Trattenuto", 1, 1, 1, kBox},
    {7, "Rimborsato", 1, 2, 1, kBox},          {8, "Non trattenuto", 1, 3, 1, kBox},
    {9, "Non rimborsato", 1, 4, 1, kBox},      {10, "Codice comune", 2, 0, 1, 676},
    {11, "Trattenuto", 2, 1, 1, kBox},         {12, "Rimborsato", 2, 2, 1, kBox},
    {13, "Non trattenuto", 2, 3, 1, kBox},     {14, "Non rimborsato", 2, 4, 1, kBox},
    {15, "Trattenuto", 3, 1, 1, kBox},         {16, "Rimborsato", 3, 2, 1, kBox},
    {17, "Non trattenuto", 3, 3, 1, kBox},     {18, "Non rimborsato", 3, 4, 1, kBox},
    {19, "Trattenuto", 4, 1, 1, kBox},         {20, "Non trattenuto", 4, 2, 1, kBox},
    {21, "Trattenuto", 4, 3, 1, kBox},         {22, "Non trattenuto", 4, 4, 1, kBox},
    {23, "Trattenuto", 5, 1, 1, kBox},         {24, "Non trattenuto", 5, 2, 1, kBox},
    {25, "1\xb0 Acconto Trattenuto", 5, 3, 1, kBox}, {26, "2\xb0 Acconto Trattenuto", 5, 4, 1, kBox},
};

}  // namespace

asfiscale3::asfiscale3()
    : LayoutWindow("CU - Assistenza Fiscale - Pagina 3", 16830, 5970, "Pagina 2", "Pagina 4", kCells, 5, 6, 2640) {
  indietro.Click = [this] { TurnPage<asfiscale2>(*this); };
  avanti.Click = [this] { TurnPage<asfiscale4>(*this); };
}

}  // namespace employee
