#pragma once
// Co.co.co contributions page: fees paid, contributions due, withheld and paid, and the
// EMENS months of one record; read only.
#include "employee/windows/supplementary_page.h"

namespace employee {

class datiprevco : public SupplementaryPage {
 public:
  datiprevco();

  platform::Label Label1{this};  // "Dipendente"
  platform::ComboBox lista{this, platform::ComboStyle::DropDownList};
  platform::CommandButton recp{this};
  platform::CommandButton recs{this};
  platform::Shape Shape1{this};
  platform::CommandButton conferma{this};
  platform::CommandButton esci{this};
  platform::CommandButton Command1{this};
  platform::CommandButton Command2{this};

 protected:
  void OnRecordShown() override;
};

}  // namespace employee
