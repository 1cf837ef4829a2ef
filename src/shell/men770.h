#pragma once
// The Modello 770 menu.
#include "shell/sectionmenu.h"

class men770 : public SectionMenu {
 public:
  men770() : SectionMenu(kMen770) {}
};
