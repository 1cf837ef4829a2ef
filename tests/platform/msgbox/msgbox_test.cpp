// The message-box service: scripted answers, the log, and the unattended default.
#include "platform/msgbox/msgbox.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(ScriptedMessageBoxes, AnswersFromTheQueueThenByButtonSet) {
  ScopedScriptedMessageBoxes boxes;
  // Taken in order, one for each box; once both are used, the answer depends on the button set.
  boxes->answers = {kAnswerYes, kAnswerCancel};
  EXPECT_EQ(MsgBox("Conferma ", kYesNo | kIconQuestion, "Modifica dei dati"), kAnswerYes);
  EXPECT_EQ(MsgBox("uno", kOkOnly), kAnswerCancel);  // the queue is taken as it stands
  struct Case {
    int style, answer;
  };
  // With the queue empty, the answer is Cancel where there is such a button, No for Yes/No, Abort
  // for Abort/Retry/Ignore and OK for a lone OK. Icon and default-button bits make no difference.
  for (const Case& c : {Case{kOkOnly, kAnswerOk}, Case{kOkCancel, kAnswerCancel}, Case{kYesNo, kAnswerNo},
                        Case{kYesNo | kDefaultButton2, kAnswerNo}, Case{kYesNoCancel, kAnswerCancel},
                        Case{kRetryCancel | kIconExclamation, kAnswerCancel}, Case{kAbortRetryIgnore, kAnswerAbort},
                        Case{kOkOnly | kIconCritical, kAnswerOk}}) {
    EXPECT_EQ(MsgBox("x", c.style, "t"), c.answer) << c.style;
  }
  // Two boxes answered from the queue and eight from the table.
  ASSERT_EQ(boxes->log.size(), 10u);
  EXPECT_EQ(boxes->log[0].prompt, "Conferma ");
  EXPECT_EQ(boxes->log[0].style, kYesNo | kIconQuestion);
  EXPECT_EQ(boxes->log[0].title, "Modifica dei dati");
  EXPECT_EQ(boxes->log[1].title, "movara");  // the default title
}

// The inner scope takes the boxes while it lives; the outer one then gets them again, with nothing
// of the inner box in its log.
TEST(ScriptedMessageBoxes, ScopesNestAndRestore) {
  ScopedScriptedMessageBoxes outer;
  {
    ScopedScriptedMessageBoxes inner;
    MsgBox("inner");
    EXPECT_EQ(inner->log.size(), 1u);
  }
  MsgBox("outer");
  ASSERT_EQ(outer->log.size(), 1u);
  EXPECT_EQ(outer->log[0].prompt, "outer");
}

TEST(MessageBoxService, UnattendedBoxesNeverBlock) {
  // With no service installed, MsgBox must answer at once by the button set.
  auto previous = SetMessageBoxService(nullptr);
  EXPECT_EQ(MsgBox("?", kYesNo), kAnswerNo);
  EXPECT_EQ(MsgBox("!", kOkOnly), kAnswerOk);
  SetMessageBoxService(std::move(previous));
}

}  // namespace
