/*
 * Shared helpers for box help, trimming and the question asked before a page is left. A page
 * detects typing with SameTrimmed or BoxesEdited and passes the result to MayLeaveEdits, which
 * asks through MayLeaveAsking only when something changed.
 */
#include "shell/windows/windowstyle.h"

#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/fields.h"
#include "recordfiles/sharedareas.h"

namespace shell {

namespace style {

void ShowHelp(platform::StatusBar& bar, const char* help) {
  // A box without a help of its own shows none: never a text another box or window left.
  recordfiles::Answers().statusText = help != nullptr ? help : "";
  bar.SetSimpleText(platform::Cp1252ToUtf8(recordfiles::Answers().statusText));
}

void TrimAndSelect(platform::TextBox& box) {
  const std::string text = box.Text();
  const std::string trimmed(recordfiles::TrimBoth(text));
  if (trimmed != text) box.SetText(trimmed);
  // Selecting comes last so that it covers the trimmed text.
  box.SelectAll();
}

bool MayLeaveEdits(bool edited, const std::string& subject, const std::function<bool()>& save) {
  if (!edited) return true;
  return MayLeaveAsking(subject + " \xC3\xA8 stato modificato: memorizzare le modifiche?", "Modifica dei dati", save);
}

bool MayLeaveAsking(const std::string& question, const std::string& title, const std::function<bool()>& act) {
  const int answer = platform::MsgBox(question, platform::kYesNoCancel | platform::kIconQuestion, title);
  // When act fails its false is returned, so the caller must stay; an answer other than Yes or No
  // also gives false.
  if (answer == platform::kAnswerYes) return act();
  return answer == platform::kAnswerNo;
}

bool SameTrimmed(std::string_view a, std::string_view b) { return recordfiles::TrimBoth(a) == recordfiles::TrimBoth(b); }

bool BoxesEdited(platform::ControlArray<platform::TextBox>& boxes, const std::map<int, std::string>& shown) {
  for (const auto& [box, text] : shown) {
    // The box text is converted first, since an accented letter has different bytes in UTF-8 and
    // in code page 1252.
    if (!SameTrimmed(platform::Utf8ToCp1252(boxes(box).Text()), text)) return true;
  }
  return false;
}

}  // namespace style

}  // namespace shell
