// Controls of the forms layer: the common base, event delivery, and each kind of control.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/codepage/codepage.h"
#include "platform/forms/forms.h"
#include "platform/forms/forms_internal.h"
#include <QClipboard>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace platform {

using internal::Q;
using internal::S;
using internal::ToQColor;
using internal::ToQFont;

// Wraps Qt widgets as form controls that have twip geometry, colours and callback handlers. A
// constructor creates its widget and passes it to Attach, which installs a ControlBridge as event
// filter. Key, focus and some mouse events arrive through that bridge, other input through widget
// signals; both end in the Fire methods, which run the control's own handler and then that of its
// control array inside Form::Dispatch. The controls of a form share its focus owner, loaded flag
// and teardown flag. A handler may unload the form or remove the control, so code that runs after
// one must not assume that either still exists.
struct Control::Impl {
  // Turns null by itself when Qt deletes the widget first, for instance together with its parent
  // widget. The methods of the base class therefore test it before use.
  QPointer<QWidget> widget;
  Color fore = kDefaultColor;
  Color back = kDefaultColor;
  std::optional<Font> font;
  int left = 0, top = 0, width = 0, height = 0;  // twips as last set
  bool enabled = true;
  bool mouseClicks = false;     // Click/DblClick come from the mouse (not from a widget signal)
  bool lockedInput = false;     // swallows the user's input (a locked drop-down list)
  bool enterSwallowed = false;  // Enter does nothing of its own (combos)
  bool keepSelectionOnPress = false;  // the press that gave the focus leaves GotFocus's selection
};

Control::Impl& ControlImplOf(Control& c);

// Delivers the Qt events of a control's widget to the control's handlers.
class ControlBridge : public QObject {
 public:
  // The widget is the parent of the bridge, so the bridge is deleted with it. The control is not
  // owned; its destructor deletes the widget and with it this pointer to the control.
  ControlBridge(Control* control, QWidget* widget) : QObject(widget), control_(control) {}
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Returns true when the key is spent, which keeps Qt from passing it on to the widget.
  bool Key(QKeyEvent* e);
  Control* control_;
};

namespace {

template <class W>
W* As(const Control& c) {
  // The cast is unchecked: W must be the class, or a base class, of the widget the control's
  // constructor gave to Attach. The result is null once the widget is gone.
  return static_cast<W*>(c.widget());
}

bool IsInput(QWidget* w) {
  // Check boxes and radio buttons are not in this list, so ApplyColors treats them like labels.
  return qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QComboBox*>(w) != nullptr ||
         qobject_cast<QListWidget*>(w) != nullptr || qobject_cast<QPlainTextEdit*>(w) != nullptr ||
         qobject_cast<QPushButton*>(w) != nullptr;
}

// Whether code page 1252, the archives' code page, holds every character of `text`.
bool FitsTheCodePage(const QString& text) {
  // The text is walked by code points, so a character that takes two UTF-16 units is tested as
  // one. The conversion gives "?" for a character the code page lacks, which is why a real
  // question mark has to be skipped first: "é?" passes, while "Ж" is converted to "?" and fails.
  for (const char32_t cp : text.toUcs4()) {
    if (cp == U'?') continue;
    const QString one = QString::fromUcs4(&cp, 1);
    if (Utf8ToCp1252(one.toStdString()) == "?") return false;
  }
  return true;
}

// A box that takes typing: a text box, or the edit part of a combo.
bool TakesText(QWidget* w) {
  if (auto* line = qobject_cast<QLineEdit*>(w)) return !line->isReadOnly();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return !plain->isReadOnly();
  if (auto* cb = qobject_cast<QComboBox*>(w)) return cb->isEditable() && !cb->lineEdit()->isReadOnly();
  return false;
}

int beeps = 0;

}  // namespace

namespace internal {
void Beep() {
  ++beeps;
  QApplication::beep();
}
int BeepCount() { return beeps; }
}  // namespace internal

// ---------------------------------------------------------------------------------------------
// Control

Control::Control(Container* parent) : form_(&parent->OwnerForm()), impl_(std::make_unique<Impl>()) {
  // The form keeps a plain pointer to the control, which the destructor must take out again.
  FormAccess::ImplOf(*form_).controls.push_back(this);
}

Control::~Control() {
  // Teardown has to begin before the widget is deleted, because deleting a focused widget can
  // itself cause focus events; with the teardown flag set the bridge passes them by without
  // running handlers. A control marked by Detach goes alone and leaves the form's events running.
  Form::Impl& fi = FormAccess::ImplOf(*form_);
  // The first control to go down with its form stops all events of that form.
  if (!detaching_) form_->BeginTeardown();
  fi.controls.erase(std::remove(fi.controls.begin(), fi.controls.end(), this), fi.controls.end());
  if (fi.focus == this) fi.focus = nullptr;
  // The pointer is null if the parent widget has already deleted this one, which prevents a second
  // delete.
  if (impl_->widget) delete impl_->widget.data();
}

QWidget* Control::ContainerWidgetOf(Container* parent) { return parent->ContainerWidget(); }
QWidget* Control::widget() const { return impl_->widget.data(); }

void Control::Attach(QWidget* w) {
  impl_->widget = w;
  // The filter is in place before the widget is shown. The explicit show() is needed because Qt
  // leaves a child hidden when it is added to a parent that is already visible.
  w->installEventFilter(new ControlBridge(this, w));
  w->show();
}

void Control::Move(int left, int top, int width, int height) {
  // The twips are kept exactly as given, so that Width() and Height() can return them without a
  // rounding loss. A negative size is stored too, but the widget gets zero.
  impl_->left = left;
  impl_->top = top;
  impl_->width = width;
  impl_->height = height;
  if (impl_->widget)
    impl_->widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), std::max(0, TwipsToPixels(width)),
                               std::max(0, TwipsToPixels(height)));
}
// Width() and Height() may report the widget's real size, so moving a label that has sized itself
// turns its present size into its set size.
void Control::Move(int left, int top) { Move(left, top, Width(), Height()); }
void Control::Resize(int width, int height) { Move(Left(), Top(), width, height); }
int Control::Left() const { return impl_->left; }
int Control::Top() const { return impl_->top; }
// The size as set, unless the control changed it itself (an auto-sized label).
int Control::Width() const {
  // The comparison is made in pixels, since twips do not survive the round trip. At 15 twips to
  // the pixel, 1000 twips become 66 or 67 pixels, which convert back to 990 or 1005; as long as
  // the widget still has that pixel width, the exact 1000 is returned.
  if (impl_->widget && impl_->widget->width() != TwipsToPixels(impl_->width))
    return PixelsToTwips(impl_->widget->width());
  return impl_->width;
}
int Control::Height() const {
  if (impl_->widget && impl_->widget->height() != TwipsToPixels(impl_->height))
    return PixelsToTwips(impl_->widget->height());
  return impl_->height;
}

