// Message boxes on Qt widgets, with the original's buttons, icons, default button and answers.
#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>

#include <utility>
#include <vector>

#include "platform/msgbox/msgbox.h"

namespace platform {
namespace {

struct ButtonSpec {
  const char* caption;  // UTF-8
  QMessageBox::ButtonRole role;
  int answer;
};

// The buttons of each button set, left to right, and the answer of Esc / the close box.
std::pair<std::vector<ButtonSpec>, int> ButtonsFor(int style) {
  using R = QMessageBox::ButtonRole;
  switch (style & 7) {
    case kOkCancel:
      return {{{"OK", R::AcceptRole, kAnswerOk}, {"Annulla", R::RejectRole, kAnswerCancel}}, kAnswerCancel};
    case kAbortRetryIgnore:
      return {{{"Interrompi", R::RejectRole, kAnswerAbort},
               {"Riprova", R::AcceptRole, kAnswerRetry},
               {"Ignora", R::AcceptRole, kAnswerIgnore}},
              kAnswerAbort};
    case kYesNoCancel:
      return {{{"S\xC3\xAC", R::YesRole, kAnswerYes},
               {"No", R::NoRole, kAnswerNo},
               {"Annulla", R::RejectRole, kAnswerCancel}},
              kAnswerCancel};
    case kYesNo:
      return {{{"S\xC3\xAC", R::YesRole, kAnswerYes}, {"No", R::NoRole, kAnswerNo}}, kAnswerNo};
    case kRetryCancel:
      return {{{"Riprova", R::AcceptRole, kAnswerRetry}, {"Annulla", R::RejectRole, kAnswerCancel}}, kAnswerCancel};
    default:
      return {{{"OK", R::AcceptRole, kAnswerOk}}, kAnswerOk};
  }
}

QMessageBox::Icon IconFor(int style) {
  switch (style & 0x70) {
    case kIconCritical: return QMessageBox::Critical;
    case kIconQuestion: return QMessageBox::Question;
    case kIconExclamation: return QMessageBox::Warning;
    case kIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// Breaks the lines of `text` at blanks only, so that each line fits in `width` pixels where
// its words allow. The box's own wrapping of a long line may break anywhere, also inside a
// path; lines made here fit, and a path stays whole on its line.
QString WrapAtBlanks(const QString& text, const QFontMetrics& fm, int width) {
  QStringList out;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QString line;
    bool first = true;
    for (const QString& word : paragraph.split(QLatin1Char(' '))) {
      if (first) {
        line = word;
        first = false;
      } else if (!word.isEmpty() && fm.horizontalAdvance(line + QLatin1Char(' ') + word) > width) {
        out << line;
        line = word;
      } else {
        line += QLatin1Char(' ') + word;
      }
    }
    out << line;
  }
  return out.join(QLatin1Char('\n'));
}

class QtMessageBoxes : public MessageBoxService {
 public:
  int Show(const std::string& prompt, int style, const std::string& title) override {
    // Over the window that asks, so that with two windows open it is plain which one it is.
    QWidget* parent = static_cast<QWidget*>(CurrentAskingWindow().handle);
    QMessageBox box(parent != nullptr ? parent : QApplication::activeWindow());
    box.setWindowTitle(QString::fromStdString(title));
    box.setTextFormat(Qt::PlainText);
    {
      // The box widens up to half the screen (at most 500 pixels) before it wraps its text
      // itself; lines that fit with the icon and the margins are left as they are.
      const QLabel* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      const QScreen* screen = QApplication::primaryScreen();
      const int width = std::min(screen != nullptr ? screen->availableGeometry().width() / 2 : 500, 500) - 120;
      box.setText(WrapAtBlanks(QString::fromStdString(prompt), QFontMetrics(label != nullptr ? label->font() : box.font()),
                               std::max(width, 200)));
    }
    box.setIcon(IconFor(style));

    auto [specs, escapeAnswer] = ButtonsFor(style);
    std::vector<std::pair<QAbstractButton*, int>> answers;
    QPushButton* escapeButton = nullptr;
    for (const ButtonSpec& spec : specs) {
      QPushButton* b = box.addButton(QString::fromUtf8(spec.caption), spec.role);
      answers.emplace_back(b, spec.answer);
      if (spec.answer == escapeAnswer) escapeButton = b;
    }
    // The default button: bits 256 and 512 choose the second and the third.
    const std::size_t defaultIndex = static_cast<std::size_t>((style >> 8) & 3);
    box.setDefaultButton(static_cast<QPushButton*>(answers[defaultIndex < answers.size() ? defaultIndex : 0].first));
    box.setEscapeButton(escapeButton);

    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& [button, answer] : answers) {
      if (button == clicked) return answer;
    }
    return escapeAnswer;
  }
};

}  // namespace

std::unique_ptr<MessageBoxService> MakeQtMessageBoxes() { return std::make_unique<QtMessageBoxes>(); }

}  // namespace platform
