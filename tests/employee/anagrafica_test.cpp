// The two personal-data pages driven headlessly: browse, edit, save, delete, keys and the
// foreign-state pick, checked against the employee file byte for byte.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

#include "employee/windows/anagrafica1.h"
#include "employee/windows/anagrafica2.h"
#include "employee/employee_record.h"
#include "employee_window_fixture.h"
#include "platform/codepage/codepage.h"
#include "platform/forms/forms.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/fields.h"
#include "recordfiles/replaced_file.h"
#include "recordfiles/record_save.h"
#include "shell/pick.h"
#include "support/child_process.h"
#include "support/label_overlap.h"
#include "shell/registry.h"

using namespace recordfiles;

namespace employee {
namespace {

namespace t = platform::test;
using platform::kAnswerCancel;
using platform::kAnswerNo;
using platform::kAnswerYes;

using test_support::LabelsUnderControls;

// Records 1 and 2 live, with a known name in record 2; room for 3 employees.
class PageTest : public fixtures::EmployeeWindowTest {
 protected:
  void SetUp() override {
    EmployeeSetTest::SetUp();
    WriteFrontPage("3   50  100 ");
    first_ = LiveRecord(21);
    second_ = LiveRecord(22);
    second_.replace(1, 16, "RSSMRA80A01H501U");
    second_.replace(17, 24, "ROSSI                   ");
    second_.replace(165, 68, std::string(68, ' '));  // fields 17-21 blank
    WriteFile(EmployeeFile(), first_ + second_);
  }
  anagrafica1& ShowPage1() { return Show<anagrafica1>(); }
  std::string Stored() const { return ReadFile(EmployeeFile()); }
  // Field 3 of a record, the employee's name, without the blanks around it.
  static std::string Name(const std::string& record) { return std::string(TrimBoth(record.substr(41, 24))); }
  static std::string Surname(const std::string& record) { return std::string(TrimBoth(record.substr(17, 24))); }
  // The question on leaving typing not saved, naming the record and the employee.
  static std::string LeaveQuestion(long record, const std::string& surname, const std::string& name) {
    return "Il record " + std::to_string(record) + " - " + surname + " " + name +
           " \xC3\xA8 stato modificato: memorizzare le modifiche?";
  }

