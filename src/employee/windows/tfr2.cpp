/*
 * Lays out a six-row grid window and links it both ways, back to tfr1 and forward to tfr3.
 */
#include "employee/windows/tfr2.h"

#include "employee/windows/tfr1.h"
#include "employee/windows/tfr3.h"

namespace employee {

namespace {

constexpr int kBox = 960;

// Boxes 10 and 11 share one column, half each, at 1 and 1.5. Box numbers do not follow position
// throughout: box 0 stands between 19 and 20. In these captions the accented a is the single byte
// E0, while the window title spells it in UTF-8 as C3 A0, so the two texts are not
// interchangeable.
constexpr GridCell kCells[] = {
    {1, "Anni commisurati", 0, 0, 1, kBox},
    {2, "Mesi commisurati", 0, 1, 1, kBox},
    {3, "Anni convenzionati", 0, 2, 1, kBox},
    {4, "Mesi convenzionati", 0, 3, 1, kBox},
    {5, "Partime anni", 1, 0, 1, kBox},
    {6, "Partime mesi", 1, 1, 1, kBox},
    {7, "Partime percentuale", 1, 2, 1, kBox},
    {8, "TFR maturato", 1, 3, 1, kBox},
    {9, "TFR erogato 2015", 2, 0, 1, kBox},
    {10, "Titolo", 2, 1, 0.5, 360},
    {11, "Rate", 2, 1.5, 0.5, 480},
    {12, "TFR erogato anni precedenti", 2, 2, 1, kBox},
    {13, "Anno ultima erogazione", 2, 3, 1, kBox},
    {14, "TFR destinato a fondo", 3, 0, 1, kBox},
    {15, "Percentuale fondo", 3, 1, 1, kBox},
    {16, "Riduzioni fondo", 3, 2, 1, kBox},
    {17, "Amm. altre indennit\xe0", 3, 3, 1, kBox},
    {18, "Titolo", 4, 0, 1, kBox},
    {19, "TFR erogato anni precedenti", 4, 1, 1, kBox},
    {0, "Erogazione ulteriore (anno)", 4, 2, 1, kBox},
    {20, "Cod. fiscale sost. op. str.", 5, 0, 2, 4080},
};

}  // namespace

tfr2::tfr2()
    : LayoutWindow("Dati del TFR - Pagina 2: TFR e Altre indennit\xc3\xa0 maturate al 31/12/2000", 12600, 5820,
                   "Pagina 1", "Pagina 3", kCells, 4, 6) {
  indietro.Click = [this] { TurnPage<tfr1>(*this); };
  avanti.Click = [this] { TurnPage<tfr3>(*this); };
}

}  // namespace employee
