#pragma once
// The self-employed CU menu.
#include "shell/windows/sectionmenu.h"

class menlap : public SectionMenu {
 public:
  menlap() : SectionMenu(kMenlap) {}
};