  platform::ScopedScriptedMessageBoxes boxes_;
  std::string first_, second_;
};

TEST_F(PageTest, Page1BrowsesTheRecordsOfTheSet) {
  Context().dataDrive = "Q:";  // the page reads the drive file itself
  anagrafica1& page = ShowPage1();
  EXPECT_EQ(Context().workPath, "C:\\tevo\\brask\\2018\\dati");
  EXPECT_FALSE(IsChannelOpen(10));
  EXPECT_FALSE(IsChannelOpen(2));
  EXPECT_TRUE(IsChannelOpen(1));
  EXPECT_EQ(page.Caption(), "CU - Anagrafica dipendente - Pagina 1 Ditta ROSSI MARIO");
  EXPECT_EQ(page.record.Text(), " 1");
  EXPECT_EQ(page.ureco.Text(), "3");
  EXPECT_EQ(Text(page.Tx(1)), first_.substr(1, 16));
  EXPECT_EQ(Text(page.Tx(8)), first_.substr(512, 3));   // field 51
  EXPECT_EQ(Text(page.Tx(9)), first_.substr(509, 3));   // field 50
  EXPECT_EQ(Text(page.Tx(10)), first_.substr(105, 24));  // field 11 shown again
  EXPECT_EQ(Text(page.Tx(22)), first_.substr(161, 4));  // field 16

  struct Step {
    platform::CommandButton anagrafica1::*button;
    long record;
  };
  const Step steps[] = {{&anagrafica1::recop, 1}, {&anagrafica1::recos, 2}, {&anagrafica1::recos, 3},
                        {&anagrafica1::recos, 3}, {&anagrafica1::recop, 2}};
  for (const Step& s : steps) {
    t::ClickButton(page.*s.button);
    EXPECT_EQ(Context().shownRecord, s.record);
    EXPECT_EQ(page.record.Text(), " " + std::to_string(s.record));
  }
  EXPECT_EQ(Text(page.Tx(2)), "ROSSI                   ");
  EXPECT_EQ(page.StatusBar1.SimpleText(),
            " Seleziona l'azione tramite i pulsanti, oppure F9 (modifica)  Esc (Abbandona)");
  EXPECT_EQ(Stored(), first_ + second_);
  EXPECT_TRUE(boxes_->log.empty());
}

TEST_F(PageTest, Page1WithoutCapacityStaysOnRecord1) {
  WriteFrontPage("    ");
  anagrafica1& page = ShowPage1();
  t::ClickButton(page.recos);
  EXPECT_EQ(Context().shownRecord, 1);
  EXPECT_EQ(page.ureco.Text(), "0");
  EXPECT_TRUE(boxes_->log.empty());
  // A set without room for employees takes none: the save says so and keeps the typing.
  t::TypeInto(page.Tx(2), "VERDI");
  t::PressKey(page.Tx(2), platform::kKeyF9);
  ASSERT_EQ(boxes_->log.size(), 1u);
  EXPECT_EQ(boxes_->log[0].prompt.rfind("L'archivio dipendenti della certificazione 7 ora non prevede dipendenti", 0),
            0u)
      << boxes_->log[0].prompt;
  EXPECT_EQ(Stored(), first_ + second_);
  EXPECT_EQ(Text(page.Tx(2)), "VERDI");
}

// The page opened with room for 3 employees shows free record 3; another instance lowers the
// size to 2. The save is refused with the size as it is now; then the page's capacity box
// shows 2 and the next-record step stops at record 2, while the typing stays in the boxes.
TEST_F(PageTest, Page1TakesTheCapacityAgainAfterASavePastIt) {
  anagrafica1& page = ShowPage1();
  t::ClickButton(page.recos);
  t::ClickButton(page.recos);
  ASSERT_EQ(page.record.Text(), " 3");
  ASSERT_EQ(page.ureco.Text(), "3");
  ASSERT_EQ(WriteFrontPageElsewhere("2   50  100 "), 0);
  t::TypeInto(page.Tx(2), "NUOVO");
  t::PressKey(page.Tx(2), platform::kKeyF9);
  EXPECT_EQ(boxes_->Prompts(), std::vector<std::string>{BeyondCapacityMessage(3, 7, 2)});
  EXPECT_EQ(Stored(), first_ + second_);
  EXPECT_EQ(page.ureco.Text(), "2");
  EXPECT_EQ(page.employeeCapacity(), 2);
  EXPECT_EQ(Text(page.Tx(2)), "NUOVO");
  boxes_->answers = {kAnswerNo};  // leave record 3 without saving
  t::ClickButton(page.recop);
  t::ClickButton(page.recos);
  EXPECT_EQ(page.record.Text(), " 2");
}

TEST_F(PageTest, Page1SaveAfterYesChangesOnlyTheEditedField) {
  anagrafica1& page = ShowPage1();
  t::ClickButton(page.recos);
  t::TypeInto(page.Tx(2), "  bianchi ");
  boxes_->answers = {kAnswerYes};
  t::ClickButton(page.conferma);
  ASSERT_EQ(boxes_->log.size(), 1u);
  // The question names the record and the employee as the boxes hold them.
  EXPECT_EQ(boxes_->log[0].prompt, "Conferma dipendente 2 - bianchi " + Name(second_));
  EXPECT_EQ(boxes_->log[0].title, "Modifica dei dati");
  std::string expected = first_ + second_;
  expected.replace(6000 + 17, 24, "bianchi                 ");
  EXPECT_EQ(Stored(), expected);
  EXPECT_EQ(t::FocusedControl(), &page.recos);
}

TEST_F(PageTest, Page1SaveRefusedLeavesTheFile) {
  // No, and a box closed without an answer (Esc or its close box).
  for (int answer : {kAnswerNo, kAnswerCancel}) {
    anagrafica1& page = ShowPage1();
    t::TypeInto(page.Tx(3), "LUIGI");
    boxes_->answers = {answer};
    t::ClickButton(page.conferma);
    EXPECT_EQ(Stored(), first_ + second_) << answer;
    page.Unload();
    t::ProcessEvents();
  }
}

// Esc on the program's own Yes/No box answers No: neither the save nor the deletion runs.
// The employee file replaced by another program between the page's load and its save: the
// save is refused with a box naming the file, the new file is not touched and the boxes
// keep what was typed. Pages 1 and 2.
TEST_F(PageTest, ASaveIntoAFileReplacedSinceTheLoadIsRefused) {
  const std::string replacement = second_ + first_;
  anagrafica1& page = ShowPage1();
  t::TypeInto(page.Tx(2), "BIANCHI");
  ReplaceByRename(EmployeeFile(), replacement);
  boxes_->answers = {kAnswerYes};
  t::ClickButton(page.conferma);
  EXPECT_EQ(boxes_->Prompts(), (std::vector<std::string>{"Conferma dipendente 1 - BIANCHI " + Name(first_),
                                                          ReplacedFileBox(EmployeeFilePath(), 1)}));
  EXPECT_EQ(Stored(), replacement);
  EXPECT_EQ(Text(page.Tx(2)), "BIANCHI");

  // The refused edit is still there: leaving the page asks about it (No leaves it).
  boxes_->log.clear();
  boxes_->answers = {kAnswerNo};
  bool ran = false;
  t::OnNextModal([&](platform::Form& form) {
    auto& page2 = dynamic_cast<anagrafica2&>(form);
    ran = true;
    t::TypeInto(page2.Tx(17), "PARIGI");
    ReplaceByRename(EmployeeFile(), first_ + second_);
    t::PressKey(page2.Tx(17), platform::kKeyF9);
    EXPECT_EQ(Text(page2.Tx(17)), "PARIGI");
    boxes_->answers = {kAnswerNo};
    t::ClickButton(page2.esci);
  });
  t::ClickButton(page.avanti);
  t::ProcessEvents();
  ASSERT_TRUE(ran);
  const std::vector<std::string> prompts = boxes_->Prompts();
  EXPECT_EQ(std::count(prompts.begin(), prompts.end(), ReplacedFileBox(EmployeeFilePath(), 1)), 1) << prompts.size();
  EXPECT_EQ(Stored(), first_ + second_);
}

TEST_F(PageTest, Page1EscOnTheConfirmationBoxRefuses) {
  auto scripted = platform::SetMessageBoxService(platform::MakeQtMessageBoxes());
  anagrafica1& page = ShowPage1();
  t::TypeInto(page.Tx(3), "LUIGI");
  // Each turn of the event loop looks for a message box; the first one found gets Esc.
  int escapes = 0;
  QTimer watcher;
  watcher.setInterval(0);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (box && box->isVisible()) {
        ++escapes;
        QTest::keyClick(box, Qt::Key_Escape);
        break;
      }
    }
  });
  watcher.start();
  t::ClickButton(page.conferma);
  t::ClickButton(page.Command1);
  watcher.stop();
  platform::SetMessageBoxService(std::move(scripted));
  EXPECT_EQ(escapes, 2);
  EXPECT_EQ(Answers().confirmAnswer, kAnswerNo);
  EXPECT_EQ(Stored(), first_ + second_);
}

