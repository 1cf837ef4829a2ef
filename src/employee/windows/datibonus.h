#pragma once
// Work-period and bonus page: the dates and days of the employment and the two bonus rows of
// one record, edited and saved back into the record shown (after a question; F9 at once).
#include <string>
#include <vector>

#include "employee/windows/supplementary_page.h"

namespace employee {

class datibonus : public SupplementaryPage {
 public:
  datibonus();

  // Puts the help text of box `index` into statusText and shows it; a box without one shows
  // an empty line.
  void messaggi(int index);
  // Saves the edited boxes into the record shown; true when written.
  bool SaveEmployeeRecord();

  platform::Label Label1{this};  // "Dipendente"
  platform::TextBox reco{this};
  platform::ComboBox lista{this, platform::ComboStyle::DropDownList};
  platform::CommandButton recop{this};
  platform::CommandButton recos{this};
  platform::Shape Shape1{this};
  platform::CommandButton conferma{this};
  platform::CommandButton esci{this};
  platform::Shape Shape2{this};
  platform::Label Label2{this};
  platform::Shape Shape3{this};
  platform::Label Label3{this};

 protected:
  void OnRecordShown() override;
  bool MayLeaveRecord() override;

 private:
  std::vector<BonusEdit> Edits() const;
};

}  // namespace employee
