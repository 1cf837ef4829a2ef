#pragma once
// The pick dialog with a filter by description: `scrol` with a longer list and, at the
// bottom, the filter box and its button. No window of the system opens it.
#include "shell/windows/scrol.h"

namespace shell {

class scrol2 : public PickWindow {
 public:
  scrol2();

  platform::Label Label3{this};
  platform::TextBox Text2{this};
  platform::CommandButton Command2{this};  // applies the filter
};

}  // namespace shell
