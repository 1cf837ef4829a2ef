// A record's read-merge-write and the byte-range lock behind it, with a real second writer:
// a child process acting on the same file while this process merges.
#include "recordfiles/recordlock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/file_size_limit.h"
#include "recordfiles/replaced_file.h"
#include "recordfiles/short_lock_wait.h"
#include "recordfiles/temp_home.h"
#include "support/child_process.h"
#include "support/held_lock.h"

using namespace recordfiles;

namespace {

using test_support::WriteLockOf;

class RecordLock : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedAreas();
    home.MakeDir("drive_c/tevo/brask/2018/DATI");
  }
  void TearDown() override { ResetSharedAreas(); }

  bool Open(int length) {
    SetChannel(1, fcu, length);
    return OpenChannel();
  }
  // UpdateRecord on `record` of channel 1 with `merge`.
  bool Update(long record, const std::function<bool(std::string&)>& merge) {
    Channels().currentChannel = 1;
    Channels().currentRecord = record;
    return UpdateRecord(merge);
  }
  std::string HostPath() const { return (home / fcuHost).string(); }

  // The writes that take a lock, each on record 2 of 5-byte records (the place: at the
  // end), with the file each leaves when the other program wrote "$SIBL" into record 2
  // first, and the words its box uses for what is not written.
  struct Operation {
    const char* name;
    std::function<bool()> run;
    std::string written;
    std::string what;
  };
  std::vector<Operation> Operations() {
    return {
        {"merge", [this] { return Update(2, [](std::string& r) { return r[4] = 'x', true; }); }, "$AAAA$SIBx$CCCC",
         "il record 2"},
        {"write",
         [] {
           Channels().currentChannel = 1;
           Channels().currentRecord = 2;
           Channels().writeBuffer[1] = "$MINE";
           return WriteRecord();
         },
         "$AAAA$MINE$CCCC", "il record 2"},
        {"place",
         [] {
           Channels().currentChannel = 1;
           return PlaceRecord([](std::string_view file, std::string& r) -> long {
             r = "$NEW!";
             return static_cast<long>(file.size() / 5 + 1);
           });
         },
         "$AAAA$SIBL$CCCC$NEW!", "il nuovo record"},
    };
  }

  TempHome home;
  platform::ScopedScriptedMessageBoxes boxes;
  const std::string fcu = "C:\\tevo\\brask\\2018\\DATI\\FCU7.018";
  const std::string fcuHost = "drive_c/tevo/brask/2018/DATI/FCU7.018";
};

const auto Wait = test_support::WaitForChild;
using test_support::HeldLock;
using test_support::InChild;

// The box of a lock that another program holds longer than the wait.
std::string InUseBox(const std::string& path, const std::string& what) {
  return "Il file binario " + path + " e' in uso da un altro programma: " + what +
         " non puo' essere scritto ora. Riprova per tentare di nuovo, Annulla per non scriverlo.";
}

// Another program, in a child process, holds a classic record lock on record 2 of `path`
// (5-byte records) and writes "$SIBL" there after a pause; `act` runs once it holds the lock.
// Gives that program's exit status.
int WhileAnotherWriterHoldsRecord2(const std::string& path, const std::function<void()>& act) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(path.c_str(), O_RDWR);
    struct flock lock = WriteLockOf(5, 5);
    if (fd < 0 || ::fcntl(fd, F_SETLKW, &lock) != 0) std::_Exit(2);
    if (::write(ready[1], "L", 1) != 1) std::_Exit(3);
    ::usleep(300 * 1000);
    if (::pwrite(fd, "$SIBL", 5, 5) != 5) std::_Exit(4);
    std::_Exit(0);  // the lock goes with the process
  }
  char byte = 0;
  const bool locked = child > 0 && ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  ::close(ready[1]);
  if (!locked) return -1;
  act();
  return Wait(child);
}

// Another program holds a classic record lock on record 2 and writes it after a pause: the
// merge waits for it and starts from what that program wrote, not from the older bytes.
TEST_F(RecordLock, AMergeWaitsForAnotherWritersLockAndStartsFromItsRecord) {
  home.Write(fcuHost, "$AAAA$BBBB$CCCC");
  ASSERT_TRUE(Open(5));
  std::string seen;
  EXPECT_EQ(WhileAnotherWriterHoldsRecord2(HostPath(), [&] {
              EXPECT_TRUE(Update(2, [&](std::string& record) {
                seen = record;
                record[4] = 'x';
                return true;
              }));
            }),
            0);
  EXPECT_EQ(seen, "$SIBL");
  EXPECT_EQ(home.Read(fcuHost), "$AAAA$SIBx$CCCC");
  EXPECT_TRUE(boxes->Prompts().empty());
}

