// The forms layer on Qt Widgets: forms, controls, menus, default instances, modal shows.
#include "platform/forms/forms.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <optional>

#include "platform/forms/forms_internal.h"
#include "platform/msgbox/msgbox.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Units, colours, fonts

int TwipsToPixels(int twips) { return static_cast<int>(std::lround(twips / double(kTwipsPerPixel))); }
// This direction is exact while TwipsToPixels rounds, so a pixel count survives the trip to twips
// and back, but twips that are no multiple of kTwipsPerPixel return as the nearest multiple.
int PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

namespace internal {

// The length is passed along, so a string with embedded NUL characters is converted whole.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& q) {
  // The byte array is held in a local because constData() points into it until the std::string has
  // copied the bytes.
  const QByteArray b = q.toUtf8();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Plain colours keep red in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. With the
// top bit set, the value names a system colour and is looked up in the current application
// palette; kDefaultColor is kept out of that lookup, so callers with a special meaning for it test
// for it first, as SetBackColor does.
QColor ToQColor(Color c) {
  if ((c & 0x80000000u) != 0 && c != kDefaultColor) {
    const QPalette p = QApplication::palette();
    switch (c) {
      case kSystemWindow: return p.color(QPalette::Base);
      case kSystemWindowText: return p.color(QPalette::Text);
      case kSystemHighlight: return p.color(QPalette::Highlight);
      case kSystemGrayText: return p.color(QPalette::Disabled, QPalette::Text);
      case kSystemButtonFace:
      // A system colour without a case of its own is shown as the button face.
      default: return p.color(QPalette::Button);
    }
  }
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace internal

using internal::Q;
using internal::S;
using internal::ToQColor;

namespace {

// The two monospaced kinds are apart because they prefer different families and because ToQFont
// narrows the letter spacing of Mono but not of MonoCourier.
enum class Face { Sans, Mono, Serif, MonoCourier };

// Matches the whole name without regard to ASCII case, so "Courier New" gives MonoCourier, while a
// name not listed here, the empty one included, gives Sans.
Face FaceOf(const std::string& name) {
  std::string n;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which bytes of non-ASCII names can be.
  for (char ch : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (n == "consolas" || n == "lucida console" || n == "fixedsys" || n == "terminal") return Face::Mono;
  if (n == "courier" || n == "courier new") return Face::MonoCourier;
  if (n == "times new roman" || n == "times" || n == "georgia") return Face::Serif;
  return Face::Sans;
}

bool FamilyInstalled(const QString& family) {
  // The family list is read once, on the first call, so a font registered with the application
  // after that is not found here.
  static const QStringList families = QFontDatabase::families();
  return families.contains(family, Qt::CaseInsensitive);
}

// Needs at least one candidate. When none is installed the first is returned anyway, and Qt picks
// a substitute for it.
QString FirstInstalled(std::initializer_list<const char*> candidates) {
  for (const char* c : candidates)
    if (FamilyInstalled(QString::fromLatin1(c))) return QString::fromLatin1(c);
  return QString::fromLatin1(*candidates.begin());
}

}  // namespace

std::string MappedFontFamily(const std::string& name) {
  switch (FaceOf(name)) {
    case Face::Mono: return S(FirstInstalled({"DejaVu Sans Mono", "Liberation Mono"}));
    case Face::MonoCourier: return S(FirstInstalled({"Liberation Mono", "DejaVu Sans Mono"}));
    case Face::Serif: return S(FirstInstalled({"Liberation Serif", "DejaVu Serif"}));
    case Face::Sans: break;
  }
  return S(FirstInstalled({"Liberation Sans", "DejaVu Sans"}));
}

namespace internal {

// A 9 point font becomes 9 * 96 / 72 = 12 pixels. The lower bound of 1 is there because Qt rejects
// a pixel size of zero or less.
QFont ToQFont(const Font& f) {
  QFont q(Q(MappedFontFamily(f.name)));
  // Point sizes are taken at 96 dpi, like the twips geometry, whatever the screen's density.
  q.setPixelSize(std::max(1, static_cast<int>(std::lround(f.size * 96.0 / 72.0))));
  q.setBold(f.bold);
  q.setItalic(f.italic);
  q.setUnderline(f.underline);
  // The hint steers Qt's substitution when the mapped family is not installed.
  q.setStyleHint(FaceOf(f.name) == Face::Sans    ? QFont::SansSerif
                 : FaceOf(f.name) == Face::Serif ? QFont::Serif
                                                 : QFont::Monospace);
  // The narrow monospaced faces advance 0.55 em, the installed look-alikes about 0.6 em: the
  // spacing is narrowed to the original advance, so a box sized for n characters shows n.
  if (FaceOf(f.name) == Face::Mono) {
    // With 12 pixels and a measured advance of 7.2, the spacing is 100 * 0.55 * 12 / 7.2, about
    // 91.7 percent, which brings the advance to 6.6. A zero advance, from a font without usable
    // metrics, leaves the spacing alone and avoids the division.
    const double advance = QFontMetricsF(q).horizontalAdvance(QLatin1Char('0'));
    if (advance > 0) q.setLetterSpacing(QFont::PercentageSpacing, 100.0 * 0.55 * q.pixelSize() / advance);
  }
  return q;
}

// Qt key to the original key code; 0 for keys that have none.
int KeyCodeOf(const QKeyEvent& e) {
  const int k = e.key();
  const bool keypad = (e.modifiers() & Qt::KeypadModifier) != 0;
  // Tested before the plain digits, because Qt uses the same key value for both and tells them
  // apart by the modifier: 5 on the keypad gives 101, 5 in the top row gives 53.
  if (keypad && k >= Qt::Key_0 && k <= Qt::Key_9) return 96 + (k - Qt::Key_0);
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;  // same codes
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return k;
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return kKeyF1 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyReturn;
    case Qt::Key_Escape: return kKeyEscape;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; it maps to the same code as Tab, and the shift
    // state travels separately through ShiftOf.
    case Qt::Key_Backtab: return kKeyTab;
    case Qt::Key_Backspace: return kKeyBack;
    case Qt::Key_Space: return kKeySpace;
    case Qt::Key_PageUp: return kKeyPageUp;
    case Qt::Key_PageDown: return kKeyPageDown;
    case Qt::Key_End: return kKeyEnd;
    case Qt::Key_Home: return kKeyHome;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Insert: return kKeyInsert;
    case Qt::Key_Delete: return kKeyDelete;
    case Qt::Key_Shift: return kKeyShift;
    case Qt::Key_Control: return kKeyControl;
    case Qt::Key_Alt: return kKeyMenu;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Asterisk: return keypad ? 106 : 0;
    // Off the keypad, Plus shares code 187 with Equal below, so both characters lead to one key
    // code.
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_QuoteLeft: return 192;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_Backslash: return 220;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_Apostrophe: return 222;
    default: return 0;
  }
}

// Modifiers outside these three, such as the keypad flag or Meta, are dropped; Shift and Ctrl
// together give kShiftMask | kCtrlMask.
int ShiftOf(Qt::KeyboardModifiers m) {
  return ((m & Qt::ShiftModifier) ? kShiftMask : 0) | ((m & Qt::ControlModifier) ? kCtrlMask : 0) |
         ((m & Qt::AltModifier) ? kAltMask : 0);
}

// The character code of KeyPress for a key event, or 0 when the key types nothing.
int KeyAsciiOf(const QKeyEvent& e) {
  // These keys are settled before the event's text is read, so their result does not depend on the
  // text Qt attaches; Tab in particular counts as typing nothing.
  switch (e.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0;
    default: break;
  }
  const QString t = e.text();
  if (t.isEmpty()) return 0;
  // A character outside the basic plane arrives as two UTF-16 units: D83D followed by DE00 is
  // joined to 0x1F600. Text after the first character is ignored.
  const uint cp = t.at(0).isHighSurrogate() && t.size() > 1 ? QChar::surrogateToUcs4(t.at(0), t.at(1))
                                                             : t.at(0).unicode();
  if (cp == 127) return 0;  // Delete types nothing
  return static_cast<int>(cp);
}

}  // namespace internal

using internal::KeyAsciiOf;
using internal::KeyCodeOf;
using internal::ShiftOf;
using internal::ToQFont;

// ---------------------------------------------------------------------------------------------
// Global state: loaded forms, default instances, modal shows, pending destructions

namespace internal {

// Built on the first call, so code that runs during static initialisation can use it without
// depending on the order in which source files are initialised.
Globals& G() {
  static Globals g;
  return g;
}

}  // namespace internal

using internal::G;
using internal::ModalFrame;

namespace {

void DestroyAllForms();

void RegisterCleanup() {
  // Without an application object the flag stays false, so the next form constructed tries again.
  if (G().cleanupRegistered || QCoreApplication::instance() == nullptr) return;
  G().cleanupRegistered = true;
  // Forms still alive when the application object goes away are destroyed while Qt still can.
  qAddPostRoutine(DestroyAllForms);
}

void Reap();

// Destruction is put off to the event loop because the callers are still running inside a member
// function of the form that is to go. The flag merges several requests into one timer, and Reap
// clears it.
void ScheduleReap() {
  if (G().reapScheduled || QCoreApplication::instance() == nullptr) return;
  G().reapScheduled = true;
  QTimer::singleShot(0, QCoreApplication::instance(), [] { Reap(); });
}

}  // namespace

namespace {

// The client area: background colour and picture.
class ClientWidget : public QWidget {
 public:
  explicit ClientWidget(QWidget* parent) : QWidget(parent) {}
  // Not owned. It points at the picture in the form's Impl, so a picture replaced by SetPicture
  // shows at the next paint, and the Impl has to outlive this widget.
  QPixmap* picture = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (picture != nullptr && !picture->isNull()) {
      QPainter p(this);
      p.drawPixmap(0, 0, *picture);
    }
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Form

namespace {
AskingWindow AskingFormWindow();
}  // namespace

// The Form owns this window and deletes it in its destructor, so closing must not delete it as
// well.
FormWindow::FormWindow(Form* form) : form_(form) { setAttribute(Qt::WA_DeleteOnClose, false); }

void FormWindow::closeEvent(QCloseEvent* e) {
    // The close box unloads the form (unless a hook cancels); the window is hidden by the unload.
    e->ignore();
    // form_ is null once the form's destructor has detached the window. An unloaded form or one in
    // teardown has nothing left to unload, so its close event is just ignored.
    if (form_ != nullptr && form_->impl_->state->loaded && !form_->impl_->teardown)
      form_->DoUnload(UnloadMode::CloseBox);
}
void FormWindow::keyPressEvent(QKeyEvent* e) {
    // Keys that reach the window itself (no control has the focus).
    if (form_ == nullptr) return;
    int code = KeyCodeOf(*e);
    if (code != 0 && form_->KeyDown) form_->Dispatch([&] { form_->KeyDown(code, ShiftOf(e->modifiers())); });
    // Accepted even when the key has no code or there is no handler, so the event goes no further
    // than this window.
    e->accept();
}
bool FormWindow::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && form_ != nullptr) FormAccess::Activated(*form_);
  return QWidget::event(e);
}


// The form is listed as loaded from construction on, but OnLoad waits for EnsureLoaded, since a
// virtual call from this constructor would not reach the derived class.
Form::Form() : impl_(std::make_unique<Impl>()) {
  RegisterCleanup();
  SetAskingWindowSource(AskingFormWindow);
  impl_->state->form = this;
  impl_->window = new FormWindow(this);  // owned by this form, deleted in ~Form
  impl_->layout = new QVBoxLayout(impl_->window);
  impl_->layout->setContentsMargins(0, 0, 0, 0);
  impl_->layout->setSpacing(0);
  auto* client = new ClientWidget(impl_->window);
  client->picture = &impl_->picture;
  impl_->client = client;
  impl_->layout->addWidget(client);
  impl_->window->setFont(ToQFont(impl_->font));
  G().loaded.push_back(this);
  // These two calls work on the window, the layout and the client, so they come after all three
  // exist.
  SetBorderStyle(BorderStyle::Sizable);
  SetClientSize(impl_->clientWidth, impl_->clientHeight);
}

Form::~Form() {
  // Comes first, so that events caused by the steps below find teardown set and Dispatch runs no
  // handler of a half-destroyed form.
  BeginTeardown();
  if (G().lastActive == this) G().lastActive = nullptr;
  if (G().lastShown == this) G().lastShown = nullptr;
  // Entries are blanked, not removed: the DispatchScope objects on the stack remember positions in
  // this list, and AskingFormWindow skips nulls.
  std::replace(G().dispatching.begin(), G().dispatching.end(), static_cast<Form*>(this), static_cast<Form*>(nullptr));
  // The state is shared with the loops in Show, RunModalOnce and RunApplication and can outlive
  // the form; a null form tells them that it is gone.
  impl_->state->form = nullptr;
  impl_->state->loaded = false;
  for (QEventLoop* loop : {impl_->state->loop, impl_->state->appLoop})
    if (loop != nullptr) loop->quit();
  auto& loaded = G().loaded;
  loaded.erase(std::remove(loaded.begin(), loaded.end(), this), loaded.end());
  if (impl_->window) {
    // Cleared before the delete, because Qt can still send events to the window while it is being
    // destroyed.
    impl_->window->form_ = nullptr;
    delete impl_->window.data();
  }
}

void Form::BeginTeardown() {
  if (impl_->teardown) return;
  // Set before the window is hidden, so that focus and activation events caused by the hiding
  // start no handlers.
  impl_->teardown = true;
  impl_->focus = nullptr;
  if (impl_->window) impl_->window->hide();
}

QWidget* Form::window() const { return impl_->window.data(); }
QWidget* Form::ContainerWidget() { return impl_->client; }

void Form::SetCaption(const std::string& caption) {
  impl_->caption = caption;
  impl_->window->setWindowTitle(Q(caption));
}
std::string Form::Caption() const { return impl_->caption; }

namespace {
// A borderless form counts as fixed too.
bool FixedBorder(BorderStyle b) { return b != BorderStyle::Sizable; }
}  // namespace

// The size is in twips and is kept unrounded beside the widget's pixel size. For a fixed border
// the layout ties the window to the client plus menu bar; for a sizable one the window is resized
// directly and stays free afterwards.
void Form::SetClientSize(int width, int height) {
  impl_->clientWidth = width;
  impl_->clientHeight = height;
  const QSize px(TwipsToPixels(width), TwipsToPixels(height));
  if (FixedBorder(impl_->border)) {
    impl_->client->setFixedSize(px);
    impl_->layout->setSizeConstraint(QLayout::SetFixedSize);
  } else {
    // Lifts the limits that an earlier fixed border left on the client through setFixedSize; with
    // them in place the resize would have no effect.
    impl_->client->setMinimumSize(1, 1);
    impl_->client->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    impl_->layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    impl_->client->resize(px);
    // The menu bar lies inside the window but outside the client area: a client 300 pixels high
    // under a bar of 22 needs a window of 322.
    const int bar = impl_->menuBar != nullptr ? impl_->menuBar->sizeHint().height() : 0;
    impl_->window->resize(px.width(), px.height() + bar);
  }
}

int Form::ClientWidth() const {
  // On screen the widget is measured, so resizing by the user counts; the result is then a whole
  // number of pixels in twips and can differ slightly from the value set. Off screen the stored
  // value is returned unchanged.
  return impl_->window->isVisible() ? PixelsToTwips(impl_->client->width()) : impl_->clientWidth;
}
int Form::ClientHeight() const {
  return impl_->window->isVisible() ? PixelsToTwips(impl_->client->height()) : impl_->clientHeight;
}

namespace {
void ApplyFlags(Form::Impl& im) {
  Qt::WindowFlags f = Qt::Window;
  switch (im.border) {
    case BorderStyle::None: f |= Qt::FramelessWindowHint; break;
    // Replaces the flags instead of adding to them, because Qt::Tool is a window type of its own.
    case BorderStyle::FixedToolWindow: f = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint; break;
    default: f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint; break;
  }
  if (im.border != BorderStyle::None) {
    if (im.controlBox) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    const bool dialog = im.border == BorderStyle::FixedDialog || im.border == BorderStyle::FixedToolWindow;
    // The two size buttons need a control box, and the dialog and tool window borders do not show
    // them whatever the settings say.
    if (im.controlBox && im.minButton && !dialog) f |= Qt::WindowMinimizeButtonHint;
    if (im.controlBox && im.maxButton && !dialog) f |= Qt::WindowMaximizeButtonHint;
  }
  // Read before the flags change, because setWindowFlags hides a visible window, which then has to
  // be shown again.
  const bool visible = im.window->isVisible();
  im.window->setWindowFlags(f);
  if (visible) im.window->show();
}
}  // namespace

void Form::SetBorderStyle(BorderStyle style) {
  impl_->border = style;
  // The buttons are switched off in the stored settings, so a later change to another border does
  // not bring them back; SetMinButton and SetMaxButton do.
  if (style == BorderStyle::FixedDialog) impl_->minButton = impl_->maxButton = false;
  ApplyFlags(*impl_);
  // Applied again because fixed and sizable borders put different constraints on the client and
  // the layout.
  SetClientSize(impl_->clientWidth, impl_->clientHeight);
}
void Form::SetControlBox(bool hasControlBox) {
  impl_->controlBox = hasControlBox;
  ApplyFlags(*impl_);
}
void Form::SetMinButton(bool hasMinButton) {
  impl_->minButton = hasMinButton;
  ApplyFlags(*impl_);
}
void Form::SetMaxButton(bool hasMaxButton) {
  impl_->maxButton = hasMaxButton;
  ApplyFlags(*impl_);
}
void Form::SetStartPosition(StartPosition position) { impl_->start = position; }
void Form::SetPosition(int left, int top) {
  impl_->start = StartPosition::Manual;
  impl_->left = left;
  impl_->top = top;
  // Makes the next show move the window even if it was placed before; a visible window is moved at
  // once below.
  impl_->positioned = false;
  if (impl_->window->isVisible()) impl_->window->move(TwipsToPixels(left), TwipsToPixels(top));
}

void Form::SetBackColor(Color color) {
  impl_->back = color;
  QPalette p = impl_->client->palette();
  if (color == kDefaultColor) {
    impl_->client->setAutoFillBackground(false);
    // An empty palette sets no roles, so the client takes its colours from its window again.
    p = QPalette();
  } else {
    p.setColor(QPalette::Window, ToQColor(color));
    impl_->client->setAutoFillBackground(true);
  }
  impl_->client->setPalette(p);
}
Color Form::BackColor() const { return impl_->back; }

void Form::SetFont(const Font& font) {
  impl_->font = font;
  impl_->window->setFont(ToQFont(font));
}
Font Form::GetFont() const { return impl_->font; }

void Form::SetPicture(const std::string& hostImagePath) {
  // An empty path removes the picture. A file that cannot be loaded gives a null pixmap, which
  // paintEvent skips.
  impl_->picture = hostImagePath.empty() ? QPixmap() : QPixmap(Q(hostImagePath));
  impl_->client->update();
}

void Form::SetTabOrder(const std::vector<Control*>& order) {
  // Links neighbours pair by pair, so a null entry or a control without a widget breaks the chain:
  // in A, null, B neither pair is linked. Lists with fewer than two entries change nothing.
  for (size_t i = 1; i < order.size(); ++i)
    if (order[i - 1] != nullptr && order[i] != nullptr && order[i - 1]->widget() && order[i]->widget())
      QWidget::setTabOrder(order[i - 1]->widget(), order[i]->widget());
}

bool Form::IsLoaded() const { return impl_->state->loaded; }
bool Form::IsVisible() const { return impl_->state->loaded && impl_->window->isVisible(); }
bool Form::IsModal() const { return impl_->modal; }

void Form::Activate() {
  if (!IsVisible()) return;
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) impl_->window->raise();
  impl_->window->activateWindow();
}

namespace {

// The form whose handler runs, for the message boxes it asks, for as long as the handler runs;
// handlers that run inside it (a modal show, a box's own events) stack on top of it.
class DispatchScope {
 public:
  explicit DispatchScope(Form* form) : at_(G().dispatching.size()) { G().dispatching.push_back(form); }
  // Runs when the handler's block is left in whatever way, and cuts the list back to its length
  // before this entry was added.
  ~DispatchScope() { G().dispatching.resize(at_); }
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;

