// The scripted dialogs of the tests (target movara_platform_filedialog_testing, which only
// tests link).
#include "platform/filedialog/filedialog.h"

#include <utility>

namespace platform {

// Answers each dialog call from the front of a scripted queue and records what was asked, so that
// a test can check the titles and proposals afterwards; an empty queue counts as a cancelled
// dialog.
std::optional<std::string> ScriptedFileDialogs::OpenFile(const std::string& title) {
  openTitles.push_back(title);
  if (files.empty()) return std::nullopt;
  std::optional<std::string> answer = std::move(files.front());
  files.pop_front();
  return answer;
}

std::optional<PrinterChoice> ScriptedFileDialogs::ChoosePrinter(const PrinterChoice& proposed) {
  printerProposals.push_back(proposed);
  if (printers.empty()) return std::nullopt;
  std::optional<std::string> answer = std::move(printers.front());
  printers.pop_front();
  if (!answer) return std::nullopt;
  PrinterChoice choice = proposed;
  // The script replaces the output file alone; the rest echoes the proposal.
  choice.outputFile = *answer;
  return choice;
}

}  // namespace platform
