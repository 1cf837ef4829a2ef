#pragma once
// Starting other programs, always with an argument list and never through a shell.
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// The program's own signal dispositions, set once at start before any file is written: a
// file-size limit (SIGXFSZ) is then a failed write with its message, never a silent end of
// the program in the middle of a print, a build or an import. Programs started through
// StartProgram get the default dispositions back.
void PrepareProcessSignals();

enum class WindowStyle { Normal, Minimized, Maximized };

// Starts `program` detached, with `args` and working folder `workingDir`, and does not wait.
// The program runs in a session of its own and is never left as a child to reap; an empty
// workingDir keeps the current one. The host's window manager places the window, so
// `style` is only a wish.
// Returns false (with a reason in *error, UTF-8) when it could not be started: missing,
// not executable, or the start failed.
bool StartProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                  const std::filesystem::path& workingDir, WindowStyle style,
                  std::string* error = nullptr);

// Opens a file with the desktop's handler (xdg-open), detached, without a shell. The start
// waits up to two seconds for the handler to end: false (with a reason in *error, UTF-8)
// when there is no handler, it cannot be started, or it ends within that time without
// success (it found no viewer for the file). A handler still running then counts as
// having opened the file.
bool OpenWithDesktopHandler(const std::filesystem::path& file, std::string* error = nullptr);

// For tests: replaces the program that OpenWithDesktopHandler runs (empty: the default),
// and the time it waits for the handler to end (negative: the default).
void SetDesktopHandlerForTests(const std::filesystem::path& handler);
void SetDesktopHandlerWaitForTests(int milliseconds);

}  // namespace platform
