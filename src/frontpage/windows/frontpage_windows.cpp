/*
 * Links the shell to page 1 by registering, under a name, the function that shows it.
 */
#include "frontpage/windows/frontpage_windows.h"

#include "frontpage/windows/bascu.h"
#include "shell/registry.h"

namespace frontpage {

void OpenBascu() { platform::FormInstance<bascu>().Show(platform::ShowMode::Modal); }

void RegisterFrontPageWindows() {
  shell::RegisterWindowOpener("bascu", OpenBascu);
}

}  // namespace frontpage
