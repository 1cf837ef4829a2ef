// The fiscal-data, tax-assistance and TFR pages driven headlessly: the chains page by page,
// the saving pages checked against the employee file byte for byte, the record box, the
// character filter, the showing pages' own copy, the layout of every page.
#include <QLabel>
#include <QFontMetrics>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <typeindex>

#include "employee/employee_record.h"
#include "employee/fiscal_pages.h"
#include "employee/windows/anagrafica1.h"
#include "employee/windows/asfiscale1.h"
#include "employee/windows/asfiscale2.h"
#include "employee/windows/asfiscale3.h"
#include "employee/windows/asfiscale4.h"
#include "employee/windows/datifiscali1.h"
#include "employee/windows/datifiscali2.h"
#include "employee/windows/datifiscali3.h"
#include "employee/windows/datifiscali4.h"
#include "employee/windows/datifiscali5.h"
#include "employee/windows/datifiscali6.h"
#include "employee/windows/tfr1.h"
#include "employee/windows/tfr2.h"
#include "employee/windows/tfr3.h"
#include "employee/windows/tfr4.h"
#include "employee_window_fixture.h"
#include "platform/codepage/codepage.h"
#include "platform/forms/forms.h"
#include "platform/msgbox/msgbox.h"
#include "record_compare.h"
#include "support/child_process.h"
#include "recordfiles/basew1.h"
#include "recordfiles/fields.h"
#include "recordfiles/replaced_file.h"
#include "shell/registry.h"
#include "support/label_overlap.h"

using namespace recordfiles;

namespace employee {
namespace {

namespace t = platform::test;
using platform::kAnswerNo;
using platform::kAnswerYes;

using fixtures::DifferingBytes;
using fixtures::OutsideFields;

// Every file under the data root with its size and contents' digest of a kind: enough to see
// that nothing was created, removed or written.
std::map<std::string, std::string> TreeSnapshot() {
  // Maps each path below the root to its complete content, not to a hash, so comparing two
  // snapshots compares every byte. Folders are entered with empty content, which makes a newly
  // created or removed folder show up as well.
  std::map<std::string, std::string> out;
  // MOVARA_HOME has to be set by the time this runs, because a path cannot be built from a null
  // pointer.
  const std::filesystem::path root = ::getenv("MOVARA_HOME");
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    std::string content;
    // The temporary stream lives until the end of the full expression, so its buffer is still
    // valid while the string is filled from it. Binary mode keeps line ends as they are on disk.
    if (e.is_regular_file()) content = std::string(std::istreambuf_iterator<char>(std::ifstream(e.path(), std::ios::binary).rdbuf()), {});
    out[e.path().lexically_relative(root).string()] = content;
  }
  return out;
}

// Looks at channels 1 to 10 and stops at the first open one; a channel numbered above 10 would go
// unnoticed here.
bool AnyChannelOpen() {
  for (int c = 1; c <= 10; ++c)
    if (IsChannelOpen(c)) return true;
  return false;
}

// Records 1 and 2 live with known names; room for 3 employees.
class FiscalWindowTest : public fixtures::EmployeeWindowTest {
 protected:
  void SetUp() override {
    EmployeeSetTest::SetUp();
    // The first number is the employee capacity that the pages show and step up to. It has to be
    // on disk before a page opens, since the page reads it when it is shown.
    WriteFrontPage("3   50  100 ");
    first_ = LiveRecord(41);
    second_ = LiveRecord(42);
    // Both replacements put in exactly as many characters as they take out (24 + 24 = 48, then
    // 12), so the record keeps its length and the fields behind them stay at their offsets.
    second_.replace(17, 48, FitField("ROSSI", 24) + FitField("MARIA", 24));
    second_.replace(233, 12, FitField("1200.50", 12));
    // The file holds two records while the capacity is 3, so record 3 can be reached by stepping
    // although the file has nothing stored for it.
    WriteFile(EmployeeFile(), first_ + second_);
    // The tests that open a page by name through the shell depend on this registration.
    RegisterEmployeeWindows();
  }
  // Reads the file from disk at every call, so a caller comparing before and after a save must
  // keep the earlier result in a variable.
  std::string Stored() const { return ReadFile(EmployeeFile()); }
  // The file content as SetUp wrote it. Record 2 starts at offset 6000, which is why the save
  // checks add 6000 to a field's offset.
  std::string Original() const { return first_ + second_; }

