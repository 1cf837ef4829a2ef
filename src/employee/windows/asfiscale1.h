#pragma once
// Tax assistance, page 1: the amounts withheld, refunded, not withheld and not refunded of
// the employee's tax assistance, row by row, and the IRPEF advances, of one employee record
// at a time; the page only shows them.
#include "employee/windows/fiscal_window.h"

namespace employee {

class asfiscale1 : public FiscalRecordWindow {
 public:
  asfiscale1();

  platform::Label Label2{this};    // "Record"
  platform::TextBox record{this};  // the shown record's number
  platform::TextBox ureco{this};   // the set's capacity

 protected:
  void OnRecordShown() override;
};

}  // namespace employee
