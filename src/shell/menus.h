#pragma once
// The three section menus as tables: each task button's place, caption, guard and what it
// starts or opens, and the steps of "Cerca CU" and of the task buttons.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace shell {

enum class MenuAction {
  Sibling,        // starts the sibling program `target`
  Window,         // shows the window `target` of this system modally
  PayrollImport,  // starts sib24 or sib23 by the set's import source
};

enum class MenuGuard { None, Cu, Declaration };

struct MenuButton {
  int control;  // the index of CommandN
  std::string_view caption;  // UTF-8, as the window shows it
  MenuAction action;
  std::string_view target;
  MenuGuard guard;
  int row;     // 1-based
  int column;  // 1-based
};

struct SectionMenuLayout {
  std::string_view name;
  std::string_view caption;  // UTF-8, as the window shows it
  int widthTwips;
  int heightTwips;
  int columns;
  int rows;
  bool exitButtonsAtTop;  // indietro and Command11 at the top right, else bottom right
  std::span<const MenuButton> buttons;
};

extern const SectionMenuLayout kMendip;
extern const SectionMenuLayout kMenlap;
extern const SectionMenuLayout kMen770;

// The set guard: the numeric value of the code box is not 0.
bool SetGuardPasses(std::string_view codeBox);

// "Devi prima selezionare la CU su cui lavorare", or "... la dichiarazione ..." for
// MenuGuard::Declaration.
std::string_view GuardMessage(MenuGuard guard);

// What a confirmed "Cerca CU" shows: the code and the 49 characters of the agent's name.
struct MenuCuChoice {
  std::string code;
  std::string name;
};

// "Cerca CU": the pick of a live set; on a confirmed pick sets currentCuCode, splits the
// front page into fieldValues(1..46), sets agentName and writes the hand-over file.
// A cancelled pick changes nothing and gives nullopt; so does a hand-over file that could
// not be written (after the record layer's message), so no menu goes on with that set.
std::optional<MenuCuChoice> ChooseMenuCu();

// The name box text and agentName from a front-page record 1.
std::string MenuAgentBox(std::string_view record);
std::string MenuAgentName(std::string_view record);

// A task button: the guard on `codeBox`, then the button's action. `menuCode` is the set
// the menu's last confirmed "Cerca CU" chose (the payroll import reads its source there).
void RunMenuButton(const MenuButton& button, std::string_view codeBox, std::string_view menuCode);

// The payroll import of the employee menu for set `code`: front-page field 24 "1" shows
// its notice and starts sib24, "2" starts sib23, anything else does nothing.
void RunPayrollImport(std::string_view code);

}  // namespace shell
