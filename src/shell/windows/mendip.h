#pragma once
// The employee CU menu.
#include "shell/windows/sectionmenu.h"

namespace shell {

class mendip : public SectionMenu {
 public:
  mendip() : SectionMenu(kMendip) {}
};

}  // namespace shell