void Control::SetVisible(bool visible) {
  if (impl_->widget) impl_->widget->setVisible(visible);
}
// Asks for the control's own state: isVisible() would also be false whenever the form or a
// container around the control is not shown.
bool Control::Visible() const { return impl_->widget && !impl_->widget->isHidden(); }

void Control::SetEnabled(bool enabled) {
  impl_->enabled = enabled;
  if (impl_->widget) impl_->widget->setEnabled(enabled);
}
// Returns the flag as set. The widget's isEnabled() would also be false inside a disabled
// container.
bool Control::Enabled() const { return impl_->enabled; }

void Control::SetToolTipText(const std::string& text) {
  if (impl_->widget) impl_->widget->setToolTip(Q(text));
}
std::string Control::ToolTipText() const { return impl_->widget ? S(impl_->widget->toolTip()) : std::string(); }

void Control::SetFont(const Font& font) {
  impl_->font = font;
  if (impl_->widget) impl_->widget->setFont(ToQFont(font));
}
// Without a font of its own the control reports the form's font at the time of the call.
Font Control::GetFont() const { return impl_->font ? *impl_->font : form_->GetFont(); }

namespace {
// A container or a label takes its colours as its own background and text only: the boxes
// and buttons inside a coloured frame keep their usual white field and button face. A locked
// box without a colour of its own shows the face of the window, as a box that takes no typing.
void ApplyColors(QWidget* w, Color fore, Color back) {
  // An input widget starts from the application's palette for its class, not from its current one,
  // so colours of an earlier call do not linger. That is how a box gets its white field back when
  // SetLocked(false) calls this again.
  const bool input = IsInput(w);
  QPalette p = input ? QApplication::palette(w) : w->palette();
  if (fore != kDefaultColor) {
    const QColor c = ToQColor(fore);
    p.setColor(QPalette::WindowText, c);
    if (input) {
      p.setColor(QPalette::Text, c);
      p.setColor(QPalette::ButtonText, c);
    }
  }
  if (back != kDefaultColor) {
    const QColor c = ToQColor(back);
    p.setColor(QPalette::Window, c);
    if (input) {
      p.setColor(QPalette::Base, c);
      p.setColor(QPalette::Button, c);
    }
  } else if (w->property("movaraLocked").toBool()) {
    // The Disabled group is left alone, so a disabled box keeps the look the style gives it.
    for (const auto group : {QPalette::Active, QPalette::Inactive})
      p.setColor(group, QPalette::Base, p.color(group, QPalette::Window));
  }
  if (auto* cb = qobject_cast<QComboBox*>(w); cb != nullptr && !cb->isEditable()) {
    // A drop-down list shows a text that is none of its items as its value, not as a hint.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      p.setColor(group, QPalette::PlaceholderText, p.color(group, QPalette::ButtonText));
  }
  w->setPalette(p);
  // Without a back colour the container shows through. FrameWidget sets movaraOpaque to be left
  // out of this, or a frame with the default colour would lose its solid background.
  if (!input && !w->property("movaraOpaque").toBool()) w->setAutoFillBackground(back != kDefaultColor);
}
}  // namespace

void Control::SetForeColor(Color color) {
  impl_->fore = color;
  if (impl_->widget) ApplyColors(impl_->widget, impl_->fore, impl_->back);
}
void Control::SetBackColor(Color color) {
  impl_->back = color;
  if (impl_->widget) ApplyColors(impl_->widget, impl_->fore, impl_->back);
}
Color Control::ForeColor() const { return impl_->fore; }
Color Control::BackColor() const { return impl_->back; }

