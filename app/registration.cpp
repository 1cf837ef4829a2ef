/*
 * Calls the registration function of six modules in turn, the shell's first; each takes no
 * arguments and returns nothing to check.
 */
#include "app/registration.h"

#include "einvoice/windows/confel.h"
#include "employee/windows/anagrafica1.h"
#include "frontpage/windows/frontpage_windows.h"
#include "print770/windows/laser770.h"
#include "shell/windows/scrol.h"
#include "telematic/windows/createl.h"

namespace movara {

// Called once from main, after the message box and file dialog services are set and the data
// folder is prepared.
void RegisterWindows() {
  shell::RegisterShellWindows();
  frontpage::RegisterFrontPageWindows();
  employee::RegisterEmployeeWindows();
  telematic::RegisterTelematicWindows();
  einvoice::RegisterEinvoiceWindows();
  print770::RegisterPrint770Windows();
}

}  // namespace movara
