#pragma once
// TFR, page 4: the summary of the TFR paid; laid out without data.
#include "employee/windows/fiscal_window.h"

namespace employee {

class tfr4 : public LayoutWindow {
 public:
  tfr4();
};

}  // namespace employee
