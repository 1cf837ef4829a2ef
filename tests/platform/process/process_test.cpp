// Starting programs detached, with a stub program that logs what it was given.
#include "platform/process/process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <sstream>
#include <thread>

#include "recordfiles/temp_home.h"

namespace fs = std::filesystem;

namespace {

// Starts real processes through platform::StartProgram and platform::OpenWithDesktopHandler from a
// temporary home and checks what the started program saw or what the error text says. A detached
// stub reports back only through its log file, so tests of a successful start go through AwaitLog
// before comparing anything. NoChildLeft checks the caller's side: nothing remains to be reaped.
// The handler tests change settings that outlive the fixture (handler path, wait, current folder),
// so they must put them back before ending.
class StartProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home.MakeDir("work");
    // Logs its working folder, its session and its arguments, then renames the log into
    // place so that a reader never sees half of it.
    home.Write("stub.sh",
               "#!/bin/sh\n"
               "log=\"$(dirname \"$0\")/log\"\n"
               "{ printf '%s\\n' \"$PWD\"; cut -d' ' -f6 /proc/$$/stat; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > \"$log.tmp\"\n"
               "mv \"$log.tmp\" \"$log\"\n");
    // Replaces the whole mode with 0700; without the execute bit the stub's #! line could not be
    // used to start it.
    fs::permissions(home / "stub.sh", fs::perms::owner_all);
  }

  // Waits for the stub's log, at most ten seconds.
  std::string AwaitLog() {
    // The steady clock keeps the limit at ten seconds even if the system time is changed
    // meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(home / "log") && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return home.Read("log");
  }

  static bool NoChildLeft() {
    int status = 0;
    // With WNOHANG, waitpid gives 0 while a child still runs and a pid for one that has ended;
    // only -1 with ECHILD means there is no child at all. errno is read only after the -1, when it
    // is meaningful.
    return ::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
  }

  TempHome home;
};

TEST_F(StartProgramTest, PassesArgumentsLiterallyInItsWorkingFolderDetached) {
  std::string error;
  // Each value would come out different if a shell or a re-split command line were involved: a
  // blank, a command substitution, a separator, an empty argument and a two-byte UTF-8 letter.
  const std::vector<std::string> args = {"a b", "$(touch pwned)", ";ls", "", "\xC3\xA8"};
  ASSERT_TRUE(platform::StartProgram(home / "stub.sh", args, home / "work", platform::WindowStyle::Minimized,
                                     &error))
      << error;
  // Asked before the log is awaited, so it must hold even while the stub is still running.
  EXPECT_TRUE(NoChildLeft());
  std::istringstream log(AwaitLog());
  std::string line, pwd, sid;
  std::getline(log, pwd);
  std::getline(log, sid);
  EXPECT_EQ(fs::path(pwd), fs::canonical(home / "work"));
  // Field 6 of /proc/<pid>/stat is the session id; a value other than the test's own shows the
  // stub runs in another session.
  EXPECT_NE(sid, std::to_string(::getsid(0)));
  std::vector<std::string> got;
  while (std::getline(log, line)) got.push_back(line);
  // The stub's brackets make the empty argument visible as "[]" instead of a bare empty line.
  EXPECT_EQ(got, (std::vector<std::string>{"[a b]", "[$(touch pwned)]", "[;ls]", "[]", "[\xC3\xA8]"}));
  // An expanded $(touch pwned) would have left its file in the working folder.
  EXPECT_FALSE(fs::exists(home / "work/pwned"));
}

