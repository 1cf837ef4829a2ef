#include "employee/windows/fiscal_windows.h"

#include <string>

#include "employee/employee_pages.h"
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
#include "platform/msgbox/msgbox.h"
#include "shell/registry.h"

namespace employee {

namespace {

template <class Page>
void Open() {
  platform::FormInstance<Page>().Show(platform::ShowMode::Modal);
}

// A page that reads the set's employee file: only with a chosen set.
template <class Page>
void OpenWithSet() {
  if (!HasChosenCuSet()) {
    platform::MsgBox(std::string(kNoSetMessage), platform::kOkOnly | platform::kIconExclamation);
    return;
  }
  Open<Page>();
}

}  // namespace

void RegisterFiscalWindows() {
  shell::RegisterWindowOpener("datifiscali1", OpenWithSet<datifiscali1>);
  shell::RegisterWindowOpener("datifiscali2", OpenWithSet<datifiscali2>);
  shell::RegisterWindowOpener("datifiscali3", Open<datifiscali3>);
  shell::RegisterWindowOpener("datifiscali4", Open<datifiscali4>);
  shell::RegisterWindowOpener("datifiscali5", Open<datifiscali5>);
  shell::RegisterWindowOpener("datifiscali6", Open<datifiscali6>);
  shell::RegisterWindowOpener("asfiscale1", OpenWithSet<asfiscale1>);
  shell::RegisterWindowOpener("asfiscale2", OpenWithSet<asfiscale2>);
  shell::RegisterWindowOpener("asfiscale3", Open<asfiscale3>);
  shell::RegisterWindowOpener("asfiscale4", Open<asfiscale4>);
  shell::RegisterWindowOpener("tfr1", Open<tfr1>);
  shell::RegisterWindowOpener("tfr2", Open<tfr2>);
  shell::RegisterWindowOpener("tfr3", Open<tfr3>);
  shell::RegisterWindowOpener("tfr4", Open<tfr4>);
}

}  // namespace employee
