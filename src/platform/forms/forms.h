#pragma once
// The forms layer: top-level windows ("forms") and their controls on Qt 6 Widgets, with the
// geometry, events and life cycle the windows of the program are written against.
//
// A window is a class deriving from platform::Form. Its controls are members constructed with
// the form (or a frame / picture box) as their container, placed at twips positions with Move(),
// and wired to lambdas:
//
//   class crearchivio : public platform::Form {
//    public:
//     crearchivio() {
//       SetCaption("Creazione archivi");
//       SetClientSize(9000, 4000);
//       for (int i = 1; i <= 5; ++i) Tx.Load(i).Move(2400, 240 + 480 * i, 1200, 390);
//       Tx.KeyDown = [this](int index, int& keyCode, int) { if (keyCode == platform::kKeyReturn) ... };
//       esci.Click = [this] { Unload(); };
//     }
//     void Messaggio(const std::string& text) { StatusBar1.SetSimpleText(text); }
//    private:
//     platform::ControlArray<platform::TextBox> Tx{this};
//     platform::CommandButton esci{this};
//     platform::StatusBar StatusBar1{this};
//   };
//
//   platform::FormInstance<crearchivio>().Show(platform::ShowMode::Modal);
//
// Units and conventions:
// - Geometry is in twips: 1440 per inch, 15 twips per pixel (96 dpi logical pixels).
// - Colours are 0x00BBGGRR values, as the original system wrote them; use Rgb(r, g, b).
//   kDefaultColor means "the control's usual colour"; the kSystem* values name palette colours.
// - Texts are UTF-8. Record data (code page 1252 bytes) is converted at the window with
//   platform::Cp1252ToUtf8 / Utf8ToCp1252. MaxLength counts characters.
// - Key codes are the original ones (kKeyReturn 13, kKeyEscape 27, kKeyUp 38, kKeyF9 120, ...);
//   a KeyDown handler may set keyCode to 0 and a KeyPress handler keyAscii to 0 to swallow the key.
// - No key has a built-in meaning on a form: Esc does not close it and Enter clicks no default
//   button. Enter or Space on a focused command button clicks that button.
// - Event handlers are std::function members; an empty one does nothing. Every event of a
//   control array element also reaches the array's handler with the element's index.
// - A handler may Unload() its own form: the form is hidden and marked unloaded at once, and
//   destroyed only after every handler of that form has returned.
// - An exception that escapes a handler is caught at the event boundary and logged; it never
//   crosses the Qt event loop.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

class QWidget;

