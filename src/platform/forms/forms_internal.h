#pragma once
// Shared inside the forms layer only.
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/forms/forms.h"

class QEventLoop;
class QKeyEvent;
class QMenuBar;
class QVBoxLayout;

namespace platform {

// What outlives a form: the modal shows waiting on it hold this, not the form.
struct FormState {
  Form* form = nullptr;  // null once the form is destroyed
  bool loaded = true;
  QEventLoop* loop = nullptr;     // the modal show waiting for it to unload or hide
  QEventLoop* appLoop = nullptr;  // RunApplication waiting for it to unload
};

// The top-level window of a form.
class FormWindow : public QWidget {
 public:
  explicit FormWindow(Form* form);
  Form* form_;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool event(QEvent* e) override;
};

// The form's private parts.
struct Form::Impl {
  QPointer<FormWindow> window;
  QWidget* client = nullptr;
  QVBoxLayout* layout = nullptr;
  QMenuBar* menuBar = nullptr;
  std::shared_ptr<FormState> state = std::make_shared<FormState>();
  std::vector<Control*> controls;
  Control* focus = nullptr;  // the control that last got the focus
  bool loadRan = false;
  bool unloading = false;
  bool teardown = false;
  bool modal = false;
  bool positioned = false;
  int depth = 0;  // handlers of this form now running
  bool isDefault = false;
  std::optional<std::type_index> type;
  std::function<std::unique_ptr<Form>()> factory;
  std::string caption;
  int clientWidth = 4680;
  int clientHeight = 3090;
  BorderStyle border = BorderStyle::Sizable;
  bool controlBox = true;
  bool minButton = true;
  bool maxButton = true;
  StartPosition start = StartPosition::SystemDefault;
  int left = 0;
  int top = 0;
  Color back = kDefaultColor;
  Font font;
  QPixmap picture;
};

struct FormAccess {
  static Form::Impl& ImplOf(Form& f);
  static void Unload(Form& f, UnloadMode mode);
  static void EnsureLoaded(Form& f);
  static void Activated(Form& f);
  static Control::Impl* ControlImplOf(Control& c);
};

namespace internal {

// One running modal show: the form it shows now and the forms queued to follow it.
struct ModalFrame {
  std::shared_ptr<FormState> current;
  std::deque<std::shared_ptr<FormState>> next;
};

// The layer's global state: loaded forms, default instances, modal shows, pending destructions.
struct Globals {
  std::vector<Form*> loaded;                             // in load order
  std::map<std::type_index, std::unique_ptr<Form>> defaults;
  std::vector<std::unique_ptr<Form>> graveyard;          // unloaded default instances
  std::vector<ModalFrame*> frames;                       // running modal shows, innermost last
  std::deque<std::function<void(Form&)>> modalHandlers;  // queued by test::OnNextModal
  Form* lastActive = nullptr;  // the form that last became active (message boxes do not count)
  Form* lastShown = nullptr;   // the form whose window was shown last, while it stays loaded
  std::vector<Form*> dispatching;  // forms whose handlers run now, innermost last (null: destroyed)
  bool reapScheduled = false;
  bool cleanupRegistered = false;
};
Globals& G();

// Runs posted events and pending deletions until nothing is left to do (the last step of
// RunApplication, and test::ProcessEvents).
void ProcessPendingEvents();

QString Q(const std::string& s);
std::string S(const QString& q);
QColor ToQColor(Color c);
QFont ToQFont(const Font& f);
int KeyCodeOf(const QKeyEvent& e);
int ShiftOf(Qt::KeyboardModifiers m);
int KeyAsciiOf(const QKeyEvent& e);
// The system's beep, counted for tests.
void Beep();
int BeepCount();
}  // namespace internal

}  // namespace platform
