#pragma once
// The archive table window: shows and saves the type and the three sizes of a set.
#include <string>

#include "platform/forms/forms.h"

namespace shell {

struct CuSetView;

class tabella : public platform::Form {
 public:
  tabella();

  // On this window the help method takes the text itself.
  void messaggi(const std::string& text);

  platform::ControlArray<platform::Label> Label1{this};
  platform::CommandButton Command1{this};  // picks a set
  platform::ControlArray<platform::TextBox> Tx{this};
  platform::TextBox Text1{this};
  platform::TextBox Text2{this};
  platform::CommandButton indietro{this};
  platform::CommandButton conferma{this};
  platform::CommandButton esci{this};
  platform::StatusBar StatusBar1{this};

 protected:
  void OnLoad() override;

 private:
  void ShowSet(const CuSetView& view);
};

}  // namespace shell