namespace platform {

// ---------------------------------------------------------------------------------------------
// Units, colours, fonts, keys

inline constexpr int kTwipsPerPixel = 15;
int TwipsToPixels(int twips);  // rounded to the nearest pixel
int PixelsToTwips(int pixels);

using Color = std::uint32_t;  // 0x00BBGGRR
constexpr Color Rgb(int r, int g, int b) {
  return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
inline constexpr Color kDefaultColor = 0xFFFFFFFFu;
inline constexpr Color kSystemButtonFace = 0x8000000Fu;
inline constexpr Color kSystemWindow = 0x80000005u;
inline constexpr Color kSystemWindowText = 0x80000008u;
inline constexpr Color kSystemHighlight = 0x8000000Du;
inline constexpr Color kSystemGrayText = 0x80000011u;

// A font as the original named it. The name is mapped to an installed look-alike
// (Tahoma, MS Sans Serif, Arial -> a sans face; Consolas, Courier, Courier New -> a monospaced
// face; Times New Roman -> a serif face); the point size is kept (at 96 dpi).
struct Font {
  std::string name = "MS Sans Serif";
  double size = 8.25;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
};
// The installed family a font name maps to (for tests and screenshots).
std::string MappedFontFamily(const std::string& name);

// Key codes of KeyDown.
inline constexpr int kKeyBack = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyReturn = 13;
inline constexpr int kKeyShift = 16;
inline constexpr int kKeyControl = 17;
inline constexpr int kKeyMenu = 18;  // Alt
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyPageUp = 33;
inline constexpr int kKeyPageDown = 34;
inline constexpr int kKeyEnd = 35;
inline constexpr int kKeyHome = 36;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyInsert = 45;
inline constexpr int kKeyDelete = 46;
inline constexpr int kKeyF1 = 112;  // F1..F12 are 112..123
inline constexpr int kKeyF9 = 120;
inline constexpr int kKeyF10 = 121;
inline constexpr int kKeyF12 = 123;
// Letters are their capital ASCII code (65..90), digits 48..57.

// The shift argument of KeyDown.
inline constexpr int kShiftMask = 1;
inline constexpr int kCtrlMask = 2;
inline constexpr int kAltMask = 4;

enum class Alignment { Left, Right, Center };

// Pictures for picture buttons and images. The original bitmaps are not available: a standard
// picture is drawn from the style's icons; a file picture is loaded from a host path. A button
// whose picture cannot be shown shows its caption (or the tooltip when the caption is empty).
enum class StandardPicture {
  None,
  Forward,   // "Pagina avanti"
  Back,      // "Indietro"
  Save,      // "Memorizza"
  Exit,      // "Esci", "Torna al menu"
  Cancel,    // "Annulla"
  Confirm,   // "Conferma"
  Search,    // "Cerca"
  Delete,    // "Elimina"
  Undo,      // "Ripristina"
  Home,
  Print,
  Open,
  Calendar,  // "Data odierna"
  Previous,  // "Record precedente"
  Next,      // "Record successivo"
  Help,
};

// ---------------------------------------------------------------------------------------------
// Containers and the control base

class Form;
class ControlArrayBase;

// Anything controls can be placed in: a form, a frame, a picture box.
class Container {
 public:
  virtual ~Container() = default;
  virtual QWidget* ContainerWidget() = 0;
  virtual Form& OwnerForm() = 0;
};

class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // Geometry in twips, relative to the container.
  void Move(int left, int top, int width, int height);
  void Move(int left, int top);
  void Resize(int width, int height);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;

  void SetVisible(bool visible);
  bool Visible() const;  // the control's own flag, also while its form is hidden
  void SetEnabled(bool enabled);
  bool Enabled() const;
  void SetToolTipText(const std::string& text);
  std::string ToolTipText() const;
  void SetFont(const Font& font);
  Font GetFont() const;
  void SetForeColor(Color color);
  void SetBackColor(Color color);
  Color ForeColor() const;
  Color BackColor() const;
  void SetTabStop(bool tabStop);

  // Moves the keyboard focus here (also before the form is shown: it then starts here).
  void SetFocus();
  bool HasFocus() const;

  // The index within its control array, or -1.
  int Index() const { return index_; }
  Form& ParentForm() const { return *form_; }
  QWidget* widget() const;

  struct Impl;  // the layer's own state

  // Events. GotFocus/LostFocus fire when the focus moves between controls of the form, not when
  // another window (a message box) takes the focus for a while.
  std::function<void()> Click;
  std::function<void()> DblClick;
  std::function<void()> GotFocus;
  std::function<void()> LostFocus;
  std::function<void(int& keyCode, int shift)> KeyDown;
  std::function<void(int& keyAscii)> KeyPress;

 protected:
  explicit Control(Container* parent);
  // Takes the Qt widget (created with ContainerWidgetOf(parent) as its Qt parent).
  void Attach(QWidget* widget);
  static QWidget* ContainerWidgetOf(Container* parent);

  // Fires an event of this control (and of its array) inside the form's handler guard.
  void FireClick();
  void FireDblClick();
  void FireGotFocus();
  void FireLostFocus();
  void FireChange(const std::function<void()>& own);
  bool FireKeyDown(int& keyCode, int shift);  // false when swallowed
  bool FireKeyPress(int& keyAscii);           // false when swallowed

  Form* form_;

 private:
  friend class ControlArrayBase;
  friend class ControlBridge;
  friend struct FormAccess;
  std::unique_ptr<Impl> impl_;
  int index_ = -1;
  ControlArrayBase* array_ = nullptr;
  bool detaching_ = false;
};

// ---------------------------------------------------------------------------------------------
// Controls

class TextBox : public Control {
 public:
  explicit TextBox(Container* parent, bool multiLine = false);
  ~TextBox() override;

