#pragma once
// The employee CU menu.
#include "shell/windows/sectionmenu.h"

class mendip : public SectionMenu {
 public:
  mendip() : SectionMenu(kMendip) {}
};
