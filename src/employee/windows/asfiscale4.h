#pragma once
// Tax assistance, page 4: page 2's advances and suspended advances, laid out without data.
#include "employee/windows/fiscal_window.h"

namespace employee {

class asfiscale4 : public LayoutWindow {
 public:
  asfiscale4();
};

}  // namespace employee
