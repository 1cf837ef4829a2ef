// The forms layer driven through a small test form: keys, focus, modal shows, page chains,
// control arrays, menus, the status bar, message boxes and default instances.
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>
#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/msgbox/msgbox.h"
#include "support/temp_folder.h"

namespace {

using namespace platform;

// A data window in miniature: boxes Tx(1), Tx(2), Tx(5), Enter to the next box, Up to the
// previous one (never below the first), Esc unloads, a Yes/No question on conferma.
class TestForm : public Form {
 public:
  // Static, so a test can still read the counts after an instance is gone. The fixture's SetUp
  // sets both to zero before each test.
  static inline int constructed = 0;
  static inline int destroyed = 0;

  TestForm() {
    ++constructed;
    SetCaption("Prova finestra");
    SetBorderStyle(BorderStyle::FixedSingle);
    SetStartPosition(StartPosition::CenterScreen);
    // Sizes are in twips, 15 to a pixel here: 6000 by 3000 gives a client area of 400 by 200
    // pixels.
    SetClientSize(6000, 3000);
    SetFont({"Tahoma", 12});
    SetBackColor(Rgb(255, 255, 255));
    // Indexed by the box number itself, so the slots for 0, 3 and 4 are fillers that are not read.
    const int tops[] = {0, 240, 720, 0, 0, 1200};
    for (int i : {1, 2, 5}) {
      TextBox& box = Tx.Load(i);
      box.Move(2400, tops[i], 2400, 390);
      box.SetFont({"Consolas", 11.25});
      box.SetForeColor(Rgb(64, 64, 64));
      Label& l = Etichetta.Load(i);
      l.Move(240, tops[i], 2000, 315);
      l.SetCaption("Campo " + std::to_string(i));
      l.SetForeColor(Rgb(0, 0, 128));
    }
    Tx(1).SetMaxLength(5);
    // One handler serves the whole array and receives the index of the element concerned.
    // Selecting the text here is what lets typing replace the old contents of a box just entered.
    Tx.GotFocus = [this](int i) {
      focusLog.push_back(i);
      Tx(i).SelectAll();
      messaggi(i);
    };
    Tx.LostFocus = [this](int i) { lostLog.push_back(i); };
    Tx.Change = [this](int i) { changeLog.push_back(i); };
    // The key code arrives by reference: a handler that sets it to 0 keeps the key from the box.
    // It is logged first, so a swallowed key still appears in keyLog.
    Tx.KeyDown = [this](int i, int& key, int) {
      keyLog.push_back(key);
      const std::vector<int> order = Tx.Indices();
      auto at = std::find(order.begin(), order.end(), i);
      // The order follows the loaded indices, {1, 2, 5}, and not index arithmetic: from 2 the next
      // box is 5, and from 5, the last, the focus wraps to 1.
      if (key == kKeyReturn) Tx(at + 1 == order.end() ? order.front() : *(at + 1)).SetFocus();
      if (key == kKeyUp) Tx(at == order.begin() ? order.front() : *(at - 1)).SetFocus();
      if (key == kKeyEscape) {
        ++escapes;
        // Off by default, so a test can tell an Esc that merely reached this handler from one that
        // closed the form.
        if (escapeUnloads) Unload();
      }
      if (key == kKeyF9) key = 0;  // swallowed
    };
    conferma.Move(4920, 2040, 495, 495);
    conferma.SetPicture(StandardPicture::Save);
    conferma.SetToolTipText("Memorizza il record modificato");
    // Marked as the default button, and esci below as the cancel button, so the key tests can show
    // that Enter or Esc pressed in a box clicks neither.
    conferma.SetDefault(true);
    conferma.Click = [this] {
      answers.push_back(MsgBox("Confermi le modifiche?", kYesNo + kIconQuestion, "Modifica dei dati"));
    };
    esci.Move(5460, 2040, 495, 495);
    esci.SetPicture(StandardPicture::Exit);
    esci.SetCancel(true);
    esci.Click = [this] {
      Unload();
      afterUnloadInHandler = Tx(1).Text();  // the form is still whole inside its handler
    };
    Combo1.Move(2400, 1680, 2400, 360);
    for (const char* item : {"1=Lavoro dipendente", "2=Lavoro autonomo", "3=Lavoro dip.+auton."}) Combo1.AddItem(item);
    Combo1.Click = [this] {
      ++comboClicks;
      // Setting the text from code fires the box's Change as well, so a choice in the combo also
      // adds a 2 to changeLog.
      Tx(2).SetText(std::to_string(Combo1.ListIndex() + 1));
    };
    riquadro.Move(120, 1980, 4500, 600);
    riquadro.SetCaption("Riquadro");
    riquadro.SetBackColor(Rgb(255, 224, 192));
    nota.Move(120, 240, 2000, 300);
    nota.SetCaption("Dentro il riquadro");
    StatusBar1.SetSimpleText("Pronto");
  }
  ~TestForm() override { ++destroyed; }

