#pragma once
// TFR, page 2: the TFR and other indemnities accrued up to 31 December 2000; laid out without data.
#include "employee/windows/fiscal_window.h"

namespace employee {

class tfr2 : public LayoutWindow {
 public:
  tfr2();
};

}  // namespace employee
