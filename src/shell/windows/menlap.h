#pragma once
// The self-employed CU menu.
#include "shell/windows/sectionmenu.h"

namespace shell {

class menlap : public SectionMenu {
 public:
  menlap() : SectionMenu(kMenlap) {}
};

}  // namespace shell
