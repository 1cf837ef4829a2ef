#pragma once
// Tax assistance, page 2: the municipal-surtax and flat-rate rent tax advances, suspended
// advances, interest, balances, separate taxation and the solidarity contribution of one
// employee record at a time; the page only shows them.
#include "employee/windows/fiscal_window.h"

namespace employee {

class asfiscale2 : public FiscalRecordWindow {
 public:
  asfiscale2();
};

}  // namespace employee