void Control::SetTabStop(bool tabStop) {
  QWidget* w = impl_->widget;
  // A widget that takes no focus at all, such as a label, must not become focusable here. For the
  // others, false removes the control from the Tab order but leaves it reachable with the mouse.
  if (w == nullptr || w->focusPolicy() == Qt::NoFocus) return;
  w->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void Control::SetFocus() {
  QWidget* w = impl_->widget;
  // A hidden or disabled control cannot take the focus; the request is ignored.
  if (w == nullptr || w->isHidden() || !impl_->enabled || w->focusPolicy() == Qt::NoFocus) return;
  w->setFocus(Qt::OtherFocusReason);
}
bool Control::HasFocus() const {
  QWidget* w = impl_->widget;
  // Compares with the focus widget of the window, so the answer stays true while another window is
  // active; the widget's own hasFocus() would then be false.
  return w != nullptr && w->window()->focusWidget() == w;
}

void Control::FireClick() {
  // Array and index are copied first because the control's own handler may remove the control; the
  // array's handler can then still be called without reading any member. The other Fire methods do
  // the same.
  ControlArrayBase* array = array_;
  const int index = index_;
  form_->Dispatch([&] {
    if (Click) Click();
    if (array != nullptr && array->Click) array->Click(index);
  });
}
void Control::FireDblClick() {
  ControlArrayBase* array = array_;
  const int index = index_;
  form_->Dispatch([&] {
    if (DblClick) DblClick();
    if (array != nullptr && array->DblClick) array->DblClick(index);
  });
}
void Control::FireGotFocus() {
  ControlArrayBase* array = array_;
  const int index = index_;
  form_->Dispatch([&] {
    if (GotFocus) GotFocus();
    if (array != nullptr && array->GotFocus) array->GotFocus(index);
  });
}
void Control::FireLostFocus() {
  ControlArrayBase* array = array_;
  const int index = index_;
  form_->Dispatch([&] {
    if (LostFocus) LostFocus();
    if (array != nullptr && array->LostFocus) array->LostFocus(index);
  });
}
void Control::FireChange(const std::function<void()>& own) {
  // The handler comes in as an argument because the callers, TextBox and ComboBox, pass their own
  // Change.
  ControlArrayBase* array = array_;
  const int index = index_;
  form_->Dispatch([&] {
    if (own) own();
    if (array != nullptr && array->Change) array->Change(index);
  });
}
bool Control::FireKeyDown(int& keyCode, int shift) {
  // The code is passed by reference, and a handler that sets it to 0 spends the key: the array's
  // handler is then skipped and the result is false. Any other new value is what the next handler
  // gets. FireKeyPress follows the same rule.
  ControlArrayBase* array = array_;
  const int index = index_;
  form_->Dispatch([&] {
    if (KeyDown) KeyDown(keyCode, shift);
    if (keyCode != 0 && array != nullptr && array->KeyDown) array->KeyDown(index, keyCode, shift);
  });
  return keyCode != 0;
}
bool Control::FireKeyPress(int& keyAscii) {
  ControlArrayBase* array = array_;
  const int index = index_;
  form_->Dispatch([&] {
    if (KeyPress) KeyPress(keyAscii);
    if (keyAscii != 0 && array != nullptr && array->KeyPress) array->KeyPress(index, keyAscii);
  });
  return keyAscii != 0;
}

void ControlArrayBase::Enlist(Control& control, ControlArrayBase* array, int index) {
  // From here on the Fire methods also call the array's handlers with this index. The array is
  // held as a plain pointer and must outlive the control's events.
  control.array_ = array;
  control.index_ = index;
}
// Must be called before the control is deleted on its own, otherwise its destructor begins the
// teardown of the whole form.
void ControlArrayBase::Detach(Control& control) { control.detaching_ = true; }

Control::Impl& ControlImplOf(Control& c) { return *FormAccess::ControlImplOf(c); }
Control::Impl* FormAccess::ControlImplOf(Control& c) { return c.impl_.get(); }

// ---------------------------------------------------------------------------------------------
// Event delivery

bool ControlBridge::Key(QKeyEvent* e) {
  Control& c = *control_;
  Form& f = *c.form_;
  // Holding a share of the state keeps the loaded flag readable after a handler has unloaded the
  // form, when the form and control references may no longer be valid.
  const std::shared_ptr<FormState> st = FormAccess::ImplOf(f).state;
  Control::Impl& ci = ControlImplOf(c);
  int code = internal::KeyCodeOf(*e);
  const int shift = internal::ShiftOf(e->modifiers());
  if (code == kKeyTab) return false;  // Tab moves the focus, as always
  if (code != 0) {
    // With KeyPreview on, the form sees the key before the control does and can change it or spend
    // it by setting 0.
    if (f.KeyPreview() && f.KeyDown) f.Dispatch([&] { f.KeyDown(code, shift); });
    if (code != 0) c.FireKeyDown(code, shift);
    // This test has to follow the handlers directly: nothing below may touch the form, the control
    // or its Impl once the form is unloaded.
    if (!st->loaded) return true;  // the handler unloaded the form: the key is spent
    if (code == 0) return true;
  }
  // This check comes after KeyDown and before KeyPress, so no KeyPress handler sees a refused
  // character. Read-only and locked boxes skip it, as nothing could be typed there anyway.
  if (TakesText(c.widget()) && !ci.lockedInput) {
    // A character the archives cannot hold is refused with a beep, typed or pasted, rather
    // than stored as "?" without a word.
    const bool paste = e->matches(QKeySequence::Paste);
    const QString text = paste ? QApplication::clipboard()->text() : e->text();
    // Control characters below 32, such as Backspace with 8, are let through. For a paste the
    // whole clipboard text is tested, so a single unfit character refuses all of it.
    if ((paste || (!text.isEmpty() && text.at(0).unicode() >= 32)) && !FitsTheCodePage(text)) {
      internal::Beep();
      return true;
    }
  }
  int ascii = internal::KeyAsciiOf(*e);
  if (ascii != 0) {
    // Kept to notice a handler that replaces the character. If KeyPress turns "a" (97) into "A"
    // (65), the two values differ, "A" is inserted below and the original key event is dropped.
    const int typed = ascii;
    if (f.KeyPreview() && f.KeyPress) f.Dispatch([&] { f.KeyPress(ascii); });
    if (ascii != 0) c.FireKeyPress(ascii);
    if (!st->loaded) return true;
    if (ascii == 0) return true;
    if (ascii != typed) {
      // The handler changed the character: type the new one instead.
      if (auto* edit = qobject_cast<QLineEdit*>(c.widget()); edit != nullptr && ascii >= 32) {
        if (!edit->isReadOnly()) edit->insert(QString::fromUcs4(reinterpret_cast<const char32_t*>(&ascii), 1));
        return true;
      }
    }
  }
  // Comes after the handlers, so a locked combo still reports KeyDown and KeyPress although its
  // widget never gets the key. Tab has returned earlier and can still leave the control.
  if (ci.lockedInput) return true;
  if (code == kKeyReturn) {
    // The button has auto-default switched off and does not answer Enter by itself, so the click
    // is made here.
    if (auto* button = dynamic_cast<CommandButton*>(&c)) {
      button->PerformClick();
      return true;
    }
    if (ci.enterSwallowed) return true;
  }
  return false;
}

bool ControlBridge::eventFilter(QObject* watched, QEvent* event) {
  Control& c = *control_;
  if (watched != c.widget()) return false;
  Form::Impl& fi = FormAccess::ImplOf(*c.form_);
  // Before loading is complete and during teardown the widget handles its events as usual, but no
  // handler runs.
  if (!fi.state->loaded || fi.teardown) return false;
  Control::Impl& ci = ControlImplOf(c);
  switch (event->type()) {
    case QEvent::KeyPress:
      ci.keepSelectionOnPress = false;
      return Key(static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn: {
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      // Focus that comes back from a popup, such as a context menu or an opened list, is not a new
      // entry and fires nothing.
      if (reason == Qt::PopupFocusReason) return false;
      if (auto* list = qobject_cast<QListWidget*>(c.widget()); list != nullptr && list->currentRow() < 0) {
        // A list that gets the focus chooses nothing by itself.
        const QSignalBlocker block(list);
        // Calling event() directly bypasses the event filters, so the bridge does not call itself.
        // The cast is needed because event() is protected in the widget classes but public in
        // QObject. Returning true at the end of the case keeps Qt from delivering the event a
        // second time.
        static_cast<QObject*>(list)->event(event);
        list->setCurrentRow(-1);
        list->clearSelection();
      } else {
        static_cast<QObject*>(c.widget())->event(event);  // the widget's own handling first
      }
      // When the user returns from another window, the owner is still this control, because
      // FocusOut kept it, and GotFocus does not fire again.
      if (fi.focus != &c) {
        Control* previous = fi.focus;
        // The owner changes before any handler runs. A previous owner is still recorded here when
        // its FocusOut was ignored, as for a popup or a window change; it gets its LostFocus now,
        // ahead of the new GotFocus.
        fi.focus = &c;
        if (previous != nullptr) previous->FireLostFocus();
        // The GotFocus handler may delete the control, so the widget is looked at afterwards
        // through a guarded pointer. While the widget is alive its control and Impl are too.
        QPointer<QWidget> alive(c.widget());
        c.FireGotFocus();
        // A box entered with the mouse: the press that follows would put the cursor where it
        // landed and drop a selection made by GotFocus, so that typing no longer replaces it.
        if (auto* line = qobject_cast<QLineEdit*>(alive.data());
            line != nullptr && reason == Qt::MouseFocusReason && line->hasSelectedText()) {
          ci.keepSelectionOnPress = true;
        }
      }
      return true;
    }
    case QEvent::FocusOut: {
      ci.keepSelectionOnPress = false;
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      // Another window taking the focus for a while (a message box, a popup) is no loss.
      if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
      // Guards the cursor step below, since the LostFocus handler may delete the box.
      QPointer<QWidget> alive(c.widget());
      static_cast<QObject*>(c.widget())->event(event);
      // The owner is cleared before the handler runs, and the test keeps LostFocus from firing
      // twice for one loss.
      if (fi.focus == &c) {
        fi.focus = nullptr;
        c.FireLostFocus();
      }
      // A box left by the focus shows its text from the first character, however long.
      if (auto* line = qobject_cast<QLineEdit*>(alive.data()); line != nullptr && !line->hasFocus())
        line->setCursorPosition(0);
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      // Swallowing the press is what keeps the list of a locked combo from dropping down.
      if (ci.lockedInput) return true;
      // The flag counts for one press only: exchange clears it whether or not the press is then
      // swallowed.
      if (std::exchange(ci.keepSelectionOnPress, false) && event->type() == QEvent::MouseButtonPress) return true;
      if (event->type() == QEvent::MouseButtonDblClick && ci.mouseClicks &&
          static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The widget handles the double click first, so that the handler finds a word already
        // selected in a text box.
        static_cast<QObject*>(c.widget())->event(event);
        c.FireDblClick();
        return true;
      }
      return false;
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(event);
      // Click needs a release of the left button inside the widget, so dragging off before letting
      // go cancels it. Qt sends a release after the second press as well, which makes a double
      // click arrive as Click, DblClick, Click. Nothing may use the control after FireClick.
      if (ci.mouseClicks && me->button() == Qt::LeftButton &&
          c.widget()->rect().contains(me->position().toPoint())) {
        static_cast<QObject*>(c.widget())->event(event);
        c.FireClick();
        return true;
      }
      return false;
    }
    case QEvent::Resize:
      // The icon size is worked out from the size of the button, so the face has to be redone with
      // each resize.
      if (auto* button = dynamic_cast<CommandButton*>(&c)) button->UpdateFace();
      return false;
    default: return false;
  }
}

// ---------------------------------------------------------------------------------------------
// TextBox

TextBox::TextBox(Container* parent, bool multiLine) : Control(parent), multiLine_(multiLine) {
  QWidget* pw = ContainerWidgetOf(parent);
  if (multiLine) {
    auto* e = new QPlainTextEdit(pw);
    // This signal also comes when the program changes the text, so SetText fires Change just as
    // typing does. The same holds for the single-line box below.
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [this] { FireChange(Change); });
    Attach(e);
  } else {
    auto* e = new QLineEdit(pw);
    QObject::connect(e, &QLineEdit::textChanged, e, [this] { FireChange(Change); });
    Attach(e);
  }
  ControlImplOf(*this).mouseClicks = true;
}
TextBox::~TextBox() = default;

std::string TextBox::Text() const {
  if (multiLine_) return S(As<QPlainTextEdit>(*this)->toPlainText());
  return S(As<QLineEdit>(*this)->text());
}
void TextBox::SetText(const std::string& text) {
  if (multiLine_) {
    // setPlainText reports a change even for an equal text and also resets the cursor and the undo
    // history, so an equal text is not set again.
    if (As<QPlainTextEdit>(*this)->toPlainText() != Q(text)) As<QPlainTextEdit>(*this)->setPlainText(Q(text));
    return;
  }
  QLineEdit* e = As<QLineEdit>(*this);
  e->setText(Q(text));
  // A box without the focus shows a new text from its beginning.
  if (!e->hasFocus()) e->setCursorPosition(0);
}
void TextBox::SetLocked(bool locked) {
  if (multiLine_)
    As<QPlainTextEdit>(*this)->setReadOnly(locked);
  else
    As<QLineEdit>(*this)->setReadOnly(locked);
  // The property has to be set before ApplyColors, which reads it to choose the field colour.
  widget()->setProperty("movaraLocked", locked);
  ApplyColors(widget(), ForeColor(), BackColor());
}
bool TextBox::Locked() const {
  return multiLine_ ? As<QPlainTextEdit>(*this)->isReadOnly() : As<QLineEdit>(*this)->isReadOnly();
}
void TextBox::SetMaxLength(int characters) {
  // QLineEdit's own default limit, 32767, serves as "no limit" and MaxLength() turns it back into
  // 0: setting 0 or -5 reads back as 0, setting 10 as 10. A multi-line box ignores the limit and
  // reports 0.
  if (!multiLine_) As<QLineEdit>(*this)->setMaxLength(characters <= 0 ? 32767 : characters);
}
int TextBox::MaxLength() const {
  if (multiLine_) return 0;
  const int m = As<QLineEdit>(*this)->maxLength();
  return m >= 32767 ? 0 : m;
}
void TextBox::SetAlignment(Alignment alignment) {
  if (multiLine_) return;
  const Qt::Alignment h = alignment == Alignment::Left    ? Qt::AlignLeft
                          : alignment == Alignment::Right ? Qt::AlignRight
                                                          : Qt::AlignHCenter;
  As<QLineEdit>(*this)->setAlignment(h | Qt::AlignVCenter);
}
void TextBox::SetPasswordChar(bool hidden) {
  if (!multiLine_) As<QLineEdit>(*this)->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
}
void TextBox::SetBorder(bool border) {
  if (multiLine_)
    As<QPlainTextEdit>(*this)->setFrameShape(border ? QFrame::StyledPanel : QFrame::NoFrame);
  else
    As<QLineEdit>(*this)->setFrame(border);
}

int TextBox::SelStart() const {
  if (multiLine_) return As<QPlainTextEdit>(*this)->textCursor().selectionStart();
  const QLineEdit* e = As<QLineEdit>(*this);
  // Without a selection QLineEdit gives -1 as its start, so the cursor position is reported
  // instead.
  return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}
int TextBox::SelLength() const {
  if (multiLine_) {
    const QTextCursor cur = As<QPlainTextEdit>(*this)->textCursor();
    return cur.selectionEnd() - cur.selectionStart();
  }
  return static_cast<int>(As<QLineEdit>(*this)->selectedText().size());
}
std::string TextBox::SelText() const {
  if (multiLine_) return S(As<QPlainTextEdit>(*this)->textCursor().selectedText());
  return S(As<QLineEdit>(*this)->selectedText());
}
void TextBox::SetSelStart(int start) {
  start = std::max(0, start);
  if (multiLine_) {
    auto* e = As<QPlainTextEdit>(*this);
    QTextCursor cur = e->textCursor();
    // QTextCursor refuses a position past the end and would stay where it was, hence the limit.
    // QLineEdit limits the position itself.
    cur.setPosition(std::min(start, static_cast<int>(e->toPlainText().size())));
    e->setTextCursor(cur);
    return;
  }
  As<QLineEdit>(*this)->setCursorPosition(start);
}
void TextBox::SetSelLength(int length) {
  // The selection runs on from the present start, so SetSelStart must be called first; it drops
  // any selection. In a multi-line "abcdef" with start 2, a length of 10 gives the end min(12, 6)
  // = 6 and selects "cdef".
  const int start = SelStart();
  if (multiLine_) {
    auto* e = As<QPlainTextEdit>(*this);
    QTextCursor cur = e->textCursor();
    const int end = std::min(start + std::max(0, length), static_cast<int>(e->toPlainText().size()));
    // The first call drops the anchor at the start; the second moves the cursor alone and so spans
    // the selection.
    cur.setPosition(start);
    cur.setPosition(end, QTextCursor::KeepAnchor);
    e->setTextCursor(cur);
    return;
  }
  As<QLineEdit>(*this)->setSelection(start, std::max(0, length));
}
void TextBox::SelectAll() {
  if (multiLine_)
    As<QPlainTextEdit>(*this)->selectAll();
  else
    As<QLineEdit>(*this)->selectAll();
}

// ---------------------------------------------------------------------------------------------
// Label

Label::Label(Container* parent) : Control(parent) {
  auto* l = new QLabel(ContainerWidgetOf(parent));
  l->setWordWrap(true);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Qt would otherwise guess the format, and a caption that looks like markup would be shown as
  // rich text.
  l->setTextFormat(Qt::PlainText);
  Attach(l);
  ControlImplOf(*this).mouseClicks = true;
}
std::string Label::Caption() const { return S(As<QLabel>(*this)->text()); }
void Label::SetCaption(const std::string& caption) {
  QLabel* l = As<QLabel>(*this);
  l->setText(Q(caption));
  if (l->property("movaraAutoSize").toBool()) l->adjustSize();
}
void Label::SetAlignment(Alignment alignment) {
  const Qt::Alignment h = alignment == Alignment::Left    ? Qt::AlignLeft
                          : alignment == Alignment::Right ? Qt::AlignRight
                                                          : Qt::AlignHCenter;
  As<QLabel>(*this)->setAlignment(h | Qt::AlignTop);
}
void Label::SetAutoSize(bool autoSize) {
  QLabel* l = As<QLabel>(*this);
  l->setProperty("movaraAutoSize", autoSize);
  if (autoSize) {
    // Wrapping goes off before the size is taken, so that the label grows to the full width of its
    // text. Width() and Height() then report the new size from the widget.
    l->setWordWrap(false);
    l->adjustSize();
  }
}
void Label::SetWordWrap(bool wordWrap) { As<QLabel>(*this)->setWordWrap(wordWrap); }
void Label::SetBorder(bool border) {
  As<QLabel>(*this)->setFrameStyle(border ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
}
// ApplyColors sets the same flag, so a later SetForeColor or SetBackColor decides it anew; call
// this one last.
void Label::SetTransparent(bool transparent) { As<QLabel>(*this)->setAutoFillBackground(!transparent); }

// ---------------------------------------------------------------------------------------------
// CommandButton

namespace {

QIcon PaintedIcon(StandardPicture picture) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 3));
  switch (picture) {
    case StandardPicture::Search:
      p.drawEllipse(QRectF(5, 5, 15, 15));
      p.drawLine(QPointF(18, 18), QPointF(27, 27));
      break;
    case StandardPicture::Calendar:
      p.setPen(QPen(QColor(40, 40, 40), 2));
      p.drawRect(QRectF(5, 7, 22, 20));
      p.fillRect(QRectF(5, 7, 22, 5), QColor(180, 30, 30));
      // Twelve day marks in three rows of four: x is 8, 13, 18 and 23, y is 14, 18 and 22, all
      // inside the sheet that spans 5 to 27 across and 7 to 27 down.
      for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k) p.fillRect(QRectF(8 + k * 5, 14 + r * 4, 3, 2), QColor(40, 40, 40));
      break;
    case StandardPicture::Print:
      p.setPen(QPen(QColor(40, 40, 40), 2));
      p.drawRect(QRectF(9, 4, 14, 8));
      p.drawRect(QRectF(4, 12, 24, 10));
      p.drawRect(QRectF(9, 18, 14, 10));
      break;
    // The circle also stands in for any picture whose icon the style does not supply.
    default: p.drawEllipse(QRectF(6, 6, 20, 20)); break;
  }
  return QIcon(pm);
}

