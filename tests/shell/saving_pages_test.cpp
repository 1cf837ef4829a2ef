// Every page that saves a record, with another writer acting on the same record: a child
// process that does what a second instance of the program does, a locked read-merge-write
// of the record, once between the show and the save, and once across the save itself. After
// the save the file holds the other writer's values (in a field the page does not edit, and
// in one the page shows but the user left alone) and the page's edit.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "employee/employee_fixture.h"
#include "employee/employee_record.h"
#include "employee/windows/anagrafica1.h"
#include "employee/windows/anagrafica2.h"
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
#include "recordfiles/certset.h"
#include "recordfiles/fields.h"
#include "recordfiles/frontpage_record.h"
#include "recordfiles/record_save.h"
#include "recordfiles/replaced_file.h"
#include "recordfiles/short_lock_wait.h"
#include "recordfiles/sharedareas.h"
#include "shell/pick.h"
#include "shell/windows/crearchivio.h"
#include "shell/windows/tabella.h"
#include "support/child_process.h"
#include "support/held_lock.h"

using namespace recordfiles;

namespace {

namespace t = platform::test;

// A field's place in its record and the text put there (fitted to the width).
struct Put {
  int position;
  int width;
  std::string text;
};

Put EmployeePut(int field, const std::string& text) {
  const employee::EmployeeField* f = employee::FindEmployeeField(field);
  return {f->position, f->width, FitField(text, f->width)};
}
Put FrontPagePut(int field, const std::string& text) {
  return {FrontPageFieldPosition(field), FrontPageFieldWidth(field), FitField(text, FrontPageFieldWidth(field))};
}

// The question before a save ("Conferma ", and for an employee the record and the name),
// on one line: one that also asks about another writer's change has more.
bool IsQuestion(const std::string& prompt) {
  return prompt.rfind("Conferma ", 0) == 0 && prompt.find('\n') == std::string::npos;
}

// The boxes a save showed but its "Conferma " question: what the user was told or asked.
std::vector<std::string> Told(const platform::ScriptedMessageBoxes& boxes) {
  std::vector<std::string> told;
  for (const auto& entry : boxes.log) {
    if (!IsQuestion(entry.prompt)) told.push_back(entry.prompt);
  }
  return told;
}

// A page's window shown as the user opens it, and its field boxes.
template <class Form>
platform::Form& ShowForm() {
  return t::ShowModeless<Form>();
}
template <class Form>
platform::TextBox& FormBox(platform::Form& form, int box) {
  return static_cast<Form&>(form).Tx(box);
}

using employee::anagrafica1;
using employee::anagrafica2;
using employee::datibonus;
using employee::datifiscali1;
using employee::datifiscali2;
using frontpage::bascu;
using frontpage::inter;
using frontpage::quact;
using shell::crearchivio;
using shell::tabella;

std::string Patched(std::string bytes, std::size_t recordStart, const std::vector<Put>& puts) {
  for (const Put& p : puts) bytes.replace(recordStart + static_cast<std::size_t>(p.position - 1), p.text.size(), p.text);
  return bytes;
}

// The 0-based offsets where two files differ (a byte one lacks counts), the first few.
std::vector<std::size_t> DifferingOffsets(const std::string& a, const std::string& b) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()) && out.size() < 8; ++i) {
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) out.push_back(i);
  }
  return out;
}

// Another instance of the program saving the record at [offset, offset + length) of `file`:
// in a child process, it takes a record lock on those bytes, reads the record, holds it for
// `holdMilliseconds`, puts its fields in and writes the whole record back. `Locked` returns
// once the child holds the lock; `Wait` once it has written and ended.
class OtherWriter {
 public:
  OtherWriter(const std::filesystem::path& file, off_t offset, std::size_t length, const std::vector<Put>& puts,
              int holdMilliseconds) {
    // Everything the child needs is made before the fork: it only makes system calls.
    std::string record(length, '\0');
    const std::string path = file.string();
    if (::pipe(pipe_) != 0) ADD_FAILURE() << "pipe";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(pipe_[0]);
      const int fd = ::open(path.c_str(), O_RDWR);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      lock.l_start = offset;
      lock.l_len = static_cast<off_t>(length);
      if (fd < 0 || ::fcntl(fd, F_SETLKW, &lock) != 0) ::_exit(1);
      if (::write(pipe_[1], "L", 1) != 1) ::_exit(2);
      const ssize_t got = ::pread(fd, record.data(), length, offset);
      if (got < 0) ::_exit(3);
      const timespec hold{holdMilliseconds / 1000, (holdMilliseconds % 1000) * 1000000L};
      ::nanosleep(&hold, nullptr);
      for (const Put& p : puts) std::memcpy(record.data() + p.position - 1, p.text.data(), p.text.size());
      if (::pwrite(fd, record.data(), static_cast<std::size_t>(got), offset) != got) ::_exit(4);
      ::_exit(0);  // the lock goes with the process
    }
    ::close(pipe_[1]);
  }
  ~OtherWriter() { Wait(); }

  bool Locked() {
    char c = 0;
    return ::read(pipe_[0], &c, 1) == 1 && c == 'L';
  }
  // Whether the child ended having written its record.
  bool Wait() {
    if (pid_ <= 0) return done_;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ::close(pipe_[0]);
    pid_ = -1;
    done_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return done_;
  }

 private:
  int pipe_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool done_ = false;
};

enum class RecordKind { kEmployee, kFrontPage };

// A page that saves a record, driven as a user drives it.
struct SavingPage {
  const char* name;
  RecordKind kind;
  std::function<platform::Form&()> show;
  std::function<platform::TextBox&(platform::Form&, int box)> box;
  std::function<void(platform::Form&, platform::ScriptedMessageBoxes&)> save;
  int editedBox;
  std::string typed;
  Put edit;       // what the page's save puts into the record
  int shownBox;   // a box the user passes through without typing
  Put shown;      // the other writer's value of that box's field
  Put notShown;   // the other writer's value of a field the page does not edit
};

template <class Page>
SavingPage Entry(const char* name, RecordKind kind, int editedBox, std::string typed, Put edit, int shownBox, Put shown,
                 Put notShown, bool asks) {
  SavingPage p{name, kind, {}, {}, {}, editedBox, std::move(typed), std::move(edit), shownBox, std::move(shown),
               std::move(notShown)};
  p.show = ShowForm<Page>;
  p.box = FormBox<Page>;
  p.save = [asks](platform::Form& f, platform::ScriptedMessageBoxes& boxes) {
    if (asks) boxes.answers = {platform::kAnswerYes};  // "Conferma "
    t::ClickButton(static_cast<Page&>(f).conferma);
  };
  return p;
}

std::vector<SavingPage> SavingPages() {
  constexpr RecordKind kE = RecordKind::kEmployee;
  constexpr RecordKind kF = RecordKind::kFrontPage;
  const auto e = EmployeePut;
  const auto f = FrontPagePut;
  return {
      // The surname typed on the personal page while fiscal page 1's box 1 is saved elsewhere.
      Entry<anagrafica1>("anagrafica1", kE, 2, "VERDI", e(2, "VERDI"), 3, e(3, "GIUSEPPE"), e(22, "98765.43"), true),
      Entry<anagrafica2>("anagrafica2", kE, 18, "parigi", e(18, "PARIGI"), 19, e(19, "VIA NUOVA 1"), e(22, "98765.43"),
                         true),
      Entry<datifiscali1>("datifiscali1", kE, 2, "1234.56", e(23, "1234.56"), 1, e(22, "98765.43"), e(3, "GIUSEPPE"),
                          true),
      Entry<datifiscali2>("datifiscali2", kE, 25, "500", e(150, "500"), 26, e(151, "42.00"), e(22, "98765.43"), true),
      Entry<datibonus>("datibonus", kE, 8, "150.00", e(169, "150.00"), 7, e(168, "Z"), e(22, "98765.43"), true),
      Entry<bascu>("bascu", kF, 12, "VERDI", f(12, "VERDI"), 5, f(5, "BIANCHI"), f(20, "OTHCF00000000009"), false),
      Entry<inter>("inter", kF, 39, "3339998888", f(39, "3339998888"), 41, f(41, "nuova@example.it"), f(5, "BIANCHI"),
                   false),
      Entry<quact>("quact", kF, 34, "3470000000", f(34, "3470000000"), 8, f(8, "nuovo@example.it"), f(12, "NERI"), false),
  };
}

// The moment the other writer acts.
enum class Moment { kBetweenShowAndSave, kAcrossTheSave };

