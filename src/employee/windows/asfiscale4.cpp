/*
 * Lays out the last tax-assistance page as a grid without record data, with one button back to the
 * third page.
 */
#include "employee/windows/asfiscale4.h"

#include "employee/windows/asfiscale3.h"

namespace employee {

namespace {

constexpr int kBox = 1440;

// Row and column decide a cell's place, not its number: box 0 stands in row 2 between boxes 5 and
// 6. Rows 1 and 3 start at column 1.
constexpr GridCell kCells[] = {
    {1, "Richiedente", 0, 0, 1, 480},
    {2, "Acconto add. comunale", 0, 1, 1, kBox},
    {3, "Codice comune", 0, 2, 1, 840},
    {4, "1\xb0 Rata acconto cedolare secca", 1, 1, 1, kBox},
    {5, "2\xb0 Rata acconto cedolare secca", 1, 2, 1, kBox},
    {0, "Richiedente", 2, 0, 1, 480},
    {6, "Acconti IRPEF sospesi", 2, 1, 1, kBox},
    {7, "Acconto add. com. sospesa", 2, 2, 1, kBox},
    {8, "Acconto ced. secca sospesa", 3, 1, 1, kBox},
};

}  // namespace

asfiscale4::asfiscale4()
    : LayoutWindow("CU - Assistenza Fiscale - Pagina 4", 10320, 4470, "Pagina 3", "", kCells, 3, 4, 2280) {
  indietro.Click = [this] { TurnPage<asfiscale3>(*this); };
}

}  // namespace employee