QIcon StandardIcon(StandardPicture picture) {
  QStyle::StandardPixmap sp;
  switch (picture) {
    case StandardPicture::None: return QIcon();
    case StandardPicture::Forward: sp = QStyle::SP_ArrowForward; break;
    case StandardPicture::Back: sp = QStyle::SP_ArrowBack; break;
    case StandardPicture::Save: sp = QStyle::SP_DialogSaveButton; break;
    case StandardPicture::Exit: sp = QStyle::SP_DialogCloseButton; break;
    case StandardPicture::Cancel: sp = QStyle::SP_DialogCancelButton; break;
    case StandardPicture::Confirm: sp = QStyle::SP_DialogApplyButton; break;
    case StandardPicture::Delete: sp = QStyle::SP_TrashIcon; break;
    case StandardPicture::Undo: sp = QStyle::SP_BrowserReload; break;
    case StandardPicture::Home: sp = QStyle::SP_DirHomeIcon; break;
    case StandardPicture::Open: sp = QStyle::SP_DialogOpenButton; break;
    case StandardPicture::Previous: sp = QStyle::SP_ArrowUp; break;
    case StandardPicture::Next: sp = QStyle::SP_ArrowDown; break;
    case StandardPicture::Help: sp = QStyle::SP_DialogHelpButton; break;
    // Search, Calendar and Print get here, as they are drawn by PaintedIcon and not taken from the
    // style.
    default: return PaintedIcon(picture);
  }
  QIcon icon = QApplication::style()->standardIcon(sp);
  return icon.isNull() ? PaintedIcon(picture) : icon;
}

}  // namespace