TEST_F(PageTest, Page1F9SavesWithoutAQuestion) {
  anagrafica1& page = ShowPage1();
  t::TypeInto(page.Tx(4), "F");
  t::PressKey(page.Tx(4), platform::kKeyF9);
  EXPECT_TRUE(boxes_->log.empty());
  std::string expected = first_ + second_;
  expected[65] = 'F';
  EXPECT_EQ(Stored(), expected);
  EXPECT_EQ(t::FocusedControl(), &page.Tx(4));
}

// A date box takes nothing, eight zeros or a real ggmmaaaa date: anything else is refused
// with a message naming the box, before anything is asked or written.
TEST_F(PageTest, Page1RefusesADateThatIsNotOne) {
  const struct {
    int box;
    const char* text;
    const char* name;
  } refused[] = {{5, "ABCDEFGH", "Data di nascita"}, {5, "31021980", "Data di nascita"},
                 {5, "0101198", "Data di nascita"},  {13, "1.1.2000", "Data iscrizione al fondo"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.text);
    for (bool f9 : {false, true}) {
      anagrafica1& page = ShowPage1();
      boxes_->log.clear();
      t::TypeInto(page.Tx(c.box), c.text);
      if (f9) {
        t::PressKey(page.Tx(c.box), platform::kKeyF9);
      } else {
        t::ClickButton(page.conferma);
      }
      ASSERT_EQ(boxes_->log.size(), 1u);
      EXPECT_EQ(boxes_->log[0].prompt,
                std::string("Data non valida in \"") + c.name +
                    "\": scrivere la data nel formato ggmmaaaa (per esempio 01011980), otto zeri se manca, oppure "
                    "lasciare la casella vuota. Il record non e' stato memorizzato.");
      EXPECT_EQ(Stored(), first_ + second_);
      EXPECT_EQ(t::FocusedControl(), &page.Tx(c.box));
      page.Unload();
      t::ProcessEvents();
    }
  }
  // Accepted: a real date, eight zeros, an empty box.
  anagrafica1& page = ShowPage1();
  for (const char* text : {"29022000", "00000000", ""}) {
    SCOPED_TRACE(text);
    boxes_->log.clear();
    page.Tx(13).SetText("");
    page.Tx(5).SetText(text);
    t::PressKey(page.Tx(5), platform::kKeyF9);
    EXPECT_TRUE(boxes_->log.empty());
    EXPECT_EQ(Stored().substr(static_cast<size_t>(FindEmployeeField(5)->position - 1), 8), FitField(text, 8));
  }
}