  std::string Text() const;
  void SetText(const std::string& text);  // fires Change when the text differs
  void SetLocked(bool locked);
  bool Locked() const;
  void SetMaxLength(int characters);  // 0: no limit; single-line boxes only
  int MaxLength() const;
  void SetAlignment(Alignment alignment);
  void SetPasswordChar(bool hidden);  // shows bullets in place of the characters
  bool MultiLine() const { return multiLine_; }
  void SetBorder(bool border);

  // Selection, counted in characters.
  int SelStart() const;
  int SelLength() const;
  std::string SelText() const;
  void SetSelStart(int start);
  void SetSelLength(int length);
  void SelectAll();

  std::function<void()> Change;

 private:
  bool multiLine_;
  friend class ControlBridge;
};

class Label : public Control {
 public:
  explicit Label(Container* parent);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  void SetAlignment(Alignment alignment);
  void SetAutoSize(bool autoSize);  // fits the label to its caption
  void SetWordWrap(bool wordWrap);
  void SetBorder(bool border);      // a fixed single border
  void SetTransparent(bool transparent);  // default true; SetBackColor makes it opaque
};

class CommandButton : public Control {
 public:
  explicit CommandButton(Container* parent);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  void SetPicture(StandardPicture picture);
  void SetPicture(const std::string& hostImagePath);
  // Kept for the windows' sake; neither flag gives Enter or Esc a meaning on the form.
  void SetDefault(bool isDefault) { default_ = isDefault; }
  void SetCancel(bool isCancel) { cancel_ = isCancel; }
  bool IsDefault() const { return default_; }
  bool IsCancel() const { return cancel_; }
  // Runs Click as a user's click would (when the button is enabled).
  void PerformClick();

 private:
  friend class ControlBridge;
  void UpdateFace();
  std::string caption_;
  StandardPicture standard_ = StandardPicture::None;
  std::string imagePath_;
  bool default_ = false;
  bool cancel_ = false;
};

class CheckBox : public Control {
 public:
  explicit CheckBox(Container* parent);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  int Value() const;           // 0 unchecked, 1 checked
  void SetValue(int value);    // fires Click when the value changes, as a user's click
};

class OptionButton : public Control {
 public:
  explicit OptionButton(Container* parent);  // buttons of one container exclude each other
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  bool Value() const;
  void SetValue(bool value);   // fires Click when it becomes selected
};

enum class ComboStyle { DropDownCombo, DropDownList };

class ComboBox : public Control {
 public:
  explicit ComboBox(Container* parent, ComboStyle style = ComboStyle::DropDownCombo);
  void AddItem(const std::string& item);
  void AddItem(const std::string& item, int position);
  void RemoveItem(int position);
  void Clear();  // items and text
  int ListCount() const;
  std::string List(int i) const;  // "" outside 0..ListCount()-1
  void SetList(int i, const std::string& item);
  int ListIndex() const;          // -1: none chosen
  void SetListIndex(int i);       // fires Click when it changes; -1 clears the choice
  std::string Text() const;
  // Sets the shown text. A drop-down list shows it even when it is not one of its items.
  void SetText(const std::string& text);
  void SetLocked(bool locked);
  ComboStyle Style() const { return style_; }

  // Click: an item was chosen (by the user, or by SetListIndex). Change: the user edited the text.
  std::function<void()> Change;

