// Starting programs detached: a double fork so that no child is left to reap, with the
// outcome of the exec reported back through a pipe that closes on a successful exec.
#include "platform/process/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {
namespace {

fs::path& HandlerOverride() {
  static fs::path handler;
  return handler;
}

// How long the start of the file handler waits to learn whether the handler gave up on the
// file: a handler that hands the file to a viewer ends at once, one that shows it itself
// is still running when the wait ends, which counts as opened.
constexpr int kDefaultHandlerWaitMs = 2000;
int& HandlerWaitMs() {
  static int ms = kDefaultHandlerWaitMs;
  return ms;
}

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

bool IsExecutableFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

// The first executable of that name on PATH.
fs::path FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const auto colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    const fs::path candidate = fs::path(dir.empty() ? "." : std::string(dir)) / name;
    if (IsExecutableFile(candidate)) return candidate;
    if (colon == std::string_view::npos) return {};
    dirs.remove_prefix(colon + 1);
  }
}

// Writes the errno of a failed step to the pipe and ends the child.
[[noreturn]] void ChildFail(int fd, int err) {
  const ssize_t ignored = ::write(fd, &err, sizeof err);
  (void)ignored;
  ::_exit(127);
}

}  // namespace

void PrepareProcessSignals() { ::signal(SIGXFSZ, SIG_IGN); }

namespace {

// The end of a started program that the start waited for.
struct Ending {
  bool ended = false;  // it ended within the wait
  int status = 0;      // its wait status then
};

// Why `program` cannot be started in `workingDir`, or empty when it can.
std::string StartProblem(const fs::path& program, const fs::path& workingDir) {
  std::error_code ec;
  if (!fs::exists(program, ec)) return "Programma non trovato: " + program.string();
  if (!IsExecutableFile(program)) return "Il programma non \xC3\xA8 eseguibile: " + program.string();
  if (!workingDir.empty() && !fs::is_directory(workingDir, ec))
    return "Cartella di lavoro non trovata: " + workingDir.string();
  return {};
}

// A null-ended list of C strings over texts that it owns.
struct CStrings {
  std::vector<std::string> texts;
  std::vector<char*> pointers;
  char** Get() {
    pointers.clear();
    for (std::string& t : texts) pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return pointers.data();
  }
};

// Everything the children need, prepared before the fork: after it only calls that are safe
// there are made.
struct ChildStart {
  std::string file;
  std::string dir;
  CStrings argv;
  CStrings envp;
};

ChildStart PrepareChildStart(const fs::path& program, const std::vector<std::string>& args,
                             const fs::path& workingDir) {
  ChildStart start{program.string(), workingDir.string(), {}, {}};
  start.argv.texts.reserve(args.size() + 1);
  start.argv.texts.push_back(start.file);
  start.argv.texts.insert(start.argv.texts.end(), args.begin(), args.end());
  // The environment, with PWD naming the new working folder.
  for (char** e = environ; e && *e; ++e) {
    if (start.dir.empty() || std::string_view(*e).substr(0, 4) != "PWD=") start.envp.texts.emplace_back(*e);
  }
  std::error_code ec;
  if (!start.dir.empty()) start.envp.texts.push_back("PWD=" + fs::absolute(workingDir, ec).string());
  return start;
}

// The intermediate child, once the program is forked off: waits up to `waitMs` in short
// steps for it to end, writes its wait status to `endFd` when it did, and ends.
[[noreturn]] void WaitForProgramThenLeave(pid_t program, int waitMs, int endFd) {
  int status = 0;
  for (int waited = 0; waited < waitMs; waited += 10) {
    const pid_t done = ::waitpid(program, &status, WNOHANG);
    if (done == program) {
      const ssize_t ignored = ::write(endFd, &status, sizeof status);
      (void)ignored;
      break;
    }
    if (done < 0 && errno != EINTR) break;
    const timespec step{0, 10 * 1000 * 1000};
    ::nanosleep(&step, nullptr);
  }
  ::_exit(0);
}

// The grandchild: default signals, the working folder, then the program. A failed step
// writes its errno to `errFd`.
[[noreturn]] void ExecProgram(ChildStart& start, char** argv, char** envp, int errFd) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  signal(SIGXFSZ, SIG_DFL);  // an ignored signal would stay ignored across the exec
  if (!start.dir.empty() && ::chdir(start.dir.c_str()) != 0) ChildFail(errFd, errno);
  ::execve(start.file.c_str(), argv, envp);
  ChildFail(errFd, errno);
}

