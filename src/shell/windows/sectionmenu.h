#pragma once
// What the three section menus share: the "Cerca CU" row, the grid of task buttons built
// from the menu's table, and the two buttons that leave the menu.
#include <string>

#include "platform/forms/forms.h"
#include "shell/menus.h"

namespace shell {

class SectionMenu : public platform::Form {
 public:
  explicit SectionMenu(const SectionMenuLayout& layout);

  const SectionMenuLayout& Layout() const { return layout_; }

  platform::Label Label1{this};
  platform::CommandButton Command10{this};  // "Cerca CU"
  platform::ControlArray<platform::TextBox> Tx{this};
  platform::ControlArray<platform::CommandButton> Command{this};  // the task buttons, by number
  platform::CommandButton indietro{this};
  platform::CommandButton Command11{this};

 private:
  const SectionMenuLayout& layout_;
  std::string chosenCode_;  // the set of the last confirmed "Cerca CU" in this menu
};

}  // namespace shell
