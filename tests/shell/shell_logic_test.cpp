// The shell's work without windows: the pick list, the set archives, the archive table,
// deleting a set, the hand-over file, the data drive and start-up, sibling programs and
// the section-menu tables.
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <set>

#include "platform/paths/safefile.h"
#include "recordfiles/certset.h"
#include "recordfiles/fields.h"
#include "recordfiles/numbers.h"
#include "recordfiles/outside_folder.h"
#include "recordfiles/replaced_file.h"
#include "shell/archives.h"
#include "shell/companylist.h"
#include "shell/handover.h"
#include "shell/menus.h"
#include "shell/pickstate.h"
#include "shell/registry.h"
#include "shell/startup.h"
#include "shell_fixture.h"

using namespace recordfiles;

namespace shell {

namespace {

// The code boxes and the archive table's values are read by the record layer's
// TextToNumber.
TEST(TextValue, ReadsLikeTheCodeBoxes) {
  // Blanks are skipped even between digits, so "1 2" reads as 12, and reading stops at the first
  // character that cannot belong to a number: "12.5kg" gives 12.5. Text without a leading number,
  // such as "abc" or ".", gives 0 and no error, so a caller cannot tell it from a typed "0".
  const struct {
    const char* text;
    double value;
  } cases[] = {{"", 0},     {"0", 0},       {"abc", 0}, {" 7", 7},   {"7abc", 7},  {"1 2", 12},
               {"-3", -3},  {"0.5", 0.5},   {"1e2", 100}, {"7  ", 7}, {"+4x", 4},  {".", 0},
               {"123", 123}, {"12.5kg", 12.5}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(recordfiles::TextToNumber(c.text), c.value) << '"' << c.text << '"';
}

// A set code comes only from the one parser of the record layer: whole numbers 1 to 499.
TEST(CuCodeText, OnlyWholeNumbersOneTo499) {
  // An empty expected text stands for "no code". The pairs 0/1 and 499/500 pin both ends of the
  // range, and "1.5" is refused, not rounded.
  const struct {
    const char* value;
    const char* text;
  } cases[] = {{"1", "1"}, {"7", "7"}, {"499", "499"}, {"0", ""}, {"500", ""}, {"-3", ""}, {"1.5", ""}};
  for (const auto& c : cases) {
    const std::optional<int> code = recordfiles::ParseCuCode(c.value);
    EXPECT_EQ(code ? std::to_string(*code) : std::string(), c.text) << c.value;
  }
}

// The line is the code padded to 4 characters, the 24-character surname, a blank and the
// 24-character forename: 4 + 24 + 1 + 24 = 53. The names come from offsets 20 and 44 of the
// record, where the fixture's front page puts them.
TEST(CuPickLine, LaysOutCodeAndNames) {
  std::string record = ShellTest::FrontPage("A", "B");
  const std::string line7 = CuPickLine(7, record);
  EXPECT_EQ(line7, "7   A" + std::string(23, ' ') + " B" + std::string(23, ' '));
  EXPECT_EQ(line7.size(), 53u);
  EXPECT_EQ(CuPickLine(123, record).substr(0, 5), "123 A");
  // A record that ends early gives a shorter line.
  EXPECT_EQ(CuPickLine(5, "$"), "5    ");
}

using PickTest = ShellTest;

// Four files, of which two are listed: 12 lacks the '$' mark and 500 lies outside the range of set
// codes. They are put in the order 12, 7, 3, so the expected 3 before 7 comes from the code order
// and not from the order of creation.
TEST_F(PickTest, ListsLiveSetsInCodeOrderWithoutCreatingFiles) {
  Put(Fcu(12), WholeSet("VUOTA", "", ' '));  // an emptied front page: not listed, named as damaged
  Put(Fcu(7), WholeSet("ROSSI", "MARIO"));
  Put(Fcu(3), WholeSet("BIANCHI SPA", ""));
  Put(Archive("FCU", 500), WholeSet("FUORI", "ELENCO"));
  Context().currentCuCode = "12";
  // The entry count of the folder is taken before and after, because a probe that opened missing
  // codes for writing would leave new files behind.
  const auto before = std::distance(fs::directory_iterator(Host("C:\\tevo\\brask\\2018\\DATI")), {});
  BuildCuPickList();
  ASSERT_EQ(Pick().pickCount, 2);
  // The pick list is counted from 1, so its entries here are 1 and 2.
  EXPECT_EQ(Pick().pickList[1], CuPickLine(3, FrontPage("BIANCHI SPA", "")));
  EXPECT_EQ(Pick().pickList[2], CuPickLine(7, FrontPage("ROSSI", "MARIO")));
  // Building the list looks at many sets, yet the working context still names the set chosen
  // before, and channel 1 is closed again.
  EXPECT_EQ(Context().currentCuCode, "12");
  EXPECT_FALSE(IsChannelOpen(1));
  EXPECT_EQ(std::distance(fs::directory_iterator(Host("C:\\tevo\\brask\\2018\\DATI")), {}), before);
  EXPECT_EQ(Prompts(), std::vector<std::string>{recordfiles::DamagedFrontPageMessage(12)});
}

// Follows a pick through its three endings: confirmed (outcome 0, the code goes into the context),
// cancelled (outcome 1, the context keeps its code), and a line chosen first and then cancelled.
TEST_F(PickTest, ConfirmCancelAndEmptyList) {
  Put(Fcu(7), WholeSet("ROSSI", "MARIO"));
  Context().currentCuCode = "3";

  // A scripted answer is the number of the list line to take, counted from 1; 0 is a cancel.
  picks_->answers = {1};
  EXPECT_TRUE(PickCuIntoCurrent());
  EXPECT_EQ(Answers().outcome, 0);
  EXPECT_EQ(Pick().pickedItem, CuPickLine(7, FrontPage("ROSSI", "MARIO")));
  EXPECT_EQ(Context().currentCuCode, "7");

  picks_->answers = {0};
  // Set back to "3" because the confirmed pick above left "7" here; otherwise the check after the
  // cancel could not show that the old code was kept.
  Context().currentCuCode = "3";
  EXPECT_FALSE(PickCuIntoCurrent());
  EXPECT_EQ(Answers().outcome, 1);
  EXPECT_EQ(Pick().pickedItem, "");
  EXPECT_EQ(Context().currentCuCode, "3");

  // The dialog's steps: a chosen line then a cancel leaves as many blanks.
  OpenPick();
  // Confirming without a chosen line fails and shows the one box checked at the end of this test.
  // The choice and the cancel that follow add no box.
  EXPECT_FALSE(ConfirmPick());  // nothing chosen
  ChoosePickLine(Pick().pickList[1]);
  CancelPick();
  // The cancel overwrites the chosen 53-character line with 53 blanks and does not empty it. The
  // code read from a blank item is empty, so callers see no choice either way.
  EXPECT_EQ(Pick().pickedItem, std::string(53, ' '));
  EXPECT_EQ(PickedCuCode(), "");
  ASSERT_EQ(boxes_->log.size(), 1u);
  EXPECT_EQ(boxes_->log[0].prompt, "Scegli un elemento oppure clicca Annulla");
  EXPECT_EQ(boxes_->log[0].style, platform::kOkOnly | platform::kIconCritical);
  EXPECT_EQ(boxes_->log[0].title, "Selezione");
}

// Each line starts with four code characters and a blank, so the description begins at position
// six. The third line contains ROSSI but not at that position, and is left out.
TEST_F(PickTest, FilterMatchesDescriptionFromPositionSix) {
  Pick().pickCount = 3;
  Pick().pickList[1] = "0001 ROSSI MARIO";
  Pick().pickList[2] = "0002 rossini";
  Pick().pickList[3] = "0003 BIANCHI ROSSI";
  // The search text is trimmed and compared without regard to case: "  ros " finds both "ROSSI
  // MARIO" and "rossini".
  EXPECT_EQ(FilterPickLines("  ros "), (std::vector<std::string>{"0001 ROSSI MARIO", "0002 rossini"}));
  // A blank search text finds nothing and asks for a description, where an empty prefix would
  // otherwise match every line. The single prompt below comes from this call.
  EXPECT_TRUE(FilterPickLines("   ").empty());
  EXPECT_EQ(Prompts(), std::vector<std::string>{
                           "Devi inserire la descrizione, o parte di essa, per poter effettuare la ricerca"});
}

using ArchivesTest = ShellTest;

// The code is typed with blanks around it and stored as "7". The front-page file is one
// 1200-character record, '$' and 1199 blanks, followed by the 14-character archive table: '$', one
// character of type and three sizes of four. The other three files start empty.
TEST_F(ArchivesTest, NewSetHasItsFourFilesWithExactBytes) {
  ASSERT_TRUE(CreateCuArchives(" 7 ", DefaultArchiveTable()));
  EXPECT_EQ(Context().currentCuCode, "7");
  EXPECT_EQ(Get(Fcu(7)), "$" + std::string(1199, ' ') + "$350  50  100 ");
  for (const char* prefix : {"DCU", "ACU", "RCU"}) {
    EXPECT_TRUE(Exists(Archive(prefix, 7))) << prefix;
    EXPECT_EQ(Get(Archive(prefix, 7)), "") << prefix;
  }
  EXPECT_EQ(Prompts(), std::vector<std::string>{"Archivi correttamente creati"});
  // The table's values also land in the shared record fields, padded to their stored width of
  // four.
  EXPECT_EQ(Record().fieldValues[2], "50  ");
  EXPECT_FALSE(IsChannelOpen(1));
}

// Creating over an existing set returns false and changes no file. The second call passes a table
// that differs in each value, so a rewrite of record 2 would show.
TEST_F(ArchivesTest, ExistingFilesAreReportedAndLeftAlone) {
  ASSERT_TRUE(CreateCuArchives("7", DefaultArchiveTable()));
  // Recognisable content in the employees file, so that truncating it on the second creation would
  // be noticed; a newly created one is empty anyway.
  Put(Archive("DCU", 7), "employees");
  boxes_->log.clear();
  // The set stands with its own table, which the closing box names in place of the
  // payments file (the set's own).
  EXPECT_FALSE(CreateCuArchives("7", {"1", "9", "9", "9"}));
  EXPECT_EQ(Prompts(), (std::vector<std::string>{
                           "Archivio " + Fcu(7) + " Gia' esistente",
                           "Archivio " + Archive("DCU", 7) + " Gia' esistente",
                           "Archivio " + Archive("ACU", 7) + " Gia' esistente",
                           "La certificazione 7 esiste gia': restano la sua tipologia 3 e le sue dimensioni "
                           "(Lavoratori Dipendenti 50, Lavoratori Autonomi 50, Ritenute ST\\SV 100); la tipologia e "
                           "le dimensioni indicate non sono state memorizzate. Per cambiarle usare la Tabella archivi",
                       }));
  EXPECT_EQ(Get(Fcu(7)).substr(1200), "$350  50  100 ");
  EXPECT_EQ(Get(Archive("DCU", 7)), "employees");
}

// A refused code stops the creation before anything happens: one box, no file in the folder, and
// the context keeps the set it had.
TEST_F(ArchivesTest, CodesOutsideOneTo499AreRefused) {
  Context().currentCuCode = "4";
  for (const char* code : {"0", "500", "abc", "", "1.5", "-3"}) {
    boxes_->log.clear();
    EXPECT_FALSE(CreateCuArchives(code, DefaultArchiveTable())) << code;
    EXPECT_EQ(Prompts(), std::vector<std::string>{
                             "Il codice della certificazione deve essere un numero intero da 1 a 499"});
  }
  EXPECT_EQ(Context().currentCuCode, "4");
  EXPECT_TRUE(fs::is_empty(Host("C:\\tevo\\brask\\2018\\DATI")));
}

// The type takes one character and each size four, cut or padded on the right after trimming. So
// {"12", "12345", "1", "99999"} becomes '$', "1", "1234", "1   ", "9999", and an empty size is
// stored as four blanks.
TEST_F(ArchivesTest, ValuesAreTrimmedAndFittedToTheirWidths) {
  const struct {
    ArchiveTable table;
    const char* record;
  } cases[] = {
      {{"3", "50", "50", "100"}, "$350  50  100 "},
      {{"2", " 7 ", "", "0"}, "$27       0   "},
      {{"12", "12345", "1", "99999"}, "$11234" "1   " "9999"},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinArchiveTableRecord(c.table), c.record);
  // Splitting keeps the padding, so "50" comes back as "50  ". Compare such values as numbers or
  // after trimming, not with the text that was typed.
  const ArchiveTable split = SplitArchiveTableRecord("$350  50  100 ");
  EXPECT_EQ(split.certificationType, "3");
  EXPECT_EQ(split.maxEmployees, "50  ");
  EXPECT_EQ(split.maxWithholdingPayments, "100 ");
  // A record that ends early gives empty sizes instead of reading past its end.
  EXPECT_EQ(SplitArchiveTableRecord("$3").maxEmployees, "");
}

// With the data folder gone the record layer reports the error first and the creation adds its own
// closing box, so the user sees two boxes and no success text.
TEST_F(ArchivesTest, FailedCreateShowsNoSuccessText) {
  fs::remove_all(Host("C:\\tevo\\brask\\2018\\DATI"));
  EXPECT_FALSE(CreateCuArchives("7", DefaultArchiveTable()));
  ASSERT_EQ(boxes_->log.size(), 2u);
  // rfind with position 0 tests for a prefix; the rest of the error text is left open here.
  EXPECT_EQ(boxes_->log[0].prompt.rfind("Errore tipo ", 0), 0u);
  EXPECT_EQ(boxes_->log[1].prompt, "Creazione degli archivi non riuscita: nulla e' stato creato");
  EXPECT_FALSE(Exists(Fcu(7)));
}

// Codes 1, 2, 3 and 5 are taken, so 4 is proposed. An empty file at 4 counts as taken too, since
// the file's existence decides and not its content, and the proposal moves on to 6.
TEST_F(ArchivesTest, ProposalIsTheLowestCodeWithoutAFrontPageFile) {
  for (int n : {1, 2, 3, 5}) Put(Fcu(n), FrontPage("X", "Y"));
  Context().currentCuCode = "2";
  EXPECT_EQ(ProposeNewCuCode(), 4);
  Put(Fcu(4), "");
  EXPECT_EQ(ProposeNewCuCode(), 6);
  EXPECT_EQ(Context().currentCuCode, "2");
}

// Saving replaces just the 14 characters of the table in record 2. The 1200 characters before it
// and the twenty 'Z' after it must come back unchanged.
TEST_F(ArchivesTest, ArchiveTableIsReadAndSavedInRecordTwo) {
  Put(Fcu(7), FrontPage("ROSSI", "MARIO") + "$350  50  100 " + std::string(20, 'Z'));
  const CuSetView view = ReadCuSet("7");
  ASSERT_TRUE(view.found);
  EXPECT_EQ(view.surname, FitField("ROSSI", 24));
  EXPECT_EQ(view.table.maxEmployees, "50  ");
  // The stored type is text and is turned into a number before its name is looked up; a type
  // without a name, such as 4, gives an empty text.
  EXPECT_EQ(CertificationTypeName(recordfiles::TextToNumber(view.table.certificationType)), "Lavoro Dip+Autonomo");
  EXPECT_EQ(CertificationTypeName(4), "");

  ASSERT_TRUE(SaveArchiveTable("7", {"2", "10", "0", "7"}));
  const std::string bytes = Get(Fcu(7));
  EXPECT_EQ(bytes.substr(0, 1200), FrontPage("ROSSI", "MARIO"));
  EXPECT_EQ(bytes.substr(1200), "$210  0   7   " + std::string(20, 'Z'));
  EXPECT_TRUE(boxes_->log.empty());
}

// The front-page file replaced by another program between the window's read and its save:
// the table goes into the file that is at the path now, whose other records are kept.
TEST_F(ArchivesTest, ArchiveTableSavedIntoAFileReplacedSinceTheReadGoesIntoTheNewFile) {
  Put(Fcu(7), FrontPage("ROSSI", "MARIO") + "$350  50  100 ");
  ASSERT_TRUE(ReadCuSet("7").found);
  // The new file differs from the one that was read in its names, its table and its tail, so the
  // checks below can tell which file received the save and whether remembered content was written
  // over it.
  ReplaceByRename(Host(Fcu(7)), FrontPage("BIANCHI", "ANNA") + "$150  20  30  " + std::string(20, 'Y'));
  ASSERT_TRUE(SaveArchiveTable("7", {"2", "10", "0", "7"}));
  const std::string bytes = Get(Fcu(7));
  EXPECT_EQ(bytes.substr(0, 1200), FrontPage("BIANCHI", "ANNA"));
  EXPECT_EQ(bytes.substr(1200), "$210  0   7   " + std::string(20, 'Y'));
  EXPECT_TRUE(boxes_->log.empty());
}

// For each refused code the read and the save together show exactly one box, the refusal, and the
// data folder stays empty: looking for set 9 must not create its front-page file.
TEST_F(ArchivesTest, NoSetMeansNothingReadOrWritten) {
  for (const auto& [code, refusal] : kSaveRefusals) {
    boxes_->log.clear();
    EXPECT_FALSE(ReadCuSet(code).found);
    EXPECT_FALSE(SaveArchiveTable(code, DefaultArchiveTable()));
    EXPECT_EQ(Prompts(), std::vector<std::string>{refusal}) << code;
  }
  EXPECT_TRUE(fs::is_empty(Host("C:\\tevo\\brask\\2018\\DATI")));
}

// Each size must leave room for the last live record of its file (every reader takes
// records 1 to the size): below it the save is refused with the number, equal or above it
// is saved. Free records after the last live one do not count.
TEST_F(ArchivesTest, ASizeBelowTheLastLiveRecordOfItsFileIsRefused) {
  // Each row gives a file's prefix, its record length, the table member holding its size and the
  // row number the size check returns when it refuses that member. The member pointer lets one
  // loop drive all three sizes.
  const struct {
    const char* prefix;
    int length;
    std::string ArchiveTable::*size;
    int row;
    const char* refusal;  // for the last live record 3
  } files[] = {
      {"DCU", 6000, &ArchiveTable::maxEmployees, 0,
       "L'archivio dipendenti contiene dipendenti fino al record 3: in \"Lavoratori Dipendenti\" indicare almeno 3. "
       "Nulla e' stato memorizzato."},
      {"ACU", 800, &ArchiveTable::maxSelfEmployed, 1,
       "L'archivio lavoratori autonomi contiene lavoratori autonomi fino al record 3: in \"Lavoratori Autonomi\" "
       "indicare almeno 3. Nulla e' stato memorizzato."},
      {"RCU", 300, &ArchiveTable::maxWithholdingPayments, 2,
       "L'archivio versamenti contiene versamenti fino al record 3: in \"Ritenute ST\\SV\" indicare almeno 3. "
       "Nulla e' stato memorizzato."},
  };
  // The limit is 3, the last live record. "00003" is cut to "0000" and reads as 0, so it is
  // refused; "3e-1" reads as 0.3 and is refused too; "3.9" and "3e3" (3000) leave enough room.
  const struct {
    const char* typed;
    bool saved;
  } sizes[] = {{"0", false},  {"2", false},     {" 3 ", true},   {"4", true},    {"9999", true},
               // As stored and read back: cut to the box's four characters, read as a number.
               {"00003", false}, {"3e-1", false}, {"3.9", true}, {"3e3", true}};
  for (const auto& f : files) {
    for (const auto& c : sizes) {
      SCOPED_TRACE(std::string(f.prefix) + " " + c.typed);
      // The files of the previous pass are removed so that the one under test is the sole source
      // of a refusal; a missing file sets no lower limit.
      for (const char* prefix : {"DCU", "ACU", "RCU"}) fs::remove(Host(Archive(prefix, 7)));
      // Written anew in each pass because a saved case has changed record 2, and a refused case is
      // compared with this starting content.
      Put(Fcu(7), WholeSet("ROSSI", "MARIO"));
      // Records 1 and 3 live, 2 deleted (blanks), 4 and 5 free (zero bytes, blanks).
      const std::string live = "$" + std::string(static_cast<std::size_t>(f.length - 1), 'x');
      const std::string blank(static_cast<std::size_t>(f.length), ' ');
      // Five records in a row. Record 3 is the last with the '$' mark, so the limit is 3 although
      // the file is five records long and holds just two live ones.
      Put(Archive(f.prefix, 7), live + blank + live + std::string(static_cast<std::size_t>(f.length), '\0') + blank);
      ArchiveTable table = DefaultArchiveTable();
      table.*f.size = c.typed;
      boxes_->log.clear();
      // The check returns the row of the refused size, or nothing when the sizes fit. It shows the
      // refusal box itself.
      EXPECT_EQ(RefusedArchiveSizeBelowRecords(7, table), c.saved ? std::nullopt : std::optional<int>(f.row));
      EXPECT_EQ(SaveArchiveTable("7", table), c.saved);
      if (c.saved) {
        EXPECT_EQ(Get(Fcu(7)).substr(1200), JoinArchiveTableRecord(table));
        EXPECT_TRUE(boxes_->log.empty());
      } else {
        EXPECT_EQ(Get(Fcu(7)), WholeSet("ROSSI", "MARIO"));
        // Two equal boxes: one from the direct check above and one from the save, which makes the
        // same check before it writes.
        EXPECT_EQ(Prompts(), std::vector<std::string>(2, f.refusal));
      }
    }
  }
  // A last record cut short still counts when its mark is there; a file that cannot be
  // read stops the save with its name.
  Put(Fcu(7), WholeSet("ROSSI", "MARIO"));
  // One blank record of 300 characters and then a lone '$': record 2 has its mark and nothing
  // more. It still counts, so a size of 1 is refused and at least 2 is asked for.
  Put(Archive("RCU", 7), std::string(300, ' ') + "$");
  boxes_->log.clear();
  EXPECT_FALSE(SaveArchiveTable("7", {"3", "50", "50", "1"}));
  EXPECT_EQ(Prompts(), std::vector<std::string>{
                           "L'archivio versamenti contiene versamenti fino al record 2: in \"Ritenute ST\\SV\" "
                           "indicare almeno 2. Nulla e' stato memorizzato."});
  fs::remove(Host(Archive("RCU", 7)));
  // A folder at the file's path makes it unreadable. The sizes given are large enough, so the
  // failed read is the one reason to refuse, and a limit that cannot be checked must not be taken
  // as met.
  fs::create_directories(Host(Archive("ACU", 7)));
  boxes_->log.clear();
  EXPECT_FALSE(SaveArchiveTable("7", {"3", "50", "50", "100"}));
  EXPECT_EQ(Prompts(), std::vector<std::string>{"Impossibile leggere l'archivio " + Archive("ACU", 7) +
                                                ": nulla e' stato memorizzato"});
  EXPECT_EQ(Get(Fcu(7)), WholeSet("ROSSI", "MARIO"));
}

// The deletion's question names the set by its code and the agent's name, or says why it
// has none.
TEST_F(ArchivesTest, TheDeletionQuestionNamesTheSet) {
  // The surname has leading blanks to show that both names are trimmed before they are joined. Set
  // 10 is a front page of six characters, too short to hold the names, which is reported
  // differently from a full record with blank names.
  Put(Fcu(7), WholeSet("  ROSSI", "MARIO"));
  Put(Fcu(8), WholeSet("", ""));
  Put(Fcu(9), WholeSet("ALFA SERVIZI SRL", ""));
  Put(Fcu(10), "$ROSSI");
  const struct {
    const char* code;
    const char* question;
  } cases[] = {
      {"7", "Eliminazione della certificazione 7 - ROSSI MARIO\nConferma "},
      {"8", "Eliminazione della certificazione 8 - nome del sostituto non ancora indicato\nConferma "},
      {"9", "Eliminazione della certificazione 9 - ALFA SERVIZI SRL\nConferma "},
      {"10", "Eliminazione della certificazione 10 - archivio frontespizio danneggiato, nome del sostituto non "
             "disponibile\nConferma "},
      {"11", "Eliminazione della certificazione 11 - archivio frontespizio inesistente\nConferma "},
  };
  for (const auto& c : cases) EXPECT_EQ(DeletionQuestion(c.code), c.question) << c.code;
  // Building the question is a pure look: it shows no box and creates no file for the missing set
  // 11.
  EXPECT_TRUE(boxes_->log.empty());
  EXPECT_FALSE(Exists(Fcu(11)));
}

TEST_F(ArchivesTest, DeletingKeepsThePaymentsFileForTheNextSetOfTheCode) {
  ASSERT_TRUE(CreateCuArchives("7", DefaultArchiveTable()));
  ASSERT_TRUE(CreateCuArchives("8", DefaultArchiveTable()));
  // Line ends and bytes outside plain text are included, so the comparisons below would catch a
  // text conversion as well as a lost file.
  const std::string payments = "payments of set 7\r\n\x01\xff";
  Put(Archive("RCU", 7), payments);
  fs::remove(Host(Archive("DCU", 7)));  // one already missing
  boxes_->log.clear();
  // The front page is held open on channel 3 to show that the deletion closes it before removing
  // the file; a channel left open would still refer to the deleted file.
  SetChannel(3, Fcu(7), 1200);
  ASSERT_TRUE(OpenChannel());
  ASSERT_TRUE(DeleteCuSet("7"));
  EXPECT_FALSE(IsChannelOpen(3));
  // Three of the four files go, and the one that was already missing does not stop the deletion.
  // Set 8 is there to show that its neighbour's files are left alone.
  for (const char* prefix : {"FCU", "DCU", "ACU"}) {
    EXPECT_FALSE(Exists(Archive(prefix, 7))) << prefix;
    EXPECT_TRUE(Exists(Archive(prefix, 8))) << prefix;
  }
  EXPECT_EQ(Get(Archive("RCU", 7)), payments);
  EXPECT_EQ(Prompts(), std::vector<std::string>{"Certificazione eliminata"});
  EXPECT_EQ(ProposeNewCuCode(), 1);

  // The code made again: the new set finds the payments as they were, and is told so.
  boxes_->log.clear();
  // Unlike an existing front page, an existing payments file does not make the creation fail: it
  // returns true, but the box about the kept file takes the place of the success text.
  ASSERT_TRUE(CreateCuArchives("7", DefaultArchiveTable()));
  EXPECT_EQ(Get(Archive("RCU", 7)), payments);
  EXPECT_EQ(Get(Fcu(7)), "$" + std::string(1199, ' ') + "$350  50  100 ");
  EXPECT_EQ(Get(Archive("DCU", 7)), "");
  EXPECT_EQ(Prompts(), std::vector<std::string>{"Archivio " + Archive("RCU", 7) + " Gia' esistente"});
}

TEST_F(ArchivesTest, DeletingASetWithoutFilesSaysNothingWasDeleted) {
  // The payments file alone does not count as a set: the deletion finds nothing to remove, returns
  // false and leaves that file as it is.
  Put(Archive("RCU", 9), "kept");
  EXPECT_FALSE(DeleteCuSet("9"));
  EXPECT_EQ(Prompts(), std::vector<std::string>{
                           "Nessun archivio della certificazione 9 trovato: nulla e' stato eliminato"});
  EXPECT_EQ(Get(Archive("RCU", 9)), "kept");
}

TEST_F(ArchivesTest, DeletionStopsAtAFileThatCannotGoAndRefusesNoSet) {
  ASSERT_TRUE(CreateCuArchives("7", DefaultArchiveTable()));
  fs::remove(Host(Archive("ACU", 7)));
  // A folder with something in it cannot be removed like a file, so the deletion fails at this
  // path. The employees file is still there afterwards, which fixes that it is not removed before
  // the self-employed file.
  fs::create_directories(Host(Archive("ACU", 7)) / "held");
  boxes_->log.clear();
  EXPECT_FALSE(DeleteCuSet("7"));
  EXPECT_EQ(Prompts(), std::vector<std::string>{"Impossibile eliminare l'archivio " + Archive("ACU", 7) +
                                                ": la certificazione non e' stata eliminata del tutto"});
  EXPECT_TRUE(Exists(Archive("DCU", 7)));

  boxes_->log.clear();
  EXPECT_FALSE(DeleteCuSet(""));
  EXPECT_EQ(Prompts(), std::vector<std::string>{"Selezionare prima la certificazione da eliminare"});
}

using HandOverTest = ShellTest;

TEST_F(HandOverTest, HoldsExactlyDollarAndCode) {
  // The old content is longer than the new. Overwriting it in place would leave "$1237890", and
  // then "$7237890" for the shorter second code; the file must hold nothing but the new text.
  Put("C:\\tevo\\dcu.dat", "$4567890");
  for (const char* code : {"123", "7"}) {
    ASSERT_TRUE(WriteHandOver(code));
    EXPECT_EQ(Get("C:\\tevo\\dcu.dat"), std::string("$") + code);
    EXPECT_EQ(ReadHandOverCode(), code);
  }
  EXPECT_FALSE(IsChannelOpen(10));
}

TEST_F(HandOverTest, LivesOnTheDataDriveAndIsNotCreatedByReading) {
  Context().dataDrive = "D:";
  // A missing file reads as an empty code, without a box and without being created.
  EXPECT_EQ(ReadHandOverCode(), "");
  EXPECT_FALSE(Exists("D:\\tevo\\dcu.dat"));
  // The folder has to exist before the write, which does not create it; the last part of the next
  // test shows the failure without it.
  fs::create_directories(Host("D:\\tevo"));
  ASSERT_TRUE(WriteHandOver("12"));
  EXPECT_EQ(Get("D:\\tevo\\dcu.dat"), "$12");
  EXPECT_FALSE(Exists("C:\\tevo\\dcu.dat"));
  EXPECT_TRUE(boxes_->log.empty());
}

// A link, a folder or a FIFO at the hand-over file, or no folder for it: the write fails
// with the record layer's box, and whatever was there is as it was.
TEST_F(HandOverTest, AFailedWriteLeavesWhatWasThere) {
  OutsideFolder outside("$9");
  const fs::path dcu = Host("C:\\tevo\\dcu.dat");
  // Each case plants an obstacle and names the box expected. The plants are functions because they
  // must run one at a time, each after the previous one has been cleared away.
  struct Case {
    const char* label;
    std::function<void()> plant;
    const char* prompt;
  } cases[] = {
      {"link", [&] { fs::create_symlink(outside.victim(), dcu); }, "Errore tipo  75 nella creazione del file "},
      {"dangling link", [&] { fs::create_symlink(outside.missing(), dcu); }, "Errore tipo  75 nella creazione del file "},
      {"folder", [&] { fs::create_directory(dcu); }, "Errore tipo  75 nella creazione del file "},
      {"fifo", [&] { ASSERT_EQ(::mkfifo(dcu.c_str(), 0600), 0); }, "Errore tipo  75 nella creazione del file "},
      {"a link at every temporary name",
       [&] {
         // The write goes through a temporary file beside the target. With the name part fixed to
         // "x" that file is ".dcu.dat.x.tmp", where a link already stands, so this case fails at
         // the temporary file while the target is a regular file.
         Put("C:\\tevo\\dcu.dat", "$4");
         platform::SetTemporaryNamePartsForTesting({"x"});
         fs::create_symlink(outside.victim(), Host("C:\\tevo\\.dcu.dat.x.tmp"));
       },
       "Errore tipo  75 nella creazione del file "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    boxes_->log.clear();
    // An ASSERT inside the lambda leaves just the lambda, so a failed mkfifo is reported but the
    // pass goes on.
    c.plant();
    // symlink_status looks at the link itself and not at what it points to, so a link replaced by
    // a regular file would be noticed, and a dangling link still has a type.
    const fs::file_type before = fs::symlink_status(dcu).type();
    EXPECT_FALSE(WriteHandOver("7"));
    EXPECT_EQ(Prompts(), std::vector<std::string>{c.prompt});
    EXPECT_EQ(fs::symlink_status(dcu).type(), before);
    EXPECT_FALSE(IsChannelOpen(10));
    EXPECT_TRUE(outside.Untouched());
    if (before == fs::file_type::regular) {
      EXPECT_EQ(Get("C:\\tevo\\dcu.dat"), "$4");  // never emptied first
    }
    // The fixed name part lives outside the fixture, so it is cleared here; left set, it would
    // reach later writes in the same process.
    platform::SetTemporaryNamePartsForTesting({});
    // Removing a link removes the link and not its target, and removing a missing path is no
    // error, so this clean-up fits every case.
    fs::remove(Host("C:\\tevo\\.dcu.dat.x.tmp"));
    fs::remove(dcu);
  }
  boxes_->log.clear();
  // The data drive now has no folder for the file. The error number differs from the cases above,
  // and the write must not create the drive's folder on the way.
  Context().dataDrive = "D:";
  EXPECT_FALSE(WriteHandOver("7"));
  EXPECT_EQ(Prompts(), std::vector<std::string>{"Errore tipo  76 nella creazione del file "});
  EXPECT_FALSE(fs::exists(home_.root() / "drive_d"));
}

using StartUpTest = ShellTest;

TEST_F(StartUpTest, ReadsTheDataDrive) {
  // The drive is taken from the start of the record, padded or not. An empty file gives an empty
  // drive silently, while "ab" is no drive: it gives an empty drive and a box.
  const struct {
    std::string record;
    std::string drive;
    std::size_t boxes;
  } cases[] = {{"D:        ", "D:", 0}, {"C:", "C:", 0}, {"", "", 0}, {"ab        ", "", 1}};
  for (const auto& c : cases) {
    boxes_->log.clear();
    // A value found in none of the cases, so that a read which left the drive unchanged would fail
    // the comparison.
    Context().dataDrive = "X:";
    Put("C:\\disco.ute", c.record);
    ReadDataDrive();
    EXPECT_EQ(Context().dataDrive, c.drive) << c.record;
    EXPECT_EQ(boxes_->log.size(), c.boxes) << c.record;
    EXPECT_FALSE(IsChannelOpen(10));
  }
  // The flag leaves channel 10 open after the read; without it each read above closed the channel
  // again.
  ReadDataDrive(true);
  EXPECT_TRUE(IsChannelOpen(10));
}

TEST_F(StartUpTest, MissingDriveFileIsNotCreated) {
  fs::remove(Host("C:\\disco.ute"));
  Context().dataDrive.clear();
  ReadDataDrive();
  EXPECT_FALSE(Exists("C:\\disco.ute"));
  EXPECT_EQ(Context().dataDrive, "");
  ASSERT_EQ(boxes_->log.size(), 1u);
  EXPECT_EQ(boxes_->log[0].prompt.rfind("Errore tipo ", 0), 0u);
}

TEST_F(StartUpTest, SetsTheContextAndStartsSib20) {
  // Undoes the context that SetUp filled in, so the values checked below must come from the
  // start-up itself.
  ResetSharedAreas();
  Put("C:\\disco.ute", "C:        ");
  PutSibling("sib20");
  RunStartUp();
  EXPECT_EQ(Context().taxYear, "2018");
  EXPECT_EQ(Context().archiveExtension, ".018");
  EXPECT_EQ(Context().dataDrive, "C:");
  EXPECT_FALSE(Exists("C:\\TEVO\\BRASK\\2018\\TEMPCU"));  // not created by looking at it
  EXPECT_FALSE(IsChannelOpen(1));
  // The program runs on its own after the start-up returns, so its trace is polled for. Waiting
  // here also means the first start is over before the stub is removed below.
  EXPECT_EQ(StartedLog(1), "sib20\n");
  EXPECT_TRUE(boxes_->log.empty());

  // With this file present the start-up reads its 24 characters into the buffer of channel 1 and
  // leaves the channel open; without it, above, the channel stayed closed.
  Put("C:\\tevo\\brask\\2018\\TEMPCU", std::string(24, 'w'));
  fs::remove(Host("C:\\tevo\\brask\\2018\\sib20"));
  RunStartUp();  // a missing background program is not worth a box
  EXPECT_TRUE(IsChannelOpen(1));
  EXPECT_EQ(Channels().readBuffer[1], std::string(24, 'w'));
  EXPECT_TRUE(boxes_->log.empty());
}

TEST_F(StartUpTest, SiblingProgramsAreFoundStartedOrReported) {
  EXPECT_FALSE(StartSibling("sib17"));
  PutSibling("sib17.exe");
  // Present but without execute permission: it is found, yet the start fails, which gives a
  // different box from a program that is not installed.
  PutSibling("sib15", false);
  // The name is asked for without an ending and the file with ".exe" is found.
  EXPECT_EQ(FindSiblingProgram("sib17"), Host("C:\\tevo\\brask\\2018\\sib17.exe"));
  EXPECT_TRUE(StartSibling("sib17"));
  EXPECT_EQ(StartedLog(1), "sib17.exe\n");
  EXPECT_FALSE(StartSibling("sib15"));
  const auto prompts = Prompts();
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0], "Il programma sib17 non è installato nella cartella C:\\tevo\\brask\\2018");
  EXPECT_EQ(prompts[1].rfind("Impossibile avviare il programma sib15: ", 0), 0u);
}

// A sibling program that is a link leading out of the drive folder is not started, nor one
// that is not a regular file; a link that stays inside is the program it names.
TEST_F(StartUpTest, ASiblingLinkedOutOfTheDriveFolderIsNotStarted) {
  OutsideFolder outside("#!/bin/sh\necho outside >> started.log\n");
  // Made executable so that the refusal must come from where the link leads and not from a missing
  // permission.
  fs::permissions(outside.victim(), fs::perms::owner_all);
  fs::create_symlink(outside.victim(), Host("C:\\tevo\\brask\\2018\\sib30.exe"));
  fs::create_directories(Host("C:\\tevo\\brask\\2018\\sib31"));
  PutSibling("sib32.exe");
  // The target is relative and resolves beside the link, so it stays in the folder. The stub logs
  // the name written into its script, hence "sib32.exe" below although sib33 was started.
  fs::create_symlink("sib32.exe", Host("C:\\tevo\\brask\\2018\\sib33"));
  int error = 0;
  EXPECT_FALSE(FindSiblingProgram("sib30", &error));
  // The error code tells a link that leads outside apart from a program that is not there, so the
  // caller can choose the right box.
  EXPECT_EQ(error, ELOOP);
  EXPECT_FALSE(StartSibling("sib30", platform::WindowStyle::Normal, true));
  EXPECT_FALSE(StartSibling("sib31"));
  EXPECT_TRUE(StartSibling("sib33"));
  EXPECT_EQ(StartedLog(1), "sib32.exe\n");
  EXPECT_EQ(Prompts(), (std::vector<std::string>{
                           "Il programma sib30 nella cartella C:\\tevo\\brask\\2018 e' un collegamento che porta fuori "
                           "dalla cartella dei dati: non viene avviato",
                           "Il programma sib31 nella cartella C:\\tevo\\brask\\2018 non e' un file regolare: non viene "
                           "avviato"}));
  EXPECT_TRUE(outside.Untouched());
}

// The start-up removes what killed runs left beside their outputs in the folders the
// program writes, and nothing else.
TEST_F(StartUpTest, TheStartUpRemovesTheTemporaryFilesOfKilledRuns) {
  Put("C:\\disco.ute", "C:        ");
  // Each name is a dot, the output's name, a dot, ten lowercase letters or digits, and ".tmp".
  // They lie in four different folders, each of which the start-up has to visit.
  const std::vector<std::string> left = {"C:\\.disco.ute.0123456789.tmp", "C:\\tevo\\.dcu.dat.abcdefghij.tmp",
                                         "C:\\tevo\\brask\\2018\\.770out.pdf.k3j4h5g6f7.tmp",
                                         "C:\\tevo\\brask\\2018\\DATI\\.cu2019.txt.zz00zz00zz.tmp"};
  for (const std::string& path : left) Put(path, std::string(4096, 'x'));
  // Two near misses: this one ends in ".tmp" but lacks the ten-character part, and the next has a
  // matching name in a folder that is not swept. Loosening either condition would delete a file
  // that must stay.
  Put("C:\\tevo\\brask\\2018\\DATI\\.appunti.tmp", "keep");
  Put("C:\\tevo\\tabcom\\.soggeto.0123456789.tmp", "not a folder the program writes");
  RunStartUp();
  for (const std::string& path : left) EXPECT_FALSE(Exists(path)) << path;
  EXPECT_TRUE(Exists("C:\\tevo\\brask\\2018\\DATI\\.appunti.tmp"));
  EXPECT_TRUE(Exists("C:\\tevo\\tabcom\\.soggeto.0123456789.tmp"));
}

// A link or a FIFO at the drive file: the record layer refuses it at once, and the data
// drive keeps its value.
TEST_F(StartUpTest, ALinkOrAFifoAtTheDriveFileIsRefused) {
  OutsideFolder outside("$9");
  const fs::path disco = Host("C:\\disco.ute");
  for (const auto& plant : std::vector<std::function<void()>>{
           [&] { fs::create_symlink(outside.victim(), disco); },
           [&] { ASSERT_EQ(::mkfifo(disco.c_str(), 0600), 0); },
       }) {
    // Clears the drive file or the link of the previous pass, since neither a link nor a FIFO can
    // be created over an existing name.
    fs::remove(disco);
    plant();
    boxes_->log.clear();
    Context().dataDrive = "C:";
    // Opening a FIFO for reading normally waits for a writer, so without the refusal this call
    // could hang the start-up.
    ReadDataDrive();
    EXPECT_EQ(Context().dataDrive, "C:");
    EXPECT_EQ(Prompts(), std::vector<std::string>{"Errore tipo  75 nell'apertura del  file binarioc:\\disco.ute"});
    EXPECT_FALSE(IsChannelOpen(10));
    EXPECT_TRUE(outside.Untouched());
  }
}

using MenusTest = ShellTest;

TEST(MenuTables, GridsAndSiblingsAreComplete) {
  // These three are counted by hand because no button names them as its target: sib20 belongs to
  // the start-up, and sib23 and sib24 are chosen by the payroll import from the set's record.
  std::set<std::string> siblings{"sib20", "sib23", "sib24"};
  std::size_t siblingButtons = 3;
  for (const SectionMenuLayout* menu : {&kMendip, &kMenlap, &kMen770}) {
    // Control numbers and grid places must be unique within one menu; they may repeat between
    // menus, so both sets start empty for each.
    std::set<int> controls;
    std::set<std::pair<int, int>> places;
    for (const MenuButton& b : menu->buttons) {
      EXPECT_TRUE(controls.insert(b.control).second) << menu->name << " Command" << b.control;
      EXPECT_TRUE(places.insert({b.row, b.column}).second) << menu->name << " " << b.caption;
      EXPECT_GE(b.row, 1);
      EXPECT_LE(b.row, menu->rows);
      EXPECT_GE(b.column, 1);
      EXPECT_LE(b.column, menu->columns);
      if (b.action == MenuAction::Sibling) {
        siblings.insert(std::string(b.target));
        ++siblingButtons;
      }
    }
    // No table entry may use the control numbers 10 and 11.
    EXPECT_FALSE(controls.count(10) || controls.count(11)) << menu->name;
  }
  EXPECT_EQ(kMendip.buttons.size(), 15u);
  EXPECT_EQ(kMenlap.buttons.size(), 7u);
  EXPECT_EQ(kMen770.buttons.size(), 12u);
  // Every sibling sib01..sib32 is started by exactly one button (or the start-up).
  EXPECT_EQ(siblings.size(), 32u);
  // The set holds distinct names and the counter counts buttons. Both being 32 means that no two
  // buttons start the same sibling; a duplicate would raise the counter alone.
  EXPECT_EQ(siblingButtons, 32u);
  EXPECT_EQ(*siblings.begin(), "sib01");
  EXPECT_EQ(*siblings.rbegin(), "sib32");
}

TEST(MenuTables, GuardReadsTheCodeBoxValue) {
  // The guard goes by the number read from the box: "7abc" passes as 7, while "abc" and the empty
  // box read as 0 and are stopped.
  const struct {
    const char* box;
    bool passes;
  } cases[] = {{"0", false}, {"", false}, {"abc", false}, {" 7", true}, {"7abc", true}, {"123", true}};
  for (const auto& c : cases) EXPECT_EQ(SetGuardPasses(c.box), c.passes) << c.box;
}

TEST_F(MenusTest, GuardedButtonsRefuseWithoutASet) {
  // Both stubs are installed, but just sib13 has a button without a guard. If a guard let its
  // button through, sib05 would start and leave a second line in the log.
  PutSibling("sib13");
  PutSibling("sib05");
  for (const SectionMenuLayout* menu : {&kMendip, &kMenlap, &kMen770}) {
    for (const MenuButton& b : menu->buttons) {
      boxes_->log.clear();
      RunMenuButton(b, "", "");
      // A guarded button shows its guard's message. Of the unguarded ones, sib13 is installed and
      // starts silently, and the other asks for sib18, which is not installed here.
      const std::vector<std::string> expected =
          b.guard != MenuGuard::None ? std::vector<std::string>{std::string(GuardMessage(b.guard))}
          : b.target == "sib13"      ? std::vector<std::string>{}
                                     : std::vector<std::string>{"Il programma sib18 non è installato nella "
                                                                "cartella C:\\tevo\\brask\\2018"};
      EXPECT_EQ(Prompts(), expected) << menu->name << " " << b.caption;
    }
  }
  EXPECT_EQ(GuardMessage(MenuGuard::Declaration), "Devi prima selezionare la dichiarazione su cui lavorare");
  // Only men770's two unguarded buttons ran; sib05 behind its guard did not.
  EXPECT_EQ(StartedLog(1), "sib13\n");
}

TEST_F(MenusTest, CercaCuChoosesTheSetAndHandsItOver) {
  Put(Fcu(7), WholeSet("ROSSI", "MARIO"));
  Put(Fcu(9), WholeSet("", ""));
  picks_->answers = {1};
  const auto choice = ChooseMenuCu();
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->code, "7");
  // The name handed to the menu keeps both fields at 24 characters with a blank between, while the
  // context's agent name is trimmed to "ROSSI MARIO".
  EXPECT_EQ(choice->name, "ROSSI" + std::string(19, ' ') + " MARIO" + std::string(19, ' '));
  EXPECT_EQ(Context().currentCuCode, "7");
  EXPECT_EQ(Context().agentName, "ROSSI MARIO");
  EXPECT_EQ(Record().fieldValues[5], FitField("ROSSI", 24));
  EXPECT_EQ(Record().fieldValues[46], " ");
  EXPECT_EQ(Get("C:\\tevo\\dcu.dat"), "$7");
  EXPECT_FALSE(IsChannelOpen(1));
  EXPECT_FALSE(IsChannelOpen(10));

