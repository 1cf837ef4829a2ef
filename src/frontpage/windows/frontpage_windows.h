#pragma once
// How the rest of the program reaches the front-page windows.

namespace frontpage {

// Shows page 1 of the front page modally on the set named by currentCuCode.
void OpenBascu();

// Registers page 1 with the shell under the name "bascu", so that the main menu reaches it. The program calls it once at start-up.
void RegisterFrontPageWindows();

}  // namespace frontpage
