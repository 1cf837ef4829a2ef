#pragma once
// Tax assistance, page 3: page 1's rows of amounts and the advances withheld, laid out
// without data.
#include "employee/windows/fiscal_window.h"

namespace employee {

class asfiscale3 : public LayoutWindow {
 public:
  asfiscale3();
};

}  // namespace employee
