// The common-dialog service and the scripted dialogs for tests.
#include "platform/filedialog/filedialog.h"

#include <utility>

namespace platform {
namespace {

// Used while no service is installed: every dialog is cancelled at once.
class UnattendedDialogs : public FileDialogService {
 public:
  std::optional<std::string> OpenFile(const std::string&) override { return std::nullopt; }
  std::optional<PrinterChoice> ChoosePrinter(const PrinterChoice&) override { return std::nullopt; }
};

std::unique_ptr<FileDialogService>& Installed() {
  static std::unique_ptr<FileDialogService> service;
  return service;
}

}  // namespace

std::unique_ptr<FileDialogService> SetFileDialogService(std::unique_ptr<FileDialogService> service) {
  return std::exchange(Installed(), std::move(service));
}

FileDialogService& FileDialogs() {
  static UnattendedDialogs unattended;
  if (Installed()) return *Installed();
  return unattended;
}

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
  choice.outputFile = *answer;
  return choice;
}

}  // namespace platform
