// The common-dialog service.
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

}  // namespace platform
