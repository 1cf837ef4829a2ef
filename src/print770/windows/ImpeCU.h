#pragma once
// The window "Impegno alla presentazione telematica": shows who commits to file the chosen set
// (the intermediary), the taxpayer and the commitment, read only, and prints the sheet over
// impegno.pdf into impt.pdf, which the desktop's file handler then opens. A load that could
// not read the sheet (Annulla on a file in use, no set named, the set missing) keeps the
// window from opening.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "print770/print_run.h"
#include "recordfiles/window_read.h"

namespace print770 {

class ImpeCU : public platform::Form {
 public:
  ImpeCU();

  platform::Frame Frame1{this};
  platform::Frame Frame2{this};
  platform::Frame Frame3{this};
  platform::ControlArray<platform::TextBox> Tx{this};
  platform::CommandButton Command1{&Frame3};
  platform::CommandButton esci{&Frame3};

 protected:
  void OnLoad() override;

 private:
  void Print();
  void KeyInBox(int index, int& keyCode);
  platform::Label& AddLabel(platform::Container* in, const std::string& caption, int left, int top, int width);

  std::vector<std::unique_ptr<platform::Label>> labels_;
  // The sheet of the set named by the hand-over file, read at the load.
  recordfiles::WindowRead<CommitmentSheet> sheet_;
};

// Shows the window modally; false when its load could not read the sheet and it did not open.
bool OpenImpeCU();

}  // namespace print770