// A new record at the first free record: another program fills free record 2 under its
// record lock while the choice starts. The choice waits for it, reads record 2 as written
// and puts the new record at the end.
TEST_F(RecordLock, APlaceIsChosenFromTheFileAsAnotherWriterLeftIt) {
  home.Write(fcuHost, "$AAAA     $CCCC");
  ASSERT_TRUE(Open(5));
  Channels().currentChannel = 1;
  std::string seen;
  EXPECT_EQ(WhileAnotherWriterHoldsRecord2(HostPath(), [&] {
              EXPECT_TRUE(PlaceRecord([&](std::string_view file, std::string& record) -> long {
                seen = file;
                record = "$NEW!";
                long n = 1;
                while (static_cast<std::size_t>(n) * 5 <= file.size() && file[static_cast<std::size_t>(n - 1) * 5] == '$')
                  ++n;
                return n;
              }));
            }),
            0);
  EXPECT_EQ(seen, "$AAAA$SIBL$CCCC");
  EXPECT_EQ(Channels().currentRecord, 4);
  EXPECT_EQ(home.Read(fcuHost), "$AAAA$SIBL$CCCC$NEW!");
  EXPECT_TRUE(boxes->Prompts().empty());
}

// Two instances add one to the same counter record many times at once, each through its
// own channel: with the merges never interleaving, no increment is lost.
TEST_F(RecordLock, TwoInstancesIncrementingOneRecordLoseNoIncrement) {
  home.Write(fcuHost, "$000000$keep..");
  constexpr int kRounds = 150;
  const auto increment = [&](std::string& record) {
    if (record.size() != 7) return false;
    const int value = std::atoi(record.c_str() + 1);
    ::usleep(200);  // a window in which an unlocked writer would slip in
    const std::string digits = std::to_string(value + 1);
    record = "$" + std::string(6 - std::min<std::size_t>(6, digits.size()), '0') + digits;
    return true;
  };
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char byte = 0;
    if (::read(go[0], &byte, 1) != 1 || !Open(7)) std::_Exit(2);
    for (int i = 0; i < kRounds; ++i) {
      if (!Update(1, increment)) std::_Exit(3);
    }
    std::_Exit(0);
  }
  ASSERT_TRUE(Open(7));
  ASSERT_EQ(::write(go[1], "G", 1), 1);
  for (int i = 0; i < kRounds; ++i) ASSERT_TRUE(Update(1, increment));
  EXPECT_EQ(Wait(child), 0);
  EXPECT_EQ(home.Read(fcuHost), "$000" + std::to_string(2 * kRounds) + "$keep..");
  ::close(go[0]);
  ::close(go[1]);
}

// The merge's result is written by WriteRecord's rules; a cancel writes nothing; a record
// past the end is read empty and appended; a channel without a file and a file replaced
// behind the channel are refused with their boxes, before the merge runs.
TEST_F(RecordLock, UpdateWritesTheMergedRecordByTheWriteRules) {
  home.Write(fcuHost, "$AAAA$BBBB");
  ASSERT_TRUE(Open(5));
  EXPECT_TRUE(Update(1, [](std::string& r) { return r = "$ZZZZ-too-long", true; }));
  EXPECT_TRUE(Update(2, [](std::string& r) { return r = "$Y", true; }));
  EXPECT_FALSE(Update(2, [](std::string& r) { return r = "$QQQQ", false; }));
  std::string seen = "unset";
  EXPECT_TRUE(Update(4, [&](std::string& r) { return seen = r, r = "$DDDD", true; }));
  EXPECT_EQ(seen, "");
  EXPECT_EQ(home.Read(fcuHost), std::string("$ZZZZ$YBBB") + std::string(5, '\0') + "$DDDD");
  EXPECT_TRUE(boxes->Prompts().empty());

  bool merged = false;
  ReplaceByRename(home / fcuHost, "$new!");
  EXPECT_FALSE(Update(1, [&](std::string&) { return merged = true; }));
  EXPECT_FALSE(merged);
  EXPECT_EQ(home.Read(fcuHost), "$new!");
  EXPECT_EQ(boxes->Prompts(), std::vector<std::string>{ReplacedFileBox(fcu, 1)});

  CloseChannel(1);
  boxes->log.clear();
  EXPECT_FALSE(Update(1, [&](std::string&) { return merged = true; }));
  EXPECT_FALSE(merged);
  EXPECT_EQ(boxes->Prompts().size(), 2u);
}