namespace {

// A push button that shows a dotted frame inside its edge while it has the focus, however the
// focus came to it (the style draws one only after a Tab), so a picture button shows it too.
class FocusButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPushButton::paintEvent(e);
    if (!hasFocus()) return;
    QPainter p(this);
    QPen pen(palette().color(QPalette::ButtonText), 1, Qt::DotLine);
    p.setPen(pen);
    // drawRect covers one pixel more than the width, so the far sides are drawn in by 4 to match
    // the 3 of the near ones: on a button 100 wide the frame covers columns 3 to 96 and leaves
    // three free on either side.
    p.drawRect(rect().adjusted(3, 3, -4, -4));
  }
};

}  // namespace

CommandButton::CommandButton(Container* parent) : Control(parent) {
  auto* b = new FocusButton(ContainerWidgetOf(parent));
  // In a QDialog an auto-default button would answer Enter by itself, besides the click the bridge
  // makes for that key.
  b->setAutoDefault(false);
  b->setDefault(false);
  // The signal covers both the mouse and the space bar, so mouseClicks stays false here; with it
  // on, a mouse click would fire Click twice.
  QObject::connect(b, &QPushButton::clicked, b, [this] { FireClick(); });
  Attach(b);
}
std::string CommandButton::Caption() const { return caption_; }
void CommandButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  UpdateFace();
}
void CommandButton::SetPicture(StandardPicture picture) {
  standard_ = picture;
  // A button has one source for its picture: each overload of SetPicture clears what the other one
  // set.
  imagePath_.clear();
  UpdateFace();
}
void CommandButton::SetPicture(const std::string& hostImagePath) {
  imagePath_ = hostImagePath;
  standard_ = StandardPicture::None;
  UpdateFace();
}
void CommandButton::UpdateFace() {
  auto* b = As<QPushButton>(*this);
  if (b == nullptr) return;
  QIcon icon;
  const bool wantsPicture = standard_ != StandardPicture::None || !imagePath_.empty();
  if (standard_ != StandardPicture::None) icon = StandardIcon(standard_);
  if (!imagePath_.empty()) {
    const QPixmap pm(Q(imagePath_));
    if (!pm.isNull()) icon = QIcon(pm);
  }
  b->setIcon(icon);
  if (!icon.isNull()) {
    // The icon is a square 10 pixels smaller than the shorter side, but at least 8: a button of
    // 100 by 30 gets 20, one of 12 by 12 gets 8.
    const int side = std::max(8, std::min(b->width(), b->height()) - 10);
    b->setIconSize(QSize(side, side));
  }
  std::string text = caption_;
  // A button whose picture could not be loaded would be blank without a caption, so it shows its
  // tooltip. The tooltip is read now; one set later shows up at the next resize or change of
  // caption or picture.
  if (wantsPicture && icon.isNull() && text.empty()) text = ToolTipText();
  b->setText(Q(text));
}
void CommandButton::PerformClick() {
  // FireClick goes past the widget, so the enabled state has to be tested here.
  if (Enabled()) FireClick();
}

