#pragma once
// The window "Stampa modello 770": the user ticks the parts of the Modello 770 to print (front
// page, quadri ST and SV, quadro SX) and prints them over the page templates into 770out.pdf,
// which the desktop's file handler then opens; the window closes after a finished print. A
// load that could not read the set (Annulla on a file in use, no set named, the set missing
// or not live) says why, Annulla excepted, and the window does not open.
#include <optional>
#include <string>

#include "platform/forms/forms.h"
#include "print770/print_run.h"
#include "recordfiles/window_read.h"

namespace print770 {

class laser770 : public platform::Form {
 public:
  laser770();

  platform::Image Image2{this};
  platform::Image Image1{this};
  platform::Label Label1{this};
  platform::Label Label6{this};
  platform::Frame Frame1{this};
  platform::Label Label2{&Frame1};
  platform::Label Label3{&Frame1};
  platform::Label Label5{&Frame1};
  platform::ControlArray<platform::CheckBox> Check{&Frame1};
  platform::CommandButton Command1{this};
  platform::CommandButton Esci{this};

  // The set read on load; a window whose read was refused does not open.
  const std::optional<PrintSet>& Set() const { return set_.value(); }

 protected:
  void OnLoad() override;

 private:
  void Print();

  recordfiles::WindowRead<PrintSet> set_;
};

// Shows the window modally; false when its load could not read the set and it did not open.
bool OpenLaser770();
// Registers "laser770", "ImpeCU" and "vqsx" with the shell's window registry.
void RegisterPrint770Windows();

}  // namespace print770
