#pragma once
// Fiscal data, page 1: the incomes, days, IRPEF withholding, surtaxes and suspended amounts
// of one employee record of the chosen set at a time, saved after a question (F10 without);
// the record box goes to the record typed in it.
#include "employee/windows/fiscal_window.h"

namespace employee {

// The header of the two saving fiscal-data pages: the record box, the employee's name, the
// shown record's number and the set's capacity.
class FiscalDataWindow : public FiscalRecordWindow {
 public:
  platform::TextBox reco{this};   // go to record: a whole number from 1 to the capacity
  platform::TextBox Text3{this};  // surname and first name
  platform::Label Label2{this};   // "Record"
  platform::TextBox Text1{this};  // the shown record's number
  platform::TextBox Text2{this};  // the set's capacity

 protected:
  FiscalDataWindow(std::string_view caption, int width, int height, std::string_view back, std::string_view next,
                   std::span<const FiscalBox> boxes);
  void OnRecordShown() override;

 private:
  void GoToTypedRecord();
};

class datifiscali1 : public FiscalDataWindow {
 public:
  datifiscali1();
};

}  // namespace employee