class SavingPagesTest : public employee::fixtures::EmployeeSetTest {
 protected:
  void SetUp() override { Fresh(); }
  // The set as every case starts from.
  void Fresh() {
    EmployeeSetTest::SetUp();
    // Record 1 of the set signed, quadro CT section A with its office code, so that the
    // pages' own marks are what the file holds already.
    std::string front = "$" + std::string(1199, ' ');
    for (const Put& p : {FrontPagePut(1, "0"), FrontPagePut(2, "D"), FrontPagePut(3, "RSSMRA80A01H501U"),
                         FrontPagePut(4, "1"), FrontPagePut(5, "ROSSI"), FrontPagePut(6, "MARIO"),
                         FrontPagePut(8, "rossi@example.it"), FrontPagePut(16, "X"), FrontPagePut(17, "X"),
                         FrontPagePut(20, "INTCF00000000001"), FrontPagePut(21, "1"), FrontPagePut(23, "X"),
                         FrontPagePut(33, "A"), FrontPagePut(37, "000"), FrontPagePut(41, "inter@example.it")}) {
      front.replace(static_cast<std::size_t>(p.position - 1), p.text.size(), p.text);
    }
    const std::string table = "$13   0   0   ";
    WriteFile(FrontPageFile(), front + table + std::string(1200, '3'));
    WriteFile(EmployeeFile(), LiveRecord(51) + LiveRecord(52));
    Context().shownRecord = 1;
  }
  void TearDown() override {
    for (platform::Form* form : platform::LoadedForms()) form->Unload();
    t::ProcessEvents();
    t::ClearModalHandlers();
    CloseAllChannels();
    EmployeeSetTest::TearDown();
  }

  // The set, and a second set to pick (8), as set 7 is; no set 9, which the creation
  // window's cases create.
  void FreshWithSet8() {
    Fresh();
    WriteFile(Host("C:\\tevo\\brask\\2018\\DATI\\FCU8.018"), ReadFile(FrontPageFile()));
    WriteFile(Host("C:\\tevo\\brask\\2018\\DATI\\DCU8.018"), ReadFile(EmployeeFile()));
    for (const char* prefix : {"FCU", "DCU", "ACU", "RCU"}) {
      std::filesystem::remove(Host(std::string("C:\\tevo\\brask\\2018\\DATI\\") + prefix + "9.018"));
    }
  }

  // `saveAgain`: the page is saved once more after the first save, the user typing nothing
  // further; the other writer's values stay.
  void Run(const SavingPage& page, Moment moment, bool saveAgain = false) {
    SCOPED_TRACE(std::string(page.name) + (moment == Moment::kAcrossTheSave ? " across the save" : " before the save"));
    const bool employee = page.kind == RecordKind::kEmployee;
    const std::filesystem::path file = employee ? EmployeeFile() : FrontPageFile();
    const std::size_t length = employee ? 6000 : 1200;
    const std::string before = ReadFile(file);
    platform::ScopedScriptedMessageBoxes boxes;

    platform::Form& form = page.show();
    const std::string shownField = before.substr(static_cast<std::size_t>(page.edit.position - 1), page.edit.text.size());
    ASSERT_EQ(TrimBoth(platform::Utf8ToCp1252(page.box(form, page.editedBox).Text())), TrimBoth(shownField))
        << "the page shows record 1";
    // Passing through a box trims its text: that is no typing.
    page.box(form, page.shownBox).SetFocus();
    t::ProcessEvents();
    page.box(form, page.editedBox).SetFocus();
    page.box(form, page.editedBox).SetText(platform::Cp1252ToUtf8(page.typed));

    const std::vector<Put> others{page.shown, page.notShown};
    if (moment == Moment::kBetweenShowAndSave) {
      OtherWriter other(file, 0, length, others, 0);
      ASSERT_TRUE(other.Wait());
      page.save(form, *boxes);
    } else {
      OtherWriter other(file, 0, length, others, 300);
      ASSERT_TRUE(other.Locked());
      page.save(form, *boxes);  // waits for the other writer's record, then merges into it
      ASSERT_TRUE(other.Wait());
    }

    EXPECT_EQ(DifferingOffsets(ReadFile(file), Patched(Patched(before, 0, others), 0, {page.edit})),
              std::vector<std::size_t>{});
    if (saveAgain) {
      page.save(form, *boxes);
      EXPECT_EQ(DifferingOffsets(ReadFile(file), Patched(Patched(before, 0, others), 0, {page.edit})),
                std::vector<std::size_t>{})
          << "after the second save";
    }
    for (const auto& entry : boxes->log) {
      EXPECT_TRUE(IsQuestion(entry.prompt) || entry.prompt == "Memorizzazione effettuata") << entry.prompt;
    }
    form.Unload();
    t::ProcessEvents();
    CloseAllChannels();
  }
};

// The set deleted by another instance while the page shows it: the save says so, and the
// set stays deleted.
TEST_F(SavingPagesTest, ASaveIntoASetDeletedMeanwhileCreatesNothing) {
  for (const SavingPage& page : SavingPages()) {
    SCOPED_TRACE(page.name);
    Fresh();
    platform::ScopedScriptedMessageBoxes boxes;
    platform::Form& form = page.show();
    page.box(form, page.editedBox).SetText(platform::Cp1252ToUtf8(page.typed));
    std::filesystem::remove(FrontPageFile());
    std::filesystem::remove(EmployeeFile());
    page.save(form, *boxes);
    EXPECT_FALSE(std::filesystem::exists(FrontPageFile()));
    EXPECT_FALSE(std::filesystem::exists(EmployeeFile()));
    ASSERT_FALSE(boxes->log.empty());
    EXPECT_FALSE(IsQuestion(boxes->log.back().prompt));
    EXPECT_NE(boxes->log.back().prompt, "Memorizzazione effettuata");
    form.Unload();
    t::ProcessEvents();
    CloseAllChannels();
  }
}

TEST_F(SavingPagesTest, AnotherWritersChangeBetweenShowAndSaveSurvives) {
  for (const SavingPage& page : SavingPages()) {
    Fresh();
    Run(page, Moment::kBetweenShowAndSave);
  }
}

// After a save the page shows the record as saved: a box the user left alone shows the
// other writer's value, so a second save does not put the old text back over it.
TEST_F(SavingPagesTest, ASecondSaveKeepsWhatAnotherWriterSavedBeforeTheFirst) {
  for (const SavingPage& page : SavingPages()) {
    Fresh();
    Run(page, Moment::kBetweenShowAndSave, true);
  }
}

TEST_F(SavingPagesTest, AnotherInstanceSavingTheRecordAcrossTheSaveIsWaitedFor) {
  for (const SavingPage& page : SavingPages()) {
    Fresh();
    Run(page, Moment::kAcrossTheSave);
  }
}

// Another program holds the set's archive table (record 2 of the front-page file) while an
// employee page saves: the save waits, then asks Riprova or Annulla naming the employee's
// record; Annulla writes nothing and says nothing more.
TEST_F(SavingPagesTest, AnEmployeeSaveWhileTheArchiveTableIsHeldNamesTheRecord) {
  const ShortLockWait shortWait;
  for (const SavingPage& page : SavingPages()) {
    if (page.kind != RecordKind::kEmployee) continue;
    SCOPED_TRACE(page.name);
    Fresh();
    const std::string before = ReadFile(EmployeeFile());
    platform::ScopedScriptedMessageBoxes boxes;
    platform::Form& form = page.show();
    page.box(form, page.editedBox).SetFocus();
    page.box(form, page.editedBox).SetText(platform::Cp1252ToUtf8(page.typed));
    {
      test_support::HeldLock other(FrontPageFile().string(), 1200, 1200);
      ASSERT_TRUE(other.held());
      page.save(form, *boxes);  // no answer left for the busy box: Annulla
    }
    EXPECT_EQ(ReadFile(EmployeeFile()), before);
    EXPECT_EQ(Told(*boxes), std::vector<std::string>{
                                "Il file binario C:\\tevo\\brask\\2018\\dati\\FCU7.018 e' in uso da un altro "
                                "programma: il record 1 del dipendente non puo' essere scritto ora. Riprova per tentare "
                                "di nuovo, Annulla per non scriverlo."});
    form.Unload();
    t::ProcessEvents();
    CloseAllChannels();
  }
}

// ---- A save into a record that is no longer the one shown ----

// What another instance does to the set between the page's show and its save.
enum class OtherAct {
  kWritesRecord,   // writes `bytes` as record 1, under the record's lock
  kRecreatesSet,   // deletes the set's files and creates them anew (a new blank set 7)
  kDeletesSet,     // deletes the set's files
};

