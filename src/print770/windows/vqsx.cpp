#include "print770/windows/vqsx.h"

#include "platform/msgbox/msgbox.h"
#include "platform/paths/safefile.h"
#include "shell/handover.h"

namespace print770 {

namespace {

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
  set_.Read();
}

void vqsx::stampamodulo() {
  // The page prints at once after its load: a refused read is not asked again.
  // No message after Annulla: the box the user answered was the last word.
  if (const std::optional<StandaloneSxSet>& set = set_.value(); !set) {
    if (!set_.message().empty()) {
      platform::MsgBox(set_.message(), platform::kOkOnly | platform::kIconCritical, "Stampa quadro SX");
    }
  } else {
    const PrintOutcome outcome = PrintStandaloneSx(*set);
    std::string error;
    if (!outcome.done) {
      ShowPrintStopped(outcome, "Stampa quadro SX");
    } else if (!OpenDocument(outcome.document, &error)) {
      platform::MsgBox(DocumentNotOpenedMessage(outcome.document, error),
                       platform::kOkOnly | platform::kIconExclamation, "Stampa quadro SX");
    }
  }
  Unload();
}

void OpenVqsx() { platform::FormInstance<vqsx>().stampamodulo(); }

}  // namespace print770
