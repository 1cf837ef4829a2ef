// The five supplementary pages driven headlessly: each filled from a fixture record, the
// record steps, the page turn, Esc, the save of the work-period and bonus page checked
// against the employee file byte for byte, and the layout checks.
#include <QTest>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "employee/employee_record.h"
#include "employee/windows/annotazioni.h"
#include "employee/windows/datibonus.h"
#include "employee/windows/datiprev.h"
#include "employee/windows/datiprevco.h"
#include "employee/windows/familiari.h"
#include "employee_window_fixture.h"
#include "platform/codepage/codepage.h"
#include "platform/forms/forms.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/replaced_file.h"
#include "shell/registry.h"
#include "support/label_overlap.h"

using namespace recordfiles;

namespace employee {
namespace {

namespace t = platform::test;
using platform::kAnswerCancel;
using platform::kAnswerNo;
using platform::kAnswerYes;

// Records 1 and 2 live, record 3 free; room for 3 employees.
class SupplementaryTest : public fixtures::EmployeeWindowTest {
 protected:
  // The base set-up has to run first, since the writes after it rely on the folders and context it
  // leaves. The three strings kept here are both the file's content and the later expected bytes,
  // so a test works out its result by editing a copy of them.
  void SetUp() override {
    EmployeeSetTest::SetUp();
    WriteFrontPage("3   ");
    first_ = LiveRecord(41);
    second_ = LiveRecord(42);
    // Offsets here are 0-based: 17 to 40 hold the surname and 41 to 64 the name, 24 bytes each,
    // padded so that the record keeps its 6000 bytes. The list text of datiprev is later checked
    // against these two.
    second_.replace(17, 24, "ROSSI                   ");
    second_.replace(41, 24, "MARIO                   ");
    third_ = std::string(6000, ' ');
    WriteFile(EmployeeFile(), first_ + second_ + third_);
    // Read back rather than composed, so later comparisons are against the bytes that really lie
    // on disk.
    front_ = ReadFile(FrontPageFile());
  }
  // Field positions are 1-based and substr is 0-based, hence the minus one: position 300 with
  // width 8 gives bytes 299 to 306. The box must name a field present in the table that b.extra
  // selects, as the result of the lookup is used directly.
  static std::string Field(const std::string& record, const SupplementaryBox& b) {
    const EmployeeField* f = b.extra ? FindExtraEmployeeField(b.field) : FindEmployeeField(b.field);
    return record.substr(static_cast<std::size_t>(f->position - 1), static_cast<std::size_t>(f->width));
  }
  // Every box of `boxes` holds its field of `record` exactly.
  template <class Page>
  void ExpectFilled(Page& page, std::span<const SupplementaryBox> boxes, const std::string& record) {
    // The comparison includes the padding, so a page that trimmed its fields would fail here. The
    // box number in the message tells which entry of the span differs.
    for (const SupplementaryBox& b : boxes) EXPECT_EQ(Text(page.Tx(b.box)), Field(record, b)) << "box " << b.box;
  }
  std::string Stored() const { return ReadFile(EmployeeFile()); }
  // Compares with the bytes remembered by SetUp. A test that rewrites the front page itself must
  // refresh front_ before calling this, as the test without room does.
  void ExpectFilesUnchanged() {
    EXPECT_EQ(Stored(), first_ + second_ + third_);
    EXPECT_EQ(ReadFile(FrontPageFile()), front_);
  }

