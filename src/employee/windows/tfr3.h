#pragma once
// TFR, page 3: page 1's boxes for the TFR accrued from 1 January 2001; laid out without data.
#include "employee/windows/fiscal_window.h"

namespace employee {

class tfr3 : public LayoutWindow {
 public:
  tfr3();
};

}  // namespace employee
