// The two rules that read records of other files, with a real second writer: the archive
// table's employee size against the last live employee, and an employee record against the
// set's size. Each is checked under the front page's record-2 lock (the table save holds it
// to write, an employee save shared), after the record is read again and after each
// Riprova, so that neither can slip past the other between two instances of the program.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "employee/employee_fixture.h"
#include "employee/employee_pages.h"
#include "employee/employee_record.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/fields.h"
#include "recordfiles/short_lock_wait.h"
#include "shell/archives.h"
#include "support/child_process.h"
#include "support/held_lock.h"

using namespace recordfiles;

namespace {

using employee::EmployeeSaveResult;
using test_support::HeldLock;
using test_support::InChild;

constexpr long kTableOffset = 1200;  // record 2 of the front-page file
constexpr const char* kTable = "$350  50  100 ";

// A live employee with fiscal code and surname, every other field blank.
std::string Employee(const std::string& code, const std::string& surname) {
  std::string record = employee::BlankEmployeeRecord();
  record[0] = '$';
  record.replace(1, 16, FitField(code, 16));
  record.replace(17, 24, FitField(surname, 24));
  return record;
}

// The boxes of a new employee typed into a free record.
const employee::BoxEdit kNuovo[] = {{1, "", "NVONNA90A41F205X"}, {2, "", "NUOVO"}};

// What an employee page shows of record `number` once it has read it.
ShownRecord ShowRecord(long number) {
  EXPECT_TRUE(employee::OpenEmployeeFile());
  EXPECT_TRUE(employee::ShowEmployeeRecordAreas(number));
  return employee::ShownEmployeeRecord(number, Channels().readBuffer[1]);
}

// Another instance enters NUOVO in record `number` through the employee page's save.
int EnterNuovoElsewhere(long number) {
  return InChild([number] {
    const ShownRecord shown = ShowRecord(number);
    employee::EmployeeRecordCopy saved;
    return employee::SaveEmployeeBoxes(number, kNuovo, {}, shown, saved) == EmployeeSaveResult::kSaved ? 0 : 1;
  });
}

class ArchiveSizeRulesTest : public employee::fixtures::EmployeeSetTest {
 protected:
  void SetUp() override {
    EmployeeSetTest::SetUp();
    WriteFile(FrontPageFile(), "$" + std::string(1199, ' ') + kTable);
    // Employees in records 1 and 10, records 2 to 9 free.
    std::string employees = Employee("RSSMRA80A01H501U", "ROSSI");
    employees += std::string(8 * 6000, ' ');
    employees += Employee("BNCLGU70C03F205K", "BIANCHI");
    WriteFile(EmployeeFile(), employees);
    boxes_.emplace();
  }
  void TearDown() override {
    boxes_.reset();
    CloseAllChannels();
    EmployeeSetTest::TearDown();
  }
  std::string Table() const { return ReadFile(FrontPageFile()).substr(kTableOffset); }
  platform::ScriptedMessageBoxes& Boxes() { return **boxes_; }

  std::optional<platform::ScopedScriptedMessageBoxes> boxes_;
  ShortLockWait shortWait_;
};

// The table window lowers the employees to 40 while another program holds what the save
// needs past the wait: the table's record, or the employee file's records past 40. While
// the box asks, employee 45 is entered (by another instance's employee page, or by the
// program holding the records as it lets go). Riprova reads the table again and counts
// the employees again: with employee 45 the size is refused and record 2 stays; without it
// 40 is written.
TEST_F(ArchiveSizeRulesTest, TheTableSizeIsCheckedUnderTheLockAgainAfterEachRetry) {
  enum class Holder { kTable, kEmployeesPastTheSize };
  struct Case {
    const char* name;
    Holder holder;
    bool enters;
  };
  const Case cases[] = {
      {"the table held, employee 45 entered meanwhile", Holder::kTable, true},
      {"the employees past 40 held, employee 45 written as they are let go", Holder::kEmployeesPastTheSize, true},
      {"the table held, nothing entered", Holder::kTable, false},
      {"the employees past 40 held, nothing written", Holder::kEmployeesPastTheSize, false},
  };
  const std::string nuovo = Employee("NVONNA90A41F205X", "NUOVO");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const shell::CuSetView shown = shell::ReadCuSet("7");
    ASSERT_TRUE(shown.found);
    shell::ArchiveTable typed = shown.table;
    typed.maxEmployees = "40";

    const bool table = c.holder == Holder::kTable;
    HeldLock other(table ? FrontPageFile().string() : EmployeeFile().string(), table ? kTableOffset : 40 * 6000,
                   table ? 1200 : 0, table || !c.enters ? std::string() : nuovo, 44 * 6000);
    ASSERT_TRUE(other.held());
    Boxes().answers = {platform::kAnswerRetry};
    Boxes().onShow = [&](const platform::ScriptedMessageBoxes::Entry&) {
      if (Boxes().log.size() != 1) return;
      EXPECT_EQ(other.Release(), 0);
      if (table && c.enters) {
        EXPECT_EQ(EnterNuovoElsewhere(45), 0);
      }
    };
    const bool saved = shell::SaveArchiveTable("7", typed, shown.table, shown.file);
    Boxes().onShow = nullptr;

    EXPECT_EQ(saved, !c.enters);
    EXPECT_EQ(Table(), c.enters ? std::string(kTable) : std::string("$340  50  100 "));
    if (c.enters) {
      EXPECT_EQ(ReadFile(EmployeeFile()).substr(44 * 6000, 17), nuovo.substr(0, 17)) << "the new employee stays";
    }
    const std::vector<std::string> prompts = Boxes().Prompts();
    ASSERT_EQ(prompts.size(), c.enters ? 2u : 1u);
    EXPECT_EQ(Boxes().log[0].style, platform::kRetryCancel | platform::kIconExclamation);
    EXPECT_NE(prompts[0].find("e' in uso da un altro programma"), std::string::npos) << prompts[0];
    EXPECT_NE(prompts[0].find(table ? "FCU7.018" : "DCU7.018"), std::string::npos) << prompts[0];
    if (c.enters) {
      EXPECT_EQ(prompts[1],
                "L'archivio dipendenti contiene dipendenti fino al record 45: in \"Lavoratori Dipendenti\" indicare "
                "almeno 45. Nulla e' stato memorizzato.");
    }
    TearDown();
  }
}

