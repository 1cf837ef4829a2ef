// The three front-page windows driven headlessly through their loads, picks and saves.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

#include "front_fixture.h"
#include "frontpage/windows/bascu.h"
#include "frontpage/frontpage_store.h"
#include "frontpage/windows/inter.h"
#include "frontpage/windows/quact.h"
#include "platform/codepage/codepage.h"
#include "recordfiles/certset.h"
#include "recordfiles/fields.h"
#include "recordfiles/replaced_file.h"
#include "recordfiles/short_lock_wait.h"
#include "shell/archives.h"
#include "shell/pick.h"
#include "support/child_process.h"
#include "support/held_lock.h"
#include "support/label_overlap.h"

using namespace recordfiles;

namespace frontpage {

namespace {

using platform::FormInstance;
namespace ft = platform::test;

// Record 1 of a set: a live record with the given fields (positions of the layout).
std::string FrontRecord(std::initializer_list<std::pair<int, std::string>> fields) {
  std::string r = MakeRecord(1200, {});
  r[0] = '$';
  for (const auto& [field, text] : fields) {
    r.replace(static_cast<std::size_t>(FrontPageFieldPosition(field) - 1), static_cast<std::size_t>(FrontPageFieldWidth(field)),
              FitField(text, FrontPageFieldWidth(field)));
  }
  return r;
}

std::string Field(const std::string& record, int field) {
  return record.substr(static_cast<std::size_t>(FrontPageFieldPosition(field) - 1),
                       static_cast<std::size_t>(FrontPageFieldWidth(field)));
}

// The 1-based positions at which two equally long files differ.
std::vector<int> ChangedPositions(const std::string& a, const std::string& b) {
  std::vector<int> out;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (a[i] != b[i]) out.push_back(static_cast<int>(i) + 1);
  }
  return out;
}

bool WithinFields(const std::vector<int>& positions, std::initializer_list<int> fields) {
  for (int p : positions) {
    bool inside = false;
    for (int f : fields) inside |= p >= FrontPageFieldPosition(f) && p < FrontPageFieldPosition(f) + FrontPageFieldWidth(f);
    if (!inside) return false;
  }
  return true;
}

using test_support::LabelsUnderControls;

class FrontWindows : public FrontFixture {
 protected:
  void SetUp() override {
    FrontFixture::SetUp();
    // Fields 32, 40, 42 and 43 carry what no window edits, right-aligned on purpose.
    set7_ = FrontRecord({{1, "0"}, {2, "D"}, {3, "RSSMRA80A01H501U"}, {4, "1"}, {5, "ROSSI"}, {6, "MARIO"},
                         {14, "  2"}, {16, "X"}, {18, "3"}, {20, "INTCF00000000001"}, {21, "1"},
                         {22, "01022019"}, {24, "1"}, {25, "12"}, {32, " 7"}, {33, "b"}, {37, "123"},
                         {38, "456"}, {40, "Q"}, {42, "  PROTO"}, {43, " 42"}, {44, "55"}, {46, "E"}});
    // Sibling data past position 430 and in records 3 and 4 must survive every save.
    set7_.replace(500, 10, "SIBLINGXYZ");
    WriteSet(7, set7_, "$3005000000000", std::string(1200, '3'), std::string(1200, '4'));
    WriteSet(8, FrontRecord({{5, "BIANCHI"}, {18, "7"}, {21, "2"}, {39, "3330000000"}}));
    Context().currentCuCode = "7";
  }
  void TearDown() override {
    platform::UnloadAllFormsExcept(nullptr);
    ft::ProcessEvents();
    FrontFixture::TearDown();
  }
  void WriteSoggetto() const {
    std::string table(500 * 7, ' ');
    std::string rec = MakeRecord(500, {{1, "$"}, {2, "10"}, {4, "STDCF00000000003"}, {20, "STUDIO"},
                                       {44, "VERDI"}, {434, "studio@example.it"}, {489, "3331234567"}});
    table.replace(2 * 500, 500, rec);
    std::string rec7 = MakeRecord(500, {{1, "$"}, {197, "ALFA SERVIZI SRL"}});
    rec7[420] = '\x01';
    table.replace(6 * 500, 500, rec7);
    home_.Write("drive_c/tevo/tabcom/SOGGETO", table);
  }