 private:
  ComboStyle style_;
  friend class ControlBridge;
};

class ListBox : public Control {
 public:
  explicit ListBox(Container* parent);
  void AddItem(const std::string& item);
  void AddItem(const std::string& item, int position);
  void RemoveItem(int position);
  void Clear();
  int ListCount() const;
  std::string List(int i) const;
  void SetList(int i, const std::string& item);
  int ListIndex() const;
  void SetListIndex(int i);  // fires Click when it changes; -1 clears
  std::string Text() const;  // the chosen item, "" when none
  int TopIndex() const;
  void SetTopIndex(int i);
};

// A framed group with a caption; controls placed in it take positions relative to it.
class Frame : public Control, public Container {
 public:
  explicit Frame(Container* parent);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  void SetBorder(bool border);
  QWidget* ContainerWidget() override;
  Form& OwnerForm() override { return *form_; }
};

enum class ShapeKind { Rectangle, Square, Oval, Circle, RoundedRectangle, RoundedSquare };

// A drawn figure behind the other controls; it takes no input.
class Shape : public Control {
 public:
  explicit Shape(Container* parent);
  void SetShape(ShapeKind kind);
  void SetFillColor(Color color);  // also makes the fill solid
  void SetFilled(bool filled);
  void SetBorderColor(Color color);
  void SetBorderWidth(int pixels);
};

// A box showing a picture, which can also hold controls.
class PictureBox : public Control, public Container {
 public:
  explicit PictureBox(Container* parent);
  void SetPicture(const std::string& hostImagePath);  // "" clears; a missing file shows nothing
  void SetStretch(bool stretch);
  void SetBorder(bool border);
  QWidget* ContainerWidget() override;
  Form& OwnerForm() override { return *form_; }
};
using Image = PictureBox;

// A status bar along the bottom edge of its container, showing one simple text.
class StatusBar : public Control {
 public:
  explicit StatusBar(Container* parent);
  std::string SimpleText() const;
  void SetSimpleText(const std::string& text);
};

// ---------------------------------------------------------------------------------------------
// Menus. A Menu built on a form is a menu of its menu bar; one built on a Menu is a submenu.
// Captions mark the access key with '&'; the caption "-" makes a separator item.

class Menu;

class MenuItem {
 public:
  MenuItem(Menu* parent, const std::string& caption);
  ~MenuItem();
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  void SetEnabled(bool enabled);
  bool Enabled() const;
  void SetVisible(bool visible);
  bool Visible() const;
  void SetChecked(bool checked);
  bool Checked() const;
  // Runs Click as choosing the item would (when it is enabled and visible).
  void PerformClick();

  std::function<void()> Click;

 private:
  friend class Menu;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Form* form_;
};

class Menu {
 public:
  Menu(Form* form, const std::string& caption);
  Menu(Menu* parent, const std::string& caption);
  ~Menu();
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  void SetEnabled(bool enabled);
  void SetVisible(bool visible);

 private:
  friend class MenuItem;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Form* form_;
};

// ---------------------------------------------------------------------------------------------
// Control arrays: elements with sparse indices, created with Load(index).

class ControlArrayBase {
 public:
  virtual ~ControlArrayBase() = default;

  std::function<void(int index)> Click;
  std::function<void(int index)> DblClick;
  std::function<void(int index)> GotFocus;
  std::function<void(int index)> LostFocus;
  std::function<void(int index)> Change;
  std::function<void(int index, int& keyCode, int shift)> KeyDown;
  std::function<void(int index, int& keyAscii)> KeyPress;

 protected:
  static void Enlist(Control& control, ControlArrayBase* array, int index);
  static void Detach(Control& control);
};

template <class T>
class ControlArray : public ControlArrayBase {
 public:
  explicit ControlArray(Container* container) : container_(container) {}
  ~ControlArray() override = default;
  ControlArray(const ControlArray&) = delete;
  ControlArray& operator=(const ControlArray&) = delete;

  // Creates element `index` in the array's container (or in `container`); an element that
  // exists already is returned as it is.
  T& Load(int index) { return Load(index, container_); }
  T& Load(int index, Container* container) {
    auto it = elements_.find(index);
    if (it != elements_.end()) return *it->second;
    auto element = std::make_unique<T>(container);
    Enlist(*element, this, index);
    return *elements_.emplace(index, std::move(element)).first->second;
  }
  // Removes element `index` (nothing when it does not exist).
  void Unload(int index) {
    auto it = elements_.find(index);
    if (it == elements_.end()) return;
    Detach(*it->second);
    elements_.erase(it);
  }
  bool Exists(int index) const { return elements_.count(index) != 0; }
  // Element `index`; throws std::out_of_range when it was never loaded.
  T& operator()(int index) {
    auto it = elements_.find(index);
    if (it == elements_.end())
      throw std::out_of_range("control array has no element " + std::to_string(index));
    return *it->second;
  }
  const T& operator()(int index) const { return const_cast<ControlArray&>(*this)(index); }
  std::vector<int> Indices() const {
    std::vector<int> out;
    for (const auto& [i, e] : elements_) out.push_back(i);
    return out;
  }
  int Count() const { return static_cast<int>(elements_.size()); }
  int LBound() const { return elements_.empty() ? 0 : elements_.begin()->first; }
  int UBound() const { return elements_.empty() ? -1 : elements_.rbegin()->first; }