// The other instance, in a child process that only makes system calls: the bytes and paths
// are made before the fork.
int ActAsOtherInstance(OtherAct act, const std::filesystem::path& file, const std::string& bytes,
                       const std::filesystem::path& otherFile, const std::string& otherBytes) {
  const std::string path = file.string();
  const std::string otherPath = otherFile.string();
  return test_support::InChild([&]() -> int {
    if (act == OtherAct::kWritesRecord) {
      const int fd = ::open(path.c_str(), O_RDWR);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      lock.l_len = static_cast<off_t>(bytes.size());
      if (fd < 0 || ::fcntl(fd, F_SETLKW, &lock) != 0) return 1;
      return ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) ? 0 : 2;
    }
    for (const auto& [name, content] : {std::pair{&path, &bytes}, std::pair{&otherPath, &otherBytes}}) {
      if (::unlink(name->c_str()) != 0) return 3;
    }
    if (act == OtherAct::kDeletesSet) return 0;
    for (const auto& [name, content] : {std::pair{&path, &bytes}, std::pair{&otherPath, &otherBytes}}) {
      const int fd = ::open(name->c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
      if (fd < 0 || ::write(fd, content->data(), content->size()) != static_cast<ssize_t>(content->size())) return 4;
      ::close(fd);
    }
    return 0;
  });
}

struct StaleCase {
  const char* name;
  bool employeePagesOnly;
  bool shownFree;    // the page shows record 1 free (6000 blanks)
  OtherAct act;
  std::string written;  // record 1 as the other instance writes it (kWritesRecord)
  // The box the save gives.
  std::function<std::string(const SavingPage&)> box;
  bool showsTheFile;  // the page then shows the record as the file holds it; else it keeps the typing
};

// `shown`: record 1 as the page shows it.
std::vector<StaleCase> StaleCases(const std::string& shown) {
  // A new employee another instance saved into the record shown free.
  std::string rossi(6000, ' ');
  for (const Put& p : {EmployeePut(1, "RSSMRA80A01H501U"), EmployeePut(2, "ROSSI"), EmployeePut(3, "MARIO"),
                       EmployeePut(6, "ROMA")}) {
    rossi.replace(static_cast<std::size_t>(p.position - 1), p.text.size(), p.text);
  }
  rossi[0] = '$';
  // The employee shown, whose surname and name another instance corrected.
  std::string renamed = shown;
  for (const Put& p : {EmployeePut(2, "BIANCO"), EmployeePut(3, "LUIGI")}) {
    renamed.replace(static_cast<std::size_t>(p.position - 1), p.text.size(), p.text);
  }
  const std::string shownCode(TrimBoth(CutField(shown, 2, 16)));
  const auto fixed = [](std::string text) { return [text](const SavingPage&) { return text; }; };
  return {
      {"a free record taken", true, true, OtherAct::kWritesRecord, rossi,
       fixed(TakenRecordMessage(1, RecordAct::kSave, "ROSSI MARIO", "RSSMRA80A01H501U")), true},
      {"the employee's surname corrected", true, false, OtherAct::kWritesRecord, renamed,
       fixed(RenamedRecordMessage(1, RecordAct::kSave, "BIANCO LUIGI", shownCode)), true},
      {"the employee deleted", true, false, OtherAct::kWritesRecord, std::string(6000, ' '),
       fixed(DeletedRecordMessage(1)), true},
      {"the employee replaced by another", true, false, OtherAct::kWritesRecord, rossi,
       fixed(ReplacedRecordMessage(1, RecordAct::kSave, "ROSSI MARIO", "RSSMRA80A01H501U")), true},
      // A page that keeps the employee file open holds the deleted file: the record layer
      // refuses the write into it; a front page opens the set again and finds another file.
      {"the set deleted and created again", false, false, OtherAct::kRecreatesSet, {},
       [](const SavingPage& page) {
         return page.kind == RecordKind::kEmployee ? ReplacedFileBox("C:\\tevo\\brask\\2018\\dati\\DCU7.018", 1)
                                                   : RecreatedSetMessage(7);
       },
       false},
  };
}

// Every saving page, for every way another instance can make the shown record another one:
// the save writes nothing, gives one box that says what happened, and the page shows the
// record as the file holds it (or, for another file, keeps what was typed).
TEST_F(SavingPagesTest, ASaveIntoARecordThatIsNoLongerTheOneShownIsRefused) {
  for (const StaleCase& c : StaleCases(LiveRecord(51))) {
    for (const SavingPage& page : SavingPages()) {
      const bool employee = page.kind == RecordKind::kEmployee;
      if (c.employeePagesOnly && !employee) continue;
      SCOPED_TRACE(std::string(page.name) + ": " + c.name);
      Fresh();
      if (c.shownFree) WriteFile(EmployeeFile(), std::string(6000, ' ') + LiveRecord(52));
      platform::ScopedScriptedMessageBoxes boxes;
      platform::Form& form = page.show();
      page.box(form, page.editedBox).SetText(platform::Cp1252ToUtf8(page.typed));

      const std::filesystem::path file = employee ? EmployeeFile() : FrontPageFile();
      const std::filesystem::path other = employee ? FrontPageFile() : EmployeeFile();
      std::string blankSet = "$" + std::string(1199, ' ') + "$3  50  50 100";
      const std::string& newFile = employee ? std::string() : blankSet;
      const std::string& newOther = employee ? blankSet : std::string();
      ASSERT_EQ(ActAsOtherInstance(c.act, file, c.act == OtherAct::kWritesRecord ? c.written : newFile, other, newOther),
                0);
      const std::string before = ReadFile(file);
      const std::string otherBefore = ReadFile(other);

      page.save(form, *boxes);
      EXPECT_EQ(DifferingOffsets(ReadFile(file), before), std::vector<std::size_t>{}) << "nothing written";
      EXPECT_EQ(ReadFile(other), otherBefore);
      EXPECT_EQ(Told(*boxes), std::vector<std::string>{c.box(page)});
      // Nothing is asked about the values of another record or another file.
      for (const std::string& prompt : boxes->Prompts()) {
        EXPECT_EQ(prompt.find("cambiato da un altro programma"), std::string::npos) << prompt;
      }
      const std::string shown(TrimBoth(platform::Utf8ToCp1252(page.box(form, page.editedBox).Text())));
      if (c.showsTheFile) {
        EXPECT_EQ(shown, TrimBoth(CutField(before, page.edit.position, page.edit.width))) << "the file's record";
      } else {
        EXPECT_EQ(shown, page.typed) << "the typing kept";
      }
      form.Unload();
      t::ProcessEvents();
      CloseAllChannels();
    }
  }
}

// The page that changes the fiscal code or the surname itself saves into the same employee:
// only another writer's change of them means another employee.
TEST_F(SavingPagesTest, ThePageChangingTheSurnameSavesItsOwnEmployee) {
  const SavingPage page = SavingPages().front();  // anagrafica1, which edits the surname
  platform::ScopedScriptedMessageBoxes boxes;
  platform::Form& form = page.show();
  page.box(form, page.editedBox).SetText(platform::Cp1252ToUtf8(page.typed));
  page.save(form, *boxes);
  const std::string after = ReadFile(EmployeeFile());
  EXPECT_EQ(after.substr(static_cast<std::size_t>(page.edit.position - 1), page.edit.text.size()), page.edit.text);
  ASSERT_FALSE(boxes->log.empty());
  EXPECT_TRUE(IsQuestion(boxes->log.back().prompt));
  // Saved once, the page shows the new surname: a second save is no other employee.
  page.box(form, 3).SetText("LUIGI");
  page.save(form, *boxes);
  EXPECT_EQ(CutField(ReadFile(EmployeeFile()), 42, 24), FitField("LUIGI", 24));
}