  // Takes the place of the real message boxes: a test queues the replies in answers and reads the
  // prompts from log. An empty log at the end of a test means that the user was asked and told
  // nothing.
  platform::ScopedScriptedMessageBoxes boxes_;
  std::string first_, second_;
};


// ---------------------------------------------------------------------------------------------
// The chains

enum class Button { kAvanti, kIndietro, kEsci };

// One row of the navigation table: on this page, this button leads to that form class.
struct Turn {
  const char* page;  // its name in the registry
  Button button;
  std::type_index target;  // typeid(void): the page closes and nothing follows
};

// The reference cast throws for a form that is not a FiscalWindow, so a wrong page fails the test
// at once instead of giving a wrong button. Whatever is neither kAvanti nor kIndietro falls
// through to esci.
platform::CommandButton& ButtonOf(platform::Form& form, Button b) {
  auto& w = dynamic_cast<FiscalWindow&>(form);
  return b == Button::kAvanti ? w.avanti : b == Button::kIndietro ? w.indietro : w.esci;
}

TEST_F(FiscalWindowTest, EveryPageButtonShowsItsTargetWithinOneModalLevel) {
  // No form can have the type void, so it serves as the mark for a button that only closes its
  // page.
  const std::type_index none = typeid(void);
  // Forward from datifiscali5, asfiscale4 and tfr4, and back from asfiscale1 and tfr1, have no
  // row. Back from datifiscali1 has one, because there the button closes the page.
  const Turn turns[] = {
      {"datifiscali1", Button::kAvanti, typeid(datifiscali2)},  {"datifiscali1", Button::kIndietro, none},
      {"datifiscali1", Button::kEsci, none},                    {"datifiscali2", Button::kIndietro, typeid(datifiscali1)},
      {"datifiscali2", Button::kAvanti, typeid(datifiscali3)},  {"datifiscali2", Button::kEsci, none},
      {"datifiscali3", Button::kIndietro, typeid(datifiscali2)}, {"datifiscali3", Button::kAvanti, typeid(datifiscali4)},
      {"datifiscali3", Button::kEsci, none},                    {"datifiscali4", Button::kIndietro, typeid(datifiscali3)},
      {"datifiscali4", Button::kAvanti, typeid(datifiscali5)},  {"datifiscali4", Button::kEsci, none},
      {"datifiscali5", Button::kIndietro, typeid(datifiscali4)}, {"datifiscali5", Button::kEsci, none},
      {"asfiscale1", Button::kAvanti, typeid(asfiscale2)},      {"asfiscale1", Button::kEsci, none},
      {"asfiscale2", Button::kIndietro, typeid(asfiscale1)},    {"asfiscale2", Button::kAvanti, typeid(asfiscale3)},
      {"asfiscale2", Button::kEsci, none},                      {"asfiscale3", Button::kIndietro, typeid(asfiscale2)},
      {"asfiscale3", Button::kAvanti, typeid(asfiscale4)},      {"asfiscale3", Button::kEsci, none},
      {"asfiscale4", Button::kIndietro, typeid(asfiscale3)},    {"asfiscale4", Button::kEsci, none},
      {"tfr1", Button::kAvanti, typeid(tfr2)},                  {"tfr1", Button::kEsci, none},
      {"tfr2", Button::kIndietro, typeid(tfr1)},                {"tfr2", Button::kAvanti, typeid(tfr3)},
      {"tfr2", Button::kEsci, none},                            {"tfr3", Button::kIndietro, typeid(tfr2)},
      {"tfr3", Button::kAvanti, typeid(tfr4)},                  {"tfr3", Button::kEsci, none},
      {"tfr4", Button::kIndietro, typeid(tfr3)},                {"tfr4", Button::kEsci, none},
  };
  for (const Turn& turn : turns) {
    // Starts out as none, so a closing button passes only if the second handler below never ran.
    std::type_index shown = none;
    int depth = 0;
    // Handlers are used up in the order they are queued: this one gets the page opened by name and
    // presses the button under test.
    t::OnNextModal([&](platform::Form& form) {
      depth = t::ModalDepth();
      t::ClickButton(ButtonOf(form, turn.button));
    });
    // This one gets whatever page follows. It notes the class and unloads the form, which ends the
    // modal loop so that the test can go on.
    t::OnNextModal([&](platform::Form& form) {
      shown = typeid(form);
      // A page opened from inside its predecessor's modal loop would give depth 2 here; the
      // maximum keeps the deeper of the two readings.
      depth = std::max(depth, t::ModalDepth());
      form.Unload();
    });
    ASSERT_TRUE(shell::OpenRegisteredWindow(turn.page)) << turn.page;
    t::ProcessEvents();
    // A closing button leaves the second handler unused, so 1 is left over; a turn to another page
    // leaves 0. Clearing also matters because the handlers refer to variables of this loop pass
    // and must not run in the next one.
    const int unused = t::ClearModalHandlers();
    EXPECT_EQ(shown, turn.target) << turn.page << " " << static_cast<int>(turn.button);
    EXPECT_EQ(unused, turn.target == none ? 1 : 0) << turn.page;
    EXPECT_EQ(depth, 1) << turn.page;
    EXPECT_EQ(t::ModalDepth(), 0);
    EXPECT_TRUE(platform::LoadedForms().empty()) << turn.page;
  }
  EXPECT_EQ(Stored(), Original());
  EXPECT_TRUE(boxes_->log.empty());
}

// Forward to the end of each chain and back to its start, many times: one modal level.
TEST_F(FiscalWindowTest, ChainsRunForwardAndBackWithoutNesting) {
  struct Chain {
    const char* first;
    int pages;
  };
  for (const Chain& chain : {Chain{"datifiscali1", 5}, Chain{"asfiscale1", 4}, Chain{"tfr1", 4}}) {
    // With 5 pages a round has 2 * (5 - 1) = 8 steps, four forward and four back, so 20 rounds
    // show 160 pages. With 4 pages it is 6 steps and 120 shows.
    constexpr int kRounds = 20;
    int depthSeen = 0;
    int shows = 0;
    for (int round = 0; round < kRounds; ++round) {
      for (int step = 0; step < 2 * (chain.pages - 1); ++step) {
        const bool forward = step < chain.pages - 1;
        // The handlers run long after this loop has ended, so the direction is captured by value;
        // the counters are captured by reference because they outlive the run.
        t::OnNextModal([&, forward](platform::Form& form) {
          ++shows;
          depthSeen = std::max(depthSeen, t::ModalDepth());
          t::ClickButton(ButtonOf(form, forward ? Button::kAvanti : Button::kIndietro));
        });
      }
    }
    // Every round ends on the first page, so one more show is needed to leave the chain by its
    // exit button. It is the + 1 in the expected count: 161 for the five pages, 121 for the four.
    t::OnNextModal([&](platform::Form& form) {
      ++shows;
      t::ClickButton(ButtonOf(form, Button::kEsci));
    });
    // All handlers must be queued before this call, since the whole journey runs from this one
    // opening.
    ASSERT_TRUE(shell::OpenRegisteredWindow(chain.first));
    t::ProcessEvents();
    EXPECT_EQ(shows, kRounds * 2 * (chain.pages - 1) + 1) << chain.first;
    EXPECT_EQ(depthSeen, 1) << chain.first;
    // A leftover handler would mean that the chain had stopped before its end.
    EXPECT_EQ(t::ClearModalHandlers(), 0) << chain.first;
    EXPECT_EQ(t::ModalDepth(), 0);
  }
  EXPECT_EQ(Stored(), Original());
  EXPECT_TRUE(boxes_->log.empty());
}

TEST_F(FiscalWindowTest, LayoutPagesOpenNoFileAndOfferOnlyTheirPageButtons) {
  // Starts from no open channel, so a channel found open inside the handler must have been opened
  // by the page.
  CloseAllChannels();
  const auto before = TreeSnapshot();
  for (const char* name : {"datifiscali3", "datifiscali4", "datifiscali5", "datifiscali6", "asfiscale3", "asfiscale4",
                           "tfr1", "tfr2", "tfr3", "tfr4"}) {
    // The checks sit inside the handler and would be skipped in silence if the page never
    // appeared; the flag turns that into a failure.
    bool ran = false;
    t::OnNextModal([&](platform::Form& form) {
      ran = true;
      EXPECT_FALSE(AnyChannelOpen()) << name;
      // The pointer form of the cast lets a form of another class pass through; such a form is
      // only checked for open channels and then unloaded.
      if (auto* page = dynamic_cast<FiscalWindow*>(&form)) {
        for (platform::Control* c : std::initializer_list<platform::Control*>{&page->recp, &page->recs, &page->conferma, &page->lista})
          EXPECT_FALSE(c->Enabled()) << name;
        EXPECT_TRUE(page->esci.Enabled()) << name;
        for (int i : page->Tx.Indices()) EXPECT_EQ(page->Tx(i).Text(), "") << name << " " << i;
        // Typing stays in the box while the page is on screen; nothing is stored.
        if (!page->Tx.Indices().empty()) {
          const int i = page->Tx.Indices().front();
          // Letters are accepted here, unlike in the amount boxes of datifiscali1, where the
          // character filter drops them.
          t::TypeInto(page->Tx(i), "abc");
          EXPECT_EQ(page->Tx(i).Text(), "abc");
          t::PressKey(page->Tx(i), platform::kKeyEscape);
          EXPECT_TRUE(form.IsLoaded()) << name;  // no key of their own
          // The button is disabled, so the click must have no effect; the snapshot and the empty
          // box log after the loop show that it had none.
          t::ClickButton(page->conferma);
        }
      }
      form.Unload();
    });
    ASSERT_TRUE(shell::OpenRegisteredWindow(name));
    t::ProcessEvents();
    EXPECT_TRUE(ran) << name;
  }
  EXPECT_EQ(TreeSnapshot(), before);
  EXPECT_TRUE(boxes_->log.empty());
}

TEST_F(FiscalWindowTest, Page5HasAWayBackAndNoWayOn) {
  // datifiscali5 keeps its forward button disabled, so datifiscali6 is not reached through the
  // chain and the other tests open it by its own name.
  auto& page = Show<datifiscali5>();
  EXPECT_TRUE(page.indietro.Visible());
  EXPECT_TRUE(page.indietro.Enabled());
  EXPECT_EQ(page.indietro.ToolTipText(), "Pagina 4");
  EXPECT_FALSE(page.avanti.Enabled());
  auto& tfr = Show<tfr1>();
  // The TFR chain hides the button that has no target at either end, whereas datifiscali5 is
  // checked for a disabled one.
  EXPECT_FALSE(tfr.indietro.Visible());
  auto& last = Show<tfr4>();
  EXPECT_FALSE(last.avanti.Visible());
}

TEST_F(FiscalWindowTest, PagesThatReadTheSetNeedAChosenSet) {
  Context().currentCuCode = "";
  for (const char* name : {"datifiscali1", "datifiscali2", "asfiscale1", "asfiscale2"}) {
    // Cleared in every pass, so the count of one box below applies to this page alone.
    boxes_->log.clear();
    // The call succeeds although the page refuses to stay: the result says that the name was
    // found, and the refusal shows in the box and in the empty list of loaded forms.
    EXPECT_TRUE(shell::OpenRegisteredWindow(name));
    ASSERT_EQ(boxes_->log.size(), 1u) << name;
    EXPECT_EQ(boxes_->log[0].prompt, kNoSetMessage);
    EXPECT_TRUE(platform::LoadedForms().empty()) << name;
  }
}

// ---------------------------------------------------------------------------------------------
// Fiscal data, pages 1 and 2

TEST_F(FiscalWindowTest, Page1ShowsAndSteps) {
  Context().dataDrive = "Q:";  // the page reads the drive file itself
  auto& page = Show<datifiscali1>();
  EXPECT_EQ(page.Caption(), "Dati fiscali - pagina 1 Ditta ROSSI MARIO");
  // The drive is C: although the context was given Q: above, which shows that the page replaced
  // the context's value with the one it read.
  EXPECT_EQ(Context().workPath, "C:\\tevo\\brask\\2018\\dati");
  EXPECT_TRUE(IsChannelOpen(1));
  EXPECT_FALSE(IsChannelOpen(2));
  EXPECT_EQ(page.Text2.Text(), "3");
  EXPECT_EQ(page.Text1.Text(), "1");
  // Box text is compared at the full field width: a freshly loaded box keeps the trailing blanks
  // of the record, and they go only when the box gets the focus.
  EXPECT_EQ(Text(page.Tx(1)), first_.substr(233, 12));
  EXPECT_EQ(Text(page.Tx(8)), first_.substr(2225, 3));   // field 216
  EXPECT_EQ(Text(page.Tx(24)), first_.substr(497, 12));  // field 48
  // Limiting the typing to the field's width means that a typed value cannot spill into the
  // neighbouring field when it is saved.
  for (const FiscalBox& b : kFiscalPage1Boxes) EXPECT_EQ(page.Tx(b.box).MaxLength(), EmployeeFieldWidth(b.field));
  // The order matters. Back on record 1 stays at 1, forward gives 2 and 3, forward on 3 stays
  // there because the capacity is 3, and the last step back leaves record 2 on screen for the name
  // and amount checks that follow.
  const std::pair<platform::CommandButton FiscalWindow::*, long> steps[] = {
      {&FiscalWindow::recp, 1}, {&FiscalWindow::recs, 2}, {&FiscalWindow::recs, 3}, {&FiscalWindow::recs, 3},
      {&FiscalWindow::recp, 2}};
  for (const auto& [button, record] : steps) {
    t::ClickButton(page.*button);
    EXPECT_EQ(page.shownRecord(), record);
    EXPECT_EQ(page.reco.Text(), std::to_string(record));
    EXPECT_EQ(page.Text1.Text(), std::to_string(record));
  }
  EXPECT_EQ(page.Text3.Text(), "ROSSI MARIA");
  EXPECT_EQ(Text(page.Tx(1)), "1200.50     ");
  // Focus: blanks trimmed, all selected, the help text in the status bar.
  t::PressKey(page.Tx(7), platform::kKeyReturn);
  EXPECT_EQ(t::FocusedControl(), &page.Tx(8));
  EXPECT_EQ(page.StatusBar1.SimpleText(), " Giorni personale marittimi");
  struct Key {
    int box, key, focus;
  };
  // Return goes to the next box and wraps from 24 to 1. Up goes to the previous box but stops at 1
  // without wrapping, and Down leaves the focus where it is.
  for (const Key& k : {Key{17, platform::kKeyReturn, 18}, Key{24, platform::kKeyReturn, 1}, Key{9, platform::kKeyUp, 8},
                       Key{1, platform::kKeyUp, 1}, Key{5, platform::kKeyDown, 5}}) {
    t::PressKey(page.Tx(k.box), k.key);
    EXPECT_EQ(t::FocusedControl(), &page.Tx(k.focus)) << k.box;
  }
  EXPECT_EQ(Stored(), Original());
  EXPECT_TRUE(boxes_->log.empty());
}

TEST_F(FiscalWindowTest, Page1SaveWritesOnlyTheEditedFieldsOfTheShownRecord) {
  auto& page = Show<datifiscali1>();
  // Working on record 2 also proves the record offset: a save that ignored it would change record
  // 1 and be caught by the byte comparison.
  t::ClickButton(page.recs);
  t::TypeInto(page.Tx(1), "1500.5");
  t::TypeInto(page.Tx(8), "12");
  // A record number typed but not taken: the save still writes the shown record 2.
  t::TypeInto(page.reco, "1");
  // F10 saves without asking, which the empty log confirms; conferma asks first.
  t::PressKey(page.Tx(8), platform::kKeyF10);
  EXPECT_TRUE(boxes_->log.empty());
  const std::string stored = Stored();
  const auto diff = DifferingBytes(Original(), stored);
  // Needed because a save that wrote nothing would have no differing bytes and would pass the next
  // check as well.
  EXPECT_FALSE(diff.empty());
  // Box 1 is stored in field 22 and box 8 in field 216. A differing byte outside these two fields
  // of record 2 would be listed here.
  EXPECT_EQ(OutsideFields(diff, 2, {22, 216}), std::vector<std::size_t>{});
  // The value is left-aligned and filled with blanks: the 6 characters of 1500.5 and 6 blanks make
  // up the 12 of the field, starting at 6000 + 233 = 6233.
  EXPECT_EQ(stored.substr(6000 + 233, 12), "1500.5      ");
  EXPECT_EQ(stored.substr(6000 + 2225, 3), "12 ");
  EXPECT_EQ(page.reco.Text(), "2");
  // conferma: No writes nothing, Yes writes.
  t::TypeInto(page.Tx(9), "77");
  boxes_->answers = {kAnswerNo};
  t::ClickButton(page.conferma);
  EXPECT_EQ(Stored(), stored);
  boxes_->answers = {kAnswerYes};
  t::ClickButton(page.conferma);
  // Compared with the file after the first save, not with the original, so only the field of box 9
  // may differ.
  EXPECT_EQ(OutsideFields(DifferingBytes(stored, Stored()), 2, {33}), std::vector<std::size_t>{});
  EXPECT_EQ(Stored().substr(6000 + 317, 12), "77          ");
}

// The employee file replaced by another program between the page's load and its save: the
// save is refused with a box naming the file (also through the page's fresh read of the
// record), the new file is not touched and the boxes keep what was typed.
TEST_F(FiscalWindowTest, ASaveIntoAFileReplacedSinceTheLoadIsRefused) {
  auto& page = Show<datifiscali1>();
  t::ClickButton(page.recs);
  t::TypeInto(page.Tx(1), "1500.5");
  // Record 2 has the same bytes in the old and the new file. The refusal therefore has to come
  // from noticing that the file itself is another one; comparing the shown record would find no
  // difference.
  const std::string replacement = second_ + second_;
  ReplaceByRename(EmployeeFile(), replacement);
  t::PressKey(page.Tx(1), platform::kKeyF10);
  EXPECT_EQ(boxes_->Prompts(), std::vector<std::string>{ReplacedFileBox(EmployeeFilePath(), 2)});
  EXPECT_EQ(Stored(), replacement);
  EXPECT_EQ(Text(page.Tx(1)), "1500.5");
  // Emptied so that the next list holds only the boxes of the second attempt: first the question,
  // then, after Yes, the refusal.
  boxes_->log.clear();
  boxes_->answers = {kAnswerYes};
  t::ClickButton(page.conferma);
  EXPECT_EQ(boxes_->Prompts(), (std::vector<std::string>{"Conferma ", ReplacedFileBox(EmployeeFilePath(), 2)}));
  EXPECT_EQ(Stored(), replacement);
  EXPECT_EQ(Text(page.Tx(1)), "1500.5");
}

// The page opened with room for 3 employees shows record 3; another instance lowers the
// size to 2. The save is refused with the size as it is now; then the capacity box shows 2
// and the next-record step stops at record 2, while the typing stays in the boxes.
TEST_F(FiscalWindowTest, Page1TakesTheCapacityAgainAfterASavePastIt) {
  auto& page = Show<datifiscali1>();
  t::ClickButton(page.recs);
  t::ClickButton(page.recs);
  // The rest of the test depends on standing on record 3, beyond the capacity that is written
  // next.
  ASSERT_EQ(page.shownRecord(), 3);
  ASSERT_EQ(WriteFrontPageElsewhere("2   50  100 "), 0);
  t::TypeInto(page.Tx(1), "1500.5");
  t::PressKey(page.Tx(1), platform::kKeyF10);
  EXPECT_EQ(boxes_->Prompts(), std::vector<std::string>{BeyondCapacityMessage(3, 7, 2)});
  EXPECT_EQ(Stored(), Original());
  // The refused save has also refreshed the page: the capacity box no longer shows the 3 read when
  // the page opened.
  EXPECT_EQ(page.Text2.Text(), "2");
  EXPECT_EQ(Text(page.Tx(1)), "1500.5");
  boxes_->answers = {kAnswerNo};  // the step asks about the typing kept: left unsaved
  // Goes from 3 to 2, which is inside the new capacity. The forward step after it must then stay
  // at 2, where the old capacity would have let it go on to 3.
  t::ClickButton(page.recp);
  t::ClickButton(page.recs);
  EXPECT_EQ(page.shownRecord(), 2);
}

TEST_F(FiscalWindowTest, Page2SaveWritesOnlyTheEditedFields) {
  auto& page1 = Show<datifiscali1>();
  // Puts a help text in the status line on purpose, so that the check for an empty status line on
  // page 2 has something it could wrongly inherit.
  t::PressKey(page1.Tx(7), platform::kKeyReturn);  // box 8 and its help text
  bool ran = false;
  t::OnNextModal([&](platform::Form& form) {
    auto& page = dynamic_cast<datifiscali2&>(form);
    ran = true;
    EXPECT_EQ(page.Caption(), "Dati fiscali - pagina 2 Ditta ROSSI MARIO");
    EXPECT_EQ(page.shownRecord(), 1);
    EXPECT_EQ(Text(page.Tx(43)), first_.substr(2314, 12));  // field 227
    t::ClickButton(page.recs);
    t::TypeInto(page.Tx(25), "100");
    // No box of page 2 has a help text of its own: the status line shows none, not page 1's.
    EXPECT_EQ(page.StatusBar1.SimpleText(), "");
    // The x is dropped and the digits on both sides of it are kept, giving 2017.
    t::TypeInto(page.Tx(40), "20x17");  // the year takes digits only
    EXPECT_EQ(page.Tx(40).Text(), "2017");
    t::TypeInto(page.Tx(44), "0.5");
    boxes_->answers = {kAnswerYes};
    t::ClickButton(page.conferma);
    // Box 44 is the last of the page, so Return wraps to its first box, 25.
    t::PressKey(page.Tx(44), platform::kKeyReturn);
    EXPECT_EQ(t::FocusedControl(), &page.Tx(25));
    t::ClickButton(page.esci);
  });
  // Page 2 is opened by the button and not by name, so that it follows page 1 just as it does for
  // a user; the handler queued above does its work while the page is shown.
  t::ClickButton(platform::FormInstance<datifiscali1>().avanti);
  t::ProcessEvents();
  ASSERT_TRUE(ran);
  const std::string stored = Stored();
  // Boxes 25, 40 and 44 are stored in fields 150, 165 and 228. The year fills its four characters,
  // so it is checked without trailing blanks.
  EXPECT_EQ(OutsideFields(DifferingBytes(Original(), stored), 2, {150, 165, 228}), std::vector<std::size_t>{});
  EXPECT_EQ(stored.substr(6000 + 1508, 12), "100         ");
  EXPECT_EQ(stored.substr(6000 + 1679, 4), "2017");
  EXPECT_EQ(stored.substr(6000 + 2326, 12), "0.5         ");
}

TEST_F(FiscalWindowTest, TheRecordBoxGoesToARecordOfTheSet) {
  auto& page = Show<datifiscali1>();
  t::TypeInto(page.reco, "2");
  t::PressKey(page.reco, platform::kKeyReturn);
  EXPECT_EQ(page.shownRecord(), 2);
  EXPECT_EQ(page.Text3.Text(), "ROSSI MARIA");
  // Each of these leaves the box without a number from 1 to 3. The page must then give one
  // message, stay on record 2 and put 2 back in the box.
  for (const char* typed : {"0", "4", ""}) {
    boxes_->log.clear();
    t::TypeInto(page.reco, typed);
    // Typing an empty string presses no key, so the 2 shown has to be deleted to get an empty box.
    if (*typed == '\0') t::PressKey(page.reco, platform::kKeyBack);  // the box emptied
    t::PressKey(page.reco, platform::kKeyReturn);
    EXPECT_EQ(page.shownRecord(), 2) << typed;
    EXPECT_EQ(page.reco.Text(), "2") << typed;
    ASSERT_EQ(boxes_->log.size(), 1u) << typed;
    EXPECT_EQ(boxes_->log[0].prompt, "Indicare un numero di record da 1 a 3");
  }
  // The letter, the sign and the point are dropped, and the 1 lands behind the 2 already there.
  // Return is not pressed, so 21 is never taken as a record number.
  t::TypeInto(page.reco, "a-1.");  // only digits reach the box, after the number shown
  EXPECT_EQ(page.reco.Text(), "21");
  EXPECT_EQ(Stored(), Original());
}

TEST_F(FiscalWindowTest, WithoutCapacityStepsAreOffAndNothingIsWritten) {
  // A blank front page gives capacity 0, so there is no record to step to and none that may be
  // saved.
  WriteFrontPage("    ");
  auto& page = Show<datifiscali1>();
  EXPECT_EQ(page.employeeCapacity(), 0);
  EXPECT_FALSE(page.recp.Enabled());
  EXPECT_FALSE(page.recs.Enabled());
  t::TypeInto(page.Tx(1), "5");
  t::PressKey(page.Tx(1), platform::kKeyF10);
  ASSERT_EQ(boxes_->log.size(), 1u);
  EXPECT_EQ(boxes_->log[0].prompt, "Record non memorizzato: L'archivio della certificazione non prevede dipendenti");
  // With no capacity a typed number leads nowhere either: the page stays on record 1.
  t::TypeInto(page.reco, "1");
  t::PressKey(page.reco, platform::kKeyReturn);
  EXPECT_EQ(page.shownRecord(), 1);
  EXPECT_EQ(Stored(), Original());
}

// The set's front page is not there while the page opens (another program is putting it
// back): the page has no capacity. Once the file is there again, a save and a typed record
// number take the capacity again rather than repeat that the set has no room.
TEST_F(FiscalWindowTest, ACapacityReadRefusedAtTheShowIsTakenAgain) {
  // The first pass recovers the capacity through a save, the second through a typed record number.
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save);
    // The save pass changes record 1, so the file is put back for the second pass.
    WriteFile(EmployeeFile(), Original());
    const std::filesystem::path away = FrontPageFile().string() + ".away";
    // Moved aside only while the page is shown, so that its capacity read fails and leaves 0.
    std::filesystem::rename(FrontPageFile(), away);
    auto& page = Show<datifiscali1>();
    EXPECT_EQ(page.employeeCapacity(), 0);
    std::filesystem::rename(away, FrontPageFile());
    // Drops whatever was reported while the front page was away; from here on a box would mean
    // that the page still relied on the failed read.
    boxes_->log.clear();
    if (save) {
      t::TypeInto(page.Tx(1), "1500.5");
      t::PressKey(page.Tx(1), platform::kKeyF10);
      EXPECT_EQ(Stored().substr(233, 12), "1500.5      ");
    } else {
      // Emptied first, so that the typed 2 is the entire content and not added to the number
      // already shown.
      page.reco.SetText("");
      t::TypeInto(page.reco, "2");
      t::PressKey(page.reco, platform::kKeyReturn);
      EXPECT_EQ(page.shownRecord(), 2);
    }
    EXPECT_EQ(boxes_->Prompts(), std::vector<std::string>{});
    EXPECT_EQ(page.Text2.Text(), "3");
    EXPECT_TRUE(page.recs.Enabled());
    // Without unloading, the next pass would find this page with its capacity already read instead
    // of one that is shown anew.
    page.Unload();
    t::ProcessEvents();
  }
}

