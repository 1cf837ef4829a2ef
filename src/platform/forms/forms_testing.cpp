// Helpers for tests that drive forms headlessly (target movara_platform_forms_testing, which
// only tests link): keys and clicks go through Qt's delivery.
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cctype>

#include "platform/forms/forms.h"
#include "platform/forms/forms_internal.h"

namespace platform::test {

namespace {

// Makes the control's window the active one at once, without running the event loop, so that
// focus events follow as for a user and nothing a test has posted runs early.
void EnsureActive(QWidget* w) {
  // A window that is already active is left alone, so no second round of activation events starts.
  if (w == nullptr) return;
  QWidget* window = w->window();
  if (!window->isVisible() || QApplication::activeWindow() == window) return;
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
  QApplication::setActiveWindow(window);
#else
  // Qt 6.5 deprecates setActiveWindow. The macros silence that warning around this one call, which
  // is the same as in the older branch.
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  QApplication::setActiveWindow(window);
  QT_WARNING_POP
#endif
}

// A Qt key and the text its press carries without modifiers. The text is empty for keys that
// produce no character.
struct KeySpec {
  int key;
  QString text;
};

// Letter and digit codes equal Qt's key values and pass through unchanged. Letters get lower-case
// text, as without Shift: 65 gives key 65 with "a", and PressKey raises the case later.
KeySpec KeyOfCode(int code) {
  if (code >= 'A' && code <= 'Z') return {code, QString(QChar(code - 'A' + 'a'))};
  if (code >= '0' && code <= '9') return {code, QString(QChar(code))};
  if (code >= kKeyF1 && code <= kKeyF1 + 23) return {Qt::Key_F1 + (code - kKeyF1), QString()};
  // These codes yield digits as well: 101 gives Qt::Key_5 with "5", the same key and text as code
  // '5'.
  if (code >= 96 && code <= 105) return {Qt::Key_0 + (code - 96), QString(QChar('0' + code - 96))};
  switch (code) {
    case kKeyReturn: return {Qt::Key_Return, QStringLiteral("\r")};
    case kKeyEscape: return {Qt::Key_Escape, QString(QChar(27))};
    case kKeyBack: return {Qt::Key_Backspace, QString(QChar(8))};
    case kKeyTab: return {Qt::Key_Tab, QStringLiteral("\t")};
    case kKeySpace: return {Qt::Key_Space, QStringLiteral(" ")};
    case kKeyPageUp: return {Qt::Key_PageUp, QString()};
    case kKeyPageDown: return {Qt::Key_PageDown, QString()};
    case kKeyEnd: return {Qt::Key_End, QString()};
    case kKeyHome: return {Qt::Key_Home, QString()};
    case kKeyLeft: return {Qt::Key_Left, QString()};
    case kKeyUp: return {Qt::Key_Up, QString()};
    case kKeyRight: return {Qt::Key_Right, QString()};
    case kKeyDown: return {Qt::Key_Down, QString()};
    case kKeyInsert: return {Qt::Key_Insert, QString()};
    case kKeyDelete: return {Qt::Key_Delete, QString()};
    case kKeyShift: return {Qt::Key_Shift, QString()};
    case kKeyControl: return {Qt::Key_Control, QString()};
    case kKeyMenu: return {Qt::Key_Alt, QString()};
    default: return {Qt::Key_unknown, QString()};
  }
}

Qt::KeyboardModifiers ModifiersOf(int shift) {
  Qt::KeyboardModifiers m;
  if (shift & kShiftMask) m |= Qt::ShiftModifier;
  if (shift & kCtrlMask) m |= Qt::ControlModifier;
  if (shift & kAltMask) m |= Qt::AltModifier;
  return m;
}

// Both events are delivered synchronously. The release goes to the widget that got the press, even
// if a handler moved the focus in between. A press handler may also destroy the target, and then
// the guard is null and the release is dropped.
void SendKey(QWidget* target, int key, Qt::KeyboardModifiers mods, const QString& text) {
  if (target == nullptr) return;
  QPointer<QWidget> guard(target);
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(target, &press);
  if (!guard) return;
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(guard, &release);
}

QWidget* FocusTarget(QWidget* fallback) {
  QWidget* w = QApplication::focusWidget();
  return w != nullptr ? w : fallback;
}

void SendMouse(QWidget* w, QEvent::Type type) {
  // Check boxes and option buttons take clicks on their box and caption only: aim at the box.
  const bool boxed = qobject_cast<QCheckBox*>(w) != nullptr || qobject_cast<QRadioButton*>(w) != nullptr;
  // A boxed control is hit 7 pixels from the left, or at half its width when it is narrower than
  // 14: width 100 gives 7, width 10 gives 5. Other widgets are hit in the middle.
  const QPointF local(boxed ? std::min(7.0, w->width() / 2.0) : w->width() / 2.0, w->height() / 2.0);
  QMouseEvent e(type, local, w->mapToGlobal(local), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

}  // namespace

// The focus widget is looked up again for each character, so when a handler moves the focus, the
// rest of the text follows it.
void TypeInto(Control& control, const std::string& text) {
  control.SetFocus();
  EnsureActive(control.widget());
  const QString q = internal::Q(text);
  for (qsizetype i = 0; i < q.size(); ++i) {
    QString ch = q.mid(i, 1);
    // A character outside the basic plane takes two UTF-16 units, which must arrive as one key
    // press. The extra i++ skips the second unit.
    if (q.at(i).isHighSurrogate() && i + 1 < q.size()) ch = q.mid(i++, 2);
    const char32_t cp = ch.toUcs4().value(0);
    int key = static_cast<int>(cp);
    Qt::KeyboardModifiers mods;
    // The test for cp < 128 comes first because isalpha is defined only for a small range of
    // values. 'a' and 'A' both give key 65, and only 'A' adds Shift. Letters beyond ASCII get
    // their upper-case key without a Shift modifier.
    if (cp < 128 && std::isalpha(static_cast<int>(cp))) {
      key = std::toupper(static_cast<int>(cp));
      if (std::isupper(static_cast<int>(cp))) mods |= Qt::ShiftModifier;
    } else if (cp == ' ') {
      key = Qt::Key_Space;
    } else if (QChar::isLetter(cp)) {
      key = static_cast<int>(QChar::toUpper(cp));
    }
    SendKey(FocusTarget(control.widget()), key, mods, ch);
  }
}

// The overload below finds its target by focus, so if this control does not take the focus, the
// key goes to whichever widget has it.
void PressKey(Control& control, int keyCode, int shift) {
  control.SetFocus();
  EnsureActive(control.widget());
  PressKey(keyCode, shift);
}

void PressKey(int keyCode, int shift) {
  const KeySpec k = KeyOfCode(keyCode);
  QString text = k.text;
  // Only letters change here: Shift with code '1' still carries "1". With Ctrl or Alt the text is
  // dropped, so the press arrives as a bare key.
  if ((shift & kShiftMask) && !text.isEmpty()) text = text.toUpper();
  if (shift & (kCtrlMask | kAltMask)) text.clear();
  QWidget* target = FocusTarget(nullptr);
  // With no focus widget, the key goes to the window of the innermost modal form. Without one,
  // SendKey drops it.
  if (target == nullptr) {
    if (Form* f = ActiveModalForm()) target = f->window();
  }
  SendKey(target, k.key, ModifiersOf(shift), text);
}

// Hidden or disabled controls are passed over, since a user could not click them either. The guard
// covers a press handler that destroys the widget before the release.
void ClickControl(Control& control) {
  QWidget* w = control.widget();
  if (w == nullptr || !w->isVisible() || !w->isEnabled()) return;
  EnsureActive(w);
  QPointer<QWidget> guard(w);
  SendMouse(w, QEvent::MouseButtonPress);
  if (guard) SendMouse(guard, QEvent::MouseButtonRelease);
}

void ClickButton(CommandButton& button) { ClickControl(button); }

void ChooseItem(ComboBox& combo, int i) {
  auto* cb = static_cast<QComboBox*>(combo.widget());
  if (cb == nullptr || !cb->isEnabled() || i < 0 || i >= cb->count()) return;
  combo.SetFocus();
  EnsureActive(cb);
  cb->setCurrentIndex(i);
  // setCurrentIndex does not emit activated, the signal of a user's choice, so it is emitted by
  // hand. It is also sent when item i was already the current one.
  Q_EMIT cb->activated(i);
}

void ChooseItem(ListBox& list, int i) {
  auto* lw = static_cast<QListWidget*>(list.widget());
  if (lw == nullptr || !lw->isEnabled() || i < 0 || i >= lw->count()) return;
  list.SetFocus();
  EnsureActive(lw);
  // The row signals fire only on a change, so choosing the current row again emits none.
  lw->setCurrentRow(i);
}

void DoubleClickItem(ListBox& list, int i) {
  ChooseItem(list, i);
  auto* lw = static_cast<QListWidget*>(list.widget());
  // The range is checked again because handlers run by the choice may have shortened the list.
  if (lw != nullptr && i >= 0 && i < lw->count()) Q_EMIT lw->itemDoubleClicked(lw->item(i));
}

// close() runs the window's closeEvent before it returns, and the event may refuse the close.
void ClickCloseBox(Form& form) {
  if (form.window() != nullptr && form.window()->isVisible()) form.window()->close();
}

// Only a control's own widget matches. Focus on a child widget inside it gives null.
Control* FocusedControl() {
  QWidget* w = QApplication::focusWidget();
  if (w == nullptr) return nullptr;
  for (Form* f : LoadedForms())
    for (Control* c : FormAccess::ImplOf(*f).controls)
      if (c->widget() == w) return c;
  return nullptr;
}

// The helpers that read the layer's globals.

void ProcessEvents() { internal::ProcessPendingEvents(); }

// Frames are walked from the innermost outwards, skipping those whose form is destroyed or
// unloaded. An outer form can therefore be returned while an inner show is still ending.
Form* ActiveModalForm() {
  for (auto it = internal::G().frames.rbegin(); it != internal::G().frames.rend(); ++it)
    if ((*it)->current && (*it)->current->form != nullptr && (*it)->current->loaded) return (*it)->current->form;
  return nullptr;
}

void OnNextModal(std::function<void(Form&)> handler) { internal::G().modalHandlers.push_back(std::move(handler)); }

// Returns how many handlers were still queued, counted before the queue is emptied.
int ClearModalHandlers() {
  const int n = static_cast<int>(internal::G().modalHandlers.size());
  internal::G().modalHandlers.clear();
  return n;
}

// Counts every running show, including those whose form is already gone, which ActiveModalForm
// skips.
int ModalDepth() { return static_cast<int>(internal::G().frames.size()); }

int BeepCount() { return internal::BeepCount(); }

bool SaveScreenshot(Form& form, const std::string& hostPngPath) {
  QWidget* w = form.window();
  if (w == nullptr) return false;
  // A window that is not visible may not have been laid out yet, so it is sized to its contents
  // first. grab() then renders it without showing it.
  if (!w->isVisible()) w->adjustSize();
  return w->grab().save(internal::Q(hostPngPath), "PNG");
}

}  // namespace platform::test
