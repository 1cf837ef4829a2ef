#pragma once
// Fiscal data, page 5: the empty page that ends the chain; its back button leads to page 4.
#include "employee/windows/fiscal_window.h"

namespace employee {

class datifiscali5 : public LayoutWindow {
 public:
  datifiscali5();
};

}  // namespace employee
