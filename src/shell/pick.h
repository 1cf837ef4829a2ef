#pragma once
// The pick dialog protocol, shared by every window that lets the user choose one line of a
// list. The caller fills Pick().pickList(1..pickCount) and Pick().pickCount, runs
// PickFromList, then reads Answers().outcome (0 a line was confirmed, 1 cancelled) and
// Pick().pickedItem (the confirmed line exactly as listed; blanks after a cancel).
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Shows the dialog `scrol` modally over pickList(1..pickCount) and returns when it closes.
// It opens with nothing chosen; its close box counts as Cancel. The dialog is a window of
// the shell's windows library, which installs it with SetPickWindow; without a scripted
// answer and without a dialog installed, the pick counts as cancelled.
void PickFromList();

// Installs (or, with nullptr, removes) the function that shows the pick dialog modally.
void SetPickWindow(void (*show)());

// Fills pickList/pickCount with one CuPickLine per live certification set, codes 1 to 499
// in order: a set is listed when its front-page file is a regular file reached without a
// link (it is never created by the scan) and holds a set (recordfiles::IsWholeFrontPage).
// Each front-page file that exists but holds none is named as damaged in a box after the
// scan. Leaves currentCuCode as it was; channel 1 closed.
void BuildCuPickList();

// BuildCuPickList, then PickFromList. Never changes currentCuCode: the caller does, from
// PickedCuCode(), when outcome is 0.
void PickCu();

// PickCu; on a confirmed pick sets Context().currentCuCode to the chosen set's code and
// returns true. A cancelled pick changes nothing and returns false.
bool PickCuIntoCurrent();

// The list line of set `code`: the code left-aligned in 3 characters, a blank, the
// front page's surname field (5), a blank, its first-name field (6), as stored (53
// characters when the record is complete, shorter when it ends early).
std::string CuPickLine(int code, std::string_view frontPageRecord);

// The code of the set a confirmed pick chose: the set code (ParseCuCode) that the first 3
// characters of pickedItem name, as decimal text ("7"). Empty when outcome is not 0 or
// those characters name no set.
std::string PickedCuCode();

// For tests of windows that pick (target movara_shell_testing, which the program does not
// link): while an object lives, PickFromList shows no dialog and answers from `answers`
// instead, one per call: a line number 1..pickCount confirms that line, 0 (or an empty
// queue) cancels. Each call's list is logged in `offered`.
class ScopedScriptedPicks {
 public:
  ScopedScriptedPicks();
  ~ScopedScriptedPicks();
  ScopedScriptedPicks(const ScopedScriptedPicks&) = delete;
  ScopedScriptedPicks& operator=(const ScopedScriptedPicks&) = delete;

  std::deque<int> answers;
  std::vector<std::vector<std::string>> offered;
  // Runs as each pick is answered, before the window reads the set picked (another program
  // acting while the user picks).
  std::function<void()> onPick;

 private:
  ScopedScriptedPicks* previous_;
};

}  // namespace shell
