// The program: starts the platform layer (the Qt message boxes and common dialogs, the
// first-run data tree), registers the windows of the other modules with the shell's menus
// and shows the main window. Closing the main window ends the program. The command line is
// read first, before Qt connects to the display, so that --help, --version and a refused option
// answer on a machine without one.
#include <QApplication>
#include <QIcon>
#include <cstdio>

#include "app/command_line.h"

#include "app/registration.h"
#include "platform/filedialog/filedialog.h"
#include "platform/forms/forms.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "platform/process/process.h"
#include "shell/windows/frmMain.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const movara::CommandLineOutcome command = movara::ReadCommandLine(arguments);
  if (!command.start) {
    std::fputs(command.out.c_str(), stdout);
    std::fputs(command.err.c_str(), stderr);
    return command.status;
  }

  platform::PrepareProcessSignals();
  QApplication app(argc, argv);
  QApplication::setApplicationVersion(QStringLiteral(MOVARA_VERSION));
  // The desktop entry and the icon that an installed program has (the menus, the task bar).
  QGuiApplication::setDesktopFileName(QStringLiteral("movara"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("movara")));
  platform::SetMessageBoxService(platform::MakeQtMessageBoxes());
  platform::SetFileDialogService(platform::MakeQtFileDialogs());
  // Before the main window reads anything, so its message comes first when the data folder
  // is unusable.
  shell::PrepareDataFolder();
  movara::RegisterWindows();
  return platform::RunApplication(platform::FormInstance<shell::frmMain>());
}