TEST_F(FiscalWindowTest, ABlankRecordIsNotMadeLive) {
  // Record 2 is present in the file and within the capacity but holds no employee, so the refusal
  // cannot come from the capacity check.
  WriteFile(EmployeeFile(), first_ + BlankEmployeeRecord());
  auto& page = Show<datifiscali1>();
  t::ClickButton(page.recs);
  t::TypeInto(page.Tx(1), "1000");
  t::PressKey(page.Tx(1), platform::kKeyF10);
  ASSERT_EQ(boxes_->log.size(), 1u);
  EXPECT_EQ(boxes_->log[0].prompt, kNoEmployeeMessage);
  EXPECT_EQ(Stored(), first_ + BlankEmployeeRecord());
}

TEST_F(FiscalWindowTest, AmountBoxesTakeDigitsAndOnePointWithTheEditKeysWorking) {
  auto& page = Show<datifiscali1>();
  // The letter, the second point and the comma are dropped one by one while the rest goes in: 1,
  // 2, point, 3, 4, 5.
  t::TypeInto(page.Tx(1), "1a2.3.4,5");
  EXPECT_EQ(page.Tx(1).Text(), "12.345");
  t::PressKey(page.Tx(1), platform::kKeyBack);  // Backspace
  EXPECT_EQ(page.Tx(1).Text(), "12.34");
  t::PressKey(page.Tx(1), platform::kKeyHome);
  t::PressKey(page.Tx(1), platform::kKeyDelete);
  EXPECT_EQ(page.Tx(1).Text(), "2.34");
  // The caret moves behind the 2, so Delete removes the point and 2.34 becomes 234.
  t::PressKey(page.Tx(1), platform::kKeyRight);
  t::PressKey(page.Tx(1), platform::kKeyDelete);
  EXPECT_EQ(page.Tx(1).Text(), "234");
  // Every box of page 1 is an amount or a day count; a day box takes three characters.
  t::TypeInto(page.Tx(6), "x36599");
  EXPECT_EQ(page.Tx(6).Text(), "365");
  t::TypeInto(page.Tx(4), "abc");  // refused: the box keeps its text
  // The expected text is trimmed because typing gives the box the focus, which removes the blanks
  // around the stored value.
  EXPECT_EQ(Text(page.Tx(4)), std::string(TrimBoth(first_.substr(269, 12))));
  EXPECT_EQ(Stored(), Original());
}

