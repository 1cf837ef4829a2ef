/*
 * Ties page names to functions that open the pages modally, so the shell can open a page knowing
 * only its name. Names registered with OpenWithSet first pass through HasChosenCuSet and end in a
 * message box when no set is chosen; the others go straight to the default form instance.
 * RegisterFiscalWindows has to run before a page is asked for by name.
 */
#include "employee/windows/fiscal_windows.h"

#include "employee/windows/asfiscale1.h"
#include "employee/windows/asfiscale2.h"
#include "employee/windows/asfiscale3.h"
#include "employee/windows/asfiscale4.h"
#include "employee/windows/datifiscali1.h"
#include "employee/windows/datifiscali2.h"
#include "employee/windows/datifiscali3.h"
#include "employee/windows/datifiscali4.h"
#include "employee/windows/datifiscali5.h"
#include "employee/windows/datifiscali6.h"
#include "employee/windows/tfr1.h"
#include "employee/windows/tfr2.h"
#include "employee/windows/tfr3.h"
#include "employee/windows/tfr4.h"
#include "shell/registry.h"

namespace employee {

void RegisterFiscalWindows() {
  shell::RegisterWindowOpener("datifiscali1", OpenWithSet<datifiscali1>);
  shell::RegisterWindowOpener("datifiscali2", OpenWithSet<datifiscali2>);
  // No set check runs before this page is shown, so it has to cope with no set being chosen.
  shell::RegisterWindowOpener("datifiscali3", OpenPageModal<datifiscali3>);
  shell::RegisterWindowOpener("datifiscali4", OpenPageModal<datifiscali4>);
  shell::RegisterWindowOpener("datifiscali5", OpenPageModal<datifiscali5>);
  shell::RegisterWindowOpener("datifiscali6", OpenPageModal<datifiscali6>);
  shell::RegisterWindowOpener("asfiscale1", OpenWithSet<asfiscale1>);
  shell::RegisterWindowOpener("asfiscale2", OpenWithSet<asfiscale2>);
  shell::RegisterWindowOpener("asfiscale3", OpenPageModal<asfiscale3>);
  shell::RegisterWindowOpener("asfiscale4", OpenPageModal<asfiscale4>);
  shell::RegisterWindowOpener("tfr1", OpenPageModal<tfr1>);
  shell::RegisterWindowOpener("tfr2", OpenPageModal<tfr2>);
  shell::RegisterWindowOpener("tfr3", OpenPageModal<tfr3>);
  shell::RegisterWindowOpener("tfr4", OpenPageModal<tfr4>);
}

}  // namespace employee
