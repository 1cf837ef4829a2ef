// The program: starts the platform layer (the Qt message boxes and common dialogs, the
// first-run data tree), registers the windows of the other modules with the shell's menus
// and shows the main window. Closing the main window ends the program.
#include <QApplication>

#include "app/registration.h"
#include "platform/filedialog/filedialog.h"
#include "platform/forms/forms.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "platform/process/process.h"
#include "shell/windows/frmMain.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  platform::PrepareProcessSignals();
  QApplication app(argc, argv);
  platform::SetMessageBoxService(platform::MakeQtMessageBoxes());
  platform::SetFileDialogService(platform::MakeQtFileDialogs());
  // Before the main window reads anything, so its message comes first when the data folder
  // is unusable.
  shell::PrepareDataFolder();
  movara::RegisterWindows();
  return platform::RunApplication(platform::FormInstance<shell::frmMain>());
}
