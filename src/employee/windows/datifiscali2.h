#pragma once
// Fiscal data, page 2: gross tax, deductions and credits, the credit for taxes paid abroad
// and the IRPEF withheld after February, of one employee record at a time, saved as on page 1.
#include "employee/windows/datifiscali1.h"

namespace employee {

class datifiscali2 : public FiscalDataWindow {
 public:
  datifiscali2();
};

}  // namespace employee
