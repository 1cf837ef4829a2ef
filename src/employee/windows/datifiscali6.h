#pragma once
// Fiscal data, page 6: an empty window with a status bar; no page leads to it.
#include "platform/forms/forms.h"

namespace employee {

class datifiscali6 : public platform::Form {
 public:
  datifiscali6();
  void Messaggio(const std::string& text);

  platform::StatusBar StatusBar1{this};
};

}  // namespace employee