  // Answers are queued here before the action that raises the question, and the boxes shown are
  // read from the log afterwards. Tests clear the log between phases so that counts start again at
  // zero.
  platform::ScopedScriptedMessageBoxes boxes_;
  std::string first_, second_, third_, front_;
};

// The four pages run one after another in their own scopes, and each block ends with the exit
// button so that the next page starts with channel 1 free. Stepping is checked through the content
// of records 1 and 2, which differ at least in surname and name.
TEST_F(SupplementaryTest, ReadOnlyPagesShowTheirFieldsLockedAndStep) {
  {
    annotazioni& page = Show<annotazioni>();
    EXPECT_EQ(page.Caption(), "CU - Annotazioni supplementari");
    ExpectFilled(page, AnnotationBoxes(), first_);
    // Showing the page opens the employee file on channel 1 and leaves channels 2 and 10 closed.
    EXPECT_TRUE(IsChannelOpen(1));
    EXPECT_FALSE(IsChannelOpen(2));
    EXPECT_FALSE(IsChannelOpen(10));
    EXPECT_TRUE(page.Tx(17).Locked());
    EXPECT_FALSE(page.conferma.Enabled());
    t::ClickButton(page.recos);
    ExpectFilled(page, AnnotationBoxes(), second_);
    t::ClickButton(page.esci);
  }
  {
    datiprev& page = Show<datiprev>();
    EXPECT_EQ(page.Caption(), " CU - Dati previdenziali");
    ExpectFilled(page, SocialSecurityBoxes(), first_);
    EXPECT_EQ(Text(page.Tx(21)), "");
    EXPECT_EQ(page.reco.Text(), "1");
    t::TypeInto(page.Tx(21), "nota");  // locked: nothing is typed
    EXPECT_EQ(Text(page.Tx(21)), "");
    t::ClickButton(page.recos);
    ExpectFilled(page, SocialSecurityBoxes(), second_);
    EXPECT_EQ(page.reco.Text(), "2");
    // The list text is the surname and name joined by one blank and padded to 30 characters: 11
    // for "ROSSI MARIO" plus 19 blanks.
    EXPECT_EQ(platform::Utf8ToCp1252(page.lista.Text()), "ROSSI MARIO" + std::string(19, ' '));
    // From record 2, the first click reaches 3 and the other two must stay there, because the
    // front page gives room for 3 employees.
    for (int i = 0; i < 3; ++i) t::ClickButton(page.recos);
    EXPECT_EQ(page.reco.Text(), "3");  // the capacity
    // A number typed beyond the capacity steps within it; letters cannot be typed.
    page.reco.SetText("");
    t::TypeInto(page.reco, "9x");
    EXPECT_EQ(page.reco.Text(), "9");
    // Stepping back from a typed 9 lands on 3, not 8, because the target is held within the
    // capacity.
    t::ClickButton(page.recop);
    EXPECT_EQ(page.shownRecord(), 3);
    page.reco.SetText("");
    // With the record box empty the step counts from the record on show, so 3 becomes 2.
    t::ClickButton(page.recop);
    EXPECT_EQ(page.shownRecord(), 2);
    // One click more than record 1 needs and another beyond it: the lower bound holds just as the
    // capacity does.
    for (int i = 0; i < 3; ++i) t::ClickButton(page.recop);
    EXPECT_EQ(page.reco.Text(), "1");
    EXPECT_FALSE(page.conferma.Enabled());
    t::ClickButton(page.esci);
  }
  {
    datiprevco& page = Show<datiprevco>();
    EXPECT_EQ(page.Caption(), "CU - Dati previdenziali Co.co.co");
    ExpectFilled(page, CocococBoxes(), first_);
    EXPECT_EQ(Text(page.Tx(1)), "");
    t::ClickButton(page.recs);
    ExpectFilled(page, CocococBoxes(), second_);
    for (platform::CommandButton* b : {&page.conferma, &page.Command1, &page.Command2}) EXPECT_FALSE(b->Enabled());
    t::ClickButton(page.esci);
  }
  {
    familiari& page = Show<familiari>();
    EXPECT_EQ(page.Caption(), "Gestione familiari a carico");
    ExpectFilled(page, DependantBoxes(), first_);
    t::ClickButton(page.recs);
    ExpectFilled(page, DependantBoxes(), second_);
    t::ClickButton(page.recs);
    // Record 3 is 6000 blanks, so its boxes show blanks in full field width, not empty text; box 2
    // is 16 wide.
    ExpectFilled(page, DependantBoxes(), third_);  // a free record shows blank
    EXPECT_EQ(Text(page.Tx(2)), std::string(16, ' '));
    EXPECT_FALSE(page.annulla.Enabled());
    t::ClickButton(page.esci);
  }
  EXPECT_FALSE(IsChannelOpen(1));  // each exit closes the page's file
  ExpectFilesUnchanged();
  // Filling, stepping and leaving these four pages raises no message box at all.
  EXPECT_TRUE(boxes_->log.empty());
}

TEST_F(SupplementaryTest, WithoutRoomInTheSetThereAreNoSteps) {
  // A blank employee count reads as capacity 0. Record 1 is still shown, but stepping is switched
  // off.
  WriteFrontPage("    ");
  // SetUp remembered the front page with the count 3, so the copy is taken again or the closing
  // file check would fail.
  front_ = ReadFile(FrontPageFile());
  datiprev& page = Show<datiprev>();
  EXPECT_EQ(page.employeeCapacity(), 0);
  EXPECT_FALSE(page.recos.Enabled());
  t::ClickButton(page.recos);  // disabled: nothing happens
  EXPECT_EQ(page.shownRecord(), 1);
  ExpectFilled(page, SocialSecurityBoxes(), first_);
  page.Unload();
  ExpectFilesUnchanged();
}

// Checks the whole save path: typing, the question, the write and the focus afterwards. The record
// to write comes from the page's own state and not from the record box, which is why the two are
// made to differ.
TEST_F(SupplementaryTest, DatibonusSavesTheShownRecordAfterYes) {
  datibonus& page = Show<datibonus>();
  EXPECT_EQ(page.Caption(), "CU - Dati rapporto di lavoro \\ Bonus Vardo 2016");
  ExpectFilled(page, BonusBoxes(), first_);
  EXPECT_FALSE(page.Tx(15).Visible());
  EXPECT_EQ(page.Tx(14).MaxLength(), 16);
  t::ClickButton(page.recos);
  ASSERT_EQ(page.shownRecord(), 2);
  // The record box says 3, the page shows record 2: the save writes record 2.
  page.reco.SetText("3");
  t::TypeInto(page.Tx(1), "01022018");
  t::TypeInto(page.Tx(3), "120");
  t::TypeInto(page.Tx(8), "150");
  EXPECT_EQ(page.StatusBar1.SimpleText(), BonusHelp(8));
  // The answer must be queued before the click, since the question is raised and answered while
  // the click is being handled.
  boxes_->answers = {kAnswerYes};
  t::ClickButton(page.conferma);
  ASSERT_EQ(boxes_->log.size(), 1u);
  EXPECT_EQ(boxes_->log[0].prompt, "Conferma ");
  EXPECT_EQ(boxes_->log[0].title, "Modifica dei dati");
  std::string expected = first_ + second_ + third_;
  // Record 2 starts at byte 6000, so field position 300 lies at 6000 + 299. Comparing the whole
  // file also proves that records 1 and 3 and the untouched fields of record 2 kept their bytes.
  expected.replace(6000 + 299, 8, "01022018");
  expected.replace(6000 + 293, 3, "120");
  // Three typed digits fill a 12-byte field: the save pads with blanks on the right, so nothing of
  // the old value remains behind them.
  expected.replace(6000 + 1708, 12, "150         ");
  EXPECT_EQ(Stored(), expected);
  EXPECT_EQ(t::FocusedControl(), &page.recos);
}

// The employee file replaced by another program between the page's load and its save: the
// save is refused with a box naming the file, the new file is not touched and the boxes
// keep what was typed.
TEST_F(SupplementaryTest, DatibonusSaveIntoAFileReplacedSinceTheLoadIsRefused) {
  datibonus& page = Show<datibonus>();
  t::TypeInto(page.Tx(3), "120");
  // The first two records are swapped, so a stray write from the page, which was filled from the
  // old record 1, would show up in the comparison.
  const std::string replacement = second_ + first_ + third_;
  ReplaceByRename(EmployeeFile(), replacement);
  boxes_->answers = {kAnswerYes};
  t::ClickButton(page.conferma);
  // The order matters: the question comes first, and the replaced file is reported after Yes. The
  // second box names the path and channel 1.
  EXPECT_EQ(boxes_->Prompts(), (std::vector<std::string>{"Conferma ", ReplacedFileBox(EmployeeFilePath(), 1)}));
  EXPECT_EQ(Stored(), replacement);
  EXPECT_EQ(Text(page.Tx(3)), "120");
  EXPECT_EQ(ReadFile(FrontPageFile()), front_);
}

TEST_F(SupplementaryTest, DatibonusRefusalsAndF9) {
  datibonus& page = Show<datibonus>();
  // A bad date: its message, the focus back on the box, nothing written.
  t::TypeInto(page.Tx(2), "31022018");
  // 31 February has the right length and digits but is no calendar date, so this exercises the
  // date check itself. F9 goes to the check without asking first.
  t::PressKey(page.Tx(2), platform::kKeyF9);
  ASSERT_EQ(boxes_->log.size(), 1u);
  EXPECT_EQ(boxes_->log[0].prompt, kBadDateMessage);
  EXPECT_EQ(t::FocusedControl(), &page.Tx(2));
  ExpectFilesUnchanged();
  // A typed text cannot pass the field's width.
  page.Tx(5).SetText("");
  // Box 5 belongs to a one-byte field, so the X is taken and the Y is dropped while typing.
  t::TypeInto(page.Tx(5), "XY");
  EXPECT_EQ(page.Tx(5).Text(), "X");
  // F9 saves without a question once the date is right.
  page.Tx(2).SetText("");
  t::TypeInto(page.Tx(2), "28022018");
  t::PressKey(page.Tx(2), platform::kKeyF9);
  // The count is still 1 from the bad date above, so this F9 added neither a question nor a
  // message.
  EXPECT_EQ(boxes_->log.size(), 1u);
  std::string expected = first_ + second_ + third_;
  // These boxes lie side by side in record 1: box 2 covers bytes 307 to 314 and box 5 is the
  // single byte 315.
  expected.replace(307, 8, "28022018");
  expected.replace(315, 1, "X");
  EXPECT_EQ(Stored(), expected);
  EXPECT_EQ(t::FocusedControl(), &page.Tx(2));
  page.Unload();
  // The free record 3 is not made live.
  datibonus& again = Show<datibonus>();
  for (int i = 0; i < 2; ++i) t::ClickButton(again.recos);
  ASSERT_EQ(again.shownRecord(), 3);
  boxes_->log.clear();
  // The date is valid, so the one message can come only from the record being free. The file must
  // still equal the result of the first save.
  t::TypeInto(again.Tx(1), "01012018");
  t::PressKey(again.Tx(1), platform::kKeyF9);
  ASSERT_EQ(boxes_->log.size(), 1u);
  EXPECT_EQ(boxes_->log[0].prompt, NotLiveMessage(3));
  EXPECT_EQ(Stored(), expected);
}

// Walks through the three answers in turn: Cancel keeps record 1 on show, No steps on without
// writing, and Yes writes the record being left before stepping. The typing survives Cancel, which
// is why the second step asks again.
TEST_F(SupplementaryTest, DatibonusAsksBeforeLeavingUnsavedTyping) {
  datibonus& page = Show<datibonus>();
  t::TypeInto(page.Tx(7), "Q");
  boxes_->answers = {kAnswerCancel};
  t::ClickButton(page.recos);
  EXPECT_EQ(page.shownRecord(), 1);  // Cancel stays
  ASSERT_EQ(boxes_->log.size(), 1u);
  // The low three bits of the style hold the button set; the mask removes the icon bits.
  EXPECT_EQ(boxes_->log[0].style & 7, platform::kYesNoCancel);
  boxes_->answers = {kAnswerNo};
  t::ClickButton(page.recos);
  EXPECT_EQ(page.shownRecord(), 2);  // No drops the typing
  ExpectFilesUnchanged();
  t::TypeInto(page.Tx(11), "R");
  boxes_->answers = {kAnswerYes};
  t::ClickButton(page.recop);
  EXPECT_EQ(page.shownRecord(), 1);
  std::string expected = first_ + second_ + third_;
  // The R was typed while record 2 was shown, so it belongs at 6000 + 1744 even though the page
  // has moved to record 1 by now.
  expected.replace(6000 + 1744, 1, "R");
  EXPECT_EQ(Stored(), expected);
  // Untouched boxes leave without a question.
  boxes_->log.clear();
  t::ClickButton(page.recos);
  EXPECT_TRUE(boxes_->log.empty());
}

// Up stops at the first box, while Return wraps from box 14 to box 1. Box 15 is hidden on this
// page, so 14 is the last box the keys can reach.
TEST_F(SupplementaryTest, DatibonusKeys) {
  datibonus& page = Show<datibonus>();
  t::PressKey(page.Tx(1), platform::kKeyUp);
  EXPECT_EQ(t::FocusedControl(), &page.Tx(1));
  t::PressKey(page.Tx(7), platform::kKeyUp);
  EXPECT_EQ(t::FocusedControl(), &page.Tx(6));
  t::PressKey(page.Tx(14), platform::kKeyReturn);
  EXPECT_EQ(t::FocusedControl(), &page.Tx(1));
  t::PressKey(page.Tx(3), platform::kKeyReturn);
  EXPECT_EQ(t::FocusedControl(), &page.Tx(4));
}

TEST_F(SupplementaryTest, EscClosesOnlyThePagesOwnFile) {
  // Another window's file on channel 5 stays open.
  SetChannel(5, "C:\\tevo\\brask\\2018\\DATI\\FCU7.018", 1200);
  // Opened before the page, so that an exit which closed more than its own channel would be
  // noticed.
  ASSERT_TRUE(OpenChannelForRead());
  datibonus& page = Show<datibonus>();
  t::TypeInto(page.Tx(7), "Q");
  // Typing not saved: Esc asks first, as the exit does; No leaves without saving.
  boxes_->answers = {platform::kAnswerNo};
  t::PressKey(page.Tx(7), platform::kKeyEscape);
  t::ProcessEvents();
  ASSERT_EQ(boxes_->log.size(), 1u);
  EXPECT_EQ(boxes_->log[0].style, platform::kYesNoCancel | platform::kIconQuestion);
  boxes_->log.clear();
  EXPECT_FALSE(platform::IsFormLoaded<datibonus>());
  EXPECT_FALSE(IsChannelOpen(1));
  EXPECT_TRUE(IsChannelOpen(5));
  familiari& dependants = Show<familiari>();
  // This page has nothing unsaved, so Esc closes it without a question; the empty log at the end
  // confirms it.
  t::PressKey(dependants.Tx(2), platform::kKeyEscape);
  t::ProcessEvents();
  EXPECT_FALSE(platform::IsFormLoaded<familiari>());
  EXPECT_TRUE(IsChannelOpen(5));
  CloseChannel(5);
  ExpectFilesUnchanged();
  EXPECT_TRUE(boxes_->log.empty());
}

TEST_F(SupplementaryTest, PagesOpenOnlyOnAChosenSetWithItsFiles) {
  RegisterSupplementaryWindows();
  const char* names[] = {"annotazioni", "datiprev", "datiprevco", "datibonus", "familiari"};
  for (const char* name : names) EXPECT_TRUE(shell::HasWindowOpener(name)) << name;
  struct Case {
    const char* code;
    std::string message;
  };
  // The two refusals differ: no set chosen at all, and a chosen code 9 that has no files. Both
  // must stop the five windows before a form is loaded.
  for (const Case& c : {Case{"", std::string(kNoSetMessage)}, Case{"9", "La certificazione 9 non esiste"}}) {
    Context().currentCuCode = c.code;
    for (const char* name : names) {
      boxes_->log.clear();
      // The call returns true even though no page opens, so its result must not be read as proof
      // that a window was shown.
      EXPECT_TRUE(shell::OpenRegisteredWindow(name));
      ASSERT_EQ(boxes_->log.size(), 1u) << name;
      EXPECT_EQ(boxes_->log[0].prompt, c.message);
      EXPECT_TRUE(platform::LoadedForms().empty()) << name;
    }
  }
  // Looking for set 9 must not leave empty files behind, or the set would seem to exist next time.
  EXPECT_FALSE(std::filesystem::exists(Host("C:\\tevo\\brask\\2018\\DATI\\DCU9.018")));
  EXPECT_FALSE(std::filesystem::exists(Host("C:\\tevo\\brask\\2018\\DATI\\FCU9.018")));
  // A set that exists: the page opens modally; the registry reaches it.
  Context().currentCuCode = "7";
  boxes_->log.clear();
  // The handler has to be in place before the window opens, because a modal show does not return
  // until the form is closed.
  t::OnNextModal([&](platform::Form& form) {
    EXPECT_EQ(form.Caption(), "Gestione familiari a carico");
    form.Unload();
  });
  EXPECT_TRUE(shell::OpenRegisteredWindow("familiari"));
  // Zero handlers left over proves that the modal page really appeared and its handler ran.
  EXPECT_EQ(t::ClearModalHandlers(), 0);
  EXPECT_TRUE(boxes_->log.empty());
  // The registry outlives this test, so the five names are given empty openers again.
  for (const char* name : names) shell::RegisterWindowOpener(name, {});
  ExpectFilesUnchanged();
}

// The first page steps to record 2 and then asks for the other page. The second handler checks
// that the record number travels along and that the first modal show has ended, giving a depth of
// 1 where nesting would give 2.
TEST_F(SupplementaryTest, PageForwardTurnsToTheCococoPageWithoutNesting) {
  int depthSeen = 0;
  t::OnNextModal([&](platform::Form& form) {
    auto& prev = dynamic_cast<datiprev&>(form);
    t::ClickButton(prev.recos);
    t::ClickButton(prev.Command2);  // handed to the running modal show
  });
  t::OnNextModal([&](platform::Form& form) {
    depthSeen = t::ModalDepth();
    auto& co = dynamic_cast<datiprevco&>(form);
    EXPECT_EQ(co.shownRecord(), 2);
    ExpectFilled(co, CocococBoxes(), second_);
    t::ClickButton(co.esci);
  });
  platform::FormInstance<datiprev>().Show(platform::ShowMode::Modal);
  t::ProcessEvents();
  EXPECT_EQ(depthSeen, 1);
  EXPECT_EQ(t::ModalDepth(), 0);
  EXPECT_EQ(t::ClearModalHandlers(), 0);
  EXPECT_FALSE(IsChannelOpen(1));
  ExpectFilesUnchanged();
}

// Every page keeps its boxes and buttons inside, and no label runs under a control.
TEST_F(SupplementaryTest, LayoutChecks) {
  std::vector<platform::Form*> pages = {&platform::FormInstance<annotazioni>(), &platform::FormInstance<datiprev>(),
                                        &platform::FormInstance<datiprevco>(), &platform::FormInstance<datibonus>(),
                                        &platform::FormInstance<familiari>()};
  for (platform::Form* page : pages) {
    EXPECT_EQ(test_support::ControlsCutOff(*page), std::vector<std::string>{}) << page->Caption();
    EXPECT_EQ(test_support::LabelsUnderControls(*page), std::vector<std::string>{}) << page->Caption();
    EXPECT_EQ(test_support::LabelsReadOutOfOrder(*page), std::vector<std::string>{}) << page->Caption();
    EXPECT_EQ(test_support::ControlsCovered(*page), std::vector<std::string>{}) << page->Caption();
    // The status bar belongs to the common page class, so the form is cast to reach it; a form of
    // another class stops the test here.
    auto* withBar = dynamic_cast<SupplementaryPage*>(page);
    ASSERT_NE(withBar, nullptr);
    page->Show();  // the status bar takes its place at the bottom once shown
    t::ProcessEvents();
    EXPECT_EQ(test_support::WidgetsOverStatusBar(*page, withBar->StatusBar1), std::vector<std::string>{})
        << page->Caption();
  }
}

// Pictures of every page for a look by eye: set MOVARA_SCREENSHOTS to a folder.
TEST_F(SupplementaryTest, Screenshots) {
  const char* folder = ::getenv("MOVARA_SCREENSHOTS");
  // Without the variable the test is reported as skipped, so ordinary runs write no pictures.
  if (folder == nullptr) GTEST_SKIP() << "MOVARA_SCREENSHOTS not set";
  const std::string dir(folder);
  EXPECT_TRUE(t::SaveScreenshot(Show<annotazioni>(), dir + "/annotazioni.png"));
  EXPECT_TRUE(t::SaveScreenshot(Show<datiprev>(), dir + "/datiprev.png"));
  EXPECT_TRUE(t::SaveScreenshot(Show<datiprevco>(), dir + "/datiprevco.png"));
  datibonus& bonus = Show<datibonus>();
  bonus.Tx(1).SetFocus();
  t::ProcessEvents();
  EXPECT_TRUE(t::SaveScreenshot(bonus, dir + "/datibonus.png"));
  EXPECT_TRUE(t::SaveScreenshot(Show<familiari>(), dir + "/familiari.png"));
}

}  // namespace
}  // namespace employee
