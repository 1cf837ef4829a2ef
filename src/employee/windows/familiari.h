#pragma once
// Dependants page: the spouse, the first child and six further children or other family
// members of one record in a grid, one row each, and the percentage of the deduction for
// large families; read only.
#include <array>

#include "employee/windows/supplementary_page.h"

namespace employee {

class familiari : public SupplementaryPage {
 public:
  familiari();

  platform::Label Label1{this};  // "Dipendente"
  platform::ComboBox lista{this, platform::ComboStyle::DropDownList};
  platform::CommandButton recp{this};
  platform::CommandButton recs{this};
  platform::Shape Shape1{this};
  platform::CommandButton annulla{this};
  platform::CommandButton conferma{this};
  platform::CommandButton esci{this};
  platform::Shape Shape2{this};  // the band of the column headings
  platform::ControlArray<platform::Shape> Rows{this};

 protected:
  void OnRecordShown() override;
};

}  // namespace employee