// Typing not saved is not thrown away unasked: the exit button, the close box and the
// record steps ask Yes/No/Cancel first.
TEST_F(PageTest, Page1AsksBeforeTypingIsLost) {
  const std::string question = LeaveQuestion(1, Surname(first_), "LUIGI");  // the name as typed
  {
    anagrafica1& page = ShowPage1();
    t::TypeInto(page.Tx(3), "LUIGI");
    boxes_->answers = {kAnswerCancel, kAnswerNo};
    t::ClickButton(page.esci);
    EXPECT_TRUE(page.IsLoaded());
    t::ClickCloseBox(page);
    t::ProcessEvents();
    EXPECT_FALSE(platform::IsFormLoaded<anagrafica1>());
    EXPECT_EQ(Stored(), first_ + second_);
    EXPECT_EQ(boxes_->Prompts(), std::vector<std::string>(2, question));
  }
  boxes_->log.clear();
  anagrafica1& page = ShowPage1();
  t::ClickButton(page.recos);  // nothing typed: no question
  t::ClickButton(page.recop);
  EXPECT_TRUE(boxes_->log.empty());
  t::TypeInto(page.Tx(3), "LUIGI");
  boxes_->answers = {kAnswerYes};
  t::ClickButton(page.recos);
  EXPECT_EQ(page.record.Text(), " 2");
  std::string expected = first_ + second_;
  expected.replace(41, 24, FitField("LUIGI", 24));
  EXPECT_EQ(Stored(), expected);
  EXPECT_EQ(boxes_->Prompts(), std::vector<std::string>{question});
}