// An append cut part-way by a file-size limit is rolled back while another writer appends
// the next record. Another instance waits on the append's lock and appends after the
// rollback; a program that takes no lock appends between the failed write and the
// rollback, and the rollback then leaves the file's length alone and zeroes only its own
// torn bytes. Either way the other record survives and no torn record is left.
TEST_F(RecordLock, ARollbackLeavesTheRecordAnotherWriterAppended) {
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct Case {
    bool locking;
    std::string sizeInRollback;  // the file's size as the rollback is about to check it
  };
  for (const Case& c : {Case{true, "20"}, Case{false, "32"}}) {
    home.Write(fcuHost, "$1234567$abcdefg");
    boxes->log.clear();
    ASSERT_TRUE(Open(8));
    pid_t child = -1;
    std::string sizeSeen;
    testing_seam::SetBeforeRollback([&] {
      child = ::fork();
      if (child == 0) {
        rlimit unlimited{};
        ::getrlimit(RLIMIT_FSIZE, &unlimited);
        unlimited.rlim_cur = unlimited.rlim_max;
        ::setrlimit(RLIMIT_FSIZE, &unlimited);
        if (c.locking) {
          // Another instance of the program: record 4 through its own channel.
          if (!Open(8)) std::_Exit(2);
          Channels().currentRecord = 4;
          Channels().writeBuffer[1] = "$SIBLING";
          std::_Exit(WriteRecord() ? 0 : 3);
        }
        const int fd = ::open(HostPath().c_str(), O_WRONLY);
        std::_Exit(fd >= 0 && ::pwrite(fd, "$SIBLING", 8, 24) == 8 ? 0 : 4);
      }
      if (!c.locking) Wait(child);
      ::usleep(100 * 1000);
      sizeSeen = std::to_string(std::filesystem::file_size(home / fcuHost));
    });
    bool written = true;
    {
      const FileSizeLimit limit(20);
      Channels().currentRecord = 3;
      Channels().writeBuffer[1] = "$ABCDEFG";
      written = WriteRecord();
    }
    testing_seam::SetBeforeRollback(nullptr);
    ASSERT_GT(child, 0);
    if (c.locking) {
      EXPECT_EQ(Wait(child), 0);
    }
    CloseChannel(1);
    EXPECT_FALSE(written);
    EXPECT_EQ(sizeSeen, c.sizeInRollback) << c.locking;
    EXPECT_EQ(boxes->Prompts(),
              std::vector<std::string>{"Errore di scrittura tipo  61 nel file binario " + fcu + " al record  3"});
    EXPECT_EQ(home.Read(fcuHost), "$1234567$abcdefg" + std::string(8, '\0') + "$SIBLING") << c.locking;
  }
  std::signal(SIGXFSZ, previous);
}

// Another program holds record 2 longer than the wait, and writes "$SIBL" there when it
// lets go. Each write asks whether to try again: Riprova once the other has let go writes,
// starting from what it wrote; Riprova while it still holds asks again after another wait;
// Annulla writes nothing and shows nothing more.
TEST_F(RecordLock, ALockHeldLongerThanTheWaitAsksToRetryOrCancel) {
  const ShortLockWait shortWait;
  struct Case {
    const char* name;
    std::deque<int> answers;
    bool letGoAtTheFirstBox;
    std::size_t boxes;
    bool written;
  };
  const Case cases[] = {
      {"retry once free", {platform::kAnswerRetry}, true, 1, true},
      {"retry while held, then cancel", {platform::kAnswerRetry, platform::kAnswerCancel}, false, 2, false},
      {"cancel", {platform::kAnswerCancel}, false, 1, false},
  };
  for (const Operation& op : Operations()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(op.name) + ", " + c.name);
      home.Write(fcuHost, "$AAAA$BBBB$CCCC");
      ASSERT_TRUE(Open(5));
      HeldLock other(HostPath(), 5, 5, "$SIBL", 5);
      ASSERT_TRUE(other.held());
      boxes->log.clear();
      boxes->answers = c.answers;
      boxes->onShow = [&](const platform::ScriptedMessageBoxes::Entry&) {
        if (c.letGoAtTheFirstBox && boxes->log.size() == 1) {
          EXPECT_EQ(other.Release(), 0);
        }
      };
      const bool written = op.run();
      boxes->onShow = nullptr;
      other.Release();
      CloseChannel(1);
      EXPECT_EQ(written, c.written);
      EXPECT_EQ(home.Read(fcuHost), c.written ? op.written : "$AAAA$SIBL$CCCC");
      ASSERT_EQ(boxes->log.size(), c.boxes);
      for (const auto& box : boxes->log) {
        EXPECT_EQ(box.prompt, InUseBox(fcu, op.what));
        EXPECT_EQ(box.style, platform::kRetryCancel | platform::kIconExclamation);
        EXPECT_EQ(box.title, "movara");
      }
    }
  }
}