// Reads one int from `fd`, retrying an interrupted read, and closes it; the read's result.
ssize_t ReadIntAndClose(int fd, int& value) {
  ssize_t n;
  while ((n = ::read(fd, &value, sizeof value)) < 0 && errno == EINTR) {
  }
  ::close(fd);
  return n;
}

// Starts `program` detached. With `waitMs` above 0 the intermediate child waits that long
// for the program to end before it leaves it to run on, and reports how it ended.
bool StartDetached(const fs::path& program, const std::vector<std::string>& args, const fs::path& workingDir,
                   int waitMs, Ending* ending, std::string* error) {
  if (const std::string problem = StartProblem(program, workingDir); !problem.empty()) {
    SetError(error, problem);
    return false;
  }
  ChildStart start = PrepareChildStart(program, args, workingDir);
  char** argv = start.argv.Get();
  char** envp = start.envp.Get();

  // The exec's errno comes back through `fds`; the intermediate child writes the program's
  // wait status through `ends` when it ended in time.
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    SetError(error, std::string("Avvio non riuscito: ") + std::strerror(errno));
    return false;
  }
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    const int err = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    SetError(error, std::string("Avvio non riuscito: ") + std::strerror(err));
    return false;
  }
  const pid_t first = ::fork();
  if (first < 0) {
    const int err = errno;
    for (int fd : {fds[0], fds[1], ends[0], ends[1]}) ::close(fd);
    SetError(error, std::string("Avvio non riuscito: ") + std::strerror(err));
    return false;
  }
  if (first == 0) {
    ::close(fds[0]);
    ::close(ends[0]);
    if (::setsid() < 0) ChildFail(fds[1], errno);
    ::signal(SIGCHLD, SIG_DFL);  // so that the program can be waited for
    const pid_t second = ::fork();
    if (second < 0) ChildFail(fds[1], errno);
    if (second > 0) {
      ::close(fds[1]);
      WaitForProgramThenLeave(second, waitMs, ends[1]);
    }
    ::close(ends[1]);
    ExecProgram(start, argv, envp, fds[1]);
  }

  ::close(fds[1]);
  ::close(ends[1]);
  int status = 0;
  while (::waitpid(first, &status, 0) < 0 && errno == EINTR) {
  }
  int childErr = 0;
  const ssize_t n = ReadIntAndClose(fds[0], childErr);
  int endStatus = 0;
  const ssize_t e = ReadIntAndClose(ends[0], endStatus);
  if (n > 0) {
    SetError(error, "Avvio non riuscito: " + start.file + ": " + std::strerror(childErr));
    return false;
  }
  if (ending && e == static_cast<ssize_t>(sizeof endStatus)) *ending = {true, endStatus};
  return true;
}

}  // namespace

bool StartProgram(const fs::path& program, const std::vector<std::string>& args, const fs::path& workingDir,
                  WindowStyle /*style: the host's window manager places the window*/, std::string* error) {
  return StartDetached(program, args, workingDir, 0, nullptr, error);
}

bool OpenWithDesktopHandler(const fs::path& file, std::string* error) {
  fs::path handler = HandlerOverride();
  if (handler.empty()) handler = FindOnPath("xdg-open");
  if (handler.empty()) {
    SetError(error, "nessun programma disponibile per aprire i file");
    return false;
  }
  // An absolute path, so that no file name is ever taken as an option of the handler.
  std::error_code ec;
  fs::path target = fs::absolute(file, ec);
  if (ec) target = file;
  Ending ending;
  if (!StartDetached(handler, {target.string()}, fs::path(), HandlerWaitMs(), &ending, error)) return false;
  // A handler that ends at once without success could not open the file (no viewer for it,
  // a file it cannot read).
  if (ending.ended && !(WIFEXITED(ending.status) && WEXITSTATUS(ending.status) == 0)) {
    SetError(error, "il programma che apre i file (" + handler.filename().string() + ") non ha potuto aprirlo (" +
                        (WIFEXITED(ending.status) ? "codice di uscita " + std::to_string(WEXITSTATUS(ending.status))
                                                  : "interrotto dal segnale " + std::to_string(WTERMSIG(ending.status))) +
                        ")");
    return false;
  }
  return true;
}

void SetDesktopHandlerForTests(const fs::path& handler) { HandlerOverride() = handler; }

void SetDesktopHandlerWaitForTests(int milliseconds) {
  HandlerWaitMs() = milliseconds < 0 ? kDefaultHandlerWaitMs : milliseconds;
}

}  // namespace platform
