// The message-box service and the scripted boxes for tests.
#include "platform/msgbox/msgbox.h"

#include <utility>

namespace platform {
namespace {

// The answer of a box that nobody answers: OK for an OK box, No for Yes/No, Cancel for
// every box that has a Cancel button, Abort for Abort/Retry/Ignore.
int UnansweredReply(int style) {
  switch (style & 7) {
    case kOkOnly: return kAnswerOk;
    case kYesNo: return kAnswerNo;
    case 2: return 3;  // Abort/Retry/Ignore: Abort
    default: return kAnswerCancel;  // OK/Cancel, Yes/No/Cancel, Retry/Cancel
  }
}

// Used while no service is installed: answers at once and keeps no log.
class UnattendedBoxes : public MessageBoxService {
 public:
  int Show(const std::string&, int style, const std::string&) override { return UnansweredReply(style); }
};

std::unique_ptr<MessageBoxService>& Installed() {
  static std::unique_ptr<MessageBoxService> service;
  return service;
}

}  // namespace

std::unique_ptr<MessageBoxService> SetMessageBoxService(std::unique_ptr<MessageBoxService> service) {
  return std::exchange(Installed(), std::move(service));
}

MessageBoxService& MessageBoxes() {
  static UnattendedBoxes unattended;
  if (Installed()) return *Installed();
  return unattended;
}

int MsgBox(const std::string& prompt, int style, const std::string& title) {
  return MessageBoxes().Show(prompt, style, title);
}

int ScriptedMessageBoxes::Show(const std::string& prompt, int style, const std::string& title) {
  log.push_back(Entry{prompt, style, title});
  if (answers.empty()) return UnansweredReply(style);
  const int answer = answers.front();
  answers.pop_front();
  return answer;
}

}  // namespace platform
