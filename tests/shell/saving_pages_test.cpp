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
#include <functional>
#include <string>
#include <vector>

#include "employee/employee_fixture.h"
#include "employee/employee_record.h"
#include "employee/windows/anagrafica1.h"
#include "employee/windows/anagrafica2.h"
#include "employee/windows/datibonus.h"
#include "employee/windows/datifiscali1.h"
#include "employee/windows/datifiscali2.h"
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
#include "recordfiles/sharedareas.h"
#include "support/child_process.h"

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

// The question before a save ("Conferma ", and for an employee the record and the name).
bool IsQuestion(const std::string& prompt) { return prompt.rfind("Conferma ", 0) == 0; }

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
  p.show = []() -> platform::Form& {
    Page& page = platform::FormInstance<Page>();
    page.Show(platform::ShowMode::Modeless);
    t::ProcessEvents();
    return page;
  };
  p.box = [](platform::Form& f, int i) -> platform::TextBox& { return static_cast<Page&>(f).Tx(i); };
  p.save = [asks](platform::Form& f, platform::ScriptedMessageBoxes& boxes) {
    if (asks) boxes.answers = {platform::kAnswerYes};  // "Conferma "
    t::ClickButton(static_cast<Page&>(f).conferma);
  };
  return p;
}

std::vector<SavingPage> SavingPages() {
  using employee::anagrafica1;
  using employee::anagrafica2;
  using employee::datibonus;
  using employee::datifiscali1;
  using employee::datifiscali2;
  using frontpage::bascu;
  using frontpage::inter;
  using frontpage::quact;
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
    std::string table = "$13   ";
    table.resize(14, ' ');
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

// ---- A save into a record that is no longer the one shown ----

// What another instance does to the set between the page's show and its save.
enum class OtherAct {
  kWritesRecord,   // writes `bytes` as record 1, under the record's lock
  kRecreatesSet,   // deletes the set's files and creates them anew (a new blank set 7)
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

std::vector<StaleCase> StaleCases() {
  // A new employee another instance saved into the record shown free.
  std::string rossi(6000, ' ');
  for (const Put& p : {EmployeePut(1, "RSSMRA80A01H501U"), EmployeePut(2, "ROSSI"), EmployeePut(3, "MARIO"),
                       EmployeePut(6, "ROMA")}) {
    rossi.replace(static_cast<std::size_t>(p.position - 1), p.text.size(), p.text);
  }
  rossi[0] = '$';
  const auto fixed = [](std::string text) { return [text](const SavingPage&) { return text; }; };
  return {
      {"a free record taken", true, true, OtherAct::kWritesRecord, rossi, fixed(TakenRecordMessage(1)), true},
      {"the employee deleted", true, false, OtherAct::kWritesRecord, std::string(6000, ' '),
       fixed(DeletedRecordMessage(1)), true},
      {"the employee replaced by another", true, false, OtherAct::kWritesRecord, rossi,
       fixed(ReplacedRecordMessage(1, RecordAct::kSave, "ROSSI MARIO")), true},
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
  for (const StaleCase& c : StaleCases()) {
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
      std::vector<std::string> told;
      for (const auto& entry : boxes->log) {
        if (!IsQuestion(entry.prompt)) told.push_back(entry.prompt);
      }
      EXPECT_EQ(told, std::vector<std::string>{c.box(page)});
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
        std::vector<std::string> told;
        for (const auto& entry : boxes->log) {
          if (!IsQuestion(entry.prompt)) told.push_back(entry.prompt);
        }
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

}  // namespace