 private:
  std::size_t at_;
};

AskingWindow AskingWindowOf(QWidget* window) {
  auto* formWindow = dynamic_cast<FormWindow*>(window);
  // A window that is no FormWindow, or one whose form is gone, is described by its own title
  // instead of a form's caption.
  if (formWindow != nullptr && formWindow->form_ != nullptr) return {formWindow->form_->Caption(), window};
  return {S(window->windowTitle()), window};
}

// The window a message box belongs to: the innermost form on screen whose handler is running
// (a form being loaded is not on screen yet: the one that opens it asks), else the active
// window, else the form shown last.
AskingWindow AskingFormWindow() {
  const auto& running = G().dispatching;
  // Walks from the innermost handler outwards. If a handler of form A opens B and B's OnLoad asks
  // something, the list is A, B; B is not visible yet, so the box belongs to A.
  for (auto it = running.rbegin(); it != running.rend(); ++it) {
    if (*it != nullptr && (*it)->IsVisible()) return AskingWindowOf((*it)->window());
  }
  if (QCoreApplication::instance() == nullptr) return {};
  if (QWidget* active = QApplication::activeWindow(); active != nullptr && active->isVisible()) {
    return AskingWindowOf(active);
  }
  if (Form* shown = G().lastShown; shown != nullptr && shown->IsVisible()) return AskingWindowOf(shown->window());
  return {};
}

}  // namespace

void Form::Dispatch(const std::function<void()>& handler) {
  if (!handler || !impl_->state->loaded || impl_->teardown) return;
  // Counts nested handlers of this form. Reap leaves a form in the graveyard while the count is
  // above zero, so a default instance can unload itself from its own handler and still be there
  // when the handler returns.
  ++impl_->depth;
  {
    const DispatchScope scope(this);
    // Exceptions are stopped here because handlers are called from Qt's event processing, which
    // they must not pass through.
    try {
      handler();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "movara: error in a window handler: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "movara: unknown error in a window handler\n");
    }
  }
  --impl_->depth;
  // The outermost handler has returned, so a default instance that was unloaded meanwhile can now
  // be destroyed.
  if (impl_->depth == 0 && !impl_->state->loaded && impl_->isDefault) ScheduleReap();
}

void Form::EnsureLoaded() {
  if (impl_->loadRan || !impl_->state->loaded) return;
  // Set before OnLoad runs, so that a Show or another request from inside OnLoad does not start it
  // again. OnLoad may also unload the form, so callers check the loaded state afterwards.
  impl_->loadRan = true;
  Dispatch([this] { OnLoad(); });
}

namespace {

void PlaceOnFirstShow(Form::Impl& im) {
  // Later shows leave the window where it was last, until SetPosition clears the flag.
  if (im.positioned) return;
  im.positioned = true;
  QWidget* w = im.window;
  // A fixed window takes the size of its client area and menu bar; a sizable one keeps the size
  // SetClientSize gave it.
  if (FixedBorder(im.border)) w->adjustSize();
  const QSize size = w->size();
  switch (im.start) {
    case StartPosition::Manual: w->move(TwipsToPixels(im.left), TwipsToPixels(im.top)); break;
    case StartPosition::CenterOwner: {
      // The new window is not shown yet, so the active window is normally the one that opened it.
      // With its centre at (500, 400), a 300 by 200 window goes to (350, 300). Without such a
      // window the form is centred on the screen.
      QWidget* owner = QApplication::activeWindow();
      if (owner != nullptr && owner != w) {
        const QRect r = owner->frameGeometry();
        w->move(r.center() - QPoint(size.width() / 2, size.height() / 2));
        break;
      }
      [[fallthrough]];
    }
    case StartPosition::CenterScreen: {
      QScreen* screen = QApplication::primaryScreen();
      if (screen != nullptr) {
        const QRect r = screen->availableGeometry();
        w->move(r.center() - QPoint(size.width() / 2, size.height() / 2));
      }
      break;
    }
    case StartPosition::SystemDefault: break;
  }
}

void ShowWindow(Form::Impl& im) {
  PlaceOnFirstShow(im);
  const bool wasVisible = im.window->isVisible();
  im.window->show();
  if (im.state->form != nullptr) G().lastShown = im.state->form;
  // OnActivate does not have to wait for the window system's activation event; whichever of the
  // two comes first records the form in lastActive, and the other then does nothing.
  if (!wasVisible && im.state->form != nullptr) FormAccess::Activated(*im.state->form);
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) im.window->raise();
  im.window->activateWindow();
}

// Runs one modal show of the form behind `st` and returns once it unloads or hides.
void RunModalOnce(const std::shared_ptr<FormState>& st) {
  Form* form = st->form;
  if (form == nullptr || !st->loaded) return;
  Form::Impl& im = FormAccess::ImplOf(*form);
  im.modal = true;
  // A change of modality takes effect when a window is shown, so a visible one is hidden first and
  // shown again as modal.
  if (im.window->isVisible()) im.window->hide();
  im.window->setWindowModality(Qt::ApplicationModal);
  ShowWindow(im);
  // Showing can run OnActivate, and that may unload or hide the form. Entering the loop then would
  // wait for a quit that has already been missed.
  if (st->loaded && st->form != nullptr && im.window->isVisible()) {
    QEventLoop loop;
    // Published so that Hide, DoUnload and the destructor can end the loop; it is taken back below
    // before the local loop object goes away.
    st->loop = &loop;
    if (!G().modalHandlers.empty()) {
      // Taken off the queue before it runs, so a modal show opened from inside the handler gets
      // the next one. The timer fires once the loop is running, and the weak pointer covers a form
      // that is gone by then.
      auto handler = std::move(G().modalHandlers.front());
      G().modalHandlers.pop_front();
      std::weak_ptr<FormState> weak = st;
      QTimer::singleShot(0, &loop, [weak, handler = std::move(handler)] {
        auto s = weak.lock();
        if (!s || s->form == nullptr || !s->loaded) return;
        try {
          handler(*s->form);
        } catch (const std::exception& e) {
          std::fprintf(stderr, "movara: error in a modal test handler: %s\n", e.what());
        } catch (...) {
        }
      });
    }
    loop.exec();
    st->loop = nullptr;
  }
  // The form may be gone by now; only the shared state is safe to touch.
  if (st->form != nullptr) {
    Form::Impl& after = FormAccess::ImplOf(*st->form);
    after.modal = false;
    if (after.window) {
      const bool visible = after.window->isVisible();
      if (visible) after.window->hide();
      // Restored so that a later modeless show of the same form does not block the other windows.
      after.window->setWindowModality(Qt::NonModal);
    }
  }
}

}  // namespace

