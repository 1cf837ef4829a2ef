/*
 * Shows one record's tax-assistance amounts in a grid, with the record number and the set's
 * capacity above it. The cell table gives the layout, and FiscalRecordWindow receives the box
 * table and keeps the shown record. OnRecordShown copies its numbers into the two boxes outside
 * the grid.
 */
#include "employee/windows/asfiscale1.h"

#include "employee/windows/asfiscale2.h"
#include "employee/windows/page_style.h"

namespace employee {

namespace {

constexpr int kAmount = 1620;  // twelve characters

// Each cell gives the box number, label, row, column, share of a column and box width. Boxes 1 and
// 2 take half a column each, at 0 and 0.5, so both fit in column 0. Rows 3 to 5 start at column 1,
// which leaves column 0 without a box.
constexpr GridCell kCells[] = {
    {1, "Esito", 0, 0, 0.5, 480},
    {2, "Ass. dir.", 0, 0.5, 0.5, 480},
    {3, "Trattenuto", 0, 1, 1, kAmount},
    {4, "Rimborsato", 0, 2, 1, kAmount},
    {5, "Non trattenuto", 0, 3, 1, kAmount},
    {6, "Non rimborsato", 0, 4, 1, kAmount},
    {7, "Codice regione", 1, 0, 1, 480},
    {8, "Trattenuto", 1, 1, 1, kAmount},
    {9, "Rimborsato", 1, 2, 1, kAmount},
    {10, "Non trattenuto", 1, 3, 1, kAmount},
    {11, "Non rimborsato", 1, 4, 1, kAmount},
    {12, "Codice comune", 2, 0, 1, 676},
    {13, "Trattenuto", 2, 1, 1, kAmount},
    {14, "Rimborsato", 2, 2, 1, kAmount},
    {15, "Non trattenuto", 2, 3, 1, kAmount},
    {16, "Non rimborsato", 2, 4, 1, kAmount},
    {17, "Trattenuto", 3, 1, 1, kAmount},
    {18, "Rimborsato", 3, 2, 1, kAmount},
    {19, "Non trattenuto", 3, 3, 1, kAmount},
    {20, "Non rimborsato", 3, 4, 1, kAmount},
    {21, "Trattenuto", 4, 1, 1, kAmount},
    {22, "Non trattenuto", 4, 2, 1, kAmount},
    {23, "Trattenuto", 4, 3, 1, kAmount},
    {24, "Non trattenuto", 4, 4, 1, kAmount},
    {25, "Trattenuto", 5, 1, 1, kAmount},
    {26, "Non trattenuto", 5, 2, 1, kAmount},
    {27, "1\xb0 Acconto IRPEF", 5, 3, 1, kAmount},
    {28, "2\xb0/Unico acconto IRPEF", 5, 4, 1, kAmount},
};

}  // namespace

asfiscale1::asfiscale1()
    : FiscalRecordWindow("CU - Assistenza Fiscale - Pagina 1", false, 15960, 6045, "", "Pagina 2",
                         AssistancePage1Boxes(), false) {
  // Five columns and six rows must cover the highest positions in kCells, column 4 and row 5.
  PlaceGrid(kCells, 5, 6, 2640);
  StyleLabel(Label2, 6660, 300, "Record");
  StyleRecordBox(record, 7500, 255, 720);
  StyleRecordBox(ureco, 8280, 255, 720);
  avanti.Click = [this] { TurnPage<asfiscale2>(*this); };
}

void asfiscale1::OnRecordShown() {
  record.SetText(std::to_string(shownRecord()));
  ureco.SetText(std::to_string(employeeCapacity()));
}

}  // namespace employee
