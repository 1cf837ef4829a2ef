// The words a window's messages and status line use for its boxes: a question or refusal
// names a box with the label the window shows beside it, and a box's status-line help is
// its own window's, never a text another window left there.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "employee/employee_fixture.h"
#include "employee/employee_pages.h"
#include "employee/fiscal_pages.h"
#include "employee/supplementary_pages.h"
#include "employee/windows/anagrafica1.h"
#include "employee/windows/anagrafica2.h"
#include "employee/windows/asfiscale1.h"
#include "employee/windows/asfiscale2.h"
#include "employee/windows/datibonus.h"
#include "employee/windows/datifiscali1.h"
#include "employee/windows/datifiscali2.h"
#include "frontpage/frontpage_store.h"
#include "frontpage/windows/bascu.h"
#include "frontpage/windows/inter.h"
#include "frontpage/windows/quact.h"
#include "platform/codepage/codepage.h"
#include "platform/forms/forms.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/fields.h"
#include "recordfiles/frontpage_record.h"
#include "recordfiles/sharedareas.h"
#include "shell/archives.h"
#include "shell/windows/crearchivio.h"
#include "shell/windows/tabella.h"

namespace {

namespace t = platform::test;
using recordfiles::TrimBoth;

// A box of a window and the name the window's messages give it (code page 1252).
struct NamedBox {
  platform::TextBox* box;
  std::string name;
};

// A window as the user opens it, and the boxes its save, its questions and its refusals name.
struct WindowBoxes {
  const char* window;
  std::function<platform::Form&()> show;
  std::function<std::vector<NamedBox>(platform::Form&)> boxes;
  std::function<platform::StatusBar&(platform::Form&)> status;
  // Every box the window shows, whether it edits it or not.
  std::function<std::vector<platform::TextBox*>(platform::Form&)> shown;
};

template <class Form>
platform::StatusBar& StatusOf(platform::Form& form) {
  return static_cast<Form&>(form).StatusBar1;
}

template <class Form>
std::vector<platform::TextBox*> VisibleBoxes(platform::Form& form) {
  std::vector<platform::TextBox*> out;
  auto& tx = static_cast<Form&>(form).Tx;
  for (const int i : tx.Indices()) {
    if (tx(i).Visible()) out.push_back(&tx(i));
  }
  return out;
}

template <class Form>
platform::Form& ShowForm() {
  return t::ShowModeless<Form>();
}

// A box or list that has a label of its own; a button beside a box (a pick, today's date)
// belongs to the box and may stand between it and its label.
bool IsLabelledControl(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w);
}

// The label that names `box` in its window, read from the widgets as they stand: on the
// box's row, left of it with no other box between them; else the nearest above it, over
// the box's columns. Empty when none.
std::string LabelOf(platform::TextBox& box) {
  QWidget* w = box.widget();
  QWidget* parent = w->parentWidget();
  const QRect b = w->geometry();
  const QList<QWidget*> siblings = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  const auto shown = [parent](QWidget* x) { return x->isVisibleTo(parent->window()); };
  QLabel* best = nullptr;
  for (QWidget* x : siblings) {
    auto* label = qobject_cast<QLabel*>(x);
    if (label == nullptr || !shown(label) || label->text().trimmed().isEmpty()) continue;
    const QRect l = label->geometry();
    if (l.left() >= b.left() || l.top() > b.bottom() || l.bottom() < b.top()) continue;
    const int from = std::min(l.right(), b.left());
    const bool between = std::any_of(siblings.begin(), siblings.end(), [&](QWidget* c) {
      const QRect g = c->geometry();
      return c != w && IsLabelledControl(c) && shown(c) && g.left() >= from && g.right() < b.left() && g.top() <= b.bottom() &&
             g.bottom() >= b.top();
    });
    if (between) continue;
    if (best == nullptr || l.left() > best->geometry().left()) best = label;
  }
  if (best == nullptr) {
    for (QWidget* x : siblings) {
      auto* label = qobject_cast<QLabel*>(x);
      if (label == nullptr || !shown(label) || label->text().trimmed().isEmpty()) continue;
      const QRect l = label->geometry();
      if (l.top() >= b.top() || l.right() < b.left() || l.left() > b.right()) continue;
      if (best == nullptr || l.bottom() > best->geometry().bottom()) best = label;
    }
  }
  if (best == nullptr) return {};
  // A row's number before its caption ("1   Lavoratori Dipendenti") numbers the row.
  QString text = best->text().trimmed();
  text.remove(QRegularExpression("^[0-9]+ +"));
  return text.toStdString();
}