TEST_F(PageTest, Page1DoesNotSaveARecordThatNamesNoOne) {
  anagrafica1& page = ShowPage1();
  t::ClickButton(page.recos);
  t::ClickButton(page.recos);  // record 3 lies beyond the end of the file
  t::TypeInto(page.Tx(4), "M");
  t::PressKey(page.Tx(4), platform::kKeyF9);
  ASSERT_EQ(boxes_->log.size(), 1u);
  EXPECT_EQ(boxes_->log[0].prompt, kNoEmployeeMessage);
  EXPECT_EQ(Stored(), first_ + second_);
}

TEST_F(PageTest, Page1DeleteAfterYesBlanksTheRecord) {
  anagrafica1& page = ShowPage1();
  boxes_->answers = {kAnswerNo};
  t::ClickButton(page.Command1);
  EXPECT_EQ(Stored(), first_ + second_);
  boxes_->answers = {kAnswerCancel};
  t::ClickButton(page.Command1);
  EXPECT_EQ(Stored(), first_ + second_);
  boxes_->answers = {kAnswerYes};
  t::ClickButton(page.Command1);
  ASSERT_EQ(boxes_->log.size(), 3u);
  EXPECT_EQ(boxes_->log[2].title, "Cancella dati");
  // Enter alone answers No, and once the record is gone a second Enter does not ask again.
  EXPECT_EQ(boxes_->log[2].style, platform::kYesNo | platform::kIconQuestion | platform::kDefaultButton2);
  EXPECT_EQ(t::FocusedControl(), &page.recos);
  EXPECT_EQ(Stored(), std::string(6000, ' ') + second_);
  EXPECT_EQ(Text(page.Tx(1)), std::string(16, ' '));
  EXPECT_EQ(page.record.Text(), " 1");
}

// The delete's question names the record and the employee shown. Another instance acts on
// record 2 while the page shows it: a delete then blanks nothing, its one box says what
// happened, and the page shows the record as the file holds it. The record as shown is
// still deleted at once.
TEST_F(PageTest, Page1DeleteNamesTheEmployeeAndBlanksOnlyTheOneShown) {
  std::string nuovo = BlankEmployeeRecord();
  nuovo.replace(0, 17, "$NVONNA90A41F205X");
  nuovo.replace(17, 24, FitField("NUOVO", 24));
  const std::string blank = BlankEmployeeRecord();
  struct Case {
    const char* name;
    const std::string* written;  // record 2 as the other instance leaves it; null: untouched
    std::string box;             // the box after the question; empty: none
    std::string record2;         // record 2 afterwards
  };
  const Case cases[] = {
      {"replaced by another employee", &nuovo,
       "Il record 2 contiene ora un altro dipendente, NUOVO (codice fiscale NVONNA90A41F205X), scritto da un altro "
       "programma dopo che la pagina lo ha mostrato: il dipendente non e' stato eliminato. La pagina mostra ora il record come e' nel file: "
       "controllare il dipendente e ripetere l'eliminazione se serve",
       nuovo},
      {"deleted", &blank,
       "Il record 2 e' stato eliminato da un altro programma dopo che la pagina lo ha mostrato: non c'e' piu' "
       "nulla da eliminare. La pagina mostra ora il record come e' nel file",
       blank},
      {"still the one shown", nullptr, "", blank},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(EmployeeFile(), first_ + second_);
    boxes_->log.clear();
    anagrafica1& page = ShowPage1();
    t::ClickButton(page.recos);
    ASSERT_EQ(Text(page.Tx(2)), "ROSSI                   ");
    if (c.written != nullptr) {
      const std::string path = EmployeeFilePath();
      const std::string bytes = *c.written;
      ASSERT_EQ(test_support::InChild([&] {
                  SetChannel(5, path, 6000);
                  Channels().currentRecord = 2;
                  Channels().writeBuffer[5] = bytes;
                  return OpenChannel() && WriteRecord() ? 0 : 1;
                }),
                0);
    }
    boxes_->answers = {kAnswerYes};
    t::ClickButton(page.Command1);
    std::vector<std::string> expected{"Conferma dipendente 2 - ROSSI " + Name(second_)};
    if (!c.box.empty()) expected.push_back(c.box);
    EXPECT_EQ(boxes_->Prompts(), expected);
    EXPECT_EQ(boxes_->log[0].title, "Cancella dati");
    EXPECT_EQ(Stored(), first_ + c.record2);
    EXPECT_EQ(Text(page.Tx(1)), c.record2.substr(1, 16)) << "the record as the file holds it";
    EXPECT_EQ(Text(page.Tx(2)), c.record2.substr(17, 24));
    page.Unload();
    t::ProcessEvents();
    CloseAllChannels();
  }
}