// A FIFO or a folder where the set's archive should be, there at the show or put there
// before the save: the save gives one box at most, never a success, and creates nothing.
TEST_F(SavingPagesTest, AnArchiveThatIsNoFileGivesOneBoxPerSave) {
  for (const bool beforeTheShow : {true, false}) {
    for (const bool fifo : {true, false}) {
      for (const SavingPage& page : SavingPages()) {
        SCOPED_TRACE(std::string(page.name) + (fifo ? " fifo" : " folder") + (beforeTheShow ? " at the show" : " after it"));
        Fresh();
        const std::filesystem::path file = page.kind == RecordKind::kEmployee ? EmployeeFile() : FrontPageFile();
        const auto plant = [&] {
          std::filesystem::remove(file);
          if (fifo) {
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
          } else {
            std::filesystem::create_directory(file);
          }
        };
        platform::ScopedScriptedMessageBoxes boxes;
        if (beforeTheShow) plant();
        platform::Form& form = page.show();
        if (!beforeTheShow) plant();
        boxes->log.clear();
        page.box(form, page.editedBox).SetText(platform::Cp1252ToUtf8(page.typed));
        page.save(form, *boxes);
        const std::vector<std::string> told = Told(*boxes);
        EXPECT_LE(told.size(), 1u) << (told.empty() ? "" : told.front());
        for (const std::string& box : told) EXPECT_NE(box, "Memorizzazione effettuata");
        EXPECT_EQ(fifo ? std::filesystem::is_fifo(file) : std::filesystem::is_directory(file), true);
        form.Unload();
        t::ProcessEvents();
        CloseAllChannels();
        std::filesystem::remove_all(file);
      }
    }
  }
}

// ---- A box that the page and another writer both changed since the show ----

namespace changed_boxes {

// One of a page's boxes for these cases: what the user types, what the page's save puts
// into the record for it, another writer's value of the same field, and the box's name in
// the question (code page 1252).
struct Box {
  int box;
  std::string typed;
  Put page;
  Put other;
  std::string name;
};

struct Page {
  const char* name;
  RecordKind kind;
  std::size_t recordStart;  // where the saved record starts in its file
  bool asks;                // "Conferma " before the save
  std::function<platform::Form&()> show;
  std::function<platform::TextBox&(platform::Form&, int box)> box;
  std::function<void(platform::Form&)> click;
  // How the question names the record, from the record as the file holds it at the save.
  std::function<std::string(const std::string& record)> subject;
  // The page's one question when another writer changed a box it changes too, from the
  // record as Si writes it and the boxes asked about; none: the page asks "Conferma " first,
  // then ChangedBoxesQuestion.
  std::function<std::string(const std::string& record, const std::vector<ChangedBox>& boxes)> oneQuestion;
  std::string saved;  // the text after a save; empty: none
  Box first;
  Box second;
};

template <class Form>
Page Entry(const char* name, RecordKind kind, std::size_t recordStart, bool asks,
           std::function<std::string(const std::string&)> subject, std::string saved, Box first, Box second) {
  Page p{name, kind, recordStart, asks, {}, {}, {}, std::move(subject), {}, std::move(saved), std::move(first),
         std::move(second)};
  p.show = ShowForm<Form>;
  p.box = FormBox<Form>;
  p.click = [](platform::Form& f) { t::ClickButton(static_cast<Form&>(f).conferma); };
  return p;
}

std::vector<Page> Pages() {
  constexpr RecordKind kE = RecordKind::kEmployee;
  constexpr RecordKind kF = RecordKind::kFrontPage;
  const auto e = EmployeePut;
  const auto f = FrontPagePut;
  const auto size = [](recordfiles::ArchiveTableField field, const std::string& text) {
    const ArchiveTablePlace place = ArchiveTableFieldPlace(field);
    return Put{place.position, place.width, FitField(text, place.width)};
  };
  const auto employee = [](const std::string& record) {
    return "del dipendente 1 - " + std::string(TrimBoth(CutField(record, 18, 24))) + " " +
           std::string(TrimBoth(CutField(record, 42, 24)));
  };
  const auto front = [](const std::string&) { return std::string("del frontespizio della certificazione 7 - ROSSI MARIO"); };
  const auto table = [](const std::string&) { return std::string("della tabella archivi della certificazione 7"); };
  using recordfiles::ArchiveTableField;
  Page tabellaPage = Entry<tabella>("tabella", kF, 1200, true, table, "Tabella archivi della certificazione 7 memorizzata",
                                    {2, "20", size(ArchiveTableField::kMaxEmployees, "20"),
                                     size(ArchiveTableField::kMaxEmployees, "8"), "Lavoratori Dipendenti"},
                                    {3, "30", size(ArchiveTableField::kMaxSelfEmployed, "30"),
                                     size(ArchiveTableField::kMaxSelfEmployed, "9"), "Lavoratori Autonomi"});
  // The confirmation names the values as Si writes them, then the boxes asked about.
  tabellaPage.oneQuestion = [](const std::string& record, const std::vector<ChangedBox>& boxes) {
    const std::string sizes = "Lavoratori Dipendenti " + std::string(TrimBoth(CutField(record, 3, 4))) +
                              ", Lavoratori Autonomi " + std::string(TrimBoth(CutField(record, 7, 4))) +
                              ", Ritenute ST\\SV " + std::string(TrimBoth(CutField(record, 11, 4))) + ", Tipologia " +
                              std::string(TrimBoth(CutField(record, 2, 1)));
    return "Conferma dimensioni della certificazione 7: " + sizes + "\n" +
           ChangedBoxesQuestion("della tabella archivi", boxes);
  };
  return {
      Entry<anagrafica1>("anagrafica1", kE, 0, true, employee, "",
                         {6, "PAVIA", e(6, "PAVIA"), e(6, "PARMA"), "Comune di nascita"},
                         {19, "PV", e(12, "PV"), e(12, "MI"), "Prov. (Comune domicilio fiscale al 01 Gennaio 2018)"}),
      Entry<anagrafica2>("anagrafica2", kE, 0, true, employee, "",
                         {18, "parigi", e(18, "PARIGI"), e(18, "LIONE"), "Localit\xE0 di residenza estera"},
                         {19, "via nuova 1", e(19, "VIA NUOVA 1"), e(19, "RUE NEUVE 2"), "Via e n\xB0 civico"}),
      Entry<datifiscali1>("datifiscali1", kE, 0, true, employee, "",
                          {2, "1234.56", e(23, "1234.56"), e(23, "2222.22"), "Redditi tempo det."},
                          {21, "777.00", e(45, "777.00"), e(45, "3333.33"), "Acconto 2018 (Addizionale Comunale Sospesa)"}),
      Entry<datifiscali2>("datifiscali2", kE, 0, true, employee, "",
                          {25, "500", e(150, "500"), e(150, "600"), "Imposta lorda"},
                          {36, "44.00", e(161, "44.00"), e(161, "43.00"), "Credito recuperato (canoni locazione)"}),
      Entry<datibonus>("datibonus", kE, 0, true, employee, "",
                       {8, "150.00", e(169, "150.00"), e(169, "175.00"), "Bonus erogato (primo rigo)"},
                       {7, "A", e(168, "A"), e(168, "B"), "Codice Bonus (primo rigo)"}),
      Entry<bascu>("bascu", kF, 0, false, front, "Memorizzazione effettuata",
                   {7, "0611111111", f(7, "0611111111"), f(7, "0698765432"), "N\xB0 Telefono"},
                   {8, "nuova@example.it", f(8, "nuova@example.it"), f(8, "altra@example.it"), "Indirizzo email"}),
      Entry<inter>("inter", kF, 0, false, front, "Memorizzazione effettuata",
                   {39, "3339998888", f(39, "3339998888"), f(39, "3330000000"), "Cellulare Intermediario"},
                   {41, "nuova@example.it", f(41, "nuova@example.it"), f(41, "altra@example.it"), "Email Intermediario"}),
      Entry<quact>("quact", kF, 0, false, front, "Memorizzazione effettuata",
                   {34, "3470000000", f(34, "3470000000"), f(34, "3471111111"), "Cellulare D.L."},
                   {37, "123", f(37, "123"), f(37, "456"),
                    "Codice Sede  Entratel (Sezione A - Direttamente dal Sostituto)"}),
      tabellaPage,
  };
}

// What the user types and what the other writer changes meanwhile.
enum class Case {
  kSameBoxSi,       // both change the first box (the other writer also the second): asked, Si
  kSameBoxNo,       // the same, No: the file keeps the other writer's value, and the box shows it
  kBothBoxes,       // both change both boxes: one question for the two, Si
  kDifferentBoxes,  // the page changes the first box, the other writer the second: merged unasked
};

}  // namespace changed_boxes

