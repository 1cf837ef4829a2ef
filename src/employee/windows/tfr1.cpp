/*
 * Lays out a grid window from a constant cell table, lends that table out through TfrPage1Cells,
 * and turns forward to tfr2.
 */
#include "employee/windows/tfr1.h"

#include "employee/windows/tfr2.h"

namespace employee {

namespace {

constexpr int kBox = 1320;

// Rows run from 0 to 4 and columns from 0 to 3, in step with the 4 and 5 passed to the
// constructor. Box 19 starts at column 2 and spans 2, so it fills its row to the edge.
constexpr GridCell kCells[] = {
    {1, "Indennit\xe0", 0, 0, 1, kBox},
    {2, "Acconti A.P.", 0, 1, 1, kBox},
    {3, "Detrazione", 0, 2, 1, kBox},
    {4, "Ritenuta", 0, 3, 1, kBox},
    {5, "Ritenute sospese", 1, 0, 1, kBox},
    {6, "Ritenute A.P.", 1, 1, 1, kBox},
    {7, "Ritenute sospese A.P.", 1, 2, 1, kBox},
    {8, "Quota spettante", 1, 3, 1, kBox},
    {9, "TFR 2000 (azienda)", 2, 0, 1, kBox},
    {10, "TFR dal 2001 (azienda)", 2, 1, 1, kBox},
    {11, "Fondo TFR (2000)", 2, 2, 1, kBox},
    {12, "Fondo TFR (dal 2001)", 2, 3, 1, kBox},
    {13, "Fondo TFR (dal 2007)", 3, 0, 1, kBox},
    {14, "Inizio rapporto", 3, 1, 1, kBox},
    {15, "Fine rapporto", 3, 2, 1, kBox},
    {16, "Quota eccedente", 3, 3, 1, kBox},
    {17, "Giorni sospensione", 4, 0, 1, kBox},
    {18, "Tempo determinato", 4, 1, 1, kBox},
    {19, "Codice fiscale sostituto operazioni straordinarie", 4, 2, 2, 3000},
};

}  // namespace

std::span<const GridCell> TfrPage1Cells() { return kCells; }

// The empty back caption goes with indietro getting no handler here.
tfr1::tfr1() : LayoutWindow("Dati del TFR - Pagina 1: Trattamento di fine rapporto", 12600, 4980, "", "Pagina 2", kCells, 4, 5) {
  avanti.Click = [this] { TurnPage<tfr2>(*this); };
}

}  // namespace employee