// ---------------------------------------------------------------------------------------------
// Tax assistance, pages 1 and 2

TEST_F(FiscalWindowTest, AssistancePagesShowTheirFieldsInTheirOwnCopy) {
  // Record() is shared between windows. This marker is checked twice below, to show that the
  // assistance pages fill their boxes without touching the shared values.
  Record().fieldValues[1] = "FRONT PAGE FIELD";  // what another window holds
  auto& page = Show<asfiscale1>();
  EXPECT_EQ(page.Caption(), "CU - Assistenza Fiscale - Pagina 1");
  EXPECT_EQ(page.record.Text(), "1");
  EXPECT_EQ(page.ureco.Text(), "3");
  for (const FiscalBox& b : AssistancePage1Boxes()) {
    const EmployeeField* f = FindEmployeeField(b.field);
    // Field positions count from 1 and string offsets from 0, hence the - 1.
    EXPECT_EQ(Text(page.Tx(b.box)), first_.substr(static_cast<std::size_t>(f->position - 1), static_cast<std::size_t>(f->width)))
        << b.box;
    EXPECT_TRUE(page.Tx(b.box).Locked()) << b.box;
  }
  EXPECT_NE(Text(page.Tx(3)), first_.substr(1, 16).substr(0, 12));  // never the fiscal code under "Trattenuto"
  EXPECT_FALSE(page.conferma.Enabled());
  t::ClickButton(page.recs);
  EXPECT_EQ(page.record.Text(), "2");
  t::ClickButton(page.recs);
  // The third record is the last one the capacity allows, so the second of these two clicks must
  // leave it on screen.
  t::ClickButton(page.recs);
  EXPECT_EQ(page.record.Text(), "3");
  t::PressKey(page.Tx(5), platform::kKeyReturn);
  EXPECT_EQ(t::FocusedControl(), &page.Tx(6));
  t::PressKey(page.Tx(28), platform::kKeyReturn);
  EXPECT_EQ(t::FocusedControl(), &page.Tx(1));
  EXPECT_EQ(Record().fieldValues[1], "FRONT PAGE FIELD");
  // Goes back to record 2, so that page 2 opening on record 1 shows that the record number is not
  // carried over.
  t::ClickButton(page.recp);
  bool ran = false;
  t::OnNextModal([&](platform::Form& form) {
    auto& page2 = dynamic_cast<asfiscale2&>(form);
    ran = true;
    EXPECT_EQ(page2.shownRecord(), 1);  // each page opens on record 1
    for (const FiscalBox& b : AssistancePage2Boxes()) {
      const EmployeeField* f = FindEmployeeField(b.field);
      EXPECT_EQ(Text(page2.Tx(b.box)), first_.substr(static_cast<std::size_t>(f->position - 1), static_cast<std::size_t>(f->width)));
    }
    // Escape closes these pages, in contrast to the layout pages, which stay loaded. The checks
    // after the handler rely on it to have shut both the form and its files.
    t::PressKey(page2.Tx(3), platform::kKeyEscape);
  });
  t::ClickButton(page.avanti);
  t::ProcessEvents();
  ASSERT_TRUE(ran);
  EXPECT_FALSE(AnyChannelOpen());  // Esc closed every file
  EXPECT_TRUE(platform::LoadedForms().empty());
  EXPECT_EQ(Record().fieldValues[1], "FRONT PAGE FIELD");
  EXPECT_EQ(Stored(), Original());
  EXPECT_TRUE(boxes_->log.empty());
}

