#pragma once
// The common dialogs as a service, like the message boxes: a file-open dialog and a
// printer dialog. The program installs the Qt implementation at start-up; tests install
// ScriptedFileDialogs, which answers from queues and logs every dialog. Cancel is an
// answer like any other (an empty result), never an error.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scoped_service.h"

namespace platform {

// What the printer dialog chose: the printer by name, or a PDF file to print into.
struct PrinterChoice {
  std::string printerName;  // UTF-8; empty: the default printer
  std::string outputFile;   // host path (UTF-8) of a PDF file; empty: the printer itself
  bool landscape = false;
  int copies = 1;
};

class FileDialogService {
 public:
  virtual ~FileDialogService() = default;
  // A file-open dialog with `title` (UTF-8) and no file-type filter: the chosen file's
  // host path, or nothing after Cancel.
  virtual std::optional<std::string> OpenFile(const std::string& title) = 0;
  // The printer dialog, opened on `proposed`: the confirmed choice, or nothing after Cancel.
  virtual std::optional<PrinterChoice> ChoosePrinter(const PrinterChoice& proposed) = 0;
};

// Installs the service; returns the one it replaces. With none installed every dialog
// answers Cancel at once, so no caller ever blocks.
std::unique_ptr<FileDialogService> SetFileDialogService(std::unique_ptr<FileDialogService> service);
FileDialogService& FileDialogs();

// For tests (target movara_platform_filedialog_testing, which the program does not link):
// answers from the queues; an empty queue answers Cancel. Every dialog is logged.
class ScriptedFileDialogs : public FileDialogService {
 public:
  std::optional<std::string> OpenFile(const std::string& title) override;
  std::optional<PrinterChoice> ChoosePrinter(const PrinterChoice& proposed) override;

  std::deque<std::optional<std::string>> files;     // chosen paths; nullopt: Cancel
  std::deque<std::optional<std::string>> printers;  // PDF output files; nullopt: Cancel
  std::vector<std::string> openTitles;
  std::vector<PrinterChoice> printerProposals;
};

// Installs a fresh ScriptedFileDialogs for the life of the object (tests).
using ScopedScriptedFileDialogs = ScopedService<ScriptedFileDialogs, FileDialogService, SetFileDialogService>;

// The Qt implementation (target movara_platform_filedialog_qt).
std::unique_ptr<FileDialogService> MakeQtFileDialogs();

}  // namespace platform