  void messaggi(int i) { StatusBar1.SetSimpleText("Aiuto del campo " + std::to_string(i)); }

  // Members are built in declaration order before the constructor body runs, so the body can
  // already load and place controls. They are destroyed in reverse order.
  ControlArray<TextBox> Tx{this};
  ControlArray<Label> Etichetta{this};
  CommandButton conferma{this};
  CommandButton esci{this};
  ComboBox Combo1{this};
  Frame riquadro{this};
  // Its parent is the frame, which therefore has to be declared above it. The menu items below
  // depend on mnuArchivio in the same way.
  Label nota{&riquadro};
  StatusBar StatusBar1{this};
  Menu mnuArchivio{this, "&Archivio"};
  MenuItem mnuNuovo{&mnuArchivio, "&Nuovo"};
  MenuItem mnuSep{&mnuArchivio, "-"};
  MenuItem mnuEsci{&mnuArchivio, "&Esci"};

  std::vector<int> focusLog, lostLog, changeLog, keyLog, answers;
  int escapes = 0;
  int comboClicks = 0;
  bool escapeUnloads = false;
  std::string afterUnloadInHandler;

 protected:
  void OnLoad() override { ++loads; }
  void OnActivate() override { ++activations; }
  // Setting cancel to true keeps the form loaded. The mode is recorded even when the unload is
  // refused, so a test can check who asked for it.
  void OnQueryUnload(bool& cancel, UnloadMode mode) override {
    lastUnloadMode = static_cast<int>(mode);
    cancel = refuseUnload;
  }

 public:
  bool refuseUnload = false;
  // Stays at -1 until the form is first asked whether it may unload.
  int lastUnloadMode = -1;
  int loads = 0;
  int activations = 0;
};

// Gives each test a clean start and checks at the end that it left no modal show running and no
// scripted modal handler unused.
class PlatformFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ClearModalHandlers();
    TestForm::constructed = TestForm::destroyed = 0;
  }
  void TearDown() override {
    // The order matters: unloading comes first, then the pending events are run so that deferred
    // destruction takes place, and the modal state is checked last.
    UnloadAllFormsExcept(nullptr);
    test::ProcessEvents();
    EXPECT_EQ(test::ModalDepth(), 0);
    // ClearModalHandlers returns how many handlers were still queued. One left over means that a
    // modal show the test expected never happened.
    EXPECT_EQ(test::ClearModalHandlers(), 0) << "a modal handler was never used";
  }
};

TEST_F(PlatformFormsTest, GeometryIsInTwips) {
  TestForm f;
  EXPECT_EQ(f.ContainerWidget()->size(), QSize(400, 200));
  // 2400 / 15 = 160, 720 / 15 = 48 and 390 / 15 = 26 pixels.
  EXPECT_EQ(f.Tx(2).widget()->geometry(), QRect(160, 48, 160, 26));
  EXPECT_EQ(f.Tx(2).Left(), 2400);
  EXPECT_EQ(f.Tx(2).Height(), 390);
  // A control in a frame is placed relative to the frame.
  EXPECT_EQ(f.nota.widget()->parentWidget(), f.riquadro.widget());
  // 120 / 15 = 8 and 240 / 15 = 16, counted from the frame's corner and not from the form's.
  EXPECT_EQ(f.nota.widget()->pos(), QPoint(8, 16));
  f.Show();
  test::ProcessEvents();
  // The status bar lies along the bottom edge, as wide as the form.
  const QRect bar = f.StatusBar1.widget()->geometry();
  // QRect::bottom() is top + height - 1, so the last row of a 200 pixel area is 199.
  EXPECT_EQ(bar.bottom(), 199);
  EXPECT_EQ(bar.width(), 400);
  EXPECT_EQ(f.StatusBar1.SimpleText(), "Pronto");
  // The menu bar sits above the client area, which keeps its size.
  EXPECT_EQ(f.ContainerWidget()->size(), QSize(400, 200));
  EXPECT_GT(f.window()->height(), 200);
}

TEST_F(PlatformFormsTest, EveryBorderStyleShowsTheDesignedClientSize) {
  for (BorderStyle style : {BorderStyle::FixedSingle, BorderStyle::FixedDialog, BorderStyle::Sizable}) {
    TestForm f;
    f.SetBorderStyle(style);
    f.SetClientSize(12825, 10005);
    f.Show();
    test::ProcessEvents();
    // 12825 / 15 = 855 and 10005 / 15 = 667, whatever the border. The bottom row checked below is
    // therefore 666.
    EXPECT_EQ(f.ContainerWidget()->size(), QSize(855, 667)) << static_cast<int>(style);
    EXPECT_EQ(f.ClientWidth(), 12825);
    EXPECT_EQ(f.ClientHeight(), 10005);
    EXPECT_EQ(f.StatusBar1.widget()->geometry().bottom(), 666);
  }
}