template <class Form>
platform::TextBox& Box(platform::Form& form, int index) {
  return static_cast<Form&>(form).Tx(index);
}

// The front-page boxes a page edits: box i is field i, named as the save names it.
template <class Form>
WindowBoxes FrontPage(const char* window) {
  return {window, ShowForm<Form>, [](platform::Form& form) {
            std::vector<NamedBox> out;
            auto& tx = static_cast<Form&>(form).Tx;
            for (int field = 1; field <= recordfiles::kFrontPageFieldCount; ++field) {
              if (!tx.Exists(field) || !tx(field).Visible() || tx(field).Locked()) continue;
              out.push_back({&tx(field), frontpage::FrontPageFieldName(field)});
            }
            return out;
          },
          StatusOf<Form>, VisibleBoxes<Form>};
}

// An employee page's boxes from its table of {box, field}, named as the save names them:
// by the page's own name for the box when it gives one, else by the field's caption.
template <class Form>
std::string PageBoxName(Form& form, int box) {
  if constexpr (std::is_same_v<Form, employee::datibonus>) {
    return employee::BonusBoxName(box);
  } else if constexpr (requires { form.BoxName(box); }) {
    return form.BoxName(box);
  } else {
    return {};
  }
}
template <class Form, class Table>
WindowBoxes EmployeePage(const char* window, std::function<Table()> table) {
  return {window, ShowForm<Form>, [table](platform::Form& form) {
            std::vector<NamedBox> out;
            Form& page = static_cast<Form&>(form);
            auto& tx = page.Tx;
            for (const auto& b : table()) {
              if (!tx.Exists(b.box) || !tx(b.box).Visible() || tx(b.box).Locked()) continue;
              const std::string own = PageBoxName(page, b.box);
              out.push_back({&tx(b.box), own.empty() ? employee::EmployeeFieldName(b.field) : own});
            }
            return out;
          },
          StatusOf<Form>, VisibleBoxes<Form>};
}

// The archive-table windows: their value boxes from `first` on, named as their refusals
// and questions name them (the type's box as the window's refusal names it, `typeName`).
template <class Form>
WindowBoxes ArchiveTablePage(const char* window, int first, std::string typeName) {
  return {window, ShowForm<Form>, [first, typeName](platform::Form& form) {
            std::vector<NamedBox> out;
            out.push_back({&Box<Form>(form, first), typeName});
            for (int i = 1; i < 4; ++i) out.push_back({&Box<Form>(form, first + i), shell::ArchiveTableBoxName(i)});
            return out;
          },
          StatusOf<Form>, VisibleBoxes<Form>};
}

std::vector<WindowBoxes> Windows() {
  using namespace employee;
  const auto page1 = [] { return std::span<const PageBox>(kPage1Boxes); };
  const auto page2 = [] { return std::span<const PageBox>(kPage2Boxes); };
  const auto fiscal1 = [] { return std::span<const FiscalBox>(kFiscalPage1Boxes); };
  const auto fiscal2 = [] { return std::span<const FiscalBox>(kFiscalPage2Boxes); };
  using Boxes = std::span<const SupplementaryBox>;
  return {
      FrontPage<frontpage::bascu>("bascu"),
      FrontPage<frontpage::inter>("inter"),
      FrontPage<frontpage::quact>("quact"),
      EmployeePage<anagrafica1, std::span<const PageBox>>("anagrafica1", page1),
      EmployeePage<anagrafica2, std::span<const PageBox>>("anagrafica2", page2),
      EmployeePage<datifiscali1, std::span<const FiscalBox>>("datifiscali1", fiscal1),
      EmployeePage<datifiscali2, std::span<const FiscalBox>>("datifiscali2", fiscal2),
      EmployeePage<datibonus, Boxes>("datibonus", [] { return BonusBoxes().first(kBonusEditedBoxes); }),
      ArchiveTablePage<shell::tabella>("tabella", 1, shell::ArchiveTableBoxName(0)),
      ArchiveTablePage<shell::crearchivio>("crearchivio", 2, "Tipologia Certificazione"),
  };
}

