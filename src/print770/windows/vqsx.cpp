#include "print770/windows/vqsx.h"

#include "platform/msgbox/msgbox.h"
#include "platform/paths/safefile.h"
#include "shell/handover.h"

namespace print770 {

vqsx::vqsx() {
  SetCaption("Quadro SX");
  SetClientSize(4560, 3030);
  SetPosition(120, 450);
  SetStartPosition(platform::StartPosition::SystemDefault);
}

void vqsx::OnLoad() {
  PrepareContext(false);
  set_.reset();
  loadMessage_.clear();
  std::string handOver;
  if (!platform::ReadWholeFile(shell::HandOverPath(), handOver, nullptr, 8)) handOver.clear();
  set_ = LoadStandaloneSxSet(handOver, &loadMessage_);
}

void vqsx::stampamodulo() {
  if (!set_) {
    platform::MsgBox(loadMessage_, platform::kOkOnly | platform::kIconCritical, "Stampa quadro SX");
  } else {
    const PrintOutcome outcome = PrintStandaloneSx(*set_);
    std::string error;
    if (!outcome.done) {
      platform::MsgBox(InDriveForm(outcome.message), platform::kOkOnly | platform::kIconCritical, "Stampa quadro SX");
    } else if (!OpenDocument(outcome.document, &error)) {
      platform::MsgBox(DocumentNotOpenedMessage(outcome.document, error),
                       platform::kOkOnly | platform::kIconExclamation, "Stampa quadro SX");
    }
  }
  Unload();
}

void OpenVqsx() { platform::FormInstance<vqsx>().stampamodulo(); }

}  // namespace print770