// The table window shows 50 self-employed; another instance raises that size to 60 and
// enters self-employed workers up to record 55. A change of the employee size alone puts
// only that size into record 2, so neither the check before the question nor the save
// judges the self-employed size it leaves as the file holds it: 45 is saved, the other
// writer's 60 stays. A self-employed size the user did change is still judged.
TEST_F(ArchiveSizeRulesTest, OnlyTheSizesChangedAreJudgedAgainstTheRecordsHeld) {
  struct Case {
    const char* name;
    const char* employees;
    const char* selfEmployed;
    bool saved;
    const char* table;
  };
  const Case cases[] = {
      {"the employee size alone", "45", "50", true, "$345  60  100 "},
      {"the self-employed size too, below the records", "45", "52", false, "$350  60  100 "},
  };
  const std::filesystem::path selfEmployed = Host("C:\\tevo\\brask\\2018\\DATI\\ACU7.018");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const shell::CuSetView shown = shell::ReadCuSet("7");
    ASSERT_TRUE(shown.found);
    ASSERT_EQ(InChild([&selfEmployed, &shown] {
                shell::ArchiveTable raised = shown.table;
                raised.maxSelfEmployed = "60";
                if (!shell::SaveArchiveTable("7", raised, shown.table, shown.file)) return 1;
                WriteFile(selfEmployed, std::string(54 * 800, ' ') + "$" + std::string(799, ' '));
                return 0;
              }),
              0);
    shell::ArchiveTable typed = shown.table;
    typed.maxEmployees = c.employees;
    typed.maxSelfEmployed = c.selfEmployed;

    const std::optional<int> early = shell::RefusedArchiveSizeBelowRecords(7, typed, shown.table);
    EXPECT_EQ(early, c.saved ? std::nullopt : std::optional<int>(1));
    const bool saved = shell::SaveArchiveTable("7", typed, shown.table, shown.file);

    EXPECT_EQ(saved, c.saved);
    EXPECT_EQ(Table(), c.table);
    const std::vector<std::string> prompts = Boxes().Prompts();
    ASSERT_EQ(prompts.size(), c.saved ? 0u : 2u);
    for (const std::string& prompt : prompts) {
      EXPECT_EQ(prompt,
                "L'archivio lavoratori autonomi contiene lavoratori autonomi fino al record 55: in \"Lavoratori "
                "Autonomi\" indicare almeno 55. Nulla e' stato memorizzato.");
    }
    TearDown();
  }
}

