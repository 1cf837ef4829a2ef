#pragma once
// Fiscal data, page 4: income paid by other withholding agents, their surtaxes and exempt
// income, laid out without data.
#include "employee/windows/fiscal_window.h"

namespace employee {

class datifiscali4 : public LayoutWindow {
 public:
  datifiscali4();
};

}  // namespace employee