// ---------------------------------------------------------------------------------------------
// Layout of every page

// The captions of labels whose wrapped text is taller than the label shows.
std::vector<std::string> LabelsCutShort(platform::Form& form) {
  std::vector<std::string> out;
  for (QLabel* label : form.ContainerWidget()->findChildren<QLabel*>()) {
    // Only visible labels with wrapped text are measured; a label without word wrap is not judged
    // here.
    if (!label->isVisible() || label->text().isEmpty() || !label->wordWrap()) continue;
    const QFontMetrics fm(label->font());
    // The text is wrapped at the label's width in a rectangle far taller than needed, so the
    // result is the height that the text really takes. A single word too long for the width cannot
    // be wrapped and shows up as excess width.
    const QRect r = fm.boundingRect(QRect(0, 0, label->width(), 10000), Qt::AlignLeft | Qt::TextWordWrap, label->text());
    if (r.height() > label->height() || r.width() > label->width()) out.push_back(label->text().toStdString());
  }
  return out;
}

// A page's name, used in failure messages and picture names, with a function that shows the page
// and returns it.
struct PageShot {
  const char* name;
  std::function<platform::Form&()> show;
};

std::vector<PageShot> AllPages() {
  // The pointer argument serves only to pass the page's type to the template lambda. It is null
  // and never dereferenced; the form itself comes from FormInstance.
  const auto show = []<class Page>(Page*) -> std::function<platform::Form&()> {
    return [] () -> platform::Form& {
      Page& p = platform::FormInstance<Page>();
      // Modeless, so that the call returns with the page still on screen to be measured; a modal
      // show would return only after the page had closed. The caller has to unload the form.
      p.Show(platform::ShowMode::Modeless);
      t::ProcessEvents();
      return p;
    };
  };
  return {{"datifiscali1", show(static_cast<datifiscali1*>(nullptr))}, {"datifiscali2", show(static_cast<datifiscali2*>(nullptr))},
          {"datifiscali3", show(static_cast<datifiscali3*>(nullptr))}, {"datifiscali4", show(static_cast<datifiscali4*>(nullptr))},
          {"datifiscali5", show(static_cast<datifiscali5*>(nullptr))}, {"datifiscali6", show(static_cast<datifiscali6*>(nullptr))},
          {"asfiscale1", show(static_cast<asfiscale1*>(nullptr))},     {"asfiscale2", show(static_cast<asfiscale2*>(nullptr))},
          {"asfiscale3", show(static_cast<asfiscale3*>(nullptr))},     {"asfiscale4", show(static_cast<asfiscale4*>(nullptr))},
          {"tfr1", show(static_cast<tfr1*>(nullptr))},                 {"tfr2", show(static_cast<tfr2*>(nullptr))},
          {"tfr3", show(static_cast<tfr3*>(nullptr))},                 {"tfr4", show(static_cast<tfr4*>(nullptr))}};
}

