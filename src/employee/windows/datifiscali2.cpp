/*
 * Lays out a page of tax amounts as a four-by-five grid and joins it to its two neighbours in the
 * page chain. The constructor passes size, tooltips and box list to FiscalDataWindow, which
 * handles one record at a time, then loads the controls and wires the page buttons.
 */
#include "employee/windows/datifiscali2.h"

#include "employee/windows/datifiscali3.h"

namespace employee {

namespace {

constexpr int kAmount = 1668;  // twelve characters whole

// Each row gives box number, label, row, column, span and box width. The number is the index of
// both label and text box, so it may appear once per page.
constexpr GridCell kCells[] = {
    {25, "Imposta lorda", 0, 0, 1, kAmount},
    {26, "Detrazione carichi di famiglia", 0, 1, 1, kAmount},
    {27, "Detrazione per famiglie numerose", 0, 2, 1, kAmount},
    {28, "Credito famiglie numerose", 0, 3, 1, kAmount},
    {29, "Credito non riconosciuto f.n.", 1, 0, 1, kAmount},
    {30, "Credito recuperato", 1, 1, 1, kAmount},
    {31, "Detraz. lav. dipendente pensione e assimilati", 1, 2, 1, kAmount},
    {32, "Totale detrazione per oneri", 1, 3, 1, kAmount},
    {33, "Detrazione canoni locazione", 2, 0, 1, kAmount},
    {34, "Credito riconos. per canoni", 2, 1, 1, kAmount},
    {35, "Credito non riconosciuto", 2, 2, 1, kAmount},
    {36, "Credito recuperato", 2, 3, 1, kAmount},
    {37, "Totale detrazioni", 3, 0, 1, kAmount},
    {38, "Credito imposte estero", 3, 1, 1, kAmount},
    {39, "Codice stato estero", 3, 2, 1, 552},
    {40, "Anno di percezione", 3, 3, 1, 676},
    {41, "Reddito prodotto estero", 4, 0, 1, kAmount},
    {42, "Imposta estera", 4, 1, 1, kAmount},
    {43, "Irpef da trattenere dopo il 28 Febbraio", 4, 2, 1, kAmount},
    {44, "Irpef trattenuta dopo il 28 Febbraio", 4, 3, 1, kAmount},
};

// The two credits recovered, each told apart by the deduction its row's labels name.
constexpr SharedLabel kSharedLabels[] = {{30, "famiglie numerose"}, {36, "canoni locazione"}};

}  // namespace

datifiscali2::datifiscali2()
    : FiscalDataWindow(kFiscalPage2Caption, 16725, 6870, "Pagina 1", "Pagina 3", kFiscalPage2Boxes) {
  PlaceGrid(kCells, 4, 5);
  // Must name boxes that PlaceGrid has labelled: box 30 is then called "Credito recuperato
  // (famiglie numerose)" in questions. The span is kept, so the array needs static lifetime.
  TellApart(kSharedLabels);
  indietro.Click = [this] { TurnPage<datifiscali1>(*this); };
  avanti.Click = [this] { TurnPage<datifiscali3>(*this); };
}

}  // namespace employee
