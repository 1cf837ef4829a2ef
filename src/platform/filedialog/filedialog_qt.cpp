// The common dialogs on Qt widgets: QFileDialog for opening a file, QPrintDialog for the
// printer.
#include <QApplication>
#include <QFileDialog>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QString>

#include "platform/filedialog/filedialog.h"

namespace platform {
namespace {

// Shows Qt's modal file and print dialogs over the active window and hands their results back as
// plain values, with std::nullopt for a dialog that was cancelled. A local QPrinter carries the
// printer settings both ways: the proposal is written into it, the dialog edits it in place, and
// the answer is read back from it.
class QtFileDialogs : public FileDialogService {
 public:
  std::optional<std::string> OpenFile(const std::string& title) override {
    const QString chosen = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString::fromStdString(title));
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
  }

  std::optional<PrinterChoice> ChoosePrinter(const PrinterChoice& proposed) override {
    QPrinter printer(QPrinter::HighResolution);
    // An empty printer name or output file is skipped, so that the printer keeps what QPrinter
    // chose by itself.
    if (!proposed.printerName.empty()) printer.setPrinterName(QString::fromStdString(proposed.printerName));
    if (!proposed.outputFile.empty()) printer.setOutputFileName(QString::fromStdString(proposed.outputFile));
    printer.setPageOrientation(proposed.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setCopyCount(proposed.copies);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    // Nothing is read from the printer unless the user accepted.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    PrinterChoice choice;
    choice.printerName = printer.printerName().toStdString();
    choice.outputFile = printer.outputFileName().toStdString();
    choice.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    choice.copies = printer.copyCount();
    return choice;
  }
};

}  // namespace

std::unique_ptr<FileDialogService> MakeQtFileDialogs() { return std::make_unique<QtFileDialogs>(); }

}  // namespace platform