TEST_F(StartProgramTest, ReportsProgramsThatCannotStart) {
  home.Write("plain.txt", "not a program");
  // The literal is split after \x7F because the E of ELF is a hex digit and would join the escape.
  home.Write("garbage", std::string("\x7F" "ELF\x01\x02", 6));
  // Made executable so that the file's content, not its mode, is what stops the start.
  fs::permissions(home / "garbage", fs::perms::owner_all);
  struct Case {
    fs::path program;
    fs::path dir;
    const char* reason;
  };
  // The folder home/work is listed as a program because folders normally carry execute bits too,
  // yet must be refused.
  for (const Case& c : {Case{home / "missing", home / "work", "non trovato"},
                        Case{home / "plain.txt", home / "work", "non \xC3\xA8 eseguibile"},
                        Case{home / "work", home / "work", "non \xC3\xA8 eseguibile"},
                        Case{home / "stub.sh", home / "nowhere", "Cartella di lavoro"},
                        Case{home / "garbage", home / "work", "Avvio non riuscito"}}) {
    std::string error;
    EXPECT_FALSE(platform::StartProgram(c.program, {}, c.dir, platform::WindowStyle::Normal, &error)) << c.program;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(NoChildLeft());
  }
  // The stub itself was startable in the case with the missing working folder, so a log here would
  // mean it ran anyway.
  EXPECT_FALSE(fs::exists(home / "log"));
}

TEST_F(StartProgramTest, DesktopHandlerGetsTheFileAsAnAbsolutePath) {
  // The leading dash would make a bare "-rf.pdf" look like an option to the handler.
  home.Write("work/-rf.pdf", "%PDF");
  platform::SetDesktopHandlerForTests(home / "stub.sh");
  const fs::path saved = fs::current_path();
  fs::current_path(home / "work");
  std::string error;
  const bool started = platform::OpenWithDesktopHandler("-rf.pdf", &error);
  // Restored before any ASSERT, since a failing ASSERT returns from the test and would leave later
  // tests in this folder.
  fs::current_path(saved);
  platform::SetDesktopHandlerForTests({});
  ASSERT_TRUE(started) << error;
  const std::string log = AwaitLog();
  EXPECT_NE(log.find("[" + (fs::canonical(home / "work") / "-rf.pdf").string() + "]"), std::string::npos) << log;

  platform::SetDesktopHandlerForTests(home / "missing-handler");
  EXPECT_FALSE(platform::OpenWithDesktopHandler(home / "work/-rf.pdf", &error));
  platform::SetDesktopHandlerForTests({});
}

// The file handler's own failure is the start's failure: one that ends at once without
// success found nothing to open the file with; one still running when the wait ends, or
// that ends at once with success, has opened it. No child is left behind either way.
TEST_F(StartProgramTest, AHandlerThatCannotOpenTheFileIsAFailure) {
  home.Write("work/a.pdf", "%PDF");
  struct Case {
    const char* script;
    bool opened;
    const char* reason;
  } cases[] = {
      {"#!/bin/sh\necho 'no method available for opening' >&2\nexit 3\n", false,
       "il programma che apre i file (handler.sh) non ha potuto aprirlo (codice di uscita 3)"},
      {"#!/bin/sh\nkill -TERM $$\n", false, "interrotto dal segnale 15"},
      {"#!/bin/sh\nexit 0\n", true, ""},
      {"#!/bin/sh\nexec sleep 3\n", true, ""},
  };
  platform::SetDesktopHandlerForTests(home / "handler.sh");
  // One second of waiting is shorter than the script's sleep of 3, so that case is still running
  // when the wait ends; the 2500 ms bound below proves the call did not sit out the sleep.
  platform::SetDesktopHandlerWaitForTests(1000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    home.Write("handler.sh", c.script);
    fs::permissions(home / "handler.sh", fs::perms::owner_all);
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::OpenWithDesktopHandler(home / "work/a.pdf", &error), c.opened) << error;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    if (!c.opened) {
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_TRUE(NoChildLeft());
  }
  // A handler that is not there.
  std::string error;
  platform::SetDesktopHandlerForTests(home / "missing-handler");
  EXPECT_FALSE(platform::OpenWithDesktopHandler(home / "work/a.pdf", &error));
  EXPECT_NE(error.find("non trovato"), std::string::npos) << error;
  platform::SetDesktopHandlerForTests({});
  platform::SetDesktopHandlerWaitForTests(-1);
}

}  // namespace