void Form::Show(ShowMode mode) {
  if (!impl_->state->loaded) {
    if (impl_->isDefault && impl_->type && impl_->factory) {
      // An unloaded default instance: the class's current (or a fresh) instance is shown.
      Form* fresh = detail::FindDefaultInstance(*impl_->type);
      if (fresh == nullptr) fresh = &detail::AdoptDefaultInstance(*impl_->type, impl_->factory(), impl_->factory);
      fresh->Show(mode);
      return;
    }
    if (impl_->teardown) return;
    // A form owned by its creator loads again, keeping its controls as they are.
    impl_->state->loaded = true;
    // Lets EnsureLoaded run OnLoad again; unloading had also taken the form off the loaded list,
    // so it is added back.
    impl_->loadRan = false;
    G().loaded.push_back(this);
  }
  EnsureLoaded();
  // OnLoad can unload the form, and then nothing is shown.
  if (!impl_->state->loaded) return;

  if (mode == ShowMode::Modeless) {
    ShowWindow(*impl_);
    return;
  }
  // A loop is already running for this form, so it is brought forward instead of starting a second
  // one on the same state.
  if (impl_->modal) {
    Activate();
    return;
  }
  // A modal show asked for by the handler of a form that has just left the innermost modal show
  // is run by that show, once the handler has returned, so page chains do not nest.
  if (!G().frames.empty()) {
    ModalFrame* top = G().frames.back();
    const auto& cur = top->current;
    // Example: a handler of modal page A hides A and shows page B as modal. A is off screen, so B
    // is queued and this call returns at once, before B has been seen; when the handler ends, A's
    // loop ends and the loop below runs B.
    if (cur && (!cur->loaded || cur->form == nullptr || !FormAccess::ImplOf(*cur->form).window->isVisible())) {
      top->next.push_back(impl_->state);
      return;
    }
  }
  ModalFrame frame;
  frame.next.push_back(impl_->state);
  G().frames.push_back(&frame);
  // From here on `this` may be destroyed: only the frame is used.
  while (!frame.next.empty()) {
    // The frame's shared pointer keeps the state alive for the whole show, even if the form is
    // destroyed during it.
    frame.current = std::move(frame.next.front());
    frame.next.pop_front();
    // A queued form can be unloaded or destroyed before its turn comes.
    if (frame.current->form == nullptr || !frame.current->loaded) continue;
    RunModalOnce(frame.current);
  }
  frame.current.reset();
  G().frames.pop_back();
}

