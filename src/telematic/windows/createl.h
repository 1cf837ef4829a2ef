#pragma once
// The window "Creazione Telematico CU": the user picks a certification set, checks the
// transmission data, chooses the kind of supply and builds the CU telematic file.
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/forms.h"

namespace telematic {

class createl : public platform::Form {
 public:
  createl();

  void Messaggio(const std::string& text);  // status bar (UTF-8)
  void messaggi(int index);                 // help text of box `index`

  // The window's controls, public for the tests that drive it.
  platform::Frame Frame2{this};
  platform::Frame Frame1{this};
  platform::Frame Frame3{this};
  platform::Frame Frame4{&Frame1};
  platform::ControlArray<platform::TextBox> Tx{this};
  platform::CommandButton Command4{&Frame2};
  platform::CommandButton Command2{&Frame2};
  platform::CommandButton command3{&Frame2};
  platform::ComboBox Combo1{&Frame1, platform::ComboStyle::DropDownList};
  platform::StatusBar StatusBar1{this};

 private:
  // Labels, destroyed before the frames that hold them.
  std::vector<std::unique_ptr<platform::Label>> labels_;

 public:

  bool SingleMode() const { return singleMode_ != 0; }

 protected:
  void OnLoad() override;

 private:
  platform::Label& AddLabel(platform::Container* in, const std::string& caption);
  void PickCertificationSet();
  void ChooseSupplyKind();
  void ShowKindBoxes();
  void Build();

  int singleMode_ = 0;
  int reportSwitch_ = 1;
  bool picked_ = false;  // a set was picked in this window since it was loaded
  std::string extension_;
  std::string lastHelp_;
};

// Shows the window modally (the employee menu's "Telematico CU Lavoro Dipendente").
void OpenCreatel();
// Registers OpenCreatel under "createl" with the shell's window registry.
void RegisterTelematicWindows();

}  // namespace telematic