// ---------------------------------------------------------------------------------------------
// CheckBox, OptionButton

CheckBox::CheckBox(Container* parent) : Control(parent) {
  auto* b = new QCheckBox(ContainerWidgetOf(parent));
  // Comes for the user and for SetValue alike, so setting a different value from code fires Click
  // too.
  QObject::connect(b, &QCheckBox::stateChanged, b, [this](int) { FireClick(); });
  Attach(b);
}
std::string CheckBox::Caption() const { return S(As<QCheckBox>(*this)->text()); }
void CheckBox::SetCaption(const std::string& caption) { As<QCheckBox>(*this)->setText(Q(caption)); }
int CheckBox::Value() const {
  switch (As<QCheckBox>(*this)->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
  }
}
void CheckBox::SetValue(int value) {
  // Any value other than 1 and 2 clears the box.
  As<QCheckBox>(*this)->setCheckState(value == 1   ? Qt::Checked
                                      : value == 2 ? Qt::PartiallyChecked
                                                   : Qt::Unchecked);
}

OptionButton::OptionButton(Container* parent) : Control(parent) {
  auto* b = new QRadioButton(ContainerWidgetOf(parent));
  QObject::connect(b, &QRadioButton::toggled, b, [this](bool on) {
    // Choosing one button switches off its neighbour in the same container, and both report a
    // toggle. Only the one switched on fires, so a change of choice gives one Click.
    if (on) FireClick();
  });
  Attach(b);
}
std::string OptionButton::Caption() const { return S(As<QRadioButton>(*this)->text()); }
void OptionButton::SetCaption(const std::string& caption) { As<QRadioButton>(*this)->setText(Q(caption)); }
bool OptionButton::Value() const { return As<QRadioButton>(*this)->isChecked(); }
void OptionButton::SetValue(bool value) { As<QRadioButton>(*this)->setChecked(value); }

// ---------------------------------------------------------------------------------------------
// ComboBox

namespace {
// Runs `change` on the combo without its signals, keeping "no item chosen" and the shown text.
template <class Fn>
void KeepChoice(QComboBox* cb, Fn change) {
  // An insertion into an empty drop-down list makes Qt choose the first item, and going back to -1
  // empties the edit field; both are put right here. A choice of 0 or more needs no help, as Qt
  // moves it along: with item 2 chosen, an insertion at 0 makes it 3.
  const int index = cb->currentIndex();
  const QString text = cb->isEditable() ? cb->currentText() : QString();
  const QSignalBlocker block(cb);
  change();
  if (index < 0) {
    cb->setCurrentIndex(-1);
    if (cb->isEditable()) cb->setEditText(text);
  }
}
}  // namespace

ComboBox::ComboBox(Container* parent, ComboStyle style) : Control(parent), style_(style) {
  auto* cb = new QComboBox(ContainerWidgetOf(parent));
  if (style == ComboStyle::DropDownCombo) {
    cb->setEditable(true);
    // NoInsert keeps Enter from adding the typed text to the list, and without a completer the
    // typed text stays as typed.
    cb->setInsertPolicy(QComboBox::NoInsert);
    cb->setCompleter(nullptr);
    // textEdited reports the user's typing alone, which is why SetText has to fire Change itself.
    QObject::connect(cb->lineEdit(), &QLineEdit::textEdited, cb, [this] { FireChange(Change); });
  }
  cb->setMaxVisibleItems(8);
  // Runs after setEditable, since ApplyColors gives the placeholder the normal text colour only
  // when the combo is not editable.
  ApplyColors(cb, kDefaultColor, kDefaultColor);
  // Comes when the user picks an item, not when code sets the index; SetListIndex fires its own
  // Click.
  QObject::connect(cb, &QComboBox::activated, cb, [this](int) { FireClick(); });
  Attach(cb);
  ControlImplOf(*this).enterSwallowed = true;
}
void ComboBox::AddItem(const std::string& item) { AddItem(item, ListCount()); }
void ComboBox::AddItem(const std::string& item, int position) {
  QComboBox* cb = As<QComboBox>(*this);
  // An odd position is moved to the nearest end: in a list of three, -1 inserts at the front and
  // 99 appends.
  position = std::clamp(position, 0, cb->count());
  KeepChoice(cb, [&] { cb->insertItem(position, Q(item)); });
}
void ComboBox::RemoveItem(int position) {
  QComboBox* cb = As<QComboBox>(*this);
  if (position < 0 || position >= cb->count()) return;
  const QSignalBlocker block(cb);
  cb->removeItem(position);
}
void ComboBox::Clear() {
  QComboBox* cb = As<QComboBox>(*this);
  const QSignalBlocker block(cb);
  cb->clear();
  if (cb->isEditable()) cb->clearEditText();
  // In a drop-down list the placeholder may still hold a value left by SetText, which Text() would
  // go on returning.
  cb->setPlaceholderText(QString());
}
int ComboBox::ListCount() const { return As<QComboBox>(*this)->count(); }
std::string ComboBox::List(int i) const {
  QComboBox* cb = As<QComboBox>(*this);
  return i >= 0 && i < cb->count() ? S(cb->itemText(i)) : std::string();
}
void ComboBox::SetList(int i, const std::string& item) {
  QComboBox* cb = As<QComboBox>(*this);
  if (i < 0 || i >= cb->count()) return;
  KeepChoice(cb, [&] { cb->setItemText(i, Q(item)); });
}
int ComboBox::ListIndex() const {
  QComboBox* cb = As<QComboBox>(*this);
  const int i = cb->currentIndex();
  // An edited text that is no longer the chosen item means no item is chosen.
  if (cb->isEditable() && i >= 0 && cb->itemText(i) != cb->currentText()) return -1;
  return i;
}
void ComboBox::SetListIndex(int i) {
  QComboBox* cb = As<QComboBox>(*this);
  // Choosing the present item again is no change and fires nothing. The test uses ListIndex() and
  // not Qt's index, so an item whose shown text was edited can be chosen anew.
  if (i < -1 || i >= cb->count() || i == ListIndex()) return;
  {
    const QSignalBlocker block(cb);
    cb->setCurrentIndex(i);
    if (i < 0 && cb->isEditable()) cb->clearEditText();
  }
  // The signal blocker has gone out of scope by now, so the handler can work on the combo as
  // usual. Clearing the choice with -1 fires no Click.
  if (i >= 0) FireClick();
}
std::string ComboBox::Text() const {
  QComboBox* cb = As<QComboBox>(*this);
  if (cb->isEditable()) return S(cb->currentText());
  // With no item chosen, the placeholder holds the text given to SetText.
  return cb->currentIndex() >= 0 ? S(cb->currentText()) : S(cb->placeholderText());
}
void ComboBox::SetText(const std::string& text) {
  QComboBox* cb = As<QComboBox>(*this);
  if (cb->isEditable()) {
    if (cb->currentText() == Q(text)) return;
    {
      const QSignalBlocker block(cb);
      cb->setEditText(Q(text));
    }
    FireChange(Change);
    return;
  }
  const QSignalBlocker block(cb);
  // With the items "A" and "B", setting "C" finds nothing: "C" becomes the placeholder, the index
  // is -1, and Text() gives "C". Setting "B" chooses index 1, without a Click since signals are
  // blocked.
  const int i = cb->findText(Q(text), Qt::MatchExactly);
  // The shown text before the choice: an empty placeholder that replaces another while no
  // item is chosen makes Qt choose the first item, which would then show instead of nothing.
  cb->setPlaceholderText(i < 0 ? Q(text) : QString());
  cb->setCurrentIndex(i);
}
void ComboBox::SetLocked(bool locked) {
  QComboBox* cb = As<QComboBox>(*this);
  // Only an editable combo has a line edit; lockedInput makes the bridge swallow keys and mouse
  // presses for both styles.
  if (cb->isEditable()) cb->lineEdit()->setReadOnly(locked);
  ControlImplOf(*this).lockedInput = locked;
}