void Form::Hide() {
  if (!impl_->window) return;
  // Forgetting the form as last active makes its next show run OnActivate again. The form stays
  // loaded and keeps its controls.
  if (G().lastActive == this) G().lastActive = nullptr;
  if (G().lastShown == this) G().lastShown = nullptr;
  impl_->window->hide();
  if (impl_->state->loop != nullptr) impl_->state->loop->quit();  // a modal show ends
}

bool Form::Unload() { return DoUnload(UnloadMode::Code); }

bool Form::DoUnload(UnloadMode mode) {
  // Asking again for an unloaded form succeeds. A call from inside the form's own unload hooks
  // finds unloading set and returns false without running them a second time.
  if (!impl_->state->loaded || impl_->unloading || impl_->teardown) return !impl_->state->loaded;
  impl_->unloading = true;
  bool cancel = false;
  // Both hooks can cancel, and OnUnload is skipped if OnQueryUnload did. An exception from a hook
  // is reported by Dispatch and does not itself cancel the unload.
  Dispatch([&] {
    OnQueryUnload(cancel, mode);
    if (!cancel) OnUnload(cancel);
  });
  impl_->unloading = false;
  if (cancel) return false;

  impl_->state->loaded = false;
  auto& loaded = G().loaded;
  loaded.erase(std::remove(loaded.begin(), loaded.end(), this), loaded.end());
  if (G().lastActive == this) G().lastActive = nullptr;
  if (G().lastShown == this) G().lastShown = nullptr;
  impl_->focus = nullptr;
  if (impl_->window) impl_->window->hide();
  // One loop belongs to a modal show, the other to RunApplication waiting for its main form;
  // whichever exists stops waiting.
  for (QEventLoop* loop : {impl_->state->loop, impl_->state->appLoop})
    if (loop != nullptr) loop->quit();
  if (impl_->isDefault && impl_->type) {
    auto it = G().defaults.find(*impl_->type);
    // The pointer is compared because a newer instance may hold the slot by now. The form is moved
    // to the graveyard and not destroyed, since its own code is still running; the next lookup by
    // type finds nothing and a fresh instance can be made.
    if (it != G().defaults.end() && it->second.get() == this) {
      G().graveyard.push_back(std::move(it->second));
      G().defaults.erase(it);
    }
    // With a handler still running, Dispatch schedules the reap when the outermost one returns.
    if (impl_->depth == 0) ScheduleReap();
  }
  return true;
}

