// The message-box service.
#include "platform/msgbox/msgbox.h"

#include <utility>

namespace platform {

// The low three bits hold the button set, and the icon and default-button bits are masked off:
// kYesNo + kIconQuestion is 36, and 36 & 7 is 4, so the answer is No.
int UnansweredReply(int style) {
  switch (style & 7) {
    case kOkOnly: return kAnswerOk;
    case kYesNo: return kAnswerNo;
    case kAbortRetryIgnore: return kAnswerAbort;
    default: return kAnswerCancel;  // OK/Cancel, Yes/No/Cancel, Retry/Cancel
  }
}

namespace {

// Used while no service is installed: answers at once and keeps no log.
class UnattendedBoxes : public MessageBoxService {
 public:
  int Show(const std::string&, int style, const std::string&) override { return UnansweredReply(style); }
};

// A local static is built on first use, so a service can be installed even during static
// initialisation.
std::unique_ptr<MessageBoxService>& Installed() {
  static std::unique_ptr<MessageBoxService> service;
  return service;
}

AskingWindowSource& Source() {
  static AskingWindowSource source = nullptr;
  return source;
}

}  // namespace

void SetAskingWindowSource(AskingWindowSource source) { Source() = source; }

AskingWindow CurrentAskingWindow() { return Source() != nullptr ? Source()() : AskingWindow{}; }

// Ownership of the old service passes to the caller. Installing null brings back the unattended
// answers.
std::unique_ptr<MessageBoxService> SetMessageBoxService(std::unique_ptr<MessageBoxService> service) {
  return std::exchange(Installed(), std::move(service));
}

// The reference is valid only while the installed service lives, so fetch it anew for each box.
MessageBoxService& MessageBoxes() {
  static UnattendedBoxes unattended;
  if (Installed()) return *Installed();
  return unattended;
}

int MsgBox(const std::string& prompt, int style, const std::string& title) {
  return MessageBoxes().Show(prompt, style, title);
}

}  // namespace platform
