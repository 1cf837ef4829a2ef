/*
 * Lays out a four-by-seven grid of income, withholding and surtax boxes that no record fills. The
 * cell table fixes the whole layout through LayoutWindow, and the two page buttons unload this
 * window before showing the neighbour.
 */
#include "employee/windows/datifiscali4.h"

#include "employee/windows/datifiscali3.h"
#include "employee/windows/datifiscali5.h"

namespace employee {

namespace {

constexpr int kBox = 1320;

// Box numbers are control indexes, not positions: the first cell is 49 and the second 0, so the
// place comes from row and column alone. The wide box 4 leaves its label 4575 - 90 - 3533 = 952
// twips, so a long caption there wraps and may make row 1 taller. The narrow box 5 leaves its
// label 2573.
constexpr GridCell kCells[] = {
    {49, "Redditi erog. altri sogg. 1", 0, 0, 1, kBox},
    {0, "Redditi erog. altri sogg. 2", 0, 1, 1, kBox},
    {1, "Redditi erog. altri sogg. 3", 0, 2, 1, kBox},
    {2, "Redditi erog. altri sogg. 4", 0, 3, 1, kBox},
    {3, "Redditi erog. altri sogg. 5", 1, 0, 1, kBox},
    {4, "Codice Fiscale", 1, 1, 1, 2100},
    {5, "Causa", 1, 2, 1, 480},
    {6, "Redditi erog. altri sogg. 1", 1, 3, 1, kBox},
    {7, "Redditi erog. altri sogg. 2", 2, 0, 1, kBox},
    {8, "Redditi erog. altri sogg. 3", 2, 1, 1, kBox},
    {9, "Redditi erog. altri sogg. 4", 2, 2, 1, kBox},
    {10, "Redditi erog. altri sogg. 5", 2, 3, 1, kBox},
    {11, "Ritenute", 3, 0, 1, kBox},
    {12, "Addizionale regionale", 3, 1, 1, kBox},
    {13, "Acconto addiz. com.", 3, 2, 1, kBox},
    {14, "Saldo addiz. comunale", 3, 3, 1, kBox},
    {15, "Ritenute sospese", 4, 0, 1, kBox},
    {16, "Addizionale reg. sospesa", 4, 1, 1, kBox},
    {17, "Acc. add. com. sospesa", 4, 2, 1, kBox},
    {18, "Saldo addiz. com. sospesa", 4, 3, 1, kBox},
    {19, "Codice redditi esenti", 5, 0, 1, kBox},
    {20, "Ammontare redditi esenti", 5, 1, 1, kBox},
    {21, "Codice redditi esenti", 5, 2, 1, kBox},
    {22, "Ammontare redditi esenti", 5, 3, 1, kBox},
    {23, "Quota esente", 6, 0, 1, kBox},
    {24, "Quota imponibile", 6, 1, 1, kBox},
    {25, "Ritenute IRPEF", 6, 2, 1, kBox},
};

}  // namespace

datifiscali4::datifiscali4()
    : LayoutWindow("CU - Dati Fiscali - Pagina 4", 13650, 7335, "Pagina 3", "Pagina 5", kCells, 4, 7) {
  indietro.Click = [this] { TurnPage<datifiscali3>(*this); };
  avanti.Click = [this] { TurnPage<datifiscali5>(*this); };
}

}  // namespace employee
