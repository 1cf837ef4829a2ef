// The program's command line, read before any window or display is touched: --help and
// --version answer and end the program, an unknown option or argument ends it with status 2,
// and the standard Qt options (-platform, -style, ...) are let through to Qt.
#pragma once

#include <QStringList>
#include <string>

namespace movara {

// What the command line asks for. When `start` is false the program ends at once with `status`,
// after writing `out` to standard output and `err` to standard error.
struct CommandLineOutcome {
  bool start = true;
  int status = 0;
  std::string out;
  std::string err;
};

// Status of a command line that the program does not take.
inline constexpr int kUsageStatus = 2;

// `arguments` is the whole command line, the program's name first.
CommandLineOutcome ReadCommandLine(const QStringList& arguments);

// The text that --help prints.
std::string HelpText();

}  // namespace movara
