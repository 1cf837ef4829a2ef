/*
 * Builds its grid at run time from page 1's cells and links back to tfr2 and forward to tfr4.
 */
#include "employee/windows/tfr3.h"

#include <vector>

#include "employee/windows/tfr1.h"
#include "employee/windows/tfr2.h"
#include "employee/windows/tfr4.h"

namespace employee {

namespace {

// Page 1's grid; box 1 has no label here.
std::vector<GridCell> Cells() {
  // The shared cells are const, so the caption is blanked in a copy and page 1 keeps its own.
  std::vector<GridCell> cells(TfrPage1Cells().begin(), TfrPage1Cells().end());
  for (GridCell& c : cells)
    if (c.box == 1) c.caption = "";
  return cells;
}

}  // namespace

tfr3::tfr3()
    : LayoutWindow("Dati del TFR - Pagina 3: TFR e Altre indennit\xc3\xa0 maturate dal 01/01/2001", 12600, 4980,
                   "Pagina 2", "Pagina 4", Cells(), 4, 5) {
  indietro.Click = [this] { TurnPage<tfr2>(*this); };
  avanti.Click = [this] { TurnPage<tfr4>(*this); };
}

}  // namespace employee
