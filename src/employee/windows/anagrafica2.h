#pragma once
// Personal data, page 2: the residence abroad of the record page 1 showed last, with the
// list of foreign states.
#include <string>

#include "employee/windows/page_boxes.h"
#include "platform/forms/forms.h"

namespace employee {

class anagrafica2 : public platform::Form {
 public:
  anagrafica2();

  void Messaggio(const std::string& text);
  void messaggi(int index);

  platform::ControlArray<platform::TextBox> Tx{this};
  platform::ControlArray<platform::Label> Labels{this};
  platform::TextBox record{this};
  platform::CommandButton Command2{this};
  platform::CommandButton indietro{this};
  platform::CommandButton conferma{this};
  platform::CommandButton esci{this};
  platform::Shape Shape1{this};
  platform::StatusBar StatusBar1{this};

 protected:
  void OnLoad() override;
  // The close box asks first when there is typing not saved.
  void OnQueryUnload(bool& cancel, platform::UnloadMode mode) override;

 private:
  void PickForeignState();

  employee::PageBoxes boxes_;
};

}  // namespace employee