TEST_F(FiscalWindowTest, EveryPageShowsItsLabelsWholeBesideTheirBoxesAndItsControlsInside) {
  for (const PageShot& p : AllPages()) {
    platform::Form& form = p.show();
    // The helpers return lists of text, not a yes or no, so a failure prints which labels or
    // controls are at fault.
    EXPECT_EQ(test_support::LabelsUnderControls(form), std::vector<std::string>{}) << p.name;
    EXPECT_EQ(test_support::LabelsReadOutOfOrder(form), std::vector<std::string>{}) << p.name;
    EXPECT_EQ(test_support::ControlsCutOff(form), std::vector<std::string>{}) << p.name;
    EXPECT_EQ(test_support::ControlsCovered(form), std::vector<std::string>{}) << p.name;
    if (auto* page = dynamic_cast<FiscalWindow*>(&form)) {
      EXPECT_EQ(test_support::WidgetsOverStatusBar(form, page->StatusBar1), std::vector<std::string>{}) << p.name;
    }
    EXPECT_EQ(LabelsCutShort(form), std::vector<std::string>{}) << p.name;
    // Each page is unloaded and its events are processed before the next is shown, so that pages
    // do not pile up on screen.
    form.Unload();
    t::ProcessEvents();
  }
}

TEST_F(FiscalWindowTest, LabelsAreSpelledRight) {
  // A set, since the same caption occurs on several pages and needs checking only once.
  std::set<std::string> captions;
  for (const PageShot& p : AllPages()) {
    platform::Form& form = p.show();
    for (QLabel* label : form.ContainerWidget()->findChildren<QLabel*>()) captions.insert(label->text().toStdString());
    form.Unload();
    t::ProcessEvents();
  }
  for (const std::string& c : captions) {
    EXPECT_EQ(c.find("  "), std::string::npos) << c;
    EXPECT_EQ(c.find("Febbraiio"), std::string::npos) << c;
    EXPECT_EQ(c.find("Paretcipazioni"), std::string::npos) << c;
  }
  // The checks for wrong spellings would also pass if the labels were missing, so these require
  // the correct captions to be there.
  EXPECT_TRUE(captions.count("Irpef da trattenere dopo il 28 Febbraio"));
  EXPECT_TRUE(captions.count("Partecipazioni Mesi"));
  EXPECT_TRUE(captions.count("Rapporti cessati nel 2018"));
}

// Pictures of every page for a look by eye: set MOVARA_SCREENSHOTS to a folder.
TEST_F(FiscalWindowTest, Screenshots) {
  const char* folder = ::getenv("MOVARA_SCREENSHOTS");
  // Skipped and not passed, so that a run without the folder does not look as if pictures had been
  // taken.
  if (folder == nullptr) GTEST_SKIP() << "MOVARA_SCREENSHOTS not set";
  for (const PageShot& p : AllPages()) {
    platform::Form& form = p.show();
    // One PNG per page, named after the page, so a second run into the same folder uses the same
    // file names.
    EXPECT_TRUE(t::SaveScreenshot(form, std::string(folder) + "/" + p.name + ".png")) << p.name;
    form.Unload();
    t::ProcessEvents();
  }
}

}  // namespace
}  // namespace employee