  std::string set7_;
  shell::ScopedScriptedPicks picks_;
};

TEST_F(FrontWindows, PageOneShowsTheSetWithTheLimitsOfItsFields) {
  bascu& page = FormInstance<bascu>();
  page.Show();
  EXPECT_EQ(page.Caption(), "Frontespizio - Dati sostituto");
  EXPECT_EQ(page.ShownCuCode(), 7);
  EXPECT_EQ(page.certificationType(), 3);
  EXPECT_EQ(page.Text1.Text(), FitField("ROSSI", 24) + " " + FitField("MARIO", 24));
  EXPECT_EQ(page.Tx(47).Text(), "7");
  EXPECT_TRUE(page.Tx(47).Locked());
  EXPECT_EQ(page.Tx(0).Text(), "12 ");         // payroll source: the payroll code
  EXPECT_EQ(page.Tx(44).Text(), "55 ");        // and the accounting code stays in its box
  EXPECT_EQ(page.Tx(17).Text(), "X");
  for (int i = 1; i <= kFrontPageFieldCount; ++i) {
    EXPECT_EQ(page.Tx(i).MaxLength(), FrontPageFieldWidth(i)) << i;
    const bool hidden = (i >= 18 && i <= 23) || (i >= 32 && i <= 43);
    EXPECT_EQ(page.Tx(i).Visible(), !hidden) << i;
  }
  ft::TypeInto(page.Tx(5), std::string(40, 'Z'));
  EXPECT_LE(page.Tx(5).Text().size(), 24u);
}

TEST_F(FrontWindows, PageOneSaveChangesOnlyTheEditedFields) {
  bascu& page = FormInstance<bascu>();
  page.Show();
  const std::string before = ReadSet(7);
  page.Tx(12).SetText(" VERDI ");
  page.Tx(26).SetText("05032019");
  page.Tx(10).SetText("1");  // a one-digit role code goes in as the list writes it
  page.conferma.SetFocus();
  ft::ClickButton(page.conferma);
  EXPECT_EQ(ft::FocusedControl(), &page.avanti);  // a second Enter does not save again
  const std::string after = ReadSet(7);
  ASSERT_EQ(after.size(), before.size());
  const std::vector<int> changed = ChangedPositions(before, after);
  EXPECT_TRUE(WithinFields(changed, {10, 12, 17, 26}));
  EXPECT_EQ(Field(after, 10), "01");
  EXPECT_EQ(page.Tx(10).Text(), "01");
  EXPECT_EQ(Field(after, 12), FitField("VERDI", 24));
  EXPECT_EQ(Field(after, 17), "X");
  EXPECT_EQ(Field(after, 26), "05032019");
  EXPECT_EQ(Field(after, 14), "  2 ");  // untouched: as stored
  EXPECT_EQ(Field(after, 42), FitField("  PROTO", 17));
  ASSERT_FALSE(boxes_->log.empty());
  EXPECT_EQ(boxes_->log.back().prompt, "Memorizzazione effettuata");
  EXPECT_EQ(boxes_->log.back().title, "movara");
}

// The set's file replaced by another program between the page's show and its save (a set
// deleted and created again looks the same): the page remembers which file it showed, so
// the save is refused with a box naming the set, the new file is not touched and the boxes
// keep what was typed.
TEST_F(FrontWindows, PageOneSaveIntoAFileReplacedSinceTheShowIsRefused) {
  bascu& page = FormInstance<bascu>();
  page.Show();
  std::string replaced = set7_;
  replaced.replace(500, 10, "NEWSIBLING");
  replaced.replace(static_cast<std::size_t>(FrontPageFieldPosition(5) - 1), 24, FitField("VERDI", 24));
  WriteSet(9, replaced, "$3005000000000", std::string(1200, '5'));
  ReplaceByRename(home_ / DatiRel("FCU7.018"), ReadSet(9));
  page.Tx(26).SetText("05032019");
  ft::ClickButton(page.conferma);
  EXPECT_EQ(ReadSet(7), ReadSet(9));
  ASSERT_FALSE(boxes_->log.empty());
  EXPECT_EQ(boxes_->log.back().prompt, recordfiles::RecreatedSetMessage(7));
  EXPECT_EQ(page.Tx(26).Text(), "05032019");
}

// Another program holds record 1 longer than the wait when page 1 saves: the page asks,
// naming the front page of the set, and Annulla writes nothing, keeps what the user typed in the box and says nothing more;
// the next save, answered Riprova once the other has let go, saves it.
TEST_F(FrontWindows, PageOneSaveWhileAnotherProgramHoldsTheRecordRetriesOrKeepsTheEdits) {
  const ShortLockWait shortWait;
  bascu& page = FormInstance<bascu>();
  page.Show();
  const std::string before = ReadSet(7);
  test_support::HeldLock other((home_ / DatiRel("FCU7.018")).string(), 0, 1200);
  ASSERT_TRUE(other.held());
  const std::string inUse = "Il file binario C:\\tevo\\brask\\2018\\DATI\\FCU7.018 e' in uso da un altro programma: "
                            "il frontespizio della certificazione 7 non puo' essere scritto ora. Riprova per tentare "
                            "di nuovo, Annulla per non scriverlo.";
  page.Tx(12).SetText(" VERDI ");
  ft::ClickButton(page.conferma);
  EXPECT_EQ(ReadSet(7), before);
  EXPECT_EQ(page.Tx(12).Text(), " VERDI ");
  EXPECT_EQ(boxes_->Prompts(), std::vector<std::string>{inUse});

  boxes_->log.clear();
  boxes_->answers = {platform::kAnswerRetry};
  boxes_->onShow = [&](const platform::ScriptedMessageBoxes::Entry&) { other.Release(); };
  ft::ClickButton(page.conferma);
  boxes_->onShow = nullptr;
  EXPECT_EQ(Field(ReadSet(7), 12), FitField("VERDI", 24));
  EXPECT_EQ(boxes_->Prompts(), (std::vector<std::string>{inUse, "Memorizzazione effettuata"}));
}

TEST_F(FrontWindows, PageOneWithoutASetSavesNothing) {
  Context().currentCuCode = "";
  bascu& page = FormInstance<bascu>();
  page.Show();
  EXPECT_EQ(page.Tx(5).Text(), std::string(24, ' '));
  EXPECT_EQ(page.Tx(47).Text(), "");
  EXPECT_EQ(page.Text1.Text(), "");
  const std::string before = ReadSet(7);
  ft::TypeInto(page.Tx(5), "ROSSI");
  ft::ClickButton(page.conferma);
  EXPECT_EQ(ReadSet(7), before);
  // The save says why nothing was stored, and what was typed stays in the box.
  EXPECT_EQ(boxes_->Prompts(), std::vector<std::string>{"Selezionare prima la certificazione (pagina 1, pulsante accanto a "
                                                "\"Seleziona CU\"): i dati digitati non sono stati memorizzati"});
  EXPECT_EQ(page.Tx(5).Text(), "ROSSI");
  boxes_->log.clear();
  page.Tx(5).SetText(std::string(24, ' '));
  ft::ClickButton(page.indietro);
  ft::ProcessEvents();
  EXPECT_FALSE(platform::IsFormLoaded<bascu>());
  EXPECT_EQ(ReadSet(7), before);
}

// A procedure without company files says so, naming where they are looked for, instead of
// showing an empty list; nothing changes on the page.
TEST_F(FrontWindows, PageOneImportWithoutCompanyFilesSaysSo) {
  bascu& page = FormInstance<bascu>();
  page.Show();
  const std::string before = page.Tx(5).Text();
  page.Tx(24).SetText("1");
  ft::ClickButton(page.Command4);
  EXPECT_TRUE(picks_.offered.empty());
  EXPECT_EQ(boxes_->Prompts(), std::vector<std::string>{"Nessuna ditta trovata negli archivi della procedura scelta "
                                                        "(per esempio C:\\tevo\\paghe\\1\\dittp1.018): i dati non "
                                                        "sono stati prelevati"});
  EXPECT_EQ(page.Tx(5).Text(), before);
}

TEST_F(FrontWindows, PageOneImportOfAWrongVatNumberWarnsAndFocusesTheCode) {
  std::string company = MakeRecord(600, {{1, "$"}, {3, "BETA SPA"}, {150, "01234567891"}});
  company[1] = '\x01';
  home_.Write("drive_c/tevo/pagmar/4/dittp4.018", company);
  bascu& page = FormInstance<bascu>();
  page.Show();
  page.Tx(24).SetText("2");
  picks_.answers = {1};
  ft::ClickButton(page.Command4);
  ASSERT_EQ(boxes_->log.size(), 1u);  // the check's own message
  EXPECT_EQ(page.Tx(3).Text(), "01234567891");  // as read; the focus trims the blanks
  EXPECT_EQ(page.Tx(2).Text(), "S");
  EXPECT_EQ(page.Tx(25).Text(), "4  ");
  EXPECT_EQ(ft::FocusedControl(), &page.Tx(3));
}

TEST_F(FrontWindows, PageOneCombosAndLists) {
  home_.Write("drive_c/tevo/brask/2018/ateco.dat",
              MakeRecord(80, {{1, "$"}, {3, "011100"}, {9, "COLTIVAZIONE DI CEREALI"}}) +
                  MakeRecord(80, {{1, "$"}, {3, "412000"}, {9, "COSTRUZIONE DI EDIFICI"}}));
  bascu& page = FormInstance<bascu>();
  page.Show();
  ft::ChooseItem(page.tipocert, 2);
  EXPECT_EQ(page.Tx(4).Text(), "3");
  EXPECT_EQ(page.tipocert.Text(), "LD + LA");
  ft::ChooseItem(page.tipocom, 1);
  EXPECT_EQ(page.Tx(1).Text(), "1");
  EXPECT_EQ(page.tipocom.Text(), "Annullamento");
  ft::ChooseItem(page.Combo1, 2);
  EXPECT_EQ(page.Tx(24).Text(), "3");

  picks_.answers = {13, 2};
  ft::ClickButton(page.Command2);
  EXPECT_EQ(page.Tx(10).Text(), "13");
  EXPECT_EQ(page.carica.Text(), "Amministratore di condominio");
  EXPECT_EQ(Pick().pickCount, 0);
  ft::ClickButton(page.Command1);
  EXPECT_EQ(page.Tx(27).Text(), "412000");
  EXPECT_EQ(page.ateco.Text(), FitField("COSTRUZIONE DI EDIFICI", 50));
  ASSERT_EQ(picks_.offered.size(), 2u);
  EXPECT_EQ(picks_.offered[0].size(), 15u);
  EXPECT_EQ(platform::Cp1252ToUtf8(picks_.offered[0][1]), "02 - Curatore di eredit\xC3\xA0 giacente");
  EXPECT_EQ(picks_.offered[1].size(), 2u);

  const std::string dayBefore = TodayDdMmYyyy();
  ft::ClickButton(page.Command5);
  const std::string entered = page.Tx(26).Text();
  EXPECT_TRUE(entered == dayBefore || entered == TodayDdMmYyyy()) << entered;  // even across midnight
}

// Reopened, page 1 shows beside each coded box what its stored code means, as the combo
// showed it when the code was chosen; a code that is no item leaves the combo blank.
TEST_F(FrontWindows, PageOneCombosShowTheStoredCodesAfterALoad) {
  const struct {
    int field;
    const char* code;
    platform::ComboBox bascu::*combo;
    const char* shown;
  } cases[] = {
      {1, "0", &bascu::tipocom, "Normale"},        {1, "1", &bascu::tipocom, "Annullamento"},
      {1, "2", &bascu::tipocom, "Sostituzione"},   {1, "7", &bascu::tipocom, ""},
      {1, "", &bascu::tipocom, ""},                {2, "D", &bascu::tipodit, "Ditta individuale"},
      {2, "S", &bascu::tipodit, "Societ\xC3\xA0"}, {2, "X", &bascu::tipodit, ""},
      {4, "1", &bascu::tipocert, "Lavoro Dipendente"}, {4, "2", &bascu::tipocert, "Lavoro Autonomo"},
      {4, "3", &bascu::tipocert, "LD + LA"},       {4, "0", &bascu::tipocert, ""},
      {24, "1", &bascu::Combo1, "Morvane Paghe"},  {24, "2", &bascu::Combo1, "Morvane Marittimi"},
      {24, "3", &bascu::Combo1, "Zerbo Contabilita'"}, {24, "4", &bascu::Combo1, ""},
      {24, "", &bascu::Combo1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + c.code);
    std::string record = set7_;
    record.replace(static_cast<std::size_t>(FrontPageFieldPosition(c.field) - 1),
                   static_cast<std::size_t>(FrontPageFieldWidth(c.field)), FitField(c.code, FrontPageFieldWidth(c.field)));
    WriteSet(7, record, "$3005000000000");
    bascu& page = FormInstance<bascu>();
    page.Show();
    EXPECT_EQ((page.*c.combo).Text(), c.shown);
    page.Unload();
    ft::ProcessEvents();
  }

  // Chosen, saved and reopened: the combo shows the same as when it was chosen.
  bascu& page = FormInstance<bascu>();
  page.Show();
  ft::ChooseItem(page.tipodit, 1);
  ft::ChooseItem(page.Combo1, 2);
  const std::string chosen[] = {page.tipodit.Text(), page.Combo1.Text()};
  ft::ClickButton(page.conferma);
  page.Unload();
  ft::ProcessEvents();
  bascu& reopened = FormInstance<bascu>();
  reopened.Show();
  EXPECT_EQ(reopened.tipodit.Text(), chosen[0]);
  EXPECT_EQ(reopened.Combo1.Text(), chosen[1]);
  EXPECT_EQ(chosen[0], "Societ\xC3\xA0");
  // Typed into the box, the code shows its meaning too; the page without a set shows none.
  reopened.Tx(4).SetText("2");
  EXPECT_EQ(reopened.tipocert.Text(), "Lavoro Autonomo");
  reopened.Unload();
  ft::ProcessEvents();
  Context().currentCuCode = "";
  bascu& empty = FormInstance<bascu>();
  empty.Show();
  for (platform::ComboBox* combo : {&empty.tipocom, &empty.tipodit, &empty.tipocert, &empty.Combo1}) {
    EXPECT_EQ(combo->Text(), "");
  }
}

// A set whose coded boxes are blank, picked after one whose codes the combos showed: each
// combo shows nothing, no item of the set shown before.
TEST_F(FrontWindows, PageOneCombosGoBlankOnASetWithoutCodes) {
  bascu& page = FormInstance<bascu>();
  page.Show();
  const struct {
    platform::ComboBox bascu::*combo;
    const char* before;
  } combos[] = {{&bascu::tipocom, "Normale"},
                {&bascu::tipodit, "Ditta individuale"},
                {&bascu::tipocert, "Lavoro Dipendente"},
                {&bascu::Combo1, "Morvane Paghe"}};
  for (const auto& c : combos) EXPECT_EQ((page.*c.combo).Text(), c.before);
  picks_.answers = {2};  // set 8, whose boxes 1, 2, 4 and 24 are blank
  ft::ClickButton(page.Command3);
  ASSERT_EQ(page.ShownCuCode(), 8);
  for (const auto& c : combos) {
    SCOPED_TRACE(c.before);
    const platform::ComboBox& combo = page.*c.combo;
    EXPECT_EQ(combo.Text(), "");
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(static_cast<const QComboBox*>(combo.widget())->currentText().toStdString(), "");
  }
}

TEST_F(FrontWindows, PageOneImportFillsOnlyImportedBoxesAndSaves) {
  std::string company = MakeRecord(600, {{1, "$"}, {3, "ROSSI MARIO"}, {37, "VIA ROMA 1"}, {61, "00100"},
                                         {66, "ROMA"}, {82, "RM"}, {134, "RSSMRA80A01H501U"}, {238, "412000"},
                                         {260, "rossi@example.it"}, {295, "06123456"}});
  company[1] = '\x00';
  home_.Write("drive_c/tevo/paghe/12/dittp12.018", company);
  bascu& page = FormInstance<bascu>();
  page.Show();
  page.Tx(24).SetText("1");
  page.Tx(26).SetText("31122019");  // typed and not saved: the import leaves it alone
  picks_.answers = {1};
  ft::ClickButton(page.Command4);
  ASSERT_EQ(picks_.offered.size(), 1u);
  EXPECT_EQ(picks_.offered[0][0], "12  " + FitField("ROSSI MARIO", 34));
  EXPECT_EQ(page.Tx(0).Text(), "12");
  EXPECT_EQ(page.Tx(5).Text(), FitField("ROSSI", 24));
  EXPECT_EQ(page.Tx(6).Text(), FitField("MARIO", 24));
  EXPECT_EQ(page.Tx(4).Text(), "3");  // the set's certification type
  EXPECT_EQ(page.Tx(44).Text(), "55 ");
  EXPECT_EQ(page.Tx(26).Text(), "31122019");
  EXPECT_EQ(page.Text1.Text(), FitField("ROSSI", 24) + FitField("MARIO", 24));
  EXPECT_FALSE(std::filesystem::exists(home_ / "drive_c/tevo/paghe/1"));

  ft::ClickButton(page.conferma);
  const std::string after = ReadSet(7);
  EXPECT_EQ(Field(after, 27), "412000");
  EXPECT_EQ(Field(after, 28), FitField("ROMA", 24));
  EXPECT_EQ(Field(after, 25), "12 ");
  EXPECT_EQ(Field(after, 44), "55 ");
  EXPECT_EQ(after.substr(500, 10), "SIBLINGXYZ");
}

TEST_F(FrontWindows, PageOneEscapeLeavesTheRecordAndBackRecounts) {
  const std::string before = ReadSet(7);
  {
    bascu& page = FormInstance<bascu>();
    page.Show();
    ft::TypeInto(page.Tx(12), "XX");
    // Typing not saved: Esc asks first; Cancel stays, No leaves without saving.
    boxes_->answers = {platform::kAnswerCancel, platform::kAnswerNo};
    ft::PressKey(page.Tx(12), platform::kKeyEscape);
    EXPECT_TRUE(platform::IsFormLoaded<bascu>());
    ft::PressKey(page.Tx(12), platform::kKeyEscape);
    ft::ProcessEvents();
    EXPECT_FALSE(platform::IsFormLoaded<bascu>());
    EXPECT_EQ(ReadSet(7), before);
    EXPECT_EQ(boxes_->Prompts(), std::vector<std::string>(2, "Il frontespizio \xC3\xA8 stato modificato: memorizzare le "
                                                            "modifiche?"));
    boxes_->log.clear();
  }
  // Yes saves the typing, then the page closes.
  {
    bascu& page = FormInstance<bascu>();
    page.Show();
    ft::TypeInto(page.Tx(12), "YY");
    boxes_->answers = {platform::kAnswerYes};
    ft::PressKey(page.Tx(12), platform::kKeyEscape);
    ft::ProcessEvents();
    EXPECT_FALSE(platform::IsFormLoaded<bascu>());
    EXPECT_EQ(TrimBoth(Field(ReadSet(7), 12)), "YY");
    home_.Write(DatiRel("FCU7.018"), before);
    boxes_->log.clear();
  }
  std::string employee(6000, ' ');
  employee[0] = '$';
  home_.Write(DatiRel("DCU7.018"), employee + std::string(6000, ' ') + employee);
  bascu& page = FormInstance<bascu>();
  page.Show();
  ft::ClickButton(page.indietro);
  ft::ProcessEvents();
  EXPECT_FALSE(platform::IsFormLoaded<bascu>());
  const std::string after = ReadSet(7);
  EXPECT_TRUE(WithinFields(ChangedPositions(before, after), {14}));
  EXPECT_EQ(Field(after, 14), "2   ");
}

// Page 1 shows set 7, whose employee file holds two live employees; then a child process
// acts on the set as another program would, and the user leaves with indietro. The recount
// goes only into the file the page showed: kept under its name (another field changed
// there meanwhile stays), it gets the count; deleted, or deleted and created again, it
// gets one box and nothing is written, the new set staying byte for byte as it was made.
TEST_F(FrontWindows, PageOneBackRecountsOnlyIntoTheSetItShowed) {
  std::string employee(6000, ' ');
  employee[0] = '$';
  const std::string twoLive = employee + std::string(6000, ' ') + employee;
  const struct {
    const char* name;
    std::function<bool()> other;  // what the other program does, in the child
    bool counted;                 // field 14 of the file at the name becomes "2   "
    std::vector<std::string> boxes;
  } cases[] = {
      {"nothing", [] { return true; }, true, {}},
      {"another field saved in the same file", [] { return SaveFrontPageFields(7, {{12, "VERDI"}}); }, true, {}},
      {"set deleted", [] { return shell::DeleteCuSet("7"); }, false, {MissingSetMessage(7)}},
      {"set deleted and created again",
       [this, twoLive] {
         if (!shell::DeleteCuSet("7") || !shell::CreateCuArchives("7", shell::DefaultArchiveTable())) return false;
         home_.Write(DatiRel("DCU7.018"), twoLive);  // a count would find employees there too
         return true;
       },
       false,
       {RecreatedSetMessage(7)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSet(7, set7_, "$3005000000000", std::string(1200, '3'), std::string(1200, '4'));
    home_.Write(DatiRel("DCU7.018"), twoLive);
    Context().currentCuCode = "7";
    bascu& page = FormInstance<bascu>();
    page.Show();
    ASSERT_EQ(test_support::InChild([&] { return c.other() ? 0 : 1; }), 0);
    const bool there = std::filesystem::exists(home_ / DatiRel("FCU7.018"));
    const std::string before = there ? ReadSet(7) : std::string();
    boxes_->log.clear();
    ft::ClickButton(page.indietro);
    ft::ProcessEvents();
    EXPECT_FALSE(platform::IsFormLoaded<bascu>());
    EXPECT_EQ(boxes_->Prompts(), c.boxes);
    EXPECT_EQ(std::filesystem::exists(home_ / DatiRel("FCU7.018")), there);
    if (!there) continue;
    const std::string after = ReadSet(7);
    if (c.counted) {
      EXPECT_TRUE(WithinFields(ChangedPositions(before, after), {14}));
      EXPECT_EQ(Field(after, 14), "2   ");
    } else {
      EXPECT_EQ(after, before);
    }
  }
}

TEST_F(FrontWindows, PageTwoShowsPicksAndSavesItsOwnFields) {
  WriteSoggetto();
  inter& page = FormInstance<inter>();
  page.Show();
  EXPECT_EQ(page.Caption(), "Dati dell'Intermediario");
  EXPECT_EQ(page.Tx(1).Text(), "7");
  EXPECT_EQ(page.Tx(2).Text(), FitField("ROSSI", 24) + " " + FitField("MARIO", 24));
  EXPECT_EQ(page.Tx(0).Text(), FitField("STUDIO", 24) + FitField("VERDI", 20));
  EXPECT_EQ(page.Tx(23).Text(), "X");
  EXPECT_EQ(page.Tx(7).Text(), "Dichiarazione predisposta dal Contribuente");
  EXPECT_EQ(page.Tx(41).MaxLength(), 45);

  picks_.answers = {2, 2};
  ft::ClickButton(page.Command3);
  ASSERT_EQ(picks_.offered.size(), 1u);
  ASSERT_EQ(picks_.offered[0].size(), 2u);
  EXPECT_EQ(picks_.offered[0][1], "07 " + FitField("ALFA SERVIZI SRL", 44));
  EXPECT_EQ(page.Tx(18).Text(), "7");
  EXPECT_EQ(page.Tx(0).Text(), FitField("ALFA SERVIZI SRL", 44));
  ft::ClickButton(page.Command4);
  EXPECT_EQ(page.Tx(21).Text(), "2");
  EXPECT_EQ(page.Tx(7).Text(), "Dichiarazione predisposta dal Soggetto che invia");

  // Another window meanwhile leaves other data in the shared areas.
  Context().currentCuCode = "8";
  for (int i = 1; i <= 46; ++i) Record().fieldValues[i] = "garbage";
  const std::string before = ReadSet(7);
  const std::string before8 = ReadSet(8);
  page.conferma.SetFocus();
  ft::ClickButton(page.conferma);
  EXPECT_EQ(ft::FocusedControl(), &page.avanti);  // a second Enter does not save again
  const std::string after = ReadSet(7);
  EXPECT_TRUE(WithinFields(ChangedPositions(before, after), {18, 19, 20, 21, 23, 39, 41}));
  EXPECT_EQ(Field(after, 18), "7 ");
  EXPECT_EQ(Field(after, 21), "2");
  EXPECT_EQ(Field(after, 23), "X");
  EXPECT_EQ(Field(after, 32), " 7 ");
  EXPECT_EQ(ReadSet(8), before8);
}

TEST_F(FrontWindows, PageTwoCercaCuShowsTheChosenSetWhole) {
  inter& page = FormInstance<inter>();
  page.Show();
  boxes_->log.clear();  // the show's note on the intermediaries' table
  page.Tx(20).SetText("TYPEDFORSEVEN");
  picks_.answers = {2};  // the second live set: 8
  boxes_->answers = {platform::kAnswerNo};  // the typing not saved is asked about: left unsaved
  ft::ClickButton(page.Command1);
  // Then set 8's show gives its note on the intermediaries' table.
  ASSERT_FALSE(boxes_->log.empty());
  EXPECT_EQ(boxes_->log[0].prompt, "Il frontespizio \xC3\xA8 stato modificato: memorizzare le modifiche?");
  EXPECT_EQ(page.ShownCuCode(), 8);
  EXPECT_EQ(page.Tx(1).Text(), "8");
  EXPECT_EQ(page.Tx(20).Text(), std::string(16, ' '));
  EXPECT_EQ(page.Tx(18).Text(), "7 ");
  EXPECT_EQ(page.Tx(39).Text(), FitField("3330000000", 12));
  const std::string before7 = ReadSet(7);
  ft::ClickButton(page.conferma);
  EXPECT_EQ(ReadSet(7), before7);
  EXPECT_EQ(Field(ReadSet(8), 20), std::string(16, ' '));
}

TEST_F(FrontWindows, PageThreeSectionRuleUpperCaseAndSave) {
  quact& page = FormInstance<quact>();
  page.Show();
  EXPECT_EQ(page.Caption(), "Quadro CT");
  EXPECT_TRUE(boxes_->log.empty());   // field 16 holds "X": no warning
  EXPECT_EQ(page.Tx(33).Text(), "B");  // stored "b"
  EXPECT_EQ(page.Tx(37).Text(), "123");
  EXPECT_EQ(page.Tx(38).Text(), "000");
  EXPECT_TRUE(page.Tx(20).Locked());

  ft::TypeInto(page.Tx(33), "a");
  EXPECT_EQ(page.Tx(38).Text(), "000");  // entering box 33 with B
  ft::TypeInto(page.Tx(35), "x");
  EXPECT_EQ(page.Tx(37).Text(), "000");  // leaving box 33 with A
  EXPECT_EQ(page.Tx(38).Text(), "   ");
  page.Tx(36).SetText("");
  const std::string before = ReadSet(7);
  page.conferma.SetFocus();
  ft::ClickButton(page.conferma);
  EXPECT_EQ(ft::FocusedControl(), &page.esci);  // a second Enter does not save again
  const std::string after = ReadSet(7);
  EXPECT_TRUE(WithinFields(ChangedPositions(before, after), {33, 35, 36, 37, 38}));
  EXPECT_EQ(Field(after, 33), "A");
  EXPECT_EQ(Field(after, 35), "X");
  EXPECT_EQ(Field(after, 36), " ");
  EXPECT_EQ(Field(after, 37), "000");
  EXPECT_EQ(Field(after, 38), "   ");
  EXPECT_EQ(Field(after, 20), "INTCF00000000001");
}

TEST_F(FrontWindows, PageThreeWarnsWithoutQuadroCtAndEscapeCloses) {
  Context().currentCuCode = "8";
  quact& page = FormInstance<quact>();
  page.Show();
  ASSERT_EQ(boxes_->log.size(), 1u);
  EXPECT_EQ(boxes_->log[0].prompt, "Non e' stata effettuata la scelta di presentazione del quadro CT nel Frontespizio");
  EXPECT_EQ(page.Tx(2).Text(), FitField("BIANCHI", 24) + " " + std::string(24, ' '));
  page.Tx(34).SetText("TYPEDFOREIGHT");
  picks_.answers = {1};  // set 7: the page shows it whole, its code included
  boxes_->answers = {platform::kAnswerNo};  // the typing not saved is asked about: left unsaved
  ft::ClickButton(page.Command1);
  ASSERT_EQ(boxes_->log.size(), 2u);
  EXPECT_EQ(boxes_->log[1].prompt, "Il frontespizio \xC3\xA8 stato modificato: memorizzare le modifiche?");
  EXPECT_EQ(page.ShownCuCode(), 7);
  EXPECT_EQ(page.Tx(1).Text(), "7");
  EXPECT_EQ(page.Tx(34).Text(), std::string(12, ' '));
  EXPECT_EQ(page.Tx(20).Text(), "INTCF00000000001");
  ft::PressKey(page.Tx(34), platform::kKeyEscape);
  ft::ProcessEvents();
  EXPECT_FALSE(platform::IsFormLoaded<quact>());
}

TEST_F(FrontWindows, NoLabelRunsUnderABox) {
  bascu& one = FormInstance<bascu>();
  EXPECT_EQ(LabelsUnderControls(one), std::vector<std::string>{});
  EXPECT_EQ(LabelsUnderControls(FormInstance<inter>()), std::vector<std::string>{});
  EXPECT_EQ(LabelsUnderControls(FormInstance<quact>()), std::vector<std::string>{});
  // Shown one by one, so that each status bar takes its place at the bottom.
  auto overStatusBar = [](auto& page) {
    page.Show();
    ft::ProcessEvents();
    const std::vector<std::string> over = test_support::WidgetsOverStatusBar(page, page.StatusBar1);
    page.Hide();
    return over;
  };
  EXPECT_EQ(overStatusBar(one), std::vector<std::string>{});
  EXPECT_EQ(overStatusBar(FormInstance<inter>()), std::vector<std::string>{});
  EXPECT_EQ(overStatusBar(FormInstance<quact>()), std::vector<std::string>{});
  for (platform::Form* page : {static_cast<platform::Form*>(&one), static_cast<platform::Form*>(&FormInstance<inter>()),
                               static_cast<platform::Form*>(&FormInstance<quact>())}) {
    EXPECT_EQ(test_support::ControlsCutOff(*page), std::vector<std::string>{}) << page->Caption();
    EXPECT_EQ(test_support::ControlsCovered(*page), std::vector<std::string>{}) << page->Caption();
    EXPECT_EQ(test_support::ControlsCovered(*page), std::vector<std::string>{}) << page->Caption();
  }
}

TEST_F(FrontWindows, PagesChainForwardAndBack) {
  bascu& one = FormInstance<bascu>();
  one.Show();
  ft::ClickButton(one.avanti);
  ft::ProcessEvents();
  ASSERT_TRUE(platform::IsFormLoaded<inter>());
  EXPECT_FALSE(platform::IsFormLoaded<bascu>());
  inter& two = FormInstance<inter>();
  EXPECT_TRUE(two.IsVisible());
  EXPECT_FALSE(two.IsModal());
  ft::ClickButton(two.avanti);
  ft::ProcessEvents();
  ASSERT_TRUE(platform::IsFormLoaded<quact>());
  quact& three = FormInstance<quact>();
  ft::ClickButton(three.indietro);
  ft::ProcessEvents();
  ASSERT_TRUE(platform::IsFormLoaded<inter>());
  bool sawPageOne = false;
  ft::OnNextModal([&](platform::Form& f) {
    sawPageOne = dynamic_cast<bascu*>(&f) != nullptr;
    f.Unload();
  });
  ft::ClickButton(FormInstance<inter>().indietro);
  ft::ProcessEvents();
  EXPECT_TRUE(sawPageOne);
  EXPECT_EQ(ft::ModalDepth(), 0);
}

// Pictures of the three pages for a look by eye: set MOVARA_SCREENSHOTS to a folder.
TEST_F(FrontWindows, Screenshots) {
  const char* folder = ::getenv("MOVARA_SCREENSHOTS");
  if (folder == nullptr) GTEST_SKIP() << "MOVARA_SCREENSHOTS not set";
  const std::string dir(folder);
  bascu& one = FormInstance<bascu>();
  one.Show();
  EXPECT_TRUE(ft::SaveScreenshot(one, dir + "/bascu.png"));
  inter& two = FormInstance<inter>();
  two.Show();
  EXPECT_TRUE(ft::SaveScreenshot(two, dir + "/inter.png"));
  quact& three = FormInstance<quact>();
  three.Show();
  EXPECT_TRUE(ft::SaveScreenshot(three, dir + "/quact.png"));
}

}  // namespace

}  // namespace frontpage