TEST_F(PageTest, Page1Keys) {
  anagrafica1& page = ShowPage1();
  struct Case {
    int box, key, focus;
  };
  const Case cases[] = {{22, platform::kKeyReturn, 1}, {1, platform::kKeyUp, 1},  {17, platform::kKeyReturn, 18},
                        {13, platform::kKeyReturn, 14}, {14, platform::kKeyUp, 13}, {4, platform::kKeyReturn, 5}};
  for (const Case& c : cases) {
    t::PressKey(page.Tx(c.box), c.key);
    EXPECT_EQ(t::FocusedControl(), &page.Tx(c.focus)) << c.box << " " << c.key;
  }
  EXPECT_EQ(page.StatusBar1.SimpleText(), " Data di nascita nel formato ggmmaaaa o digitare otto zeri se mancante");
  // A box that gets the focus loses its surrounding blanks and is selected whole.
  t::ClickButton(page.recos);
  t::PressKey(page.Tx(1), platform::kKeyReturn);
  EXPECT_EQ(Text(page.Tx(2)), "ROSSI");
  EXPECT_EQ(page.Tx(2).SelLength(), 5);

  t::PressKey(page.Tx(3), platform::kKeyEscape);
  t::ProcessEvents();
  EXPECT_FALSE(platform::IsFormLoaded<anagrafica1>());
  EXPECT_FALSE(IsChannelOpen(1));
  EXPECT_EQ(Stored(), first_ + second_);
}

TEST_F(PageTest, Page2EditsTheResidenceAbroad) {
  anagrafica1& page1 = ShowPage1();
  t::ClickButton(page1.recos);
  bool ran = false;
  t::OnNextModal([&](platform::Form& form) {
    auto& page = dynamic_cast<anagrafica2&>(form);
    ran = true;
    EXPECT_EQ(page.Caption(), "CU - Anagrafica dipendente - Pagina 2 Ditta ROSSI MARIO");
    EXPECT_EQ(page.record.Text(), " 2");
    {
      shell::ScopedScriptedPicks picks;
      picks.answers = {0, 3};
      t::ClickButton(page.Command2);  // cancelled: nothing changes
      EXPECT_EQ(Text(page.Tx(21)), "   ");
      t::ClickButton(page.Command2);
      ASSERT_EQ(picks.offered.size(), 2u);
      EXPECT_EQ(picks.offered[1].size(), 283u);
    }
    EXPECT_EQ(Text(page.Tx(21)), "239");
    EXPECT_EQ(Text(page.Tx(18)), "AJMAN (EMIRATI ARABI UNI");
    t::TypeInto(page.Tx(20), "x");
    t::TypeInto(page.Tx(19), platform::Cp1252ToUtf8("rue de l'\xe9glise 5"));
    t::TypeInto(page.Tx(17), platform::Cp1252ToUtf8("\xdf" "ab"));
    struct Case {
      int box, key, focus;
    };
    const Case keys[] = {{21, platform::kKeyReturn, 17}, {18, platform::kKeyReturn, 19}, {17, platform::kKeyUp, 17}};
    for (const Case& c : keys) {
      t::PressKey(page.Tx(c.box), c.key);
      EXPECT_EQ(t::FocusedControl(), &page.Tx(c.focus)) << c.box;
    }
    boxes_->answers = {kAnswerNo, kAnswerYes};
    t::ClickButton(page.conferma);
    EXPECT_EQ(Stored(), first_ + second_);
    t::ClickButton(page.conferma);
    // Page 2 has no name boxes: the question names the employee as page 1 showed it.
    ASSERT_EQ(boxes_->log.size(), 2u);
    EXPECT_EQ(boxes_->log[1].prompt, "Conferma dipendente 2 - ROSSI " + Name(second_));
    EXPECT_EQ(boxes_->log[1].title, "Modifica dei dati");
    t::ClickButton(page.esci);
  });
  t::ClickButton(page1.avanti);
  t::ProcessEvents();
  ASSERT_TRUE(ran);
  std::string expected = first_ + second_;
  expected.replace(6000 + 165, 68,
                   FitField("\xdf" "AB", 16) + FitField("AJMAN (EMIRATI ARABI UNI", 24) +
                       FitField("RUE DE L'\xc9GLISE 5", 24) + "X" + "239");
  EXPECT_EQ(Stored(), expected);
}

