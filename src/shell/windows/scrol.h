#pragma once
// The pick dialog `scrol`: offers pickList(1..pickCount) for one choice, on the shared
// pick areas (shell/pick.h).
#include <string>
#include <vector>

#include "platform/forms/forms.h"

namespace shell {

// The dialog part that `scrol` and `scrol2` share.
class PickWindow : public platform::Form {
 public:
  explicit PickWindow(int heightTwips, int listHeightTwips);

 protected:
  void OnLoad() override;
  void OnQueryUnload(bool& cancel, platform::UnloadMode mode) override;
  void FillList(const std::vector<std::string>& lines);
  // Annulla: nothing chosen, and the dialog unloads.
  void Cancel();

 public:
  platform::Label Label1{this};
  platform::ListBox List1{this};
  platform::Label Label2{this};
  platform::TextBox Text1{this};
  platform::CommandButton Command3{this};  // confirm
  platform::CommandButton Command1{this};  // cancel

 protected:
  std::vector<std::string> shown_;  // the listed lines, code page 1252
  int buttonsTop_ = 0;
  int clientWidth_ = 0;
};

class scrol : public PickWindow {
 public:
  scrol();
};

// Shows `scrol` modally (PickFromList without a scripted answer).
void ShowPickWindow();

// Installs `scrol` as the pick dialog of PickFromList.
void RegisterShellWindows();

}  // namespace shell
