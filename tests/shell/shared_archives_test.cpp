// A set's archives while another writer acts on them: a second creator, a file-size limit
// that cuts a creation short, a deletion before a save, damaged front-page files and links
// at an archive's name. The other writer is a real child process.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "recordfiles/certset.h"
#include "recordfiles/outside_folder.h"
#include "shell/archives.h"
#include "shell_fixture.h"
#include "support/child_process.h"

using namespace recordfiles;

namespace shell {

namespace {

using SharedArchivesTest = ShellTest;

constexpr const char* kDati = "C:\\tevo\\brask\\2018\\DATI";

std::string AlreadyThere(const std::string& path) { return "Archivio " + path + " Gia' esistente"; }

using test_support::InChild;

// The names in the data folder.
std::set<std::string> DataFolder() {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(ShellTest::Host(kDati))) names.insert(e.path().filename().string());
  return names;
}

// The closing box of a creation that found set 7 created by another writer meanwhile,
// naming the table that stands (type, employees, self-employed, payments).
std::string CreatedByAnother(const char* type, const char* employees, const char* selfEmployed, const char* payments) {
  return std::string("La certificazione 7 e' stata creata da un altro programma durante questa creazione: restano la "
                     "sua tipologia ") +
         type + " e le sue dimensioni (Lavoratori Dipendenti " + employees + ", Lavoratori Autonomi " + selfEmployed +
         ", Ritenute ST\\SV " + payments +
         "); la tipologia e le dimensioni indicate non sono state memorizzate. Per cambiarle usare la Tabella archivi";
}

// Another instance creates set 7 and saves its front page (ROSSI) after this creation has
// found no front-page file: each file this creation then tries exists, is named and left
// as it is, ROSSI stays, and the closing box names the other's table, not the one typed.
TEST_F(SharedArchivesTest, ASecondCreatorWinsAndTheFirstLeavesItsSetIntact) {
  std::string rossi;
  testing_seam::SetAfterCreationCheck([&] {
    const int status = InChild([] {
      testing_seam::SetAfterCreationCheck(nullptr);  // the other instance goes straight through
      if (!CreateCuArchives("7", DefaultArchiveTable())) return 1;
      SetChannel(1, Fcu(7), 1200);
      if (!OpenChannelForRead()) return 2;
      Channels().currentRecord = 1;
      Channels().writeBuffer[1] = FrontPage("ROSSI", "MARIO");
      return WriteRecord() ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
    rossi = Get(Fcu(7));
  });
  const bool created = CreateCuArchives("7", {"1", "10", "10", "10"});
  testing_seam::SetAfterCreationCheck(nullptr);
  EXPECT_FALSE(created);
  EXPECT_EQ(rossi, FrontPage("ROSSI", "MARIO") + "$350  50  100 ");
  EXPECT_EQ(Get(Fcu(7)), rossi);
  EXPECT_EQ(Prompts(), (std::vector<std::string>{AlreadyThere(Archive("DCU", 7)), AlreadyThere(Archive("ACU", 7)),
                                                 AlreadyThere(Fcu(7)), CreatedByAnother("3", "50", "50", "100")}));
  EXPECT_EQ(DataFolder(), (std::set<std::string>{"ACU7.018", "DCU7.018", "FCU7.018", "RCU7.018"}));
}

// A creation whose set another writer made first, whole or in part: its front-page file
// already there when the creation looks, or put there by a child process (a sibling that
// writes it whole) after the look, before this creation's own front page takes the name.
// The other's set stands byte for byte with its table, which the closing box names; the
// success text never shows, the result is false and fieldValues keep what they held. The
// files the other had not made are created empty and belong to its set.
TEST_F(SharedArchivesTest, ACreationThatFindsTheSetMadeByAnotherNamesTheSizesThatStand) {
  const std::string theirs = FrontPage("ROSSI", "MARIO") + "$280  30  200 ";
  const std::string standsBefore =
      "La certificazione 7 esiste gia': restano la sua tipologia 2 e le sue dimensioni (Lavoratori Dipendenti 80, "
      "Lavoratori Autonomi 30, Ritenute ST\\SV 200); la tipologia e le dimensioni indicate non sono state "
      "memorizzate. Per cambiarle usare la Tabella archivi";
  const struct {
    const char* name;
    bool frontBefore;         // the front page was there at the look
    bool employeesBefore;     // so was the employee file ("employees")
    bool frontAfterTheLook;   // a child process puts the front page there after the look
    std::vector<std::string> boxes;
  } cases[] = {
      {"front page put there after the look", false, false, true,
       {AlreadyThere(Fcu(7)), CreatedByAnother("2", "80", "30", "200")}},
      {"front page and employees put there after the look", false, true, true,
       {AlreadyThere(Archive("DCU", 7)), AlreadyThere(Fcu(7)), CreatedByAnother("2", "80", "30", "200")}},
      {"front page there before, no payments file", true, true, false,
       {AlreadyThere(Fcu(7)), AlreadyThere(Archive("DCU", 7)), standsBefore}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_->log.clear();
    for (const char* prefix : {"FCU", "DCU", "ACU", "RCU"}) fs::remove(Host(Archive(prefix, 7)));
    if (c.frontBefore) Put(Fcu(7), theirs);
    if (c.employeesBefore && !c.frontAfterTheLook) Put(Archive("DCU", 7), "employees");
    testing_seam::SetAfterCreationCheck([&] {
      if (!c.frontAfterTheLook) return;
      EXPECT_EQ(InChild([&] {
                  if (c.employeesBefore) Put(Archive("DCU", 7), "employees");
                  Put(Fcu(7), theirs);
                  return 0;
                }),
                0);
    });
    Record().fieldValues[2] = "held";
    const bool created = CreateCuArchives("7", {"1", "10", "10", "10"});
    testing_seam::SetAfterCreationCheck(nullptr);
    EXPECT_FALSE(created);
    EXPECT_EQ(Prompts(), c.boxes);
    EXPECT_EQ(Get(Fcu(7)), theirs);
    EXPECT_EQ(Get(Archive("DCU", 7)), c.employeesBefore ? "employees" : "");
    EXPECT_EQ(Get(Archive("ACU", 7)), "");
    EXPECT_EQ(Get(Archive("RCU", 7)), "");
    EXPECT_EQ(Record().fieldValues[2], "held");
    EXPECT_EQ(Context().currentCuCode, "7");
  }
}

// A file-size limit (in a child process, with the program's SIGXFSZ ignored) stops the
// creation at the front page's write: the files it had created are removed, a payments
// file that was there before is kept byte for byte, and it says nothing was created. The
// next creation, without the limit, creates the set.
TEST_F(SharedArchivesTest, ACreationCutByAFileSizeLimitLeavesNothingAndTheNextOneCreates) {
  for (const bool paymentsBefore : {false, true}) {
    SCOPED_TRACE(paymentsBefore);
    boxes_->log.clear();
    if (paymentsBefore) Put(Archive("RCU", 7), "$payment of the deleted set");
    const std::set<std::string> before = DataFolder();
    const int status = InChild([this] {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{};
      ::getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = 1000;
      ::setrlimit(RLIMIT_FSIZE, &limit);
      const bool created = CreateCuArchives("7", DefaultArchiveTable());
      const std::vector<std::string> expected{
          "Errore di scrittura tipo  61 nel file binario " + Fcu(7) + " al record  1",
          "Creazione degli archivi non riuscita: nulla e' stato creato"};
      return !created && boxes_->Prompts() == expected ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(DataFolder(), before);
    if (paymentsBefore) {
      EXPECT_EQ(Get(Archive("RCU", 7)), "$payment of the deleted set");
    }

    boxes_->log.clear();
    EXPECT_TRUE(CreateCuArchives("7", DefaultArchiveTable()));
    EXPECT_EQ(Get(Fcu(7)), "$" + std::string(1199, ' ') + "$350  50  100 ");
    EXPECT_EQ(Prompts(), std::vector<std::string>{paymentsBefore ? AlreadyThere(Archive("RCU", 7))
                                                                 : std::string("Archivi correttamente creati")});
    for (const char* prefix : {"FCU", "DCU", "ACU", "RCU"}) fs::remove(Host(Archive(prefix, 7)));
  }
}

// A set deleted by another instance after the window checked it: the save finds no file,
// says so, and creates nothing.
TEST_F(SharedArchivesTest, ASaveIntoASetDeletedMeanwhileLeavesItDeleted) {
  Put(Fcu(7), WholeSet("ROSSI", "MARIO"));
  Put(Archive("DCU", 7), "");
  ASSERT_TRUE(ArchiveTableCanBeSaved("7"));
  EXPECT_EQ(InChild([] { return DeleteCuSet("7") ? 0 : 1; }), 0);
  EXPECT_FALSE(SaveArchiveTable("7", {"1", "10", "10", "10"}));
  EXPECT_EQ(Prompts(), std::vector<std::string>{"La certificazione 7 non esiste: dati non memorizzati"});
  EXPECT_TRUE(DataFolder().empty());
  EXPECT_FALSE(ReadCuSet("7").found);
  EXPECT_TRUE(DataFolder().empty());
}

// The archive table window shows set 7's table; another instance then saves 80 as the
// number of employees; this window's save changes only the type: the 80 stays, and the
// type the user typed goes in. Without what was shown, every box is taken as typed.
TEST_F(SharedArchivesTest, AnArchiveTableSaveKeepsAnotherWritersChangeOfAnotherBox) {
  Put(Fcu(7), WholeSet("ROSSI", "MARIO"));
  const CuSetView shown = ReadCuSet("7");
  ASSERT_TRUE(shown.found);
  EXPECT_EQ(InChild([] {
              ArchiveTable other = ReadCuSet("7").table;
              other.maxEmployees = "80";
              return SaveArchiveTable("7", other) ? 0 : 1;
            }),
            0);
  ASSERT_EQ(Get(Fcu(7)).substr(1200), "$380  50  100 ");
  ArchiveTable typed = shown.table;
  typed.certificationType = "1";
  ASSERT_TRUE(SaveArchiveTable("7", typed, shown.table));
  EXPECT_EQ(Get(Fcu(7)), FrontPage("ROSSI", "MARIO") + "$180  50  100 ");
  EXPECT_TRUE(boxes_->log.empty());
}

// The archive table window shows set 7; another instance deletes set 7 and creates a new
// set 7: the window's save, which names the file it showed, is refused with a box naming
// the set, and the new set keeps its table.
TEST_F(SharedArchivesTest, AnArchiveTableSaveIntoASetCreatedAgainIsRefused) {
  Put(Fcu(7), WholeSet("ROSSI", "MARIO"));
  const CuSetView shown = ReadCuSet("7");
  ASSERT_TRUE(shown.found);
  EXPECT_EQ(InChild([] { return DeleteCuSet("7") && CreateCuArchives("7", {"2", "5", "5", "5"}) ? 0 : 1; }), 0);
  const std::string created = Get(Fcu(7));
  ArchiveTable typed = shown.table;
  typed.maxEmployees = "90";
  EXPECT_FALSE(SaveArchiveTable("7", typed, shown.table, shown.file));
  EXPECT_EQ(Get(Fcu(7)), created);
  EXPECT_EQ(Prompts(), std::vector<std::string>{RecreatedSetMessage(7)});
}

// Front-page files that hold no set: empty, zero bytes, cut short, a record 1 without its
// archive table, an emptied record 1. The pick list leaves them out and names them, the
// archive table window shows nothing of them and saves nothing into them, the creation
// names them and creates nothing, and the deletion removes them; then the code can be
// created again.
TEST_F(SharedArchivesTest, ADamagedFrontPageFileIsNamedNeverUsedAndCanBeDeleted) {
  const std::string damagedFiles[] = {"", std::string(1200, '\0'), std::string(1214, '\0'), "$ROSSI",
                                      "$" + std::string(1199, ' '), WholeSet("VUOTA", "", ' ')};
  const std::string damaged = DamagedFrontPageMessage(7);
  EXPECT_EQ(damaged, "Archivio C:\\tevo\\brask\\2018\\DATI\\FCU7.018 non e' un archivio valido: la certificazione 7 "
                     "e' danneggiata e non puo' essere usata. Eliminarla con Elimina Certificazione");
  for (const std::string& file : damagedFiles) {
    SCOPED_TRACE(file.size());
    Put(Fcu(3), WholeSet("BIANCHI", "ANNA"));
    Put(Fcu(7), file);
    boxes_->log.clear();
    BuildCuPickList();
    ASSERT_EQ(Pick().pickCount, 1);
    EXPECT_EQ(Pick().pickList[1], CuPickLine(3, FrontPage("BIANCHI", "ANNA")));
    EXPECT_EQ(Prompts(), std::vector<std::string>{damaged});

    boxes_->log.clear();
    const CuSetView view = ReadCuSet("7");
    EXPECT_FALSE(view.found);
    EXPECT_TRUE(view.damaged);
    EXPECT_FALSE(ArchiveTableCanBeSaved("7"));
    EXPECT_FALSE(SaveArchiveTable("7", DefaultArchiveTable()));
    EXPECT_FALSE(CreateCuArchives("7", DefaultArchiveTable()));
    EXPECT_EQ(Prompts(), std::vector<std::string>(4, damaged));
    EXPECT_EQ(Get(Fcu(7)), file);
    EXPECT_EQ(DataFolder(), (std::set<std::string>{"FCU3.018", "FCU7.018"}));
    EXPECT_EQ(Context().currentCuCode, "7");  // the deletion window opens on it

    boxes_->log.clear();
    EXPECT_TRUE(DeleteCuSet("7"));
    EXPECT_EQ(Prompts(), std::vector<std::string>{"Certificazione eliminata"});
    EXPECT_TRUE(CreateCuArchives("7", DefaultArchiveTable()));
    EXPECT_TRUE(ReadCuSet("7").found);
    for (const char* prefix : {"FCU", "DCU", "ACU", "RCU"}) fs::remove(Host(Archive(prefix, 7)));
  }
}

// A link at set 9's front-page name, to a file outside the data root that looks like a
// whole set: it is no set. The pick list does not list it and says nothing, the proposal
// passes over the code, the creation leaves the link and the file alone, the deletion
// removes the link and never the file.
TEST_F(SharedArchivesTest, ALinkAtAnArchiveNameIsNoSet) {
  const OutsideFolder outside(WholeSet("FUORI", "RADICE"));
  Put(Fcu(1), WholeSet("ROSSI", "MARIO"));
  fs::create_symlink(outside.victim(), Host(kDati) / "FCU2.018");
  fs::create_symlink(outside.victim(), Host(kDati) / "FCU9.018");
  BuildCuPickList();
  ASSERT_EQ(Pick().pickCount, 1);
  EXPECT_EQ(Pick().pickList[1], CuPickLine(1, FrontPage("ROSSI", "MARIO")));
  EXPECT_TRUE(boxes_->log.empty());
  EXPECT_EQ(ProposeNewCuCode(), 3);
  EXPECT_FALSE(CreateCuArchives("9", DefaultArchiveTable()));
  EXPECT_EQ(Prompts(), std::vector<std::string>{DamagedFrontPageMessage(9)});
  EXPECT_TRUE(fs::is_symlink(Host(kDati) / "FCU9.018"));
  EXPECT_TRUE(DeleteCuSet("9"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Host(kDati) / "FCU9.018")));
  EXPECT_TRUE(outside.Untouched());
}

// The type is one of 1, 2 and 3; the message names the box it came from.
TEST(ArchiveType, OnlyOneTwoOrThreeAreTypes) {
  platform::ScopedScriptedMessageBoxes boxes;
  for (const char* type : {"1", "2", "3", " 2 "}) EXPECT_FALSE(RefusedArchiveType({type, "1", "1", "1"}, "Tipologia")) << type;
  EXPECT_TRUE(boxes->log.empty());
  for (const char* type : {"", " ", "0", "4", "12", "a", "\xe8", "-1"}) {
    boxes->log.clear();
    EXPECT_TRUE(RefusedArchiveType({type, "1", "1", "1"}, "Tipologia")) << type;
    EXPECT_EQ(boxes->Prompts(),
              std::vector<std::string>{"Tipologia non valida in \"Tipologia\": indicare 1, 2 o 3. Nulla e' stato "
                                       "memorizzato."})
        << type;
  }
}

}  // namespace

}  // namespace shell
