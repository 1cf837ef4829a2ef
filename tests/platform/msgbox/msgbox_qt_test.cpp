// The Qt boxes: buttons, default button, and what Esc and the close box answer.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "platform/forms/forms.h"
#include "platform/msgbox/msgbox.h"

namespace {

using namespace platform;

// Shows a box and, once it is up, lets `act` work on it.
int ShowAndAct(int style, const std::function<void(QMessageBox*)>& act, QString* seenTitle = nullptr,
               QString* seenText = nullptr, const std::string& prompt = "Conferma \xC3\xA8") {
  // The service is used directly here and never installed, so a box shown by this helper leaves
  // the one behind MsgBox alone.
  auto boxes = MakeQtMessageBoxes();
  // Polls each turn of the box's loop until the box is up, then acts on it once.
  QTimer watcher;
  // Show does not return until the box is answered, so `act` has to run from inside the box's own
  // event loop; an interval of 0 fires the timer whenever that loop has no other events waiting.
  watcher.setInterval(0);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      // Stopped before `act`, so that no later turn acts on the same box again. `act` therefore
      // has one chance and must answer the box itself, or Show goes on waiting. Title and text are
      // copied first, while the box is still up.
      watcher.stop();
      if (seenTitle) *seenTitle = box->windowTitle();
      if (seenText) *seenText = box->text();
      act(box);
      return;
    }
  });
  // Started before Show, which blocks; the timer fires only once the loop runs.
  watcher.start();
  return boxes->Show(prompt, style, "Modifica dei dati");
}

// Sends the press straight to the box, whatever has the focus. sendEvent delivers before it
// returns and takes no ownership, so the event can live on the stack.
void Key(QMessageBox* box, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(box, &press);
}

// The caption must match in full, case and any & mnemonic mark included; null when no button has
// it.
QAbstractButton* ButtonNamed(QMessageBox* box, const QString& caption) {
  for (QAbstractButton* b : box->buttons())
    if (b->text() == caption) return b;
  return nullptr;
}

TEST(QtMessageBoxes, EscAndTheCloseBoxAnswerNoOnYesNo) {
  struct Case {
    int style;
    bool close;  // the close box instead of Esc
    int answer;
  };
  // With a Cancel button both ways out mean Cancel, without one Yes/No falls to No, and a lone OK
  // answers OK. The icon bits in the first case must not change the answer.
  for (const Case& c : {Case{kYesNo | kIconQuestion, false, kAnswerNo}, Case{kYesNo, true, kAnswerNo},
                        Case{kOkCancel, false, kAnswerCancel}, Case{kYesNoCancel, true, kAnswerCancel},
                        Case{kRetryCancel, false, kAnswerCancel}, Case{kRetryCancel, true, kAnswerCancel},
                        Case{kOkOnly, false, kAnswerOk}, Case{kOkOnly, true, kAnswerOk}}) {
    const int got = ShowAndAct(c.style, [&](QMessageBox* box) {
      if (c.close)
        box->close();
      else
        Key(box, Qt::Key_Escape);
    });
    EXPECT_EQ(got, c.answer) << c.style << " close " << c.close;
  }
}

// The key goes to the box and not to a button, so the answer shows which button is the default:
// the first when the style names none, the second with kDefaultButton2, which is No or Cancel
// depending on the set.
TEST(QtMessageBoxes, EnterTakesTheDefaultButton) {
  EXPECT_EQ(ShowAndAct(kYesNo, [](QMessageBox* box) { Key(box, Qt::Key_Return); }), kAnswerYes);
  EXPECT_EQ(ShowAndAct(kYesNo | kDefaultButton2, [](QMessageBox* box) { Key(box, Qt::Key_Return); }), kAnswerNo);
  EXPECT_EQ(ShowAndAct(kOkCancel | kDefaultButton2, [](QMessageBox* box) { Key(box, Qt::Key_Return); }),
            kAnswerCancel);
}

TEST(QtMessageBoxes, ClickedButtonsGiveTheirAnswersAndTextIsUtf8) {
  QString title, text;
  EXPECT_EQ(ShowAndAct(
                kYesNo,
                [](QMessageBox* box) {
                  // The caption is "Sì", whose last letter is the two bytes C3 AC in UTF-8.
                  QAbstractButton* yes = ButtonNamed(box, QString::fromUtf8("S\xC3\xAC"));
                  // A failed ASSERT leaves only this lambda, not the test around it.
                  ASSERT_NE(yes, nullptr);
                  yes->click();
                },
                &title, &text),
            kAnswerYes);
  EXPECT_EQ(title, QString::fromUtf8("Modifica dei dati"));
  // The prompt's last two bytes, C3 A8, must arrive as the single letter è; read byte by byte they
  // would show as two characters.
  EXPECT_EQ(text, QString::fromUtf8("Conferma \xC3\xA8"));
  EXPECT_EQ(ShowAndAct(kYesNoCancel,
                       [](QMessageBox* box) {
                         QAbstractButton* no = ButtonNamed(box, "No");
                         ASSERT_NE(no, nullptr);
                         no->click();
                       }),
            kAnswerNo);
  EXPECT_EQ(ShowAndAct(kRetryCancel | kIconExclamation,
                       [](QMessageBox* box) {
                         // Cancel is only looked up, to check its caption; the answer comes from
                         // Retry below.
                         ASSERT_NE(ButtonNamed(box, "Annulla"), nullptr);
                         QAbstractButton* retry = ButtonNamed(box, "Riprova");
                         ASSERT_NE(retry, nullptr);
                         retry->click();
                       }),
            kAnswerRetry);
}

