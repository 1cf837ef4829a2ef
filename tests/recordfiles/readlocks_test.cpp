// Readers of shared archives under shared record locks, with a real second writer: a child
// process that saves a record, or keeps its lock, while this process reads.
#include "recordfiles/readlocks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/msgbox/msgbox.h"
#include "recordfiles/short_lock_wait.h"
#include "recordfiles/temp_home.h"
#include "support/child_process.h"
#include "support/held_lock.h"
#include "support/save_under_way.h"

using namespace recordfiles;

namespace {

using test_support::HeldLock;
using test_support::InChild;

class ReadLocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home.Write("a.dat", std::string(100, 'A') + std::string(100, 'B') + std::string(100, 'C'));
    home.Write("b.dat", std::string(100, 'X'));
  }
  std::string Path(const char* name) const { return (home / name).string(); }
  // Whether another program could take its exclusive lock on [start, start + length) now.
  bool WriterCouldLock(const char* name, off_t start, off_t length) const {
    const std::string path = Path(name);
    return InChild([&] {
             const int fd = ::open(path.c_str(), O_RDWR);
             struct flock lock = test_support::WriteLockOf(start, length);
             return fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? 0 : 1;
           }) == 0;
  }

  TempHome home;
  platform::ScopedScriptedMessageBoxes boxes;
};

// A save under way in another program (its lock held, the record half written) is waited
// for: the record is read whole, as the save left it, without a box.
TEST_F(ReadLocksTest, AReadWaitsForASaveUnderWayAndReadsTheRecordWhole) {
  const int fd = ::open(Path("a.dat").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  test_support::SaveUnderWay save(Path("a.dat"), 100, 100, std::string(50, 'h'), 100, std::string(100, 'N'), 100,
                                  std::chrono::milliseconds(300));
  ASSERT_TRUE(save.started());
  std::string bytes;
  EXPECT_EQ(ReadShared(fd, 100, 100, bytes, [] { return std::string("in uso"); }), 0);
  EXPECT_EQ(bytes, std::string(100, 'N'));
  EXPECT_EQ(save.Finish(), 0);
  EXPECT_TRUE(boxes->log.empty());
  // Past the file's end the read is short.
  EXPECT_EQ(ReadShared(fd, 250, 100, bytes, nullptr), 0);
  EXPECT_EQ(bytes, std::string(50, 'C'));
  ::close(fd);
}

// A lock kept past the wait: the box asks; Riprova once the writer let go reads its
// record, Annulla reads nothing (ECANCELED) and asks nothing more.
TEST_F(ReadLocksTest, ALockKeptPastTheWaitIsAskedAbout) {
  const ShortLockWait shortWait;
  for (const int answer : {platform::kAnswerRetry, platform::kAnswerCancel}) {
    SCOPED_TRACE(answer);
    const int fd = ::open(Path("a.dat").c_str(), O_RDONLY);
    HeldLock other(Path("a.dat"), 100, 100, std::string(100, 'R'), 100);
    ASSERT_TRUE(other.held());
    boxes->log.clear();
    boxes->answers = {answer};
    boxes->onShow = [&](const platform::ScriptedMessageBoxes::Entry&) { other.Release(); };
    std::string bytes = "old";
    const int err = ReadShared(fd, 100, 100, bytes, [] { return std::string("a.dat in uso"); });
    boxes->onShow = nullptr;
    EXPECT_EQ(boxes->Prompts(), std::vector<std::string>{"a.dat in uso"});
    if (answer == platform::kAnswerRetry) {
      EXPECT_EQ(err, 0);
      EXPECT_EQ(bytes, std::string(100, 'R'));
    } else {
      EXPECT_EQ(err, ECANCELED);
      EXPECT_TRUE(bytes.empty());
    }
    EXPECT_EQ(RangeLock::HeldByThisProgram(), 0);
    ::close(fd);
  }
}

// Locks over two files, taken in order: while they are held no writer locks either; a
// second file kept past the wait lets the first go before the box asks (a writer may lock
// it then), and Riprova takes both again. Annulla holds nothing.
TEST_F(ReadLocksTest, SeveralFilesAreHeldTogetherAndLetGoBeforeABox) {
  const ShortLockWait shortWait;
  const int a = ::open(Path("a.dat").c_str(), O_RDONLY);
  const int b = ::open(Path("b.dat").c_str(), O_RDONLY);
  const ReadRange ranges[] = {{a, 0, 200, [] { return std::string("a in uso"); }},
                              {b, 0, RangeLock::kToEnd, [] { return std::string("b in uso"); }}};
  {
    ReadLocks locks;
    ASSERT_EQ(locks.Take(ranges), 0);
    EXPECT_EQ(RangeLock::HeldByThisProgram(), 2);
    EXPECT_FALSE(WriterCouldLock("a.dat", 100, 100));
    EXPECT_FALSE(WriterCouldLock("b.dat", 500, 10));  // past the end too
    EXPECT_TRUE(WriterCouldLock("a.dat", 200, 100));  // a record not read
    locks.Release();
    EXPECT_TRUE(WriterCouldLock("a.dat", 100, 100));
    EXPECT_TRUE(WriterCouldLock("b.dat", 0, 100));
  }
  for (const int answer : {platform::kAnswerRetry, platform::kAnswerCancel}) {
    SCOPED_TRACE(answer);
    HeldLock other(Path("b.dat"), 0, 100);
    ASSERT_TRUE(other.held());
    bool firstFreeAtTheBox = false;
    boxes->log.clear();
    boxes->answers = {answer};
    boxes->onShow = [&](const platform::ScriptedMessageBoxes::Entry&) {
      firstFreeAtTheBox = RangeLock::HeldByThisProgram() == 0 && WriterCouldLock("a.dat", 0, 200);
      other.Release();
    };
    ReadLocks locks;
    const int err = locks.Take(ranges);
    boxes->onShow = nullptr;
    EXPECT_EQ(boxes->Prompts(), std::vector<std::string>{"b in uso"});
    EXPECT_TRUE(firstFreeAtTheBox);
    EXPECT_EQ(err, answer == platform::kAnswerRetry ? 0 : ECANCELED);
    EXPECT_EQ(RangeLock::HeldByThisProgram(), answer == platform::kAnswerRetry ? 2 : 0);
  }
  ::close(a);
  ::close(b);
}

}  // namespace
