#include "print770/windows/vqsx.h"

#include "platform/msgbox/msgbox.h"
#include "platform/paths/safefile.h"
#include "print770/windows/load_read.h"
#include "shell/handover.h"

namespace print770 {

namespace {

constexpr const char* kTitle = "Stampa quadro SX";

// The page's set as the hand-over file names it.
std::optional<StandaloneSxSet> ReadNamedSet(std::string* message) {
  std::string handOver;
  if (!platform::ReadWholeFile(shell::HandOverPath(), handOver, nullptr, 8)) handOver.clear();
  return LoadStandaloneSxSet(handOver, message);
}

}  // namespace

vqsx::vqsx() : set_(ReadNamedSet) {
  SetCaption("Quadro SX");
  SetClientSize(4560, 3030);
  SetPosition(120, 450);
  SetStartPosition(platform::StartPosition::SystemDefault);
}

void vqsx::OnLoad() {
  PrepareContext(false);
  ReadAtLoad(*this, set_, kTitle);
}

void vqsx::stampamodulo() {
  // The page prints at once after its load, only from the set the load read.
  if (const std::optional<StandaloneSxSet>& set = set_.value(); set) {
    const PrintOutcome outcome = PrintStandaloneSx(*set);
    std::string error;
    if (!outcome.done) {
      ShowPrintStopped(outcome, kTitle);
    } else if (!OpenDocument(outcome.document, &error)) {
      platform::MsgBox(DocumentNotOpenedMessage(outcome.document, error),
                       platform::kOkOnly | platform::kIconExclamation, kTitle);
    }
  }
  Unload();
}

bool OpenVqsx() {
  vqsx& page = platform::FormInstance<vqsx>();
  if (!page.IsLoaded()) return false;  // its load could not read the set: nothing to print
  page.stampamodulo();
  return true;
}

}  // namespace print770
