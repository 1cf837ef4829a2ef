// Message boxes on Qt widgets, with the original's buttons, icons, default button and answers.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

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
    case 2:
      return {{{"Interrompi", R::RejectRole, 3}, {"Riprova", R::AcceptRole, 4}, {"Ignora", R::AcceptRole, 5}}, 3};
    case kYesNoCancel:
      return {{{"S\xC3\xAC", R::YesRole, kAnswerYes},
               {"No", R::NoRole, kAnswerNo},
               {"Annulla", R::RejectRole, kAnswerCancel}},
              kAnswerCancel};
    case kYesNo:
      return {{{"S\xC3\xAC", R::YesRole, kAnswerYes}, {"No", R::NoRole, kAnswerNo}}, kAnswerNo};
    case 5:
      return {{{"Riprova", R::AcceptRole, 4}, {"Annulla", R::RejectRole, kAnswerCancel}}, kAnswerCancel};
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

class QtMessageBoxes : public MessageBoxService {
 public:
  int Show(const std::string& prompt, int style, const std::string& title) override {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QString::fromStdString(title));
    box.setText(QString::fromStdString(prompt));
    box.setTextFormat(Qt::PlainText);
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
