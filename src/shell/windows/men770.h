#pragma once
// The Modello 770 menu.
#include "shell/windows/sectionmenu.h"

class men770 : public SectionMenu {
 public:
  men770() : SectionMenu(kMen770) {}
};