TEST_F(PlatformFormsTest, FontsMapToInstalledLookAlikesKeepingPointSize) {
  struct Case {
    const char* name;
    double size;
    const char* family;
    int pixels;
  };
  // The pixel sizes are points times 96 / 72, rounded: 12 gives 16, 8.25 gives 11, 9.75 gives 13,
  // and 10 gives 13.33, so 13.
  const Case cases[] = {
      {"Tahoma", 12, "Liberation Sans", 16},      {"MS Sans Serif", 8.25, "Liberation Sans", 11},
      {"Consolas", 11.25, "DejaVu Sans Mono", 15}, {"Courier", 12, "Liberation Mono", 16},
      {"Courier New", 9.75, "Liberation Mono", 13}, {"Times New Roman", 10, "Liberation Serif", 13},
  };
  TestForm f;
  for (const Case& c : cases) {
    EXPECT_EQ(MappedFontFamily(c.name), c.family) << c.name;
    f.nota.SetFont({c.name, c.size, true});
    const QFont q = f.nota.widget()->font();
    EXPECT_EQ(q.family().toStdString(), c.family) << c.name;
    EXPECT_EQ(q.pixelSize(), c.pixels) << c.name;
    EXPECT_TRUE(q.bold());
  }
  // The narrow monospaced face keeps its original advance of 0.55 em, so boxes sized for a
  // field's width show all its characters.
  f.nota.SetFont({"Consolas", 11.25});
  const double tenDigits = QFontMetricsF(f.nota.widget()->font()).horizontalAdvance(QString(10, QLatin1Char('0')));
  // 11.25 points is 15 pixels, so ten digits should take 10 * 0.55 * 15 = 82.5 pixels; the
  // tolerance leaves 1.5 pixels over the whole run.
  EXPECT_NEAR(tenDigits, 10 * 0.55 * 15, 1.5);
}

TEST_F(PlatformFormsTest, TypingIntoATxBoxFiresChangeAndRespectsMaxLength) {
  TestForm f;
  f.Show();
  test::TypeInto(f.Tx(2), "Città Z");
  EXPECT_EQ(f.Tx(2).Text(), "Città Z");
  // Seven entries of box 2, one Change for each typed character. The accented letter counts once
  // although it takes two bytes in UTF-8.
  EXPECT_EQ(f.changeLog, std::vector<int>(7, 2));
  test::TypeInto(f.Tx(1), "abcdefgh");  // MaxLength 5 counts characters
  EXPECT_EQ(f.Tx(1).Text(), "abcde");
  EXPECT_EQ(f.Tx(1).MaxLength(), 5);
}