// Every page that saves a record, for every case: what is asked, what the file holds
// afterwards, and what the page's boxes show.
TEST_F(SavingPagesTest, ABoxChangedByAnotherWriterSinceTheShowIsNeverOverwrittenUnseen) {
  using changed_boxes::Case;
  for (const changed_boxes::Page& page : changed_boxes::Pages()) {
    for (const Case c : {Case::kSameBoxSi, Case::kSameBoxNo, Case::kBothBoxes, Case::kDifferentBoxes}) {
      SCOPED_TRACE(std::string(page.name) + " case " + std::to_string(static_cast<int>(c)));
      Fresh();
      const std::filesystem::path file = page.kind == RecordKind::kEmployee ? EmployeeFile() : FrontPageFile();
      const std::size_t length = page.kind == RecordKind::kEmployee ? 6000 : 1200;
      const std::string before = ReadFile(file);
      platform::ScopedScriptedMessageBoxes boxes;
      platform::Form& form = page.show();
      const bool typesBoth = c == Case::kBothBoxes;
      page.box(form, page.first.box).SetText(platform::Cp1252ToUtf8(page.first.typed));
      if (typesBoth) page.box(form, page.second.box).SetText(platform::Cp1252ToUtf8(page.second.typed));
      std::vector<Put> others{page.second.other};
      if (c != Case::kDifferentBoxes) others.insert(others.begin(), page.first.other);
      {
        OtherWriter other(file, static_cast<off_t>(page.recordStart), length, others, 0);
        ASSERT_TRUE(other.Wait());
      }
      const std::string record = ReadFile(file).substr(page.recordStart, length);

      const bool conflict = c != Case::kDifferentBoxes;
      const int answer = c == Case::kSameBoxNo ? platform::kAnswerNo : platform::kAnswerYes;
      boxes->answers.clear();
      if (page.asks && !(conflict && page.oneQuestion)) boxes->answers.push_back(platform::kAnswerYes);
      if (conflict) boxes->answers.push_back(answer);
      page.click(form);

      std::vector<ChangedBox> asked;
      const auto value = [](const Put& p) { return std::string(TrimBoth(p.text)); };
      if (conflict) asked.push_back({page.first.name, value(page.first.other), value(page.first.page)});
      if (typesBoth) asked.push_back({page.second.name, value(page.second.other), value(page.second.page)});
      // Listed in record order.
      if (typesBoth && page.second.page.position < page.first.page.position) std::swap(asked[0], asked[1]);
      std::vector<Put> ifSi = others;
      ifSi.push_back(page.first.page);
      if (typesBoth) ifSi.push_back(page.second.page);
      std::vector<std::string> expected;
      if (!asked.empty()) {
        expected.push_back(platform::Cp1252ToUtf8(
            page.oneQuestion ? page.oneQuestion(Patched(before, page.recordStart, ifSi).substr(page.recordStart, length), asked)
                             : ChangedBoxesQuestion(page.subject(record), asked)));
      }
      if (!page.saved.empty()) {
        const std::string kept = "il campo " + page.first.name + " non e' stato sostituito";
        // No left nothing the user changed to write (the pages' own marks stand in the file
        // as they are rewritten): the save says that nothing was saved.
        const std::string left =
            page.oneQuestion ? "Nella tabella archivi della certificazione 7 non e' stato memorizzato nulla: " + kept
                             : "Nel frontespizio della certificazione 7 non e' stato memorizzato nulla: " + kept;
        expected.push_back(platform::Cp1252ToUtf8(c == Case::kSameBoxNo ? left : page.saved));
      }
      EXPECT_EQ(Told(*boxes), expected);

      std::vector<Put> written = c == Case::kSameBoxNo ? others : ifSi;
      EXPECT_EQ(DifferingOffsets(ReadFile(file), Patched(before, page.recordStart, written)), std::vector<std::size_t>{});
      if (c == Case::kSameBoxNo) {
        // The box asked about shows the value the file keeps, and counts as shown with it:
        // a later save of another box writes only that box, and the other writer's value
        // stays, unasked.
        EXPECT_EQ(TrimBoth(platform::Utf8ToCp1252(page.box(form, page.first.box).Text())), value(page.first.other));
        EXPECT_EQ(TrimBoth(platform::Utf8ToCp1252(page.box(form, page.second.box).Text())), value(page.second.other));
        page.box(form, page.second.box).SetText(platform::Cp1252ToUtf8(page.second.typed));
        boxes->log.clear();
        boxes->answers.clear();
        if (page.asks) boxes->answers.push_back(platform::kAnswerYes);
        page.click(form);
        EXPECT_EQ(Told(*boxes), page.saved.empty() ? std::vector<std::string>{} : std::vector<std::string>{page.saved});
        written.push_back(page.second.page);
        EXPECT_EQ(DifferingOffsets(ReadFile(file), Patched(before, page.recordStart, written)),
                  std::vector<std::size_t>{})
            << "after the second save";
      }
      form.Unload();
      t::ProcessEvents();
      CloseAllChannels();
    }
  }
}

// The question is open with no lock held: another instance saves the same box again while
// the user reads it (a child that waits for the record's lock would wait for ever
// otherwise). The save then asks again, with the new value, before Si writes the page's.
TEST_F(SavingPagesTest, ABoxChangedAgainWhileTheQuestionIsOpenIsAskedAgain) {
  for (const changed_boxes::Page& page : changed_boxes::Pages()) {
    const std::string name = page.name;
    if (name != "anagrafica1" && name != "bascu" && name != "tabella") continue;
    SCOPED_TRACE(name);
    Fresh();
    const std::filesystem::path file = page.kind == RecordKind::kEmployee ? EmployeeFile() : FrontPageFile();
    const std::size_t length = page.kind == RecordKind::kEmployee ? 6000 : 1200;
    const off_t start = static_cast<off_t>(page.recordStart);
    const std::string before = ReadFile(file);
    platform::ScopedScriptedMessageBoxes boxes;
    platform::Form& form = page.show();
    page.box(form, page.first.box).SetText(platform::Cp1252ToUtf8(page.first.typed));
    {
      OtherWriter other(file, start, length, {page.first.other}, 0);
      ASSERT_TRUE(other.Wait());
    }
    const std::string record = ReadFile(file).substr(page.recordStart, length);
    Put again = page.first.other;
    again.text = FitField(page.kind == RecordKind::kEmployee ? "SIENA" : "9", again.width);
    if (name == "bascu") again.text = FitField("0655555555", again.width);
    bool changedAgain = false;
    boxes->onShow = [&](const platform::ScriptedMessageBoxes::Entry& entry) {
      if (changedAgain || entry.prompt.find("Il campo ") == std::string::npos) return;
      changedAgain = true;
      OtherWriter other(file, start, length, {again}, 0);
      EXPECT_TRUE(other.Wait());
    };
    boxes->answers.clear();
    if (page.asks && !page.oneQuestion) boxes->answers.push_back(platform::kAnswerYes);
    boxes->answers.insert(boxes->answers.end(), {platform::kAnswerYes, platform::kAnswerYes});
    page.click(form);
    const auto one = [&](const Put& other) {
      return std::vector<ChangedBox>{
          {page.first.name, std::string(TrimBoth(other.text)), std::string(TrimBoth(page.first.page.text))}};
    };
    const auto asked = [&](const Put& other) {
      return platform::Cp1252ToUtf8(ChangedBoxesQuestion(page.subject(record), one(other)));
    };
    const std::string first =
        page.oneQuestion ? platform::Cp1252ToUtf8(page.oneQuestion(
                               Patched(record, 0, {page.first.page}), one(page.first.other)))
                         : asked(page.first.other);
    std::vector<std::string> expected{first, asked(again)};
    if (!page.saved.empty()) expected.push_back(page.saved);
    EXPECT_EQ(Told(*boxes), expected);
    EXPECT_EQ(DifferingOffsets(ReadFile(file), Patched(before, page.recordStart, {page.first.page})),
              std::vector<std::size_t>{});
    form.Unload();
    t::ProcessEvents();
    CloseAllChannels();
  }
}

