// The program's registration of windows against the windows its menus name: a name that no
// module registers would only show "Funzione non disponibile in questa versione" when a user
// pressed its button.
#include <gtest/gtest.h>

#include "app/registration.h"
#include "shell/menus.h"
#include "shell/registry.h"

namespace {

TEST(ProgramRegistration, EveryWindowAMenuNamesIsRegistered) {
  movara::RegisterWindows();
  int named = 0;
  for (const shell::SectionMenuLayout* menu : {&shell::kMendip, &shell::kMenlap, &shell::kMen770}) {
    for (const shell::MenuButton& button : menu->buttons) {
      if (button.action != shell::MenuAction::Window) continue;
      ++named;
      EXPECT_TRUE(shell::HasWindowOpener(button.target))
          << menu->name << ", button " << button.control << " (" << button.caption << "): " << button.target;
    }
  }
  EXPECT_GT(named, 0);
  EXPECT_TRUE(shell::HasWindowOpener(shell::kFrontPageWindow));
}

}  // namespace
