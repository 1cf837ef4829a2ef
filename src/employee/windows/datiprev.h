#pragma once
// Social-security page: the INPS block (registration number, the two body marks, the
// taxable pays and contributions, the EMENS months) and the INAIL block of one record; read
// only. "Pagina avanti" turns to the co.co.co contributions of the same record.
#include "employee/windows/supplementary_page.h"

namespace employee {

class datiprev : public SupplementaryPage {
 public:
  datiprev();

  platform::Label Label1{this};  // "Dipendente"
  platform::TextBox reco{this};
  platform::ComboBox lista{this, platform::ComboStyle::DropDownList};
  platform::CommandButton recop{this};
  platform::CommandButton recos{this};
  platform::Shape Shape1{this};
  platform::CommandButton conferma{this};
  platform::CommandButton esci{this};
  platform::Shape Shape2{this};   // the INAIL section's frame
  platform::Label Label2{this};   // "Sezione INAIL"
  platform::CommandButton Command2{this};

 protected:
  void OnRecordShown() override;
};

}  // namespace employee