TEST_F(PageTest, Page2EscLeavesTheFile) {
  ShowPage1();
  t::OnNextModal([&](platform::Form& form) {
    auto& page = dynamic_cast<anagrafica2&>(form);
    t::TypeInto(page.Tx(17), "ABC");
    // Typing not saved: Esc asks first. Cancel stays on the page, No leaves it unsaved.
    boxes_->answers = {kAnswerCancel, kAnswerNo};
    t::PressKey(page.Tx(17), platform::kKeyEscape);
    EXPECT_TRUE(page.IsLoaded());
    t::PressKey(page.Tx(17), platform::kKeyEscape);
  });
  t::ClickButton(platform::FormInstance<anagrafica1>().avanti);
  t::ProcessEvents();
  EXPECT_FALSE(platform::IsFormLoaded<anagrafica2>());
  EXPECT_FALSE(IsChannelOpen(1));
  EXPECT_EQ(Stored(), first_ + second_);
  ASSERT_EQ(boxes_->log.size(), 2u);
  EXPECT_EQ(boxes_->log[0].prompt, LeaveQuestion(1, Surname(first_), Name(first_)));
  EXPECT_EQ(boxes_->log[0].style, platform::kYesNoCancel | platform::kIconQuestion);
  EXPECT_EQ(boxes_->log[0].title, "Modifica dei dati");
}

TEST_F(PageTest, Page2F9SavesWithoutAQuestion) {
  ShowPage1();
  t::OnNextModal([&](platform::Form& form) {
    auto& page = dynamic_cast<anagrafica2&>(form);
    t::TypeInto(page.Tx(21), "087");
    t::PressKey(page.Tx(21), platform::kKeyF9);
    t::ClickButton(page.esci);
  });
  t::ClickButton(platform::FormInstance<anagrafica1>().avanti);
  t::ProcessEvents();
  EXPECT_TRUE(boxes_->log.empty());
  std::string expected = first_ + second_;
  expected.replace(230, 3, "087");
  EXPECT_EQ(Stored(), expected);
}

TEST_F(PageTest, PagesChainBackAndForthWithoutNesting) {
  ShowPage1();
  constexpr int kTurns = 50;
  int depthSeen = 0;
  for (int i = 0; i < kTurns; ++i) {
    t::OnNextModal([&](platform::Form& form) {  // page 2: unsaved typing, back to page 1
      auto& page = dynamic_cast<anagrafica2&>(form);
      depthSeen = std::max(depthSeen, t::ModalDepth());
      t::TypeInto(page.Tx(17), "NOT SAVED");
      boxes_->answers = {kAnswerNo};  // leave without saving
      t::ClickButton(page.indietro);
    });
    t::OnNextModal([&, i](platform::Form& form) {  // page 1 afresh, on record 1
      auto& page = dynamic_cast<anagrafica1&>(form);
      depthSeen = std::max(depthSeen, t::ModalDepth());
      EXPECT_EQ(page.record.Text(), " 1");
      if (i + 1 < kTurns) {
        t::ClickButton(page.avanti);
      } else {
        t::ClickButton(page.esci);
      }
    });
  }
  t::ClickButton(platform::FormInstance<anagrafica1>().avanti);
  t::ProcessEvents();
  EXPECT_EQ(depthSeen, 1);
  EXPECT_EQ(t::ModalDepth(), 0);
  EXPECT_EQ(t::ClearModalHandlers(), 0);
  EXPECT_EQ(Stored(), first_ + second_);
  // Each turn asked about the typing and was told to leave it.
  EXPECT_EQ(boxes_->Prompts(), std::vector<std::string>(kTurns, LeaveQuestion(1, Surname(first_), Name(first_))));
}