// A long message breaks its lines at blanks only: a path in it stays whole on one line, and
// every line fits in the box's text as it is shown.
TEST(QtMessageBoxes, ALongMessageNeverBreaksInsideAPath) {
  // The prompt holds this path whole just once. Its folder and file name also appear apart earlier
  // on, and those do not count as a match.
  const QString path = QStringLiteral("C:\\tevo\\brask\\2018\\dati\\reptel_TCU123.txt");
  const std::string prompt =
      "E'stato creato un report di questa comunicazione all'indirizzo C:\\tevo\\brask\\2018\\dati "
      "col nome reptel_TCU123.txt e il file C:\\tevo\\brask\\2018\\dati\\reptel_TCU123.txt resta nella cartella";
  QString text;
  // Set at the end of the lambda, so the test also fails when the label was not found and no line
  // was measured.
  bool checked = false;
  ShowAndAct(
      kOkOnly,
      [&](QMessageBox* box) {
        // The object name Qt gives the label that holds a message box's text; its font and width
        // are the ones that decide whether a line fits.
        const QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        const QFontMetrics fm(label->font());
        for (const QString& line : box->text().split(QLatin1Char('\n')))
          EXPECT_LE(fm.horizontalAdvance(line), label->contentsRect().width()) << line.toStdString();
        checked = true;
        Key(box, Qt::Key_Return);
      },
      nullptr, &text, prompt);
  EXPECT_TRUE(checked);
  EXPECT_GT(text.count(QLatin1Char('\n')), 0);
  // The filter keeps the lines that contain the whole path: a path split over two lines would give
  // 0.
  EXPECT_TRUE(text.split(QLatin1Char('\n')).filter(path).size() == 1) << text.toStdString();
  // Joined again at its breaks, the text is the message.
  EXPECT_EQ(text.split(QLatin1Char('\n')).join(QLatin1Char(' ')), QString::fromStdString(prompt));
}

// Two windows side by side: a box that the right one's button asks has that window as its
// parent widget and opens over it, whichever window is active.
TEST(QtMessageBoxes, ABoxOpensOverTheWindowThatAsks) {
  class Asking : public Form {
   public:
    Asking(const std::string& caption, int left) {
      SetCaption(caption);
      SetClientSize(4500, 3000);
      SetPosition(left, 600);
      ask.Move(120, 120, 1200, 400);
      ask.SetCaption("Chiedi");
      // MsgBox is given no parent, so the service has to find the asking window by itself.
      ask.Click = [this] { MsgBox("Dalla finestra " + Caption()); };
    }
    CommandButton ask{this};
  };
  // MsgBox goes through the installed service, so the Qt one takes its place for this test and the
  // previous one is kept to be put back at the end.
  std::unique_ptr<MessageBoxService> previous = SetMessageBoxService(MakeQtMessageBoxes());
  Asking left("Sinistra", 150);
  Asking right("Destra", 7500);
  left.Show();
  right.Show();
  // The other window is activated before each click, so a box that simply took the active window
  // as its parent would fail in both passes.
  for (Asking* asker : {&right, &left}) {
    (asker == &right ? left : right).Activate();
    // Fresh in each pass, so a box that never came up cannot pass on the last one's values. Both
    // are filled while the box is open, as it is answered before the click returns.
    QWidget* parent = nullptr;
    QRect box;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (shown == nullptr || !shown->isVisible()) return;
      watcher.stop();
      parent = shown->parentWidget();
      box = shown->frameGeometry();
      Key(shown, Qt::Key_Return);
    });
    watcher.start();
    test::ClickButton(asker->ask);
    EXPECT_EQ(parent, asker->window()) << asker->Caption();
    // Only the centre has to lie in the window, as the box may be larger than the window in one
    // direction.
    EXPECT_TRUE(asker->window()->frameGeometry().contains(box.center())) << asker->Caption();
  }
  SetMessageBoxService(std::move(previous));
}

}  // namespace