// A box entered with the mouse keeps the selection its GotFocus made: the press that gave the
// focus does not move the cursor, so typing replaces the text (a full box would refuse it).
TEST_F(PlatformFormsTest, ClickingIntoABoxKeepsTheSelectionItsGotFocusMade) {
  TestForm f;
  f.Show();
  test::ProcessEvents();
  // Focus changes take effect in the active window, so the form is made active first. The macros
  // silence the deprecation warning for this one call.
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  QApplication::setActiveWindow(f.window());
  QT_WARNING_POP
  const struct {
    int box;
    const char* before;
    const char* typed;
    const char* after;
  } cases[] = {{1, "12345", "9", "9"}, {2, "50", "70", "70"}, {5, "", "ab", "ab"}};
  for (const auto& c : cases) {
    // The focus starts in another box, so that the box under test really gains it, and its
    // GotFocus runs, when the click comes.
    f.Tx(c.box == 1 ? 2 : 1).SetFocus();
    f.Tx(c.box).SetText(c.before);
    QWidget* w = f.Tx(c.box).widget();
    // The order of a real click: focus by the mouse, then the press and release.
    w->setFocus(Qt::MouseFocusReason);
    // A point 4 pixels from the right edge, halfway down. An ordinary press there would place the
    // cursor and drop the selection, which is what the first click must not do.
    const QPointF at(w->width() - 4, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    // For box 1 the selection is the full "12345". With MaxLength 5 the typed "9" can go in only
    // by replacing it, which leaves "9".
    EXPECT_EQ(f.Tx(c.box).SelText(), c.before) << c.box;
    test::TypeInto(f.Tx(c.box), c.typed);
    EXPECT_EQ(f.Tx(c.box).Text(), c.after) << c.box;
    // A second click in a box that has the focus places the cursor as usual.
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
    EXPECT_EQ(f.Tx(c.box).SelLength(), 0) << c.box;
  }
}

TEST_F(PlatformFormsTest, EnterAndUpMoveTheFocusAndEachBoxShowsItsHelp) {
  struct Case {
    int from;
    int key;
    int to;
  };
  // Covers both ends of the order: Enter in 5 wraps to 1, while Up in 1 stays in 1. Index 5 next
  // to 2 shows that gaps are stepped over.
  const Case cases[] = {
      {1, kKeyReturn, 2}, {2, kKeyReturn, 5}, {5, kKeyReturn, 1}, {1, kKeyUp, 1}, {5, kKeyUp, 2}, {2, kKeyUp, 1},
  };
  TestForm f;
  f.Show();
  for (const Case& c : cases) {
    f.Tx(c.from).SetFocus();
    f.Tx(c.from).SetText("  testo  ");
    test::ProcessEvents();
    // Cleared after the setup has moved the focus, so the log holds just what the key press
    // causes.
    f.focusLog.clear();
    test::PressKey(f.Tx(c.from), c.key);
    EXPECT_TRUE(f.Tx(c.to).HasFocus()) << c.from << " key " << c.key;
    EXPECT_EQ(test::FocusedControl(), &f.Tx(c.to));
    // Up in box 1 leaves the focus where it is, so no new log entry or help text can be expected
    // in that case.
    if (c.to != c.from) {
      EXPECT_EQ(f.focusLog, std::vector<int>{c.to});
      EXPECT_EQ(f.lostLog.back(), c.from);
      EXPECT_EQ(f.StatusBar1.SimpleText(), "Aiuto del campo " + std::to_string(c.to));
    }
  }
  // The handler selected the whole text on focus, so typing replaces it.
  f.Tx(5).SetText("vecchio");
  test::PressKey(f.Tx(2), kKeyReturn);
  EXPECT_EQ(f.Tx(5).SelText(), "vecchio");
  test::TypeInto(f.Tx(5), "nuovo");
  EXPECT_EQ(f.Tx(5).Text(), "nuovo");
}

TEST_F(PlatformFormsTest, KeysReachTheHandlersAndQtGivesThemNoMeaning) {
  TestForm f;
  f.Show();
  int defaultClicks = 0;
  // Replaces the form's own handlers for both buttons, so a click on either one is counted and
  // neither opens a message box or unloads the form.
  f.conferma.Click = [&] { ++defaultClicks; };
  f.esci.Click = [&] { ++defaultClicks; };
  test::PressKey(f.Tx(2), kKeyEscape);
  EXPECT_EQ(f.escapes, 1);
  EXPECT_TRUE(f.IsVisible()) << "Esc closed the form by itself";
  test::PressKey(f.Tx(2), kKeyReturn);
  EXPECT_EQ(defaultClicks, 0) << "Enter clicked the default button";
  // A swallowed key does not reach the box; key codes are the original ones.
  test::PressKey(f.Tx(1), kKeyF9);
  test::PressKey(f.Tx(1), 'A', kShiftMask);
  EXPECT_EQ(f.Tx(1).Text(), "A");
  // One entry per press: F9 is logged although it was swallowed, and the shifted A arrives as 65,
  // with no separate entry for Shift.
  EXPECT_EQ(f.keyLog, (std::vector<int>{kKeyEscape, kKeyReturn, kKeyF9, 65}));
  // Enter on a focused button clicks that button.
  f.conferma.SetFocus();
  // With no control named, the key goes to the one that has the focus, here conferma.
  test::PressKey(kKeyReturn);
  EXPECT_EQ(defaultClicks, 1);
  // The handler unloading on Esc closes the form.
  f.escapeUnloads = true;
  test::PressKey(f.Tx(5), kKeyEscape);
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_FALSE(f.window()->isVisible());
}

TEST_F(PlatformFormsTest, ModalShowReturnsAfterTheFormUnloads) {
  int depthInside = -1;
  // The handler must be queued before Show, because a modal Show does not return until the form
  // unloads. It runs while the form is up and plays the user's part.
  test::OnNextModal([&](Form& shown) {
    auto& f = static_cast<TestForm&>(shown);
    depthInside = test::ModalDepth();
    EXPECT_EQ(f.loads, 1);
    EXPECT_GE(f.activations, 1);
    EXPECT_EQ(test::ActiveModalForm(), &shown);
    EXPECT_TRUE(f.window()->isModal());
    test::TypeInto(f.Tx(1), "12");
    // The click unloads the form, which ends the modal loop and lets Show return.
    test::ClickButton(f.esci);
  });
  TestForm& f = FormInstance<TestForm>();
  f.Show(ShowMode::Modal);
  EXPECT_EQ(depthInside, 1);
  EXPECT_EQ(test::ModalDepth(), 0);
  EXPECT_FALSE(IsFormLoaded<TestForm>());
  // Unloading and destroying are separate steps: the form already counts as not loaded, but the
  // object lives until events are processed, so the reference f is valid up to that point.
  EXPECT_EQ(TestForm::destroyed, 0) << "destroyed before the show returned";
  test::ProcessEvents();
  EXPECT_EQ(TestForm::destroyed, 1);
}

TEST_F(PlatformFormsTest, UnloadInsideItsOwnHandlerDefersDestruction) {
  TestForm& f = FormInstance<TestForm>();
  f.Show();
  f.Tx(1).SetText("dato");
  test::ClickButton(f.esci);
  // The handler read the box after calling Unload and still found its text, since destruction
  // waits until the handler has returned.
  EXPECT_EQ(f.afterUnloadInHandler, "dato");
  EXPECT_FALSE(IsFormLoaded<TestForm>());
  test::ProcessEvents();
  EXPECT_EQ(TestForm::destroyed, 1);
  // The next use loads a fresh instance.
  TestForm& again = FormInstance<TestForm>();
  // SetUp zeroed the counter, so 2 means that the unloaded instance was not reused. While the new
  // one stays loaded, FormInstance keeps returning that same object.
  EXPECT_EQ(TestForm::constructed, 2);
  EXPECT_EQ(again.Tx(1).Text(), "");
  EXPECT_EQ(&FormInstance<TestForm>(), &again);
  UnloadForm<TestForm>();
  EXPECT_FALSE(IsFormLoaded<TestForm>());
}

TEST_F(PlatformFormsTest, ScriptedYesNoAnswersReachTheHandler) {
  ScopedScriptedMessageBoxes boxes;
  boxes->answers = {kAnswerYes, kAnswerNo};
  TestForm f;
  f.Show();
  test::ClickButton(f.conferma);
  test::ClickButton(f.conferma);
  test::ClickButton(f.conferma);  // empty queue: a Yes/No box answers No
  // The first two answers come from the queue in order; the third click finds it empty and gets
  // No.
  EXPECT_EQ(f.answers, (std::vector<int>{kAnswerYes, kAnswerNo, kAnswerNo}));
  ASSERT_EQ(boxes->log.size(), 3u);
  EXPECT_EQ(boxes->log[0].prompt, "Confermi le modifiche?");
  EXPECT_EQ(boxes->log[0].style, kYesNo + kIconQuestion);
  EXPECT_EQ(boxes->log[0].title, "Modifica dei dati");
}

// A box belongs to the window whose event asks it, whichever window is active: the log names
// that window's caption. A box asked with no handler running belongs to the active window;
// one asked while a window loads, to the window that opens it.
TEST_F(PlatformFormsTest, ABoxNamesTheWindowThatAsks) {
  ScopedScriptedMessageBoxes boxes;
  TestForm first;
  TestForm second;
  second.SetCaption("Seconda finestra");
  first.Show();
  second.Show();
  first.Activate();
  // The first window is active here, yet the button belongs to the second, so the asker must be
  // the second.
  test::ClickButton(second.conferma);
  test::ClickButton(first.conferma);
  second.Activate();
  test::ClickButton(second.conferma);
  struct Loading : Form {
    Loading() { SetCaption("In apertura"); }
    void OnLoad() override { MsgBox("Caricamento"); }
  };
  // Held outside the click handler, so the window it opens is still there afterwards for the check
  // with no handler running.
  std::unique_ptr<Loading> loading;
  first.conferma.Click = [&] {
    loading = std::make_unique<Loading>();
    loading->Show();
    MsgBox("Aperta");
  };
  test::ClickButton(first.conferma);
  std::vector<std::string> askers;
  for (const auto& e : boxes->log) askers.push_back(e.asker);
  // The first three entries are the plain clicks. The last two come from one click in the first
  // window: the box asked in OnLoad and the one asked after Show both carry its caption, although
  // another window has opened meanwhile.
  EXPECT_EQ(askers, (std::vector<std::string>{"Seconda finestra", "Prova finestra", "Seconda finestra",
                                              "Prova finestra", "Prova finestra"}));
  loading->Activate();
  test::ProcessEvents();
  // Called straight from the test with no event running, so the active window is the asker.
  MsgBox("Nessun evento");
  EXPECT_EQ(boxes->log.back().asker, "In apertura");
  loading.reset();
}

TEST_F(PlatformFormsTest, CloseBoxUnloadsUnlessTheHookRefuses) {
  TestForm f;
  f.Show();
  // Tries the refusal first: the form must stay loaded, and the hook must have been told that the
  // close box was the cause. The second click, with the refusal lifted, goes through.
  f.refuseUnload = true;
  test::ClickCloseBox(f);
  EXPECT_TRUE(f.IsLoaded());
  EXPECT_EQ(f.lastUnloadMode, static_cast<int>(UnloadMode::CloseBox));
  f.refuseUnload = false;
  test::ClickCloseBox(f);
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_FALSE(f.window()->isVisible());
}

TEST_F(PlatformFormsTest, ControlArraysHaveSparseIndices) {
  TestForm f;
  EXPECT_EQ(f.Tx.Indices(), (std::vector<int>{1, 2, 5}));
  // Count is the number of loaded elements, not the span of the indices: from LBound 1 to UBound 5
  // there are five numbers but three boxes.
  EXPECT_EQ(f.Tx.Count(), 3);
  EXPECT_EQ(f.Tx.LBound(), 1);
  EXPECT_EQ(f.Tx.UBound(), 5);
  EXPECT_FALSE(f.Tx.Exists(3));
  EXPECT_THROW(f.Tx(3), std::out_of_range);
  EXPECT_EQ(&f.Tx.Load(2), &f.Tx(2));  // loading an existing element returns it
  EXPECT_EQ(f.Tx(5).Index(), 5);
  // An element added at run time uses the handlers already set on the array, so its first SetText
  // reports index 40.
  TextBox& extra = f.Tx.Load(40);
  extra.SetText("x");
  EXPECT_EQ(f.changeLog, std::vector<int>{40});
  f.Tx.Unload(40);
  EXPECT_FALSE(f.Tx.Exists(40));
  EXPECT_TRUE(f.IsLoaded()) << "removing one element must not tear the form down";
  f.Show();
  test::TypeInto(f.Tx(5), "z");
  // The remaining elements must still report their own indices after one has been removed.
  EXPECT_EQ(f.changeLog.back(), 5);
}

TEST_F(PlatformFormsTest, HandlerErrorsStopAtTheEventBoundary) {
  TestForm f;
  f.Show();
  // Tx(99) throws std::out_of_range. The exception must be stopped before it passes into Qt's
  // event code; reaching the check below shows that the click returned normally.
  f.conferma.Click = [&] { (void)f.Tx(99); };  // throws inside the handler
  test::ClickButton(f.conferma);
  EXPECT_TRUE(f.IsLoaded());
}

TEST_F(PlatformFormsTest, MenuItemsAndCombosFireClick) {
  TestForm f;
  f.Show();
  int nuovo = 0;
  f.mnuNuovo.Click = [&] { ++nuovo; };
  f.mnuEsci.Click = [&] { f.Unload(); };
  f.mnuNuovo.PerformClick();
  EXPECT_EQ(nuovo, 1);
  f.mnuNuovo.SetEnabled(false);
  // A disabled item ignores PerformClick, so the count stays at 1.
  f.mnuNuovo.PerformClick();
  EXPECT_EQ(nuovo, 1);
  EXPECT_EQ(f.mnuNuovo.Caption(), "&Nuovo");

  // A combo starts with no choice; choosing fires Click; Enter in it does nothing of its own.
  EXPECT_EQ(f.Combo1.ListIndex(), -1);
  EXPECT_EQ(f.Combo1.Text(), "");
  EXPECT_EQ(f.Combo1.ListCount(), 3);
  test::ChooseItem(f.Combo1, 1);
  EXPECT_EQ(f.comboClicks, 1);
  EXPECT_EQ(f.Tx(2).Text(), "2");
  EXPECT_EQ(f.Combo1.Text(), "2=Lavoro autonomo");
  // This text matches no item exactly, so the choice is dropped. No Click comes from it: the count
  // reaches 2 only through SetListIndex below, which fires Click even from code.
  f.Combo1.SetText("autonomo");
  EXPECT_EQ(f.Combo1.ListIndex(), -1);
  f.Combo1.SetListIndex(2);
  EXPECT_EQ(f.comboClicks, 2);
  EXPECT_EQ(f.Tx(2).Text(), "3");
  test::PressKey(f.Combo1, kKeyReturn);
  EXPECT_EQ(f.comboClicks, 2);

  f.mnuEsci.PerformClick();
  EXPECT_FALSE(f.IsLoaded());
}

// A list-style form: list box, drop-down list, check boxes and option buttons.
class ListForm : public Form {
 public:
  // Every handler writes to the one clicks log, so a test can check the order of events across
  // different controls as well as their number.
  ListForm() {
    SetClientSize(6000, 4000);
    List1.Move(120, 120, 3000, 2000);
    List1.SetFont({"Courier", 12});
    List1.Click = [this] { clicks.push_back("list " + std::to_string(List1.ListIndex())); };
    List1.DblClick = [this] { clicks.push_back("dbl " + List1.Text()); };
    lista.Move(3240, 120, 2400, 360);
    lista.Click = [this] { clicks.push_back("combo " + std::to_string(lista.ListIndex())); };
    for (int i = 0; i < 3; ++i) {
      // Load returns the new element, so it can be placed in the same statement. The check boxes
      // lie at 600, 960 and 1320 twips, the options at 1800, 2160 and 2520.
      Check.Load(i).Move(3240, 600 + 360 * i, 2400, 300);
      Check(i).SetCaption("Quadro " + std::to_string(i));
      Opzione.Load(i).Move(3240, 1800 + 360 * i, 2400, 300);
    }
    Check.Click = [this](int i) { clicks.push_back("check " + std::to_string(i)); };
    Opzione.Click = [this](int i) { clicks.push_back("option " + std::to_string(i)); };
  }
  ListBox List1{this};
  ComboBox lista{this, ComboStyle::DropDownList};
  ControlArray<CheckBox> Check{this};
  ControlArray<OptionButton> Opzione{this};
  std::vector<std::string> clicks;
};

TEST_F(PlatformFormsTest, ListsChecksAndOptionsKeepTheOriginalEvents) {
  ListForm f;
  f.Show();
  for (const char* line : {"  1 ROSSI", "  7 BIANCHI", " 12 VERDI"}) {
    f.List1.AddItem(line);
    f.lista.AddItem(line);
  }
  EXPECT_EQ(f.List1.ListIndex(), -1);
  EXPECT_EQ(f.lista.ListIndex(), -1);
  EXPECT_EQ(f.lista.Text(), "");
  EXPECT_TRUE(f.clicks.empty()) << "adding items fired Click";

  test::ChooseItem(f.List1, 1);
  // A double click chooses the item first, so the log gets "list 2" before "dbl", and the DblClick
  // handler already reads the new item's text.
  test::DoubleClickItem(f.List1, 2);
  f.List1.SetListIndex(0);
  test::ChooseItem(f.lista, 2);
  f.lista.SetListIndex(0);
  // Changing the value from code fires Click just as the user's click on the next line does.
  f.Check(1).SetValue(1);
  test::ClickControl(f.Check(2));
  test::ClickControl(f.Opzione(0));
  // Choosing option 2 clears option 0, but only the newly chosen button logs a Click.
  test::ClickControl(f.Opzione(2));
  EXPECT_EQ(f.clicks, (std::vector<std::string>{"list 1", "list 2", "dbl  12 VERDI", "list 0", "combo 2", "combo 0",
                                                "check 1", "check 2", "option 0", "option 2"}));
  EXPECT_EQ(f.List1.Text(), "  1 ROSSI");
  EXPECT_EQ(f.List1.List(1), "  7 BIANCHI");
  // An index past the last item gives an empty text and does not throw.
  EXPECT_EQ(f.List1.List(9), "");
  EXPECT_EQ(f.Check(2).Value(), 1);
  EXPECT_EQ(f.Check(0).Value(), 0);
  EXPECT_FALSE(f.Opzione(0).Value()) << "option buttons of one container exclude each other";
  EXPECT_TRUE(f.Opzione(2).Value());

  // A drop-down list shows a text that is none of its items, with no item chosen.
  f.lista.SetText("Nessuna ditta");
  EXPECT_EQ(f.lista.Text(), "Nessuna ditta");
  EXPECT_EQ(f.lista.ListIndex(), -1);
  // The text equals an item, leading space included, so that item becomes the chosen one: index 2.
  f.lista.SetText(" 12 VERDI");
  EXPECT_EQ(f.lista.ListIndex(), 2);
  // An empty text shows nothing, after an item or after a text that is none of them.
  for (const char* before : {" 12 VERDI", "Nessuna ditta"}) {
    SCOPED_TRACE(before);
    f.lista.SetText(before);
    f.lista.SetText("");
    EXPECT_EQ(f.lista.Text(), "");
    EXPECT_EQ(f.lista.ListIndex(), -1);
  }

  // Emptied first, so that the check below sees only events caused by clearing the lists.
  f.clicks.clear();
  f.List1.Clear();
  f.lista.Clear();
  EXPECT_EQ(f.List1.ListCount(), 0);
  EXPECT_EQ(f.lista.ListCount(), 0);
  EXPECT_EQ(f.List1.ListIndex(), -1);
  EXPECT_TRUE(f.clicks.empty()) << "clearing fired Click";
}

// Two pages that replace each other: each page's button unloads its page and shows the other.
class PaginaUno;
// Declared ahead because the pages refer to each other. The constructors are defined after both
// classes, since FormInstance needs the complete type of the page it creates.
class PaginaDue;
// Counts both classes together, so a page that was reused would leave the total too low.
int pagesMade = 0;

class PaginaUno : public Form {
 public:
  PaginaUno();
  CommandButton avanti{this};
};
class PaginaDue : public Form {
 public:
  PaginaDue();
  CommandButton indietro{this};
};
PaginaUno::PaginaUno() {
  ++pagesMade;
  SetCaption("Pagina 1");
  avanti.Move(120, 120, 495, 495);
  avanti.Click = [this] {
    // Unload comes before the other page's Show. That order lets the new page replace this one at
    // the same modal depth; a form that is still loaded when it shows another nests instead.
    Unload();
    FormInstance<PaginaDue>().Show(ShowMode::Modal);
  };
}
PaginaDue::PaginaDue() {
  ++pagesMade;
  SetCaption("Pagina 2");
  indietro.Move(120, 120, 495, 495);
  indietro.Click = [this] {
    Unload();
    FormInstance<PaginaUno>().Show(ShowMode::Modal);
  };
}

// Each queued handler serves one modal show, in order, and its click brings up the next page. A
// single Show call below thus runs through all the turns.
TEST_F(PlatformFormsTest, PageChainsDoNotNestModalShows) {
  constexpr int kTurns = 1000;
  pagesMade = 0;
  std::vector<int> depths;
  std::vector<std::uintptr_t> stack;
  for (int turn = 0; turn < kTurns; ++turn) {
    // The turn is captured by value, because the handlers run after the loop has ended. The
    // vectors can be captured by reference, as they outlive the Show call.
    test::OnNextModal([&, turn](Form& page) {
      // The address of this local marks how deep the stack is. If each page ran inside the
      // previous page's handler, the address would shift from turn to turn.
      int here = 0;
      depths.push_back(test::ModalDepth());
      stack.push_back(reinterpret_cast<std::uintptr_t>(&here));
      EXPECT_EQ(page.Caption(), turn % 2 == 0 ? "Pagina 1" : "Pagina 2");
      if (auto* uno = dynamic_cast<PaginaUno*>(&page)) test::ClickButton(uno->avanti);
      if (auto* due = dynamic_cast<PaginaDue*>(&page)) test::ClickButton(due->indietro);
    });
  }
  // Without this closing handler the last page would have nothing to unload it, and the Show below
  // would not return.
  test::OnNextModal([](Form& page) { page.Unload(); });  // the last page ends the chain
  FormInstance<PaginaUno>().Show(ShowMode::Modal);

  ASSERT_EQ(depths.size(), static_cast<size_t>(kTurns));
  EXPECT_EQ(*std::max_element(depths.begin(), depths.end()), 1);
  // Equal lowest and highest addresses mean that every handler ran at the same stack depth, so the
  // length of a chain does not use up stack.
  EXPECT_EQ(*std::min_element(stack.begin(), stack.end()), *std::max_element(stack.begin(), stack.end()))
      << "the stack grew while paging";
  // The 1000 turns each see one page, and the closing handler sees one more: 1001.
  EXPECT_EQ(pagesMade, kTurns + 1);  // every turn shows a fresh page
  EXPECT_EQ(test::ModalDepth(), 0);
  test::ProcessEvents();
  EXPECT_TRUE(LoadedForms().empty());
}

// The opposite case to the page chain: here the outer form is unloaded only after the inner show
// has returned.
TEST_F(PlatformFormsTest, AModalShowFromALoadedFormNests) {
  // A form that stays loaded while it shows another waits for that one.
  TestForm& outer = FormInstance<TestForm>();
  std::vector<int> depths;
  // Handlers are used in the order they are queued: this one gets the outer form, and the next one
  // gets the page shown from inside it.
  test::OnNextModal([&](Form&) {
    depths.push_back(test::ModalDepth());
    FormInstance<PaginaDue>().Show(ShowMode::Modal);
    depths.push_back(test::ModalDepth());
    outer.Unload();
  });
  test::OnNextModal([&](Form& inner) {
    depths.push_back(test::ModalDepth());
    inner.Unload();
  });
  outer.Show(ShowMode::Modal);
  // Depth 1 in the outer form, 2 while the inner page is up, and 1 again once it has unloaded.
  EXPECT_EQ(depths, (std::vector<int>{1, 2, 1}));
}

TEST_F(PlatformFormsTest, ScreenshotOfTheTestForm) {
  TestForm f;
  f.Tx(1).SetText("ABC12");
  f.Tx(2).SetText("Città");
  f.Show();
  test::ProcessEvents();
  const test_support::TempFolder dir("movara-screenshot");
  const std::string path = (dir / "testform.png").string();
  ASSERT_TRUE(test::SaveScreenshot(f, path));
  // A size above 1000 bytes shows that the file holds a picture and is not empty or just a header.
  EXPECT_GT(QFileInfo(QString::fromStdString(path)).size(), 1000);
  // The checked picture goes with its temporary folder. Setting the variable to a folder saves a
  // second copy there for viewing.
  if (const char* keep = std::getenv("MOVARA_SCREENSHOTS")) test::SaveScreenshot(f, std::string(keep) + "/testform.png");
}

}  // namespace