 private:
  Container* container_;
  std::map<int, std::unique_ptr<T>> elements_;
};

// ---------------------------------------------------------------------------------------------
// Forms

enum class ShowMode { Modeless, Modal };
enum class BorderStyle { None, FixedSingle, Sizable, FixedDialog, FixedToolWindow };
enum class StartPosition { Manual, CenterOwner, CenterScreen, SystemDefault };
// Why a form is being unloaded (the OnQueryUnload argument).
enum class UnloadMode { CloseBox = 0, Code = 1, AppClosing = 2 };

class Form : public Container {
 public:
  Form();
  ~Form() override;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // Appearance.
  void SetCaption(const std::string& caption);
  std::string Caption() const;
  void SetClientSize(int width, int height);  // twips, below the menu bar
  int ClientWidth() const;
  int ClientHeight() const;
  void SetBorderStyle(BorderStyle style);
  void SetControlBox(bool hasControlBox);      // the title bar's close box
  void SetMinButton(bool hasMinButton);
  void SetMaxButton(bool hasMaxButton);
  void SetStartPosition(StartPosition position);
  void SetPosition(int left, int top);         // twips on the screen; implies Manual
  void SetBackColor(Color color);
  Color BackColor() const;
  void SetFont(const Font& font);  // the font of the form and of controls without their own
  Font GetFont() const;
  void SetPicture(const std::string& hostImagePath);  // background picture; "" clears
  // With key preview on, the form's KeyDown/KeyPress see every key before the focused control.
  void SetKeyPreview(bool on) { keyPreview_ = on; }
  bool KeyPreview() const { return keyPreview_; }
  // Focus order for the Tab key: the controls in the order given.
  void SetTabOrder(const std::vector<Control*>& order);

  // Life cycle.
  // Shows the form, loading it first. Modeless returns at once. Modal disables the other
  // windows and returns once the form has unloaded or is hidden.
  // Page chains: while the form of the innermost running modal show is unloaded (or hidden), a
  // modal show asked for by any handler does not nest: it returns at once, and the running modal
  // show goes on with the new form once that handler has returned. Paging back and forth thus
  // keeps one level of modal show however long it runs; code after such a Show runs before the
  // next page is on screen.
  // Showing an unloaded default instance shows the class's current (or a fresh) instance; a form
  // owned by its creator loads again with its controls as they were.
  void Show(ShowMode mode = ShowMode::Modeless);
  void Hide();  // hidden but still loaded; a modal show of it returns
  // Unloads the form: runs OnQueryUnload and OnUnload (either may cancel: returns false), hides
  // it and marks it unloaded. A default instance is destroyed once no handler of it is running.
  bool Unload();
  bool IsLoaded() const;
  bool IsVisible() const;
  bool IsModal() const;  // shown by a modal show that is still running
  void Activate();       // brings the form to the front and gives it the keyboard focus

  QWidget* window() const;
  QWidget* ContainerWidget() override;
  Form& OwnerForm() override { return *this; }

  // The form's key events (see SetKeyPreview).
  std::function<void(int& keyCode, int shift)> KeyDown;
  std::function<void(int& keyAscii)> KeyPress;

  // Runs `handler` as an event handler of this form: nothing when the form is unloaded, the form
  // stays alive while it runs, and exceptions stop here. The controls use it for every event.
  void Dispatch(const std::function<void()>& handler);

  struct Impl;  // the layer's own state

 protected:
  // Hooks, in the order of a form's life: OnLoad once before the first show (or when the
  // default instance is made), OnActivate when it is shown or becomes the active window after
  // another form was (a message box coming and going does not count), OnQueryUnload and
  // OnUnload when it is about to unload (set cancel to keep it loaded).
  virtual void OnLoad() {}
  virtual void OnActivate() {}
  virtual void OnQueryUnload(bool& cancel, UnloadMode mode) { (void)cancel; (void)mode; }
  virtual void OnUnload(bool& cancel) { (void)cancel; }

