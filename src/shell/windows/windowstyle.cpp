#include "shell/windows/windowstyle.h"

#include "platform/codepage/codepage.h"
#include "recordfiles/fields.h"
#include "recordfiles/sharedareas.h"

namespace shell {

namespace style {

void ShowHelp(platform::StatusBar& bar, const char* help) {
  if (help != nullptr) recordfiles::Answers().statusText = help;
  bar.SetSimpleText(platform::Cp1252ToUtf8(recordfiles::Answers().statusText));
}

void TrimAndSelect(platform::TextBox& box) {
  const std::string text = box.Text();
  const std::string trimmed(recordfiles::TrimBoth(text));
  if (trimmed != text) box.SetText(trimmed);
  box.SelectAll();
}

}  // namespace style

}  // namespace shell
