#pragma once
// The Modello 770 menu.
#include "shell/windows/sectionmenu.h"

namespace shell {

class men770 : public SectionMenu {
 public:
  men770() : SectionMenu(kMen770) {}
};

}  // namespace shell