// A window that shows its boxes only, and names none.
template <class Form>
WindowBoxes ShowingPage(const char* window) {
  return {window, ShowForm<Form>, [](platform::Form&) { return std::vector<NamedBox>{}; }, StatusOf<Form>,
          VisibleBoxes<Form>};
}

class WindowWordsTest : public employee::fixtures::EmployeeSetTest {
 protected:
  void SetUp() override {
    EmployeeSetTest::SetUp();
    std::string front = "$" + std::string(1199, ' ');
    front.replace(FrontPageFieldPosition(5) - 1, 5, "ROSSI");
    front.replace(FrontPageFieldPosition(16) - 1, 1, "X");
    WriteFile(FrontPageFile(), front + "$13   0   0   ");
    WriteFile(EmployeeFile(), LiveRecord(51));
    recordfiles::Context().shownRecord = 1;
  }
  void TearDown() override {
    for (platform::Form* form : platform::LoadedForms()) form->Unload();
    t::ProcessEvents();
    t::ClearModalHandlers();
    recordfiles::CloseAllChannels();
    EmployeeSetTest::TearDown();
  }
  static int FrontPageFieldPosition(int field) { return recordfiles::FrontPageFieldPosition(field); }
};

// A label's words as the user reads them: runs of blanks count as one.
std::string Words(const std::string& label) { return QString::fromStdString(label).simplified().toStdString(); }

// Every text the window shows the user: its labels and headings, and the status-line help of
// each box it shows, as the box's focus puts it there (UTF-8, runs of blanks as one).
std::vector<std::string> ShownTexts(const WindowBoxes& w, platform::Form& form, const std::vector<NamedBox>& named) {
  std::vector<std::string> texts;
  QWidget* window = named.front().box->widget()->window();
  for (const QLabel* label : window->findChildren<QLabel*>()) {
    if (label->isVisibleTo(window)) texts.push_back(label->text().simplified().toStdString());
  }
  for (platform::TextBox* box : w.shown(form)) {
    box->SetFocus();
    t::ProcessEvents();
    texts.push_back(Words(w.status(form).SimpleText()));
  }
  return texts;
}

// Every box a save names, on every window that saves or refuses: the name begins with the
// label beside the box in that window, and is that label alone unless another box the
// window names shows the same words; then no two such boxes have the same name, and what
// follows the label, in brackets, is words the window shows (a label, a heading, a help).
TEST_F(WindowWordsTest, EveryBoxIsNamedWithItsWindowsLabel) {
  platform::ScopedScriptedMessageBoxes boxes;
  for (const WindowBoxes& w : Windows()) {
    platform::Form& form = w.show();
    const std::vector<NamedBox> named = w.boxes(form);
    EXPECT_FALSE(named.empty()) << w.window;
    std::vector<std::string> names;
    std::vector<std::string> labels;
    for (const NamedBox& b : named) {
      names.push_back(platform::Cp1252ToUtf8(std::string(TrimBoth(b.name))));
      labels.push_back(LabelOf(*b.box));
    }
    std::vector<std::string> shownTexts;
    for (std::size_t i = 0; i < named.size(); ++i) {
      SCOPED_TRACE(testing::Message() << w.window << " box " << named[i].box->Index() << ": " << names[i]);
      EXPECT_FALSE(labels[i].empty());
      EXPECT_TRUE(names[i].starts_with(labels[i])) << labels[i];
      bool repeated = false;
      for (std::size_t j = 0; j < named.size(); ++j) {
        if (j == i || Words(labels[j]) != Words(labels[i])) continue;
        repeated = true;
        EXPECT_NE(names[i], names[j]) << "box " << named[j].box->Index();
      }
      if (!repeated) {
        EXPECT_EQ(names[i], labels[i]);
        continue;
      }
      // What tells the box apart, in brackets after the label, is words the window shows;
      // one of the boxes may keep the label alone.
      if (names[i] == labels[i]) continue;
      const std::string rest = Words(names[i].substr(labels[i].size()));
      ASSERT_TRUE(rest.size() > 2 && rest.starts_with("(") && rest.ends_with(")")) << rest;
      const std::string words = rest.substr(1, rest.size() - 2);
      if (shownTexts.empty()) shownTexts = ShownTexts(w, form, named);
      EXPECT_TRUE(std::any_of(shownTexts.begin(), shownTexts.end(),
                              [&](const std::string& text) { return text.find(words) != std::string::npos; }))
          << words;
    }
    form.Unload();
    t::ProcessEvents();
  }
}