// OnActivate runs when a form is shown or becomes active after another form was; a message box
// coming and going in between does not count.
void FormAccess::Activated(Form& f) {
  if (G().lastActive == &f || !f.impl_->state->loaded || f.impl_->teardown) return;
  // Recorded before the handler runs, so activation events caused by OnActivate itself do not call
  // it again.
  G().lastActive = &f;
  f.Dispatch([&f] { f.OnActivate(); });
}

Form::Impl& FormAccess::ImplOf(Form& f) { return *f.impl_; }
void FormAccess::Unload(Form& f, UnloadMode mode) { f.DoUnload(mode); }
void FormAccess::EnsureLoaded(Form& f) { f.EnsureLoaded(); }

// ---------------------------------------------------------------------------------------------
// Default instances, application

namespace {

void Reap() {
  G().reapScheduled = false;
  auto& yard = G().graveyard;
  // Forms are moved here first and destroyed after the walk, because a destructor that changes the
  // graveyard would invalidate the iterator. Forms with a running handler stay behind for a later
  // pass.
  std::vector<std::unique_ptr<Form>> dead;
  for (auto it = yard.begin(); it != yard.end();) {
    if (FormAccess::ImplOf(**it).depth == 0) {
      dead.push_back(std::move(*it));
      it = yard.erase(it);
    } else {
      ++it;
    }
  }
  dead.clear();  // destructors may unload or schedule more
}

void DestroyAllForms() {
  // Unloaded ones first, then the default instances still loaded.
  std::vector<std::unique_ptr<Form>> dead;
  // Both containers are emptied before the first destructor runs, so a destructor that looks up a
  // default instance finds none instead of one being destroyed.
  for (auto& f : G().graveyard) dead.push_back(std::move(f));
  G().graveyard.clear();
  for (auto& [type, f] : G().defaults) dead.push_back(std::move(f));
  G().defaults.clear();
  while (!dead.empty()) dead.pop_back();
  // Reset so that forms made under a later application object register the cleanup again and can
  // schedule their own reaps.
  G().cleanupRegistered = false;
  G().reapScheduled = false;
}

}  // namespace