TEST_F(PageTest, MenuOpensPage1OnlyForAChosenSet) {
  RegisterEmployeeWindows();
  EXPECT_TRUE(shell::HasWindowOpener("anagrafica1"));
  Context().currentCuCode = "";
  EXPECT_TRUE(shell::OpenRegisteredWindow("anagrafica1"));
  ASSERT_EQ(boxes_->log.size(), 1u);
  EXPECT_EQ(boxes_->log[0].prompt, kNoSetMessage);
  EXPECT_FALSE(platform::IsFormLoaded<anagrafica1>());
  shell::RegisterWindowOpener("anagrafica1", {});
}

// The boxes and buttons of `form` that its client area cuts off at the right or bottom.
int ControlsCutOff(platform::Form& form) {
  QWidget* top = form.ContainerWidget();
  int cut = 0;
  for (QWidget* w : top->findChildren<QWidget*>()) {
    const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w);
    if (!control || !w->isVisibleTo(top)) continue;
    const QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
    if (r.right() >= top->width() || r.bottom() >= top->height()) ++cut;
  }
  return cut;
}

TEST_F(PageTest, EveryBoxAndButtonLiesInsideThePage) {
  EXPECT_EQ(ControlsCutOff(platform::FormInstance<anagrafica1>()), 0);
  EXPECT_EQ(ControlsCutOff(platform::FormInstance<anagrafica2>()), 0);
  // Nothing covers a control, and the button frames stay above the status bar.
  // Shown, so that the status bars take their places at the bottom.
  anagrafica1& one = platform::FormInstance<anagrafica1>();
  anagrafica2& two = platform::FormInstance<anagrafica2>();
  one.Show();
  two.Show();
  t::ProcessEvents();
  EXPECT_EQ(test_support::LayoutFaults(one, &one.StatusBar1), std::vector<std::string>{});
  EXPECT_EQ(test_support::LayoutFaults(two, &two.StatusBar1), std::vector<std::string>{});
}

TEST_F(PageTest, NoLabelRunsUnderABox) {
  EXPECT_EQ(LabelsUnderControls(platform::FormInstance<anagrafica1>()), std::vector<std::string>{});
  EXPECT_EQ(LabelsUnderControls(platform::FormInstance<anagrafica2>()), std::vector<std::string>{});
}

// Pictures of both pages for a look by eye: set MOVARA_SCREENSHOTS to a folder.
TEST_F(PageTest, Screenshots) {
  const char* folder = ::getenv("MOVARA_SCREENSHOTS");
  if (folder == nullptr) GTEST_SKIP() << "MOVARA_SCREENSHOTS not set";
  anagrafica1& page1 = ShowPage1();
  t::ClickButton(page1.recos);
  page1.Tx(1).SetFocus();
  t::ProcessEvents();
  EXPECT_TRUE(t::SaveScreenshot(page1, std::string(folder) + "/anagrafica1.png"));
  t::OnNextModal([&](platform::Form& form) {
    t::ProcessEvents();
    EXPECT_TRUE(t::SaveScreenshot(form, std::string(folder) + "/anagrafica2.png"));
    form.Unload();
  });
  t::ClickButton(page1.avanti);
  t::ProcessEvents();
}

}  // namespace
}  // namespace employee
