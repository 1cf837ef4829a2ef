// The program: starts the platform layer (the Qt message boxes, the first-run data tree),
// registers the windows of the other modules with the shell's menus and shows the main
// window. Closing the main window ends the program.
#include <QApplication>

#include "platform/forms/forms.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "shell/frmMain.h"

#ifdef MOVARA_WITH_FRONTPAGE
#include "frontpage/frontpage_windows.h"
#endif
#ifdef MOVARA_WITH_EMPLOYEE
#include "employee/anagrafica1.h"
#endif
#ifdef MOVARA_WITH_TELEMATIC
#include "telematic/createl.h"
#endif
#ifdef MOVARA_WITH_PRINT770
#include "print770/print_windows.h"
#endif

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::SetMessageBoxService(platform::MakeQtMessageBoxes());
  platform::EnsureFirstRunTree();
#ifdef MOVARA_WITH_FRONTPAGE
  RegisterFrontPageWindows();
#endif
#ifdef MOVARA_WITH_EMPLOYEE
  RegisterEmployeeWindows();
#endif
#ifdef MOVARA_WITH_TELEMATIC
  telematic::RegisterTelematicWindows();
#endif
#ifdef MOVARA_WITH_PRINT770
  RegisterPrintWindows();
#endif
  return platform::RunApplication(platform::FormInstance<frmMain>());
}