namespace detail {

Form* FindDefaultInstance(std::type_index type) {
  auto it = G().defaults.find(type);
  return it == G().defaults.end() ? nullptr : it->second.get();
}

Form& AdoptDefaultInstance(std::type_index type, std::unique_ptr<Form> form,
                           std::function<std::unique_ptr<Form>()> factory) {
  Form& f = *form;
  Form::Impl& im = FormAccess::ImplOf(f);
  im.isDefault = true;
  im.type = type;
  im.factory = std::move(factory);
  // Registered before OnLoad runs, so that code in OnLoad which looks up the default instance
  // finds this one and does not create another. If OnLoad unloads the form, it moves to the
  // graveyard and the returned reference holds until the next reap.
  G().defaults[type] = std::move(form);
  FormAccess::EnsureLoaded(f);
  if (!f.IsLoaded()) {
    // Its load unloaded it; the caller still gets a usable object for this turn.
    return f;
  }
  return f;
}

void UnloadDefaultInstance(std::type_index type) {
  if (Form* f = FindDefaultInstance(type)) f->Unload();
}

}  // namespace detail

std::vector<Form*> LoadedForms() { return G().loaded; }

void UnloadAllFormsExcept(Form* keep) {
  // Works on a copy because each unload edits the loaded list, and goes from the newest form to
  // the oldest. A form whose hooks cancel stays loaded.
  std::vector<Form*> forms = G().loaded;
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    if (*it == keep) continue;
    // A form unloaded by an earlier one's hooks is no longer listed.
    auto& now = G().loaded;
    // The pointer is only compared until it is found in the live list, since the form behind it
    // may have been destroyed.
    if (std::find(now.begin(), now.end(), *it) != now.end()) (*it)->Unload();
  }
}