// The archive table asks its confirmation and the question about another writer's value
// as one: the values Si writes, and the box both changed with the file's value and the
// window's. With another change besides, No writes that change only, Annulla nothing.
TEST_F(SavingPagesTest, TheArchiveTableAsksOneQuestionNamingBothValues) {
  const changed_boxes::Page page = changed_boxes::Pages().back();
  ASSERT_EQ(std::string(page.name), "tabella");
  const std::string question =
      "Conferma dimensioni della certificazione 7: Lavoratori Dipendenti 20, Lavoratori Autonomi 0, Ritenute ST\\SV "
      "70, Tipologia 1\nIl campo Lavoratori Dipendenti della tabella archivi e' stato cambiato da un altro programma "
      "in 8: sostituirlo con 20?\nSi: memorizza i valori indicati; No: lascia il valore dell'altro programma e "
      "memorizza il resto; Annulla: non memorizza nulla";
  struct Case {
    int answer;
    std::string table;  // record 2's values afterwards
    std::string said;   // the box after the question; empty: none
    const char* employees;  // the boxes afterwards
    const char* payments;
  };
  const Case cases[] = {
      {platform::kAnswerYes, "$120  0   70  ", "Tabella archivi della certificazione 7 memorizzata", "20", "70"},
      {platform::kAnswerNo, "$18   0   70  ",
       "Tabella archivi della certificazione 7 memorizzata, ma il campo Lavoratori Dipendenti non e' stato sostituito",
       "8", "70"},
      {platform::kAnswerCancel, "$18   0   0   ", "", "20", "70"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Fresh();
    platform::ScopedScriptedMessageBoxes boxes;
    platform::Form& form = page.show();
    page.box(form, 2).SetText("20");
    page.box(form, 4).SetText("70");
    {
      OtherWriter other(FrontPageFile(), 1200, 1200, {page.first.other}, 0);
      ASSERT_TRUE(other.Wait());
    }
    boxes->answers = {c.answer};
    page.click(form);
    std::vector<std::string> expected{question};
    if (!c.said.empty()) expected.push_back(c.said);
    EXPECT_EQ(boxes->Prompts(), expected);
    ASSERT_FALSE(boxes->log.empty());
    EXPECT_EQ(boxes->log.front().style & 7, platform::kYesNoCancel);
    EXPECT_EQ(ReadFile(FrontPageFile()).substr(1200, 14), c.table);
    EXPECT_EQ(TrimBoth(page.box(form, 2).Text()), c.employees);
    EXPECT_EQ(TrimBoth(page.box(form, 4).Text()), c.payments);
    form.Unload();
    t::ProcessEvents();
    CloseAllChannels();
  }
}

// A set deleted and created again since the show: the archive table's confirmation names
// the window's values, nothing of the new file's, and the save is refused.
TEST_F(SavingPagesTest, TheArchiveTableAsksNothingOfASetCreatedAgain) {
  const changed_boxes::Page page = changed_boxes::Pages().back();
  ASSERT_EQ(std::string(page.name), "tabella");
  Fresh();
  platform::ScopedScriptedMessageBoxes boxes;
  platform::Form& form = page.show();
  page.box(form, 2).SetText("20");
  const std::string newSet = "$" + std::string(1199, ' ') + "$3  50  50 100";
  ASSERT_EQ(ActAsOtherInstance(OtherAct::kRecreatesSet, FrontPageFile(), newSet, EmployeeFile(), std::string()), 0);
  boxes->answers = {platform::kAnswerYes};
  page.click(form);
  EXPECT_EQ(boxes->Prompts(),
            (std::vector<std::string>{"Conferma dimensioni della certificazione 7: Lavoratori Dipendenti 20, Lavoratori "
                                      "Autonomi 0, Ritenute ST\\SV 0, Tipologia 1",
                                      RecreatedSetMessage(7)}));
  EXPECT_EQ(ReadFile(FrontPageFile()), newSet);
  form.Unload();
  t::ProcessEvents();
  CloseAllChannels();
}

// Page 1 rewrites its signature mark (field 17, "X") on every save. Another writer changed
// the box the user changed too, and the user answers No: with the mark already stored,
// the file keeps every byte and the page says that nothing was saved; with the mark not
// yet stored, the mark is written and the page says the save was made, but not the box.
TEST_F(SavingPagesTest, ANoThatLeftTheFileAsItWasSaysNothingWasSaved) {
  const std::string name = platform::Cp1252ToUtf8(frontpage::FrontPageFieldName(7));
  const std::string kept = "il campo " + name + " non e' stato sostituito";
  struct Case {
    const char* signature;  // field 17 as stored before the show
    std::string told;
  };
  const Case cases[] = {
      {"X", "Nel frontespizio della certificazione 7 non e' stato memorizzato nulla: " + kept},
      {" ", "Memorizzazione effettuata, ma " + kept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signature);
    Fresh();
    const Put signature = FrontPagePut(17, c.signature);
    WriteFile(FrontPageFile(), Patched(ReadFile(FrontPageFile()), 0, {signature}));
    platform::ScopedScriptedMessageBoxes boxes;
    platform::Form& form = ShowForm<bascu>();
    FormBox<bascu>(form, 7).SetText("0611111111");
    const Put other = FrontPagePut(7, "0698765432");
    {
      OtherWriter writer(FrontPageFile(), 0, 1200, {other}, 0);
      ASSERT_TRUE(writer.Wait());
    }
    const std::string before = ReadFile(FrontPageFile());
    boxes->answers = {platform::kAnswerNo};
    t::ClickButton(static_cast<bascu&>(form).conferma);
    ASSERT_EQ(boxes->log.size(), 2u);
    EXPECT_NE(boxes->log[0].prompt.find("Il campo " + name), std::string::npos)
        << boxes->log[0].prompt;
    EXPECT_EQ(boxes->log[1].prompt, c.told);
    EXPECT_EQ(DifferingOffsets(ReadFile(FrontPageFile()), Patched(before, 0, {FrontPagePut(17, "X")})),
              std::vector<std::size_t>{});
    EXPECT_EQ(TrimBoth(platform::Utf8ToCp1252(FormBox<bascu>(form, 7).Text())), "0698765432");
    form.Unload();
    t::ProcessEvents();
    CloseAllChannels();
  }
}

// Page 1 left by its back button after another instance deleted the set, or deleted it and
// created it again: No to the question about the typing leaves without saving, and no box
// follows (the recount of the back button has no set to count into). The files stay as
// the other instance left them.
TEST_F(SavingPagesTest, NoToLeavingPageOneOfASetGoneMeanwhileShowsNoFurtherBox) {
  const std::string question = "Il frontespizio \xC3\xA8 stato modificato: memorizzare le modifiche?";
  const std::string newSet = "$" + std::string(1199, ' ') + "$3  50  50 100";
  for (const OtherAct act : {OtherAct::kDeletesSet, OtherAct::kRecreatesSet}) {
    {
      SCOPED_TRACE(act == OtherAct::kDeletesSet ? "deleted" : "created again");
      Fresh();
      platform::ScopedScriptedMessageBoxes boxes;
      platform::Form& form = ShowForm<bascu>();
      FormBox<bascu>(form, 12).SetText("VERDI");
      ASSERT_EQ(ActAsOtherInstance(act, FrontPageFile(), newSet, EmployeeFile(), std::string()), 0);
      boxes->log.clear();
      boxes->answers = {platform::kAnswerNo};
      t::ClickButton(static_cast<bascu&>(form).indietro);
      t::ProcessEvents();
      EXPECT_EQ(boxes->Prompts(), std::vector<std::string>{question});
      EXPECT_FALSE(platform::IsFormLoaded<bascu>());
      if (act == OtherAct::kDeletesSet) {
        EXPECT_FALSE(std::filesystem::exists(FrontPageFile()));
      } else {
        EXPECT_EQ(ReadFile(FrontPageFile()), newSet);
      }
      for (platform::Form* f : platform::LoadedForms()) f->Unload();
      t::ProcessEvents();
      CloseAllChannels();
    }
  }
}

// ---- Leaving the record shown with typing not saved ----

namespace leaving {

// A way out of the record a window shows, as the user takes it: `take` with the box typed
// into; `prepare`, when given, runs before the typing (to stand on record 2 first); `writes`:
// what the way itself puts into the record once it is taken, typing or none.
struct Way {
  const char* name;
  std::function<void(platform::Form&, platform::TextBox& typedBox)> take;
  std::function<void(platform::Form&)> prepare = {};
  std::vector<Put> writes = {};
};

// The set pick of a window that shows a set: the lens beside the set's code, answered with
// line `line` of the pick (0: cancelled).
using Pick = std::function<void(platform::Form&, int line)>;

// What a window is left with by the user, and what its ways out write.
struct Unsaved {
  std::function<platform::Form&()> show;
  std::function<platform::TextBox&(platform::Form&)> box;  // typed into; Esc is pressed there
  std::function<void(platform::Form&, platform::TextBox& box)> type;
  std::function<bool(platform::Form&, platform::TextBox& box)> kept;  // all of it still there
  // The files the window writes, as they stand; what they hold after a way out: `before`
  // with the way's own `writes`, and with what Si keeps when `saved` (`shown`: what the
  // window showed).
  std::function<std::string()> files;
  std::function<std::string(const std::string& before, const std::string& shown, const std::vector<Put>& writes,
                            bool saved)>
      expected;
  // Another writer changing the same box meanwhile, done; empty: the window has no such case.
  std::function<bool(const std::string& shown)> otherWriter = {};
  // The question on leaving; empty: any "... è stato modificato: memorizzare le modifiche?".
  std::string question = {};
};

// A window that edits a record (as changed_boxes::Pages names it), whether it is loaded,
// what it shows (the record or the set; only asked while it is loaded), its ways out, and
// its set pick (none for a window that shows no set). `unsaved`: what it is left with,
// when not the typing of its changed_boxes::Pages entry (the creation window's set).
struct Window {
  const char* name;
  std::function<bool()> loaded;
  std::function<std::string(platform::Form&)> shown;
  std::vector<Way> ways;
  Pick pick = {};
  std::optional<Unsaved> unsaved = {};
};

template <class Form>
std::function<void(platform::Form&, platform::TextBox&)> Click(platform::CommandButton Form::*button) {
  return [button](platform::Form& f, platform::TextBox&) { t::ClickButton(static_cast<Form&>(f).*button); };
}
template <class Form>
std::function<void(platform::Form&)> Step(platform::CommandButton Form::*button) {
  return [button](platform::Form& f) { t::ClickButton(static_cast<Form&>(f).*button); };
}

const Way kEscape{"Esc", [](platform::Form&, platform::TextBox& box) { t::PressKey(box, platform::kKeyEscape); }};
const Way kCloseBox{"close box", [](platform::Form& f, platform::TextBox&) { t::ClickCloseBox(f); }};

template <class Form>
Pick PickWith(platform::CommandButton Form::*lens) {
  return [lens](platform::Form& f, int line) {
    shell::ScopedScriptedPicks picks;
    picks.answers = {line};
    t::ClickButton(static_cast<Form&>(f).*lens);
  };
}
// Set 8, the second line of the pick.
Way AnotherSet(const Pick& pick) {
  return {"another set", [pick](platform::Form& f, platform::TextBox&) { pick(f, 2); }};
}

// A record number typed into a fiscal-data page's record box, taken with Enter.
template <class Form>
Way TypedRecord(const char* number) {
  return {"record typed", [number](platform::Form& f, platform::TextBox&) {
            auto& page = static_cast<Form&>(f);
            t::TypeInto(page.reco, number);
            t::PressKey(page.reco, platform::kKeyReturn);
          }};
}

template <class Form>
std::string ShownRecordOf(platform::Form& f) {
  return std::to_string(static_cast<Form&>(f).shownRecord());
}
template <class Form>
std::string ShownSetOf(platform::Form& f) {
  return std::to_string(static_cast<Form&>(f).ShownCuCode());
}

// A fiscal-data page: its record steps, a record typed into its record box, its page buttons.
template <class Form>
Window FiscalPage(const char* name) {
  return {name,
          platform::IsFormLoaded<Form>,
          ShownRecordOf<Form>,
          {{"record back", Click(&Form::recp), Step(&Form::recs)},
           {"record forward", Click(&Form::recs)},
           TypedRecord<Form>("2"),
           {"avanti", Click(&Form::avanti)},
           {"indietro", Click(&Form::indietro)},
           {"esci", Click(&Form::esci)},
           kEscape,
           kCloseBox}};
}

// The four files of set `code` as they stand: each one's bytes, or that it is missing.
std::string SetFiles(int code) {
  std::string state;
  for (const char* prefix : {"FCU", "DCU", "ACU", "RCU"}) {
    const std::filesystem::path path =
        platform::HostPath(std::string("C:\\tevo\\brask\\2018\\DATI\\") + prefix + std::to_string(code) + ".018");
    std::ifstream in(path, std::ios::binary);
    state += std::string(prefix) + (in ? ": [" + std::string(std::istreambuf_iterator<char>(in), {}) + "]\n" : " missing\n");
  }
  return state;
}

// The creation window left with a set proposed ("Crea Nuova Certificazione") and its code
// typed over as 9; Si creates set 9 with the proposed table.
Unsaved SetNotCreated() {
  Unsaved u;
  u.show = ShowForm<crearchivio>;
  u.box = [](platform::Form& f) -> platform::TextBox& { return static_cast<crearchivio&>(f).Tx(1); };
  u.type = [](platform::Form& f, platform::TextBox& box) {
    t::ClickButton(static_cast<crearchivio&>(f).Command2);
    box.SetText("9");
  };
  u.kept = [](platform::Form& f, platform::TextBox&) {
    const char* values[] = {"9", "3", "50", "50", "100"};
    for (int i = 1; i <= 5; ++i) {
      if (static_cast<crearchivio&>(f).Tx(i).Text() != values[i - 1]) return false;
    }
    return true;
  };
  u.files = [] { return SetFiles(9); };
  u.expected = [](const std::string& before, const std::string&, const std::vector<Put>&, bool saved) {
    return saved ? "FCU: [$" + std::string(1199, ' ') + "$350  50  100 ]\nDCU: []\nACU: []\nRCU: []\n" : before;
  };
  u.question = "La certificazione 9 non \xC3\xA8 stata creata: crearla ora?";
  return u;
}

std::vector<Window> Windows() {
  const auto shownRecord = [](platform::Form&) { return std::to_string(Context().shownRecord); };
  const Pick bascuPick = PickWith(&bascu::Command3);
  const Pick interPick = PickWith(&inter::Command1);
  const Pick quactPick = PickWith(&quact::Command1);
  const Pick tabellaPick = PickWith(&tabella::Command1);
  return {
      {"anagrafica1", platform::IsFormLoaded<anagrafica1>, shownRecord,
       {{"record back", Click(&anagrafica1::recop), Step(&anagrafica1::recos)},
        {"record forward", Click(&anagrafica1::recos)},
        {"avanti", Click(&anagrafica1::avanti)},
        {"indietro", Click(&anagrafica1::indietro)},
        {"esci", Click(&anagrafica1::esci)},
        kEscape,
        kCloseBox}},
      {"anagrafica2", platform::IsFormLoaded<anagrafica2>, shownRecord,
       {{"indietro", Click(&anagrafica2::indietro)}, {"esci", Click(&anagrafica2::esci)}, kEscape, kCloseBox}},
      FiscalPage<datifiscali1>("datifiscali1"),
      FiscalPage<datifiscali2>("datifiscali2"),
      {"datibonus", platform::IsFormLoaded<datibonus>, ShownRecordOf<datibonus>,
       {{"record back", Click(&datibonus::recop), Step(&datibonus::recos)},
        {"record forward", Click(&datibonus::recos)},
        {"esci", Click(&datibonus::esci)},
        kEscape,
        kCloseBox}},
      {"bascu", platform::IsFormLoaded<bascu>, ShownSetOf<bascu>,
       {AnotherSet(bascuPick),
        {"avanti", Click(&bascu::avanti)},
        // Back to the menu counts the set's employees into the front page.
        {"indietro", Click(&bascu::indietro), {}, {FrontPagePut(14, "2")}},
        kEscape,
        kCloseBox},
       bascuPick},
      // Page 2 takes no Esc.
      {"inter", platform::IsFormLoaded<inter>, ShownSetOf<inter>,
       {AnotherSet(interPick), {"avanti", Click(&inter::avanti)}, {"indietro", Click(&inter::indietro)}, kCloseBox},
       interPick},
      {"quact", platform::IsFormLoaded<quact>, ShownSetOf<quact>,
       {AnotherSet(quactPick), {"esci", Click(&quact::esci)}, {"indietro", Click(&quact::indietro)}, kEscape,
        kCloseBox},
       quactPick},
      {"tabella", platform::IsFormLoaded<tabella>,
       [](platform::Form& f) { return static_cast<tabella&>(f).Tx(0).Text(); },
       {AnotherSet(tabellaPick), {"esci", Click(&tabella::esci)}, {"indietro", Click(&tabella::indietro)}, kCloseBox},
       tabellaPick},
      {"crearchivio", platform::IsFormLoaded<crearchivio>, [](platform::Form&) { return std::string(); },
       {{"Command4", Click(&crearchivio::Command4)}, {"indietro", Click(&crearchivio::indietro)}, kEscape, kCloseBox},
       {},
       SetNotCreated()},
  };
}

// What the user does with the window's box before taking the way out.
enum class Typing {
  kNone,         // nothing typed: nothing is asked
  kCancel,       // typed, Annulla: the window stays on the record with the typing
  kNo,           // typed, No: the way is taken, nothing saved
  kYes,          // typed, Si: saved, then the way is taken
  kYesConflict,  // typed, another writer changed the same box meanwhile: Si, and Si to its question
};

bool IsLeaveQuestion(const platform::ScriptedMessageBoxes::Entry& entry) {
  const std::string tail = " stato modificato: memorizzare le modifiche?";
  return entry.prompt.size() > tail.size() && entry.prompt.compare(entry.prompt.size() - tail.size(), tail.size(), tail) == 0;
}
bool AsksToLeave(const Unsaved& unsaved, const platform::ScriptedMessageBoxes::Entry& entry) {
  return unsaved.question.empty() ? IsLeaveQuestion(entry) : entry.prompt == unsaved.question;
}

}  // namespace leaving

// Every window that edits a record, for every way out of the record it shows (another
// record, another set, a page button, the exit, Esc, the close box): with typing not saved
// the way asks as leaving the window does; Annulla keeps the record and the typing, No takes
// the way without saving, Si saves and then takes it; nothing typed, nothing is asked. A
// second writer (a child process) changing the same box between the show and the Si goes
// through the save's question about that box. The creation window, left with a set typed or
// proposed and not created, asks whether to create it: Si creates it, No creates nothing.
TEST_F(SavingPagesTest, EveryWayOutOfARecordWithTypingNotSavedAsksFirst) {
  using leaving::Typing;
  std::map<std::string, changed_boxes::Page> pages;
  for (changed_boxes::Page& page : changed_boxes::Pages()) pages.emplace(page.name, std::move(page));
  // A record window's typing: its first box as changed_boxes::Pages gives it, saved into the
  // record shown.
  const auto typingOf = [](const changed_boxes::Page& page) {
    const bool employee = page.kind == RecordKind::kEmployee;
    const std::filesystem::path file = employee ? EmployeeFile() : FrontPageFile();
    const std::size_t length = employee ? 6000 : 1200;
    const auto start = [&page, employee](const std::string& shown) {
      return page.recordStart + (employee ? static_cast<std::size_t>(std::stoi(shown) - 1) * 6000 : 0);
    };
    leaving::Unsaved u;
    u.show = page.show;
    u.box = [&page](platform::Form& f) -> platform::TextBox& { return page.box(f, page.first.box); };
    u.type = [&page](platform::Form&, platform::TextBox& box) { box.SetText(platform::Cp1252ToUtf8(page.first.typed)); };
    u.kept = [&page](platform::Form&, platform::TextBox& box) {
      return platform::Utf8ToCp1252(box.Text()) == page.first.typed;
    };
    u.files = [file] { return ReadFile(file); };
    u.expected = [&page, start](const std::string& before, const std::string& shown, const std::vector<Put>& writes,
                                bool saved) {
      std::vector<Put> written = writes;
      if (saved) written.push_back(page.first.page);
      return Patched(before, start(shown), written);
    };
    u.otherWriter = [&page, file, length, start](const std::string& shown) {
      OtherWriter other(file, static_cast<off_t>(start(shown)), length, {page.first.other, page.second.other}, 0);
      return other.Wait();
    };
    return u;
  };
  for (const leaving::Window& window : leaving::Windows()) {
    const leaving::Unsaved unsaved = window.unsaved ? *window.unsaved : typingOf(pages.at(window.name));
    for (const leaving::Way& way : window.ways) {
      for (const Typing typing : {Typing::kNone, Typing::kCancel, Typing::kNo, Typing::kYes, Typing::kYesConflict}) {
        if (typing == Typing::kYesConflict && !unsaved.otherWriter) continue;
        SCOPED_TRACE(std::string(window.name) + ", " + way.name + ", case " + std::to_string(static_cast<int>(typing)));
        FreshWithSet8();
        platform::ScopedScriptedMessageBoxes boxes;
        platform::Form& form = unsaved.show();
        if (way.prepare) way.prepare(form);
        const std::string shownBefore = window.shown(form);
        platform::TextBox& box = unsaved.box(form);
        box.SetFocus();
        if (typing != Typing::kNone) unsaved.type(form, box);
        if (typing == Typing::kYesConflict) {
          ASSERT_TRUE(unsaved.otherWriter(shownBefore));
        }
        const std::string before = unsaved.files();
        boxes->log.clear();
        switch (typing) {
          case Typing::kNone: boxes->answers = {}; break;
          case Typing::kCancel: boxes->answers = {platform::kAnswerCancel}; break;
          case Typing::kNo: boxes->answers = {platform::kAnswerNo}; break;
          case Typing::kYes: boxes->answers = {platform::kAnswerYes}; break;
          case Typing::kYesConflict: boxes->answers = {platform::kAnswerYes, platform::kAnswerYes}; break;
        }
        // A page the way shows modally goes at once.
        t::OnNextModal([](platform::Form& next) { next.Unload(); });
        way.take(form, box);
        t::ProcessEvents();
        t::ClearModalHandlers();

        const auto questions = std::count_if(boxes->log.begin(), boxes->log.end(), [&unsaved](const auto& entry) {
          return leaving::AsksToLeave(unsaved, entry);
        });
        EXPECT_EQ(questions, typing == Typing::kNone ? 0 : 1) << testing::PrintToString(boxes->Prompts());
        const bool stays = window.loaded() && window.shown(form) == shownBefore && unsaved.kept(form, box);
        if (typing == Typing::kCancel) {
          EXPECT_TRUE(stays) << "Annulla keeps the record and the typing";
          EXPECT_EQ(Context().currentCuCode, "7");
        } else {
          EXPECT_TRUE(!window.loaded() || window.shown(form) != shownBefore) << "the way is taken";
        }
        // Si writes the typing; with another writer's change already in the file, the page's
        // value replaces it after the question, and the other writer's other change stays.
        const bool saved = typing == Typing::kYes || typing == Typing::kYesConflict;
        const std::vector<Put> writes = typing == Typing::kCancel ? std::vector<Put>{} : way.writes;
        EXPECT_EQ(DifferingOffsets(unsaved.files(), unsaved.expected(before, shownBefore, writes, saved)),
                  std::vector<std::size_t>{});
        if (typing == Typing::kYesConflict) {
          const std::vector<std::string> prompts = boxes->Prompts();
          EXPECT_TRUE(std::any_of(prompts.begin(), prompts.end(), [](const std::string& prompt) {
            return prompt.find("cambiato da un altro programma") != std::string::npos;
          })) << testing::PrintToString(prompts);
        }
        for (platform::Form* f : platform::LoadedForms()) f->Unload();
        t::ProcessEvents();
        CloseAllChannels();
      }
    }
  }
}

// The set pick with typing not saved, where it leaves nothing or cannot: a cancelled pick
// and the set shown picked again ask nothing and keep the typing; Si to the question whose
// save cannot be made (another program holds the record: Annulla at its box) keeps the set
// and the typing, and writes nothing.
TEST_F(SavingPagesTest, APickThatLeavesNothingAsksNothingAndASaveThatFailsStays) {
  const ShortLockWait shortWait;
  std::map<std::string, changed_boxes::Page> pages;
  for (changed_boxes::Page& page : changed_boxes::Pages()) pages.emplace(page.name, std::move(page));
  struct Case {
    const char* name;
    int line;
    bool held;  // another program holds the record shown
  };
  const Case cases[] = {{"pick cancelled", 0, false}, {"the set shown", 1, false}, {"a save that fails", 2, true}};
  for (const leaving::Window& window : leaving::Windows()) {
    if (!window.pick) continue;
    const changed_boxes::Page& page = pages.at(window.name);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(window.name) + ", " + c.name);
      FreshWithSet8();
      platform::ScopedScriptedMessageBoxes boxes;
      platform::Form& form = page.show();
      platform::TextBox& box = page.box(form, page.first.box);
      box.SetText(platform::Cp1252ToUtf8(page.first.typed));
      const std::string before = ReadFile(FrontPageFile());
      boxes->log.clear();
      boxes->answers = {platform::kAnswerYes, platform::kAnswerCancel};  // Si, then Annulla at the busy box
      {
        std::optional<test_support::HeldLock> other;
        if (c.held) {
          other.emplace(FrontPageFile().string(), static_cast<off_t>(page.recordStart), 1200);
          ASSERT_TRUE(other->held());
        }
        window.pick(form, c.line);
      }
      const auto questions = std::count_if(boxes->log.begin(), boxes->log.end(), leaving::IsLeaveQuestion);
      EXPECT_EQ(questions, c.held ? 1 : 0) << testing::PrintToString(boxes->Prompts());
      EXPECT_TRUE(window.loaded());
      EXPECT_EQ(window.shown(form), "7");
      EXPECT_EQ(Context().currentCuCode, "7");
      EXPECT_EQ(platform::Utf8ToCp1252(box.Text()), page.first.typed);
      EXPECT_EQ(ReadFile(FrontPageFile()), before);
      for (platform::Form* f : platform::LoadedForms()) f->Unload();
      t::ProcessEvents();
      CloseAllChannels();
    }
  }
}

}  // namespace
