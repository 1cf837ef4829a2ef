// The scripted message boxes of the tests (target movara_platform_msgbox_testing, which only
// tests link).
#include "platform/msgbox/msgbox.h"

namespace platform {

int ScriptedMessageBoxes::Show(const std::string& prompt, int style, const std::string& title) {
  log.push_back(Entry{prompt, style, title, CurrentAskingWindow().caption});
  if (onShow) onShow(log.back());
  if (answers.empty()) return UnansweredReply(style);
  const int answer = answers.front();
  answers.pop_front();
  return answer;
}

}  // namespace platform