// ---------------------------------------------------------------------------------------------
// ListBox

ListBox::ListBox(Container* parent) : Control(parent) {
  auto* lw = new QListWidget(ContainerWidgetOf(parent));
  lw->setSelectionMode(QAbstractItemView::SingleSelection);
  lw->setUniformItemSizes(true);
  // Follows the current row however it changes, so SetListIndex needs no FireClick of its own, and
  // the methods that must stay silent block the signals.
  QObject::connect(lw, &QListWidget::currentRowChanged, lw, [this](int) { FireClick(); });
  QObject::connect(lw, &QListWidget::itemDoubleClicked, lw, [this](QListWidgetItem*) { FireDblClick(); });
  Attach(lw);
}
void ListBox::AddItem(const std::string& item) { AddItem(item, ListCount()); }
void ListBox::AddItem(const std::string& item, int position) {
  QListWidget* lw = As<QListWidget>(*this);
  const QSignalBlocker block(lw);
  lw->insertItem(std::clamp(position, 0, lw->count()), Q(item));
}
void ListBox::RemoveItem(int position) {
  QListWidget* lw = As<QListWidget>(*this);
  if (position < 0 || position >= lw->count()) return;
  // Removing the current row makes Qt move to another one, which would otherwise fire Click.
  const QSignalBlocker block(lw);
  delete lw->takeItem(position);  // the list hands the taken item over
}
void ListBox::Clear() {
  QListWidget* lw = As<QListWidget>(*this);
  const QSignalBlocker block(lw);
  lw->clear();
}
int ListBox::ListCount() const { return As<QListWidget>(*this)->count(); }
std::string ListBox::List(int i) const {
  QListWidget* lw = As<QListWidget>(*this);
  return i >= 0 && i < lw->count() ? S(lw->item(i)->text()) : std::string();
}
void ListBox::SetList(int i, const std::string& item) {
  QListWidget* lw = As<QListWidget>(*this);
  if (i >= 0 && i < lw->count()) lw->item(i)->setText(Q(item));
}
int ListBox::ListIndex() const { return As<QListWidget>(*this)->currentRow(); }
void ListBox::SetListIndex(int i) {
  QListWidget* lw = As<QListWidget>(*this);
  if (i < -1 || i >= lw->count() || i == lw->currentRow()) return;
  if (i < 0) {
    // Clearing the choice is silent, as in ComboBox. Both calls are needed, for the current row
    // and the highlighted row are separate states in Qt.
    const QSignalBlocker block(lw);
    lw->setCurrentRow(-1);
    lw->clearSelection();
    return;
  }
  lw->setCurrentRow(i);  // fires Click
}
std::string ListBox::Text() const { return List(ListIndex()); }
int ListBox::TopIndex() const {
  QListWidget* lw = As<QListWidget>(*this);
  // Looks up the item just inside the top left corner of the view; an empty list gives 0.
  QListWidgetItem* item = lw->itemAt(2, 2);
  return item != nullptr ? lw->row(item) : 0;
}
void ListBox::SetTopIndex(int i) {
  QListWidget* lw = As<QListWidget>(*this);
  // The view does not scroll past its end, so one of the last items may stay below the top and
  // TopIndex() then gives a smaller number.
  if (i >= 0 && i < lw->count()) lw->scrollToItem(lw->item(i), QAbstractItemView::PositionAtTop);
}

// ---------------------------------------------------------------------------------------------
// Frame, Shape, PictureBox, StatusBar

namespace {

// A frame: an etched rectangle whose top line the caption interrupts, on the frame's own
// (opaque) background. Child positions count from the frame's top-left corner.
class FrameWidget : public QWidget {
 public:
  explicit FrameWidget(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setProperty("movaraOpaque", true);
  }
  QString caption;
  bool border = true;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QFontMetrics fm(font());
    // The top line runs through the middle of the caption's height.
    const int top = caption.isEmpty() ? 0 : fm.height() / 2;
    if (border) {
      // Two pixels are left free at the right and bottom, one because drawRect covers an extra
      // pixel and one for the light copy: in a frame 100 wide the dark lines span columns 0 to 98,
      // the light ones 1 to 99.
      const QRect r = rect().adjusted(0, top, -2, -2);
      p.setPen(palette().color(QPalette::Mid));
      p.drawRect(r);
      p.setPen(palette().color(QPalette::Light));
      p.drawRect(r.translated(1, 1));
    }
    if (!caption.isEmpty()) {
      const QRect text(8, 0, fm.horizontalAdvance(caption) + 4, fm.height());
      // The fill wipes out the line behind the caption, so it must come after the border and
      // before the text.
      p.fillRect(text, palette().color(QPalette::Window));
      p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
      p.drawText(text, Qt::AlignCenter, caption);
    }
  }
};

}  // namespace

