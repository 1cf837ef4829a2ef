#pragma once
// Layout check shared by the window tests: labels whose text runs under a control.
#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/forms/forms.h"

namespace test_support {

// The captions of the labels of `form` whose text runs under a box, combo or button of the
// same container, or out of the label itself (a word wider than a wrapping label, lines below
// its bottom edge, a one-line text wider than the label): the part outside is not shown. A
// text may reach into the control's top edge only with its descenders.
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
    const QRect inside = label->contentsRect();
    if (text.width() > inside.width() || text.height() - fm.descent() > inside.height()) {
      out.push_back(label->text().toStdString());
      continue;
    }
    text.translate(label->pos());
    text.setBottom(text.bottom() - fm.descent());
    for (QWidget* w : label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w);
      if (control && w->isVisibleTo(top) && text.intersects(w->geometry())) out.push_back(label->text().toStdString());
    }
  }
  return out;
}

// The labels of `form` read out of order: a label beside the first line of a wrapping label
// whose text goes on below that line, with no box, combo or button between them, so that it
// is read before the rest of that text (a year beside the first line of the heading it ends,
// say). Each as "<beside> before the end of <label>".
inline std::vector<std::string> LabelsReadOutOfOrder(platform::Form& form) {
  QWidget* top = form.ContainerWidget();
  std::vector<std::string> out;
  for (QLabel* label : top->findChildren<QLabel*>()) {
    if (!label->isVisibleTo(top) || !label->wordWrap() || label->text().isEmpty()) continue;
    const QFontMetrics fm(label->font());
    const QRect text = fm.boundingRect(QRect(0, 0, label->width(), 10000), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                       label->text());
    if (text.height() < fm.height() + fm.lineSpacing()) continue;  // one line
    const int textRight = label->x() + text.width();
    const QRect firstLine(label->x(), label->y(), text.width(), fm.lineSpacing());
    const QList<QWidget*> siblings = label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    auto controlBetween = [&](int left, int right) {
      return std::any_of(siblings.begin(), siblings.end(), [&](QWidget* w) {
        const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w);
        const QRect g = w->geometry();
        return control && w->isVisibleTo(top) && g.left() >= left && g.left() < right &&
               g.top() < label->y() + text.height() && g.bottom() >= label->y();
      });
    };
    for (QLabel* other : label->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
      if (other == label || !other->isVisibleTo(top) || other->text().isEmpty()) continue;
      const QRect r = other->geometry();
      const bool beside = r.left() >= textRight && r.top() < firstLine.bottom() && r.bottom() >= firstLine.top();
      if (beside && !controlBetween(textRight, r.left())) {
        out.push_back(other->text().toStdString() + " before the end of " + label->text().toStdString());
      }
    }
  }
  return out;
}

// The boxes, combos and buttons of `form` that another widget lies over at their centre, so
// that a click there never reaches them (a label laid over a button, say), each as its kind,
// tooltip or text.
inline std::vector<std::string> ControlsCovered(platform::Form& form) {
  QWidget* top = form.ContainerWidget();
  std::vector<std::string> covered;
  for (QWidget* w : top->findChildren<QWidget*>()) {
    const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w);
    if (!control || !w->isVisibleTo(top) || qobject_cast<QComboBox*>(w->parentWidget())) continue;
    QWidget* hit = top->childAt(w->mapTo(top, w->rect().center()));
    if (hit == w || (hit != nullptr && w->isAncestorOf(hit))) continue;
    QString name = w->toolTip();
    if (auto* b = qobject_cast<QAbstractButton*>(w); name.isEmpty() && b) name = b->text();
    if (auto* e = qobject_cast<QLineEdit*>(w); name.isEmpty() && e) name = e->text();
    covered.push_back(std::string(w->metaObject()->className()) + " '" + name.toStdString() + "' under " +
                      (hit ? std::string(hit->metaObject()->className()) : std::string("nothing")));
  }
  return covered;
}

// The boxes, combos and buttons of `form` that its client area cuts off at the right or
// bottom, each as its kind, tooltip or text, and its place in pixels.
inline std::vector<std::string> ControlsCutOff(platform::Form& form) {
  QWidget* top = form.ContainerWidget();
  std::vector<std::string> cut;
  for (QWidget* w : top->findChildren<QWidget*>()) {
    const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w);
    if (!control || !w->isVisibleTo(top) || qobject_cast<QComboBox*>(w->parentWidget())) continue;
    const QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
    if (r.right() < top->width() && r.bottom() < top->height()) continue;
    QString name = w->toolTip();
    if (auto* b = qobject_cast<QAbstractButton*>(w); name.isEmpty() && b) name = b->text();
    if (auto* e = qobject_cast<QLineEdit*>(w); name.isEmpty() && e) name = e->text();
    cut.push_back(std::string(w->metaObject()->className()) + " '" + name.toStdString() + "' at " +
                  std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
                  std::to_string(r.height()) + " in " + std::to_string(top->width()) + "x" +
                  std::to_string(top->height()));
  }
  return cut;
}

// The widgets of `form` that reach into its status bar `bar` (a button frame drawn past the
// bottom of the window, say), each as its kind and its place in pixels. The form must be
// shown: the status bar takes its place at the bottom then.
inline std::vector<std::string> WidgetsOverStatusBar(platform::Form& form, const platform::StatusBar& bar) {
  QWidget* top = form.ContainerWidget();
  QWidget* line = bar.widget();
  const QRect barRect(line->mapTo(top, QPoint(0, 0)), line->size());
  std::vector<std::string> over;
  for (QWidget* w : top->findChildren<QWidget*>()) {
    if (w == line || !w->isVisibleTo(top) || line->isAncestorOf(w) || w->isAncestorOf(line)) continue;
    const QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
    if (r.intersects(barRect)) {
      over.push_back(std::string(w->metaObject()->className()) + " at " + std::to_string(r.x()) + "," +
                     std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" + std::to_string(r.height()) +
                     ", status bar from " + std::to_string(barRect.y()));
    }
  }
  return over;
}

// Every layout check at once: no label under a control or read out of order, no control
// cut off or covered, nothing over the status bar.
inline std::vector<std::string> LayoutFaults(platform::Form& form, const platform::StatusBar* bar = nullptr) {
  std::vector<std::string> faults;
  for (const std::string& l : LabelsUnderControls(form)) faults.push_back("label under a control: " + l);
  for (const std::string& l : LabelsReadOutOfOrder(form)) faults.push_back("read out of order: " + l);
  for (const std::string& c : ControlsCutOff(form)) faults.push_back("cut off: " + c);
  for (const std::string& c : ControlsCovered(form)) faults.push_back("covered: " + c);
  if (bar != nullptr) {
    for (const std::string& w : WidgetsOverStatusBar(form, *bar)) faults.push_back("over the status bar: " + w);
  }
  return faults;
}

}  // namespace test_support
