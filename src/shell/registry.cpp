/*
 * Maps window names to the functions that show them, so that menus can open a window without
 * depending on its module. Registering a name again replaces its function.
 */
#include "shell/registry.h"

#include <map>

#include "platform/msgbox/msgbox.h"

namespace shell {

namespace {

// Being local to the function, the map is built on first use, even if that happens during static
// initialisation. std::less<> lets find take a string_view directly.
std::map<std::string, std::function<void()>, std::less<>>& Openers() {
  static std::map<std::string, std::function<void()>, std::less<>> openers;
  return openers;
}

}  // namespace

void RegisterWindowOpener(std::string name, std::function<void()> open) {
  if (open) {
    Openers()[std::move(name)] = std::move(open);
  } else {
    Openers().erase(name);
  }
}

bool HasWindowOpener(std::string_view name) { return Openers().find(name) != Openers().end(); }

bool OpenRegisteredWindow(std::string_view name) {
  auto it = Openers().find(name);
  if (it == Openers().end()) {
    platform::MsgBox(std::string(kNotAvailableMessage), platform::kOkOnly | platform::kIconInformation);
    return false;
  }
  // A copy, so that an opener may re-register itself while it runs.
  auto open = it->second;
  open();
  return true;
}

}  // namespace shell