  picks_->answers = {0};  // a cancel leaves everything as it was
  EXPECT_FALSE(ChooseMenuCu());
  EXPECT_EQ(Context().currentCuCode, "7");
  EXPECT_EQ(Context().agentName, "ROSSI MARIO");
  EXPECT_EQ(Get("C:\\tevo\\dcu.dat"), "$7");

  picks_->answers = {2};
  ASSERT_TRUE(ChooseMenuCu());
  // A set without names gives a single blank as agent name, not an empty text. The choice still
  // succeeds and is handed over.
  EXPECT_EQ(Context().agentName, " ");
  EXPECT_EQ(Get("C:\\tevo\\dcu.dat"), "$9");
  EXPECT_TRUE(boxes_->log.empty());
}

// A set whose hand-over file cannot be written is not chosen: the menu is given nothing
// and the working context is as it was before the pick.
TEST_F(MenusTest, AFailedHandOverChoosesNoSet) {
  Put(Fcu(7), WholeSet("ROSSI", "MARIO"));
  Put(Fcu(9), WholeSet("VERDI", "LUIGI"));
  // Set 9 is chosen first with success, so there is a real earlier state to return to: its code,
  // its agent name and its record fields.
  picks_->answers = {2};
  ASSERT_TRUE(ChooseMenuCu());
  const std::vector<std::string> fields = Record().fieldValues;
  fs::remove(Host("C:\\tevo\\dcu.dat"));
  // A folder at the hand-over path makes the write fail after set 7 has been picked.
  fs::create_directory(Host("C:\\tevo\\dcu.dat"));
  boxes_->log.clear();
  picks_->answers = {1};
  EXPECT_FALSE(ChooseMenuCu());
  EXPECT_EQ(Prompts(), std::vector<std::string>{"Errore tipo  75 nella creazione del file "});
  EXPECT_EQ(Context().currentCuCode, "9");
  EXPECT_EQ(Context().agentName, "VERDI LUIGI");
  // The whole field list is compared, since reading the front page of set 7 must not leave its
  // values behind under the code of set 9.
  EXPECT_EQ(Record().fieldValues, fields);
  EXPECT_FALSE(IsChannelOpen(1));
  EXPECT_FALSE(IsChannelOpen(10));
}

TEST_F(MenusTest, PayrollImportFollowsTheSetsImportSource) {
  PutSibling("sib24");
  PutSibling("sib23");
  const struct {
    char source;
    const char* notice;
    const char* started;
  } cases[] = {{'1', "Prelivo dati da proceura Paghe & Contributi", "sib24\n"},
               {'2', "Prelivo dati da proceura Paghe Marittimi", "sib23\n"},
               {'3', nullptr, nullptr},
               {' ', nullptr, nullptr}};
  for (const auto& c : cases) {
    std::string record = FrontPage("ROSSI", "MARIO");
    // The import source is the single character at offset 232 of the front page: '1' leads to
    // sib24, '2' to sib23, and the other two values tried show no box.
    record[232] = c.source;
    Put(Fcu(7), record);
    // The log of the previous pass must go, or the wait for one line would be met at once by the
    // old entry.
    fs::remove(Host("C:\\tevo\\brask\\2018\\started.log"));
    boxes_->log.clear();
    // The shared field holds a value from elsewhere, so the button has to take the source from the
    // set's own file and not from this field.
    Record().fieldValues[24] = "stale value ";  // what an employee page leaves there
    // The button is picked by its position in the table, so reordering the table breaks this test.
    RunMenuButton(kMendip.buttons[9], "7", "7");
    if (c.notice) {
      EXPECT_EQ(Prompts(), std::vector<std::string>{c.notice});
      EXPECT_EQ(StartedLog(1), c.started);
    } else {
      EXPECT_TRUE(boxes_->log.empty()) << c.source;
    }
  }
}

TEST_F(MenusTest, WindowButtonsOpenRegisteredWindowsOrSayTheyAreMissing) {
  // Registering an empty function removes the opener, and the button then shows the box for a
  // missing window.
  RegisterWindowOpener("createl", {});
  RunMenuButton(kMendip.buttons[14], "7", "7");
  EXPECT_EQ(Prompts(), std::vector<std::string>{"Funzione non disponibile in questa versione"});
  int opened = 0;
  RegisterWindowOpener("createl", [&] { ++opened; });
  RunMenuButton(kMendip.buttons[14], "7", "7");
  EXPECT_EQ(opened, 1);
  // The opener holds a reference to the local counter and the registry outlives the test, so it
  // has to be removed before the test ends.
  RegisterWindowOpener("createl", {});
  EXPECT_FALSE(HasWindowOpener("createl"));
}

using CompanyListTest = ShellTest;

TEST_F(CompanyListTest, ListsEveryFrontPageFileLiveOrNot) {
  // Even an empty file is listed, with empty names: "12 -". Set 3 lacks the '$' mark and is listed
  // too, unlike in the pick list, and its names are trimmed before they are joined with a dash.
  Put(Fcu(12), "");
  Put(Fcu(3), WholeSet("  ROSSI ", "MARIO", ' '));
  const auto lines = BuildCompanyList();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].code, 3);
  EXPECT_EQ(lines[0].line, "3 ROSSI-MARIO");
  EXPECT_EQ(lines[1].code, 12);
  EXPECT_EQ(lines[1].line, "12 -");
  // Building the list leaves channel 10 open and the work path set, whereas channel 1 is closed
  // again.
  EXPECT_TRUE(IsChannelOpen(10));
  EXPECT_FALSE(IsChannelOpen(1));
  EXPECT_EQ(Context().workPath, "C:\\tevo\\brask\\2018\\dati\\");
  // The combo text is the line from its third character on, trimmed: "12 ROSSI-MARIO" and "3
  // ROSSI-MARIO" both give "ROSSI-MARIO", and a line of one character gives an empty text.
  const struct {
    const char* line;
    const char* combo;
  } cases[] = {{"12 ROSSI-MARIO", "ROSSI-MARIO"}, {"3 ROSSI-MARIO", "ROSSI-MARIO"}, {"123 X-Y", "3 X-Y"}, {"1", ""}};
  for (const auto& c : cases) EXPECT_EQ(CompanyComboText(c.line), c.combo);
}

}  // namespace

}  // namespace shell
