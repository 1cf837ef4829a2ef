// A record's read-merge-write and the byte-range lock behind it, with a real second writer:
// a child process acting on the same file while this process merges.
#include "recordfiles/recordlock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/file_size_limit.h"
#include "recordfiles/replaced_file.h"
#include "recordfiles/temp_home.h"
#include "support/child_process.h"

using namespace recordfiles;

namespace {

// A write lock's description over `length` bytes from `start` (0: to the end of the file).
struct flock WriteLockOf(off_t start, off_t length) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  return lock;
}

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

  TempHome home;
  platform::ScopedScriptedMessageBoxes boxes;
  const std::string fcu = "C:\\tevo\\brask\\2018\\DATI\\FCU7.018";
  const std::string fcuHost = "drive_c/tevo/brask/2018/DATI/FCU7.018";
};

const auto Wait = test_support::WaitForChild;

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
