#pragma once
// Fiscal data, page 3: arrears of earlier years, heirs' items and reinstated advances, laid
// out without data.
#include "employee/windows/fiscal_window.h"

namespace employee {

class datifiscali3 : public LayoutWindow {
 public:
  datifiscali3();
};

}  // namespace employee