Frame::Frame(Container* parent) : Control(parent) {
  Attach(new FrameWidget(ContainerWidgetOf(parent)));
  ControlImplOf(*this).mouseClicks = true;
}
std::string Frame::Caption() const { return S(As<FrameWidget>(*this)->caption); }
void Frame::SetCaption(const std::string& caption) {
  As<FrameWidget>(*this)->caption = Q(caption);
  // The caption is a plain field that Qt knows nothing of, so a repaint has to be asked for. The
  // setters of Shape and PictureBox do the same.
  widget()->update();
}
void Frame::SetBorder(bool border) {
  As<FrameWidget>(*this)->border = border;
  widget()->update();
}
// Controls created in the frame become children of its widget, and so move, hide and go down with
// it.
QWidget* Frame::ContainerWidget() { return widget(); }

namespace {

class ShapeWidget : public QWidget {
 public:
  explicit ShapeWidget(QWidget* parent) : QWidget(parent) {
    // A click on the shape reaches whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }
  ShapeKind kind = ShapeKind::Rectangle;
  bool filled = false;
  QColor fill = Qt::black;
  QColor border = Qt::black;
  int borderWidth = 1;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen draws centred on the outline, so the rectangle is drawn in by half its width to keep
    // the border inside the widget. With a border of 4, a widget of 100 by 60 leaves 96 by 56; a
    // square in it gets side 56 and starts at x = 50 - 28 = 22.
    const qreal half = borderWidth / 2.0;
    QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    if (kind == ShapeKind::Square || kind == ShapeKind::Circle || kind == ShapeKind::RoundedSquare) {
      const qreal side = std::min(r.width(), r.height());
      r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    }
    // Width 0 needs NoPen, because Qt draws a pen of width 0 as a line one pixel thick.
    p.setPen(borderWidth > 0 ? QPen(border, borderWidth) : QPen(Qt::NoPen));
    p.setBrush(filled ? QBrush(fill) : QBrush(Qt::NoBrush));
    switch (kind) {
      case ShapeKind::Oval:
      case ShapeKind::Circle: p.drawEllipse(r); break;
      case ShapeKind::RoundedRectangle:
      case ShapeKind::RoundedSquare: {
        const qreal radius = std::min(r.width(), r.height()) / 6.0;
        p.drawRoundedRect(r, radius, radius);
        break;
      }
      default: p.drawRect(r); break;
    }
  }
};

class PictureWidget : public QWidget {
 public:
  explicit PictureWidget(QWidget* parent) : QWidget(parent) {}
  QPixmap picture;
  bool stretch = false;
  bool border = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (!picture.isNull()) {
      if (stretch)
        p.drawPixmap(rect(), picture);
      else
        p.drawPixmap(0, 0, picture);
    }
    if (border) {
      p.setPen(QPen(palette().color(QPalette::Dark), 1));
      p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
  }
};

// Keeps a status bar along the bottom edge of its container.
class BottomDock : public QObject {
 public:
  // The dock belongs to the bar and is deleted with it, and Qt then drops the filter from the
  // container.
  BottomDock(QWidget* bar, QWidget* container) : QObject(bar), bar_(bar) { container->installEventFilter(this); }
  void Place() {
    QWidget* c = bar_->parentWidget();
    if (c == nullptr) return;
    // A container 400 high puts a bar of 25 at y = 375; 25 also serves for a bar that has no
    // height yet.
    const int h = bar_->height() > 0 ? bar_->height() : 25;
    bar_->setGeometry(0, c->height() - h, c->width(), h);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == bar_->parentWidget() && e->type() == QEvent::Resize) Place();
    // The container still has to handle its own resize, so the event is passed on.
    return false;
  }

 private:
  QWidget* bar_;
};

}  // namespace

Shape::Shape(Container* parent) : Control(parent) {
  auto* s = new ShapeWidget(ContainerWidgetOf(parent));
  Attach(s);
  // Puts the shape behind the controls already there; those created later are stacked above it
  // anyway.
  s->lower();
}
void Shape::SetShape(ShapeKind kind) {
  As<ShapeWidget>(*this)->kind = kind;
  widget()->update();
}
void Shape::SetFillColor(Color color) {
  As<ShapeWidget>(*this)->fill = ToQColor(color);
  // Giving a fill colour also turns the filling on, so SetFilled(false) has to come after it to
  // have an effect.
  As<ShapeWidget>(*this)->filled = true;
  widget()->update();
}
void Shape::SetFilled(bool filled) {
  As<ShapeWidget>(*this)->filled = filled;
  widget()->update();
}
void Shape::SetBorderColor(Color color) {
  As<ShapeWidget>(*this)->border = ToQColor(color);
  widget()->update();
}
void Shape::SetBorderWidth(int pixels) {
  As<ShapeWidget>(*this)->borderWidth = std::max(0, pixels);
  widget()->update();
}

PictureBox::PictureBox(Container* parent) : Control(parent) {
  Attach(new PictureWidget(ContainerWidgetOf(parent)));
  ControlImplOf(*this).mouseClicks = true;
}
void PictureBox::SetPicture(const std::string& hostImagePath) {
  // An empty path removes the picture. A file that cannot be loaded also gives a null pixmap, and
  // the paint code then draws no picture.
  As<PictureWidget>(*this)->picture = hostImagePath.empty() ? QPixmap() : QPixmap(Q(hostImagePath));
  widget()->update();
}
void PictureBox::SetStretch(bool stretch) {
  As<PictureWidget>(*this)->stretch = stretch;
  widget()->update();
}
void PictureBox::SetBorder(bool border) {
  As<PictureWidget>(*this)->border = border;
  widget()->update();
}
QWidget* PictureBox::ContainerWidget() { return widget(); }

StatusBar::StatusBar(Container* parent) : Control(parent) {
  QWidget* pw = ContainerWidgetOf(parent);
  auto* l = new QLabel(pw);
  l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  l->setIndent(4);
  l->setTextFormat(Qt::PlainText);
  l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Attach(l);
  // The height is set before Place, which keeps it and takes only the width and position from the
  // container. Both go past Move, so Width() and Height() find a size that differs from the stored
  // one and report the widget's own.
  l->resize(pw->width(), 25);
  auto* dock = new BottomDock(l, pw);
  dock->Place();
}
std::string StatusBar::SimpleText() const { return S(As<QLabel>(*this)->text()); }
void StatusBar::SetSimpleText(const std::string& text) { As<QLabel>(*this)->setText(Q(text)); }

}  // namespace platform