int RunApplication(Form& mainForm) {
  // The program ends when the main form unloads, so hiding or closing the last window must not end
  // it earlier.
  QApplication::setQuitOnLastWindowClosed(false);
  mainForm.Show(ShowMode::Modeless);
  // Holding the shared state lets the code after the loop run even if the main form was destroyed
  // meanwhile.
  std::shared_ptr<FormState> st = FormAccess::ImplOf(mainForm).state;
  // The main form may have unloaded itself while it was being shown; the loop would then have
  // nothing to end it.
  if (st->loaded) {
    QEventLoop loop;
    st->appLoop = &loop;
    loop.exec();
    st->appLoop = nullptr;
  }
  UnloadAllFormsExcept(nullptr);
  // Destroys the forms just unloaded while the application object still exists.
  internal::ProcessPendingEvents();
  return 0;
}

// Unloading the main form is what ends RunApplication's loop, so a main form that cancels keeps
// the program running.
void QuitApplication() { UnloadAllFormsExcept(nullptr); }

// Qt stacks override cursors, so scopes can nest; the matching restore in the destructor brings
// back the cursor of the outer scope.
ScopedBusyCursor::ScopedBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
ScopedBusyCursor::~ScopedBusyCursor() { QApplication::restoreOverrideCursor(); }

// ---------------------------------------------------------------------------------------------
// Pending work run to the end

namespace internal {

void ProcessPendingEvents() {
  // The limit keeps handlers that go on posting new work from holding the caller here for ever.
  for (int round = 0; round < 20; ++round) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Sent explicitly because processEvents does not deliver deferred deletions by itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A reap still scheduled is left to its timer in the next round. Otherwise the graveyard is
    // emptied directly, and once nothing remains a last pass handles events the destructors
    // posted. A form whose handler is still running stays in the graveyard and uses up the rounds.
    if (!G().reapScheduled) {
      if (!G().graveyard.empty()) Reap();
      if (G().graveyard.empty() && !G().reapScheduled) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        break;
      }
    }
  }
}

}  // namespace internal
}  // namespace platform
