#pragma once
// Layout check shared by the window tests: labels whose text runs under a control.
#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

#include <string>
#include <vector>

#include "platform/forms/forms.h"

namespace test_support {

// The captions of the labels of `form` whose text runs under a box, combo or button of the
// same container. A text may reach into the control's top edge only with its descenders.
inline std::vector<std::string> LabelsUnderControls(platform::Form& form) {
  QWidget* top = form.ContainerWidget();
  std::vector<std::string> out;
  for (QLabel* label : top->findChildren<QLabel*>()) {
    if (!label->isVisibleTo(top) || label->text().isEmpty()) continue;
    const QFontMetrics fm(label->font());
    QRect text = label->wordWrap()
                     ? fm.boundingRect(QRect(0, 0, label->width(), 10000), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                       label->text())
                     : QRect(0, 0, fm.horizontalAdvance(label->text()), fm.height());
    text.translate(label->pos());
    text.setBottom(text.bottom() - fm.descent());
    for (QWidget* w : label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w);
      if (control && w->isVisibleTo(top) && text.intersects(w->geometry())) out.push_back(label->text().toStdString());
    }
  }
  return out;
}

}  // namespace test_support
