#include "employee/windows/datifiscali5.h"

#include "employee/windows/datifiscali4.h"

namespace employee {

datifiscali5::datifiscali5()
    : LayoutWindow("CU - Dati Fiscali - Pagina 5", 14220, 6810, "Pagina 4", "", {}, 4, 1) {
  SetStartPosition(platform::StartPosition::SystemDefault);
  // The chain ends here: the forward button stays, with nothing behind it.
  avanti.SetVisible(true);
  avanti.SetEnabled(false);
  indietro.Click = [this] { TurnPage<datifiscali4>(*this); };
}

}  // namespace employee