// An employee page opened while the set had room for 50 employees shows free record 45;
// another instance lowers the size to 40 (before the save, or while the save waits for the
// table's record). The save reads the size as the file holds it under the table's lock
// and refuses record 45 with a box naming the size now; nothing is written.
TEST_F(ArchiveSizeRulesTest, AnEmployeeSaveIsCheckedAgainstTheSizeAtTheSave) {
  enum class Lowered { kNot, kBeforeTheSave, kDuringTheWait };
  struct Case {
    const char* name;
    Lowered lowered;
  };
  const Case cases[] = {
      {"the size as shown", Lowered::kNot},
      {"lowered by another instance's table save", Lowered::kBeforeTheSave},
      {"lowered while the save waits for the table", Lowered::kDuringTheWait},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ASSERT_EQ(employee::ReadEmployeeCapacity(), 50);
    const ShownRecord shown = ShowRecord(45);
    const std::string before = ReadFile(EmployeeFile());
    if (c.lowered == Lowered::kBeforeTheSave) {
      ASSERT_EQ(InChild([] { return shell::SaveArchiveTable("7", {"3", "40", "50", "100"}) ? 0 : 1; }), 0);
    }
    std::optional<HeldLock> other;
    if (c.lowered == Lowered::kDuringTheWait) {
      other.emplace(FrontPageFile().string(), kTableOffset, 1200, "$340  50  100 ", kTableOffset);
      ASSERT_TRUE(other->held());
      Boxes().answers = {platform::kAnswerRetry};
      Boxes().onShow = [&](const platform::ScriptedMessageBoxes::Entry&) {
        if (Boxes().log.size() == 1) {
          EXPECT_EQ(other->Release(), 0);
        }
      };
    }
    employee::EmployeeRecordCopy saved;
    const EmployeeSaveResult result = employee::SaveEmployeeBoxes(45, kNuovo, {}, shown, saved);
    Boxes().onShow = nullptr;

    std::vector<std::string> expected;
    if (c.lowered == Lowered::kDuringTheWait) {
      EXPECT_NE(Boxes().log.at(0).prompt.find("FCU7.018 e' in uso da un altro programma: il record 45"),
                std::string::npos)
          << Boxes().log.at(0).prompt;
      expected.push_back(Boxes().log.at(0).prompt);
    }
    if (c.lowered == Lowered::kNot) {
      EXPECT_EQ(result, EmployeeSaveResult::kSaved);
      EXPECT_EQ(ReadFile(EmployeeFile()).substr(44 * 6000, 17), "$NVONNA90A41F205X");
    } else {
      EXPECT_EQ(result, EmployeeSaveResult::kPastCapacity);
      EXPECT_EQ(ReadFile(EmployeeFile()), before);
    }
    const std::vector<std::string> prompts = Boxes().Prompts();
    ASSERT_EQ(prompts.size(), expected.size() + (c.lowered == Lowered::kNot ? 0 : 1));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), prompts.begin()));
    if (c.lowered != Lowered::kNot) {
      // The size as it is now, and what to do.
      const std::string& refusal = prompts.back();
      EXPECT_EQ(refusal.rfind("Il record 45 e' oltre la dimensione attuale dell'archivio dipendenti della "
                              "certificazione 7, che ora e' di 40 record: i dati non sono stati memorizzati.",
                              0),
                0u)
          << refusal;
      EXPECT_NE(refusal.find("da 1 a 40"), std::string::npos) << refusal;
    }
    TearDown();
  }
}

// Another program holds the employee's record past the wait: the save lets the table's
// record go before it asks (another instance's table save is not held up by the question),
// and Riprova takes both locks again; Annulla writes nothing and says nothing more.
TEST_F(ArchiveSizeRulesTest, ABusyEmployeeRecordIsAskedAboutWithTheTableLetGo) {
  for (const int answer : {platform::kAnswerRetry, platform::kAnswerCancel}) {
    SCOPED_TRACE(answer);
    SetUp();
    const ShownRecord shown = ShowRecord(2);
    const std::string before = ReadFile(EmployeeFile());
    HeldLock other(EmployeeFile().string(), 6000, 6000);
    ASSERT_TRUE(other.held());
    const std::string fcu = FrontPageFile().string();
    bool tableFree = false;
    Boxes().answers = {answer};
    Boxes().onShow = [&](const platform::ScriptedMessageBoxes::Entry&) {
      // Another program takes the table's record for writing, without waiting.
      tableFree = InChild([&fcu] {
                    const int fd = ::open(fcu.c_str(), O_RDWR);
                    struct flock lock = test_support::WriteLockOf(kTableOffset, 1200);
                    return fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? 0 : 1;
                  }) == 0;
      EXPECT_EQ(other.Release(), 0);
    };
    employee::EmployeeRecordCopy saved;
    const EmployeeSaveResult result = employee::SaveEmployeeBoxes(2, kNuovo, {}, shown, saved);
    Boxes().onShow = nullptr;
    EXPECT_TRUE(tableFree);
    ASSERT_EQ(Boxes().log.size(), 1u);
    EXPECT_NE(Boxes().log[0].prompt.find("DCU7.018 e' in uso da un altro programma: il record 2 "), std::string::npos)
        << Boxes().log[0].prompt;
    if (answer == platform::kAnswerRetry) {
      EXPECT_EQ(result, EmployeeSaveResult::kSaved);
      EXPECT_EQ(ReadFile(EmployeeFile()).substr(6000, 17), "$NVONNA90A41F205X");
    } else {
      EXPECT_EQ(result, EmployeeSaveResult::kFailed);
      EXPECT_EQ(ReadFile(EmployeeFile()), before);
    }
    TearDown();
  }
}

}  // namespace