// The refusals that quote a box: typed into on its window and saved, the refusal quotes
// the label beside the box.
TEST_F(WindowWordsTest, ARefusalQuotesTheBoxByItsLabel) {
  using employee::anagrafica1;
  using shell::crearchivio;
  using shell::tabella;
  struct Refusal {
    const char* window;
    std::function<platform::Form&()> show;
    std::function<platform::TextBox&(platform::Form&)> box;
    const char* typed;
    std::function<void(platform::Form&)> save;
  };
  const auto conferma = [](auto* page) {
    return [](platform::Form& f) { t::ClickButton(static_cast<std::remove_pointer_t<decltype(page)>&>(f).conferma); };
  };
  const auto create = [](platform::Form& f) { t::ClickButton(static_cast<crearchivio&>(f).Command3); };
  const std::vector<Refusal> refusals = {
      {"anagrafica1 birth date", ShowForm<anagrafica1>, [](platform::Form& f) -> platform::TextBox& { return Box<anagrafica1>(f, 5); },
       "31021980", conferma(static_cast<anagrafica1*>(nullptr))},
      {"anagrafica1 fund date", ShowForm<anagrafica1>, [](platform::Form& f) -> platform::TextBox& { return Box<anagrafica1>(f, 13); },
       "99", conferma(static_cast<anagrafica1*>(nullptr))},
      {"tabella type", ShowForm<tabella>, [](platform::Form& f) -> platform::TextBox& { return Box<tabella>(f, 1); }, "9",
       conferma(static_cast<tabella*>(nullptr))},
      {"tabella size", ShowForm<tabella>, [](platform::Form& f) -> platform::TextBox& { return Box<tabella>(f, 2); }, "x",
       conferma(static_cast<tabella*>(nullptr))},
      {"crearchivio type", ShowForm<crearchivio>, [](platform::Form& f) -> platform::TextBox& { return Box<crearchivio>(f, 2); },
       "9", create},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.window);
    platform::ScopedScriptedMessageBoxes boxes;
    platform::Form& form = r.show();
    r.box(form).SetText(r.typed);
    r.save(form);
    ASSERT_FALSE(boxes->log.empty());
    const std::string& prompt = boxes->log.front().prompt;
    const std::size_t open = prompt.find('"');
    const std::size_t close = open == std::string::npos ? open : prompt.find('"', open + 1);
    ASSERT_NE(close, std::string::npos) << prompt;
    EXPECT_EQ(prompt.substr(open + 1, close - open - 1), LabelOf(r.box(form))) << prompt;
    form.Unload();
    t::ProcessEvents();
  }
}

// A box that takes the focus shows its own help on the status line, or none: never the
// help another window chose last (the personal page's help of its Sesso box, here).
TEST_F(WindowWordsTest, ABoxShowsNoOtherWindowsHelp) {
  const std::string foreign = " M = Maschile     F = Femminile";
  platform::ScopedScriptedMessageBoxes boxes;
  std::vector<WindowBoxes> windows = Windows();
  windows.push_back(ShowingPage<employee::asfiscale1>("asfiscale1"));
  windows.push_back(ShowingPage<employee::asfiscale2>("asfiscale2"));
  for (const WindowBoxes& w : windows) {
    platform::Form& form = w.show();
    for (platform::TextBox* box : w.shown(form)) {
      recordfiles::Answers().statusText = foreign;
      w.status(form).SetSimpleText(foreign);
      box->SetFocus();
      t::ProcessEvents();
      const std::string line = platform::Utf8ToCp1252(w.status(form).SimpleText());
      // The Sesso box alone has that help as its own.
      if (std::string_view(w.window) == "anagrafica1" && box->Index() == 4) {
        EXPECT_EQ(line, foreign);
        continue;
      }
      EXPECT_NE(line, foreign) << w.window << " box " << box->Index();
    }
    form.Unload();
    t::ProcessEvents();
  }
}

}  // namespace