// However long another program keeps its lock, each write gives up once the wait is over
// and the box is answered: the window's events wait that long and no longer. The
// program's own wait is a few seconds.
TEST_F(RecordLock, TheWaitForALockIsBounded) {
  const LockWait standard = SetLockWait(LockWait{});
  EXPECT_GE(standard.bound, std::chrono::seconds(1));
  EXPECT_LE(standard.bound, std::chrono::seconds(5));
  constexpr std::chrono::milliseconds kBound(400);
  const ShortLockWait shortWait(kBound);
  home.Write(fcuHost, "$AAAA$BBBB$CCCC");
  ASSERT_TRUE(Open(5));
  HeldLock other(HostPath(), 0, RangeLock::kToEnd);
  ASSERT_TRUE(other.held());
  for (const Operation& op : Operations()) {
    SCOPED_TRACE(op.name);
    boxes->log.clear();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(op.run());
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, kBound);
    EXPECT_LT(waited, kBound + std::chrono::seconds(10));
    EXPECT_EQ(boxes->Prompts(), std::vector<std::string>{InUseBox(fcu, op.what)});
  }
  EXPECT_EQ(other.Release(), 0);
  EXPECT_EQ(home.Read(fcuHost), "$AAAA$BBBB$CCCC");
}

// A write that fails under its lock (the disk full, the file replaced by another program
// while the merge ran) tells it once the lock is released, so that its box never holds up
// another instance waiting for those bytes.
TEST_F(RecordLock, AFailureUnderALockIsToldOnceTheLockIsReleased) {
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  const std::string full = "Errore di scrittura tipo  61 nel file binario " + fcu + " al record  4";
  struct Case {
    const char* name;
    std::function<bool()> run;
    std::string box;
  };
  const Case cases[] = {
      {"merge, disk full", [this] { return Update(4, [](std::string& r) { return r = "$MINE", true; }); }, full},
      {"write, disk full",
       [] {
         Channels().currentChannel = 1;
         Channels().currentRecord = 4;
         Channels().writeBuffer[1] = "$MINE";
         return WriteRecord();
       },
       full},
      {"place, disk full",
       [] {
         Channels().currentChannel = 1;
         return PlaceRecord([](std::string_view, std::string& r) -> long { return r = "$MINE", 4; });
       },
       full},
      {"merge, file replaced meanwhile",
       [this] {
         return Update(2, [this](std::string& r) {
           ReplaceByRename(home / fcuHost, "$OTHR");
           return r[4] = 'x', true;
         });
       },
       ReplacedFileBox(fcu, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    home.Write(fcuHost, "$AAAA$BBBB$CCCC");
    ASSERT_TRUE(Open(5));
    boxes->log.clear();
    std::vector<int> heldAtTheBox;
    boxes->onShow = [&](const platform::ScriptedMessageBoxes::Entry&) {
      heldAtTheBox.push_back(RangeLock::HeldByThisProgram());
    };
    bool written = true;
    {
      const FileSizeLimit limit(15);
      written = c.run();
    }
    boxes->onShow = nullptr;
    CloseChannel(1);
    EXPECT_FALSE(written);
    EXPECT_EQ(boxes->Prompts(), std::vector<std::string>{c.box});
    EXPECT_EQ(heldAtTheBox, std::vector<int>{0});
  }
  std::signal(SIGXFSZ, previous);
}

// While this program holds a lock of its own, a wait that runs out asks nothing, so that no
// other instance waits on a question to the user: it ends as busy. Without that lock the
// same wait asks.
TEST_F(RecordLock, NoQuestionIsAskedWhileThisProgramHoldsALock) {
  const ShortLockWait shortWait;
  home.Write(fcuHost, "$AAAA$BBBB$CCCC");
  const int fd = ::open(HostPath().c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  HeldLock other(HostPath(), 5, 5);
  ASSERT_TRUE(other.held());
  const auto prompt = [] { return std::string("in uso"); };
  RangeLock mine(fd, 10, 5);
  ASSERT_TRUE(mine);
  EXPECT_EQ(RangeLock::HeldByThisProgram(), 1);
  const RangeLock busy = WaitForRangeLock(fd, 5, 5, prompt);
  EXPECT_FALSE(busy);
  EXPECT_EQ(busy.Error(), EAGAIN);
  EXPECT_TRUE(boxes->log.empty());
  mine.Release();
  EXPECT_EQ(RangeLock::HeldByThisProgram(), 0);
  const RangeLock cancelled = WaitForRangeLock(fd, 5, 5, prompt);
  EXPECT_EQ(cancelled.Error(), ECANCELED);
  EXPECT_EQ(boxes->Prompts(), std::vector<std::string>{"in uso"});
  boxes->answers = {platform::kAnswerRetry};
  boxes->onShow = [&](const platform::ScriptedMessageBoxes::Entry&) { other.Release(); };
  EXPECT_TRUE(WaitForRangeLock(fd, 5, 5, prompt));
  boxes->onShow = nullptr;
  EXPECT_EQ(RangeLock::HeldByThisProgram(), 0);
  ::close(fd);
}

// A shared lock, on a descriptor open for reading only, admits another shared lock on the
// same bytes and excludes a writer's lock there, in this program and in another; a
// writer's lock excludes a shared one.
TEST_F(RecordLock, ASharedLockAdmitsReadersAndExcludesWriters) {
  home.Write(fcuHost, "$AAAA$BBBB$CCCC");
  const int reader = ::open(HostPath().c_str(), O_RDONLY);
  const int other = ::open(HostPath().c_str(), O_RDONLY);
  const int writer = ::open(HostPath().c_str(), O_RDWR);
  ASSERT_GE(reader, 0);
  ASSERT_GE(other, 0);
  ASSERT_GE(writer, 0);
  const std::string path = HostPath();
  // Whether another process takes a classic lock of `type` on record 2 at once.
  const auto anotherTakes = [&path](short type) {
    return InChild([&path, type] {
             const int fd = ::open(path.c_str(), O_RDWR);
             struct flock lock = WriteLockOf(5, 5);
             lock.l_type = type;
             return fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? 0 : 1;
           }) == 0;
  };
  {
    RangeLock shared(reader, 5, 5, LockKind::kShared);
    ASSERT_TRUE(shared) << shared.Error();
    EXPECT_TRUE(RangeLock(other, 5, 5, LockKind::kShared));
    const RangeLock excluded(writer, 5, 5);
    EXPECT_FALSE(excluded);
    EXPECT_EQ(excluded.Error(), EAGAIN);
    EXPECT_TRUE(RangeLock(writer, 10, 5)) << "the next record is free";
    EXPECT_TRUE(anotherTakes(F_RDLCK));
    EXPECT_FALSE(anotherTakes(F_WRLCK));
  }
  EXPECT_TRUE(anotherTakes(F_WRLCK)) << "released with the object";
  {
    const RangeLock exclusive(writer, 5, 5);
    ASSERT_TRUE(exclusive);
    const RangeLock refused(reader, 5, 5, LockKind::kShared);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.Error(), EAGAIN);
  }
  for (const int fd : {reader, other, writer}) ::close(fd);
}

#ifdef F_OFD_GETLK
// The lock belongs to the open file: a second descriptor this process opened on the file is
// excluded, closing yet another descriptor of it does not drop it, and another process
// sees it as a classic record lock.
TEST_F(RecordLock, TheLockHoldsAgainstOtherDescriptorsAndOutlivesTheirClose) {
  home.Write(fcuHost, std::string(20, '$'));
  const int a = ::open(HostPath().c_str(), O_RDWR);
  const int b = ::open(HostPath().c_str(), O_RDWR);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  {
    const RangeLock lock(a, 5, 5);
    ASSERT_TRUE(lock);
    const int c = ::open(HostPath().c_str(), O_RDWR);
    ::close(c);
    struct flock probe = WriteLockOf(0, 8);
    ASSERT_EQ(::fcntl(b, F_OFD_GETLK, &probe), 0);
    EXPECT_EQ(probe.l_type, F_WRLCK);
    EXPECT_EQ(probe.l_start, 5);
    const pid_t child = ::fork();
    if (child == 0) {
      const int fd = ::open(HostPath().c_str(), O_RDWR);
      struct flock other = WriteLockOf(9, 1);
      const bool refused = ::fcntl(fd, F_SETLK, &other) != 0 && (errno == EAGAIN || errno == EACCES);
      other.l_start = 10;
      const bool besideTaken = ::fcntl(fd, F_SETLK, &other) == 0;
      std::_Exit(refused && besideTaken ? 0 : 1);
    }
    EXPECT_EQ(Wait(child), 0);
  }
  struct flock probe = WriteLockOf(0, 0);
  ASSERT_EQ(::fcntl(b, F_OFD_GETLK, &probe), 0);
  EXPECT_EQ(probe.l_type, F_UNLCK);  // released with the object
  ::close(a);
  ::close(b);
}
#endif

}  // namespace
