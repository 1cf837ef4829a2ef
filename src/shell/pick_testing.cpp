// The scripted picks of the tests (target movara_shell_testing, which only tests link): while
// a ScopedScriptedPicks lives, PickFromList answers from its queue instead of a window.
#include "shell/pick.h"

#include "shell/pickstate.h"

namespace shell {
namespace {

ScopedScriptedPicks*& ActiveScript() {
  static ScopedScriptedPicks* active = nullptr;
  return active;
}

void RunScriptedPick() {
  ScopedScriptedPicks& script = *ActiveScript();
  const std::vector<std::string> lines = OpenPick();
  script.offered.push_back(lines);
  int answer = 0;
  if (!script.answers.empty()) {
    answer = script.answers.front();
    script.answers.pop_front();
  }
  if (script.onPick) script.onPick();
  if (answer >= 1 && answer <= static_cast<int>(lines.size())) {
    ChoosePickLine(lines[static_cast<std::size_t>(answer - 1)]);
    if (ConfirmPick()) return;
  }
  CancelPick();
}

}  // namespace

ScopedScriptedPicks::ScopedScriptedPicks() : previous_(ActiveScript()) {
  ActiveScript() = this;
  SetScriptedPick(RunScriptedPick);
}

ScopedScriptedPicks::~ScopedScriptedPicks() {
  ActiveScript() = previous_;
  if (previous_ == nullptr) SetScriptedPick(nullptr);
}

}  // namespace shell
