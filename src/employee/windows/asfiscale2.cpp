/*
 * Shows the second page of one record's tax-assistance amounts and links it to the pages before
 * and after. The constructor does all the work: it gives the base class the box table, lays out
 * the grid from kCells and wires the two page buttons.
 */
#include "employee/windows/asfiscale2.h"

#include "employee/windows/asfiscale1.h"
#include "employee/windows/asfiscale3.h"

namespace employee {

namespace {

constexpr int kAmount = 1620;  // twelve characters

// Column 0 holds just the two applicant boxes, 1 and 6, so rows 2 to 4 start at column 1. The last
// row stops at column 3 with box 21.
constexpr GridCell kCells[] = {
    {1, "Richiedente", 0, 0, 1, 480},
    {2, "Acconto add. comunale", 0, 1, 1, kAmount},
    {3, "Comune", 0, 2, 1, 676},
    {4, "1\xb0 Rata acconto cedolare secca", 0, 3, 1, kAmount},
    {5, "2\xb0 Rata acconto cedolare secca", 0, 4, 1, kAmount},
    {6, "Richiedente", 1, 0, 1, 480},
    {7, "Acconti IRPEF sospesi", 1, 1, 1, kAmount},
    {8, "Acconto add. com. sospesa", 1, 2, 1, kAmount},
    {9, "Acconto ced. secca sospesa", 1, 3, 1, kAmount},
    {10, "Interessi Erario", 1, 4, 1, kAmount},
    {11, "Interessi Regione", 2, 1, 1, kAmount},
    {12, "Interessi Comune", 2, 2, 1, kAmount},
    {13, "Erario", 2, 3, 1, kAmount},
    {14, "Regione", 2, 4, 1, kAmount},
    {15, "Comune", 3, 1, 1, kAmount},
    {16, "Saldo IRPEF", 3, 2, 1, kAmount},
    {17, "Add. Reg.le", 3, 3, 1, kAmount},
    {18, "Saldo add. comunale", 3, 4, 1, kAmount},
    {19, "Acconto tass. separata", 4, 1, 1, kAmount},
    {20, "Cedolare secca", 4, 2, 1, kAmount},
    {21, "Contributo solidariet\xe0", 4, 3, 1, kAmount},
};

}  // namespace

asfiscale2::asfiscale2()
    : FiscalRecordWindow("CU - Assistenza Fiscale - Pagina 2", false, 15675, 5130, "Pagina 1", "Pagina 3",
                         AssistancePage2Boxes(), false) {
  // Five columns by five rows match the cells, whose columns and rows both run from 0 to 4.
  PlaceGrid(kCells, 5, 5, 2040);
  indietro.Click = [this] { TurnPage<asfiscale1>(*this); };
  avanti.Click = [this] { TurnPage<asfiscale3>(*this); };
}

}  // namespace employee
