#pragma once
// The fiscal-data, tax-assistance and TFR pages in the shell's window registry. No menu
// opens them; each chain is entered by the name of its first page (and any page by its own
// name): "datifiscali1" to "datifiscali6", "asfiscale1" to "asfiscale4", "tfr1" to "tfr4".
// The pages that read the set's files say so when no set is chosen; the openers here serve
// the personal-data pages too.
#include <string>

#include "employee/employee_pages.h"
#include "platform/forms/forms.h"
#include "platform/msgbox/msgbox.h"

namespace employee {

void RegisterFiscalWindows();

// Shows the default instance of `Page` modally.
template <class Page>
void OpenPageModal() {
  platform::FormInstance<Page>().Show(platform::ShowMode::Modal);
}

// A page that reads the set's employee file: only with a chosen set, else kNoSetMessage.
template <class Page>
void OpenWithSet() {
  if (!HasChosenCuSet()) {
    platform::MsgBox(std::string(kNoSetMessage), platform::kOkOnly | platform::kIconExclamation);
    return;
  }
  OpenPageModal<Page>();
}

}  // namespace employee
