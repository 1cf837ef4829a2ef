/*
 * Lays out a four-by-seven grid of boxes with no record behind them. LayoutWindow places the cells
 * and switches off the data buttons, so the code here adds just the two page turns. MayLeave stays
 * true for such a page, so turning it drops what was typed without a question.
 */
#include "employee/windows/datifiscali3.h"

#include "employee/windows/datifiscali2.h"
#include "employee/windows/datifiscali4.h"

namespace employee {

namespace {

constexpr int kBox = 1200;

// With 4 columns on 12750 twips, column 1 starts at 3308; a box of 1200 in column 0 therefore
// starts at 3308 - 150 - 1200 = 1958. Box 73 spans two columns to make room for its 2400 twips.
constexpr GridCell kCells[] = {
    {49, "Compensi arretrati det.", 0, 0, 1, kBox},
    {50, "Compensi arret. no det.", 0, 1, 1, kBox},
    {51, "Totale ritenute", 0, 2, 1, kBox},
    {52, "Ritenute sospese", 0, 3, 1, kBox},
    {53, "Anno apertura successione", 1, 0, 1, kBox},
    {54, "Compensi arretrati det.", 1, 1, 1, kBox},
    {55, "Compensi arret. no det.", 1, 2, 1, kBox},
    {56, "Ritenute operate", 1, 3, 1, kBox},
    {57, "Ritenute sospese", 2, 0, 1, kBox},
    {58, "Detrazioni", 2, 1, 1, kBox},
    {59, "Periodo d'imposta", 2, 2, 1, kBox},
    {60, "C.F. Sostituto", 2, 3, 1, kBox},
    {61, "Totale redditi", 3, 0, 1, kBox},
    {62, "Totale ritenute", 3, 1, 1, kBox},
    {63, "Ritenute sospese", 3, 2, 1, kBox},
    {64, "Causale", 3, 3, 1, kBox},
    {65, "Redditi", 4, 0, 1, kBox},
    {66, "Titolo", 4, 1, 1, kBox},
    {67, "Ritenute IRPEF", 4, 2, 1, kBox},
    {68, "Ritenute sospese", 4, 3, 1, kBox},
    {69, "Partecipazioni Anni", 5, 0, 1, kBox},
    {70, "Partecipazioni Mesi", 5, 1, 1, kBox},
    {71, "Aliquote", 5, 2, 1, kBox},
    {72, "Anticip. reintegrate", 5, 3, 1, kBox},
    {73, "Codice fiscale sostituto", 6, 0, 2, 2400},
};

}  // namespace

datifiscali3::datifiscali3()
    : LayoutWindow("CU - Dati Fiscali - Pagina 3", 12750, 6585, "Pagina 2", "Pagina 4", kCells, 4, 7) {
  indietro.Click = [this] { TurnPage<datifiscali2>(*this); };
  avanti.Click = [this] { TurnPage<datifiscali4>(*this); };
}

}  // namespace employee
