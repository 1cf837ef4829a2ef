#pragma once
// Message boxes as a service. The program installs the Qt implementation at start-up;
// tests install ScriptedMessageBoxes, which answers from a queue and logs every box.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scoped_service.h"

namespace platform {

// Style bits, as the callers combine them (buttons + icon + default button).
enum MsgStyle : int {
  kOkOnly = 0,
  kOkCancel = 1,
  kAbortRetryIgnore = 2,
  kYesNoCancel = 3,
  kYesNo = 4,
  kRetryCancel = 5,
  kIconCritical = 16,
  kIconQuestion = 32,
  kIconExclamation = 48,
  kIconInformation = 64,
  kDefaultButton1 = 0,
  kDefaultButton2 = 256,
};

// Answers.
enum MsgAnswer : int {
  kAnswerOk = 1,
  kAnswerCancel = 2,
  kAnswerAbort = 3,
  kAnswerRetry = 4,
  kAnswerIgnore = 5,
  kAnswerYes = 6,
  kAnswerNo = 7,
};

// The window that asks: a box belongs to it and opens over it. The forms layer tells which
// window that is (the form whose event is being handled, else the active window, else the
// form shown last); with no window around both members are empty.
struct AskingWindow {
  std::string caption;     // UTF-8
  void* handle = nullptr;  // the window system's own handle of the window (for the Qt boxes, its widget)
};
using AskingWindowSource = AskingWindow (*)();
// Installs who tells the asking window (the forms layer does, once it makes a form).
void SetAskingWindowSource(AskingWindowSource source);
// The asking window now, as the installed source tells it; empty without one.
AskingWindow CurrentAskingWindow();

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  // prompt and title are UTF-8. Returns one of MsgAnswer.
  virtual int Show(const std::string& prompt, int style, const std::string& title) = 0;
};

// Installs the service; returns the one it replaces. With none installed, boxes answer
// as ScriptedMessageBoxes with an empty queue would, so no caller ever blocks.
std::unique_ptr<MessageBoxService> SetMessageBoxService(std::unique_ptr<MessageBoxService> service);
MessageBoxService& MessageBoxes();

// The one call every caller uses. The default title is the program's name.
int MsgBox(const std::string& prompt, int style = kOkOnly, const std::string& title = "movara");

// The answer of a box that nobody answers: OK for an OK box, No for Yes/No, Cancel for
// every box that has a Cancel button, Abort for Abort/Retry/Ignore.
int UnansweredReply(int style);

// For tests (target movara_platform_msgbox_testing, which the program does not link):
// answers from a queue; when the queue is empty, a box answers as UnansweredReply says (an OK
// box OK, a Yes/No box No, an OK/Cancel or Retry/Cancel box Cancel). Every box is logged,
// with the caption of the window that asked.
class ScriptedMessageBoxes : public MessageBoxService {
 public:
  struct Entry {
    std::string prompt;
    int style = 0;
    std::string title;
    std::string asker;  // the asking window's caption (CurrentAskingWindow), "" for none
  };
  int Show(const std::string& prompt, int style, const std::string& title) override;

  std::deque<int> answers;
  // Runs as each box is shown, before it is answered (another program acting while the
  // user reads the box).
  std::function<void(const Entry&)> onShow;
  std::vector<Entry> log;
  // The prompts of the logged boxes, in order.
  std::vector<std::string> Prompts() const {
    std::vector<std::string> prompts;
    for (const Entry& e : log) prompts.push_back(e.prompt);
    return prompts;
  }
};

// Installs a fresh ScriptedMessageBoxes for the life of the object (tests).
using ScopedScriptedMessageBoxes = ScopedService<ScriptedMessageBoxes, MessageBoxService, SetMessageBoxService>;

// The Qt implementation (target platform_msgbox_qt): Esc and the close box of a Yes/No
// box answer No, of a box with a Cancel button Cancel. A box's parent is the asking window
// (CurrentAskingWindow), else the application's active window.
std::unique_ptr<MessageBoxService> MakeQtMessageBoxes();

}  // namespace platform