 private:
  friend class Control;
  friend class FormWindow;
  friend class MenuItem;
  friend class Menu;
  friend struct FormAccess;
  void EnsureLoaded();
  bool DoUnload(UnloadMode mode);
  void BeginTeardown();
  std::unique_ptr<Impl> impl_;
  bool keyPreview_ = false;
};

// ---------------------------------------------------------------------------------------------
// Default instances: one per form class. FormInstance loads it when needed; after it unloads,
// the next FormInstance makes a fresh one.

namespace detail {
Form* FindDefaultInstance(std::type_index type);
Form& AdoptDefaultInstance(std::type_index type, std::unique_ptr<Form> form,
                           std::function<std::unique_ptr<Form>()> factory);
void UnloadDefaultInstance(std::type_index type);
}  // namespace detail

template <class F>
F& FormInstance() {
  if (Form* f = detail::FindDefaultInstance(typeid(F))) return static_cast<F&>(*f);
  return static_cast<F&>(detail::AdoptDefaultInstance(
      typeid(F), std::make_unique<F>(), [] { return std::unique_ptr<Form>(std::make_unique<F>()); }));
}
template <class F>
bool IsFormLoaded() {
  return detail::FindDefaultInstance(typeid(F)) != nullptr;
}
template <class F>
void UnloadForm() {
  detail::UnloadDefaultInstance(typeid(F));
}

// Every loaded form, in the order they were loaded.
std::vector<Form*> LoadedForms();
// Unloads every loaded form except `keep` (which may be null), newest first.
void UnloadAllFormsExcept(Form* keep);

// ---------------------------------------------------------------------------------------------
// The application

// Shows `mainForm` and runs the event loop until it unloads; then unloads the other forms and
// returns 0. A QApplication must exist.
int RunApplication(Form& mainForm);
// Unloads every form, which ends RunApplication.
void QuitApplication();

// Shows the busy (hourglass) pointer for its lifetime.
class ScopedBusyCursor {
 public:
  ScopedBusyCursor();
  ~ScopedBusyCursor();
  ScopedBusyCursor(const ScopedBusyCursor&) = delete;
  ScopedBusyCursor& operator=(const ScopedBusyCursor&) = delete;
};

// ---------------------------------------------------------------------------------------------
// Helpers for tests that drive forms headlessly (QT_QPA_PLATFORM=offscreen), in the target
// movara_platform_forms_testing, which the program does not link. Keys go through Qt's event
// delivery, so every handler fires as it would for a user.

namespace test {

// Runs posted events and pending deletions until nothing is left to do.
void ProcessEvents();
// Gives `control` the focus (firing LostFocus / GotFocus) and types `text` into it key by key.
void TypeInto(Control& control, const std::string& text);
// Presses one key (an original key code, with kShiftMask/kCtrlMask/kAltMask) on the control that
// has the focus after giving it to `control`.
void PressKey(Control& control, int keyCode, int shift = 0);
// Presses one key on whatever has the focus now.
void PressKey(int keyCode, int shift = 0);
// Clicks with the mouse (Click fires as for a user; nothing when disabled or hidden).
void ClickButton(CommandButton& button);
void ClickControl(Control& control);
// Chooses item i of a combo or list box as a user would (fires Click).
void ChooseItem(ComboBox& combo, int i);
void ChooseItem(ListBox& list, int i);
void DoubleClickItem(ListBox& list, int i);
// Clicks the title bar's close box of a form.
void ClickCloseBox(Form& form);
// The control that has the keyboard focus, or null.
Control* FocusedControl();
// The form of the innermost running modal show, or null.
Form* ActiveModalForm();
// Queues `handler`, which runs inside the next modal show once its form is on screen (for
// answering a modal form from a test). Handlers are used one per modal show, in order.
void OnNextModal(std::function<void(Form&)> handler);
// Drops handlers that no modal show has used yet; returns how many there were.
int ClearModalHandlers();
// How many modal shows are running now (nesting depth).
int ModalDepth();
// How many times the layer has beeped (a box refusing a character) since the program started.
int BeepCount();
// Saves a picture of the form as a PNG file; false on failure.
bool SaveScreenshot(Form& form, const std::string& hostPngPath);
// Shows the default instance of `F` as the user opens it (modeless) and runs the events of
// its load.
template <class F>
F& ShowModeless() {
  F& form = FormInstance<F>();
  form.Show(ShowMode::Modeless);
  ProcessEvents();
  return form;
}

}  // namespace test
}  // namespace platform
