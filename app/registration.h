#pragma once
// The windows of every module, registered with the shell's menus (and the shell's pick
// dialog installed), as the program does at start-up before it shows the main window.

namespace movara {

void RegisterWindows();

}  // namespace movara
