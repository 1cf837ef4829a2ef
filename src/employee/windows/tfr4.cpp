/*
 * Lays out the last grid window of the chain, whose only turn is back to tfr3.
 */
#include "employee/windows/tfr4.h"

#include "employee/windows/tfr3.h"

namespace employee {

namespace {

constexpr int kBox = 1320;

// Rows 0 to 6 and columns 0 to 3 are in step with the 4 and 7 passed to the constructor. In row 5,
// box 20 takes column 0, then boxes 21 and 22 take 1.5 columns each, from 1 to 2.5 and from 2.5 to
// 4, which leaves no room for a wider span. Box 0 follows 19, out of number order.
constexpr GridCell kCells[] = {
    {1, "TFR lordo", 0, 0, 1, kBox},
    {2, "Reddito", 0, 1, 1, kBox},
    {3, "Vecchi iscritti", 0, 2, 1, kBox},
    {4, "Aliquota", 0, 3, 1, kBox},
    {5, "Clausola", 1, 0, 1, kBox},
    {6, "Aliquota vecchi iscritti", 1, 1, 1, kBox},
    {7, "Clausola vecchi iscritti", 1, 2, 1, kBox},
    {8, "Riduzioni", 1, 3, 1, kBox},
    {9, "Totale imponibile", 2, 0, 1, kBox},
    {10, "Imposta complessiva", 2, 1, 1, kBox},
    {11, "Detrazioni", 2, 2, 1, kBox},
    {12, "Detrazione DL 2008", 2, 3, 1, kBox},
    {13, "Ritenute anni p.", 3, 0, 1, kBox},
    {14, "Ritenute p. sospese", 3, 1, 1, kBox},
    {15, "Ritenute 2015", 3, 2, 1, kBox},
    {16, "Ritenute 2015 sosp.", 3, 3, 1, kBox},
    {17, "Tassazione ordinaria", 4, 0, 1, kBox},
    {18, "Tassazione ordinaria a.p.", 4, 1, 1, kBox},
    {19, "Comp. 33/2003", 4, 2, 1, kBox},
    {0, "Ritenute post 1/1/07", 4, 3, 1, kBox},
    {20, "Rivalutazioni", 5, 0, 1, kBox},
    {21, "Cod. fiscale deceduto", 5, 1, 1.5, 2760},
    {22, "Cod. fiscale avente diritto", 5, 2.5, 1.5, 2760},
    {23, "Quota spettante", 6, 0, 1, kBox},
};

}  // namespace

tfr4::tfr4()
    : LayoutWindow("Dati del TFR - Pagina 4: Riepilogo TFR erogato", 12720, 6540, "Pagina 3", "", kCells, 4, 7) {
  indietro.Click = [this] { TurnPage<tfr3>(*this); };
}

}  // namespace employee
