#pragma once
// Annotations page: the employee's surname, first name and fiscal code, the twelve automatic
// annotation codes and the seven free annotations (code and text) of one record; read only.
#include "employee/windows/supplementary_page.h"

namespace employee {

class annotazioni : public SupplementaryPage {
 public:
  annotazioni();

  platform::CommandButton recp{this};
  platform::CommandButton recos{this};
  platform::CommandButton conferma{this};
  platform::CommandButton esci{this};
  platform::Shape Shape1{this};
  platform::Shape Shape2{this};
  platform::Label Label1{this};
  platform::Label Label2{this};
};

}  // namespace employee
