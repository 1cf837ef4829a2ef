// The Qt dialogs: the chosen file's path, and Cancel as an empty answer.
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMetaObject>
#include <QPrintDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/filedialog/filedialog.h"
#include "support/temp_folder.h"

namespace {

using namespace platform;

// Polls each turn of the dialog's loop until a dialog of type D is up, then acts on it once.
template <class D>
void ActOnNextDialog(QTimer& watcher, const std::function<void(D*)>& act) {
  // Arm the watcher before opening the dialog: the call that opens it returns only after it
  // closes, so the timer has to fire inside the dialog's own event loop.
  watcher.setInterval(0);
  // The action is captured by copy because the caller's temporary function object is gone before
  // the timer fires; the watcher is held by reference and must outlive the dialog call.
  QObject::connect(&watcher, &QTimer::timeout, [&watcher, act] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<D*>(w);
      if (!dialog || !dialog->isVisible()) continue;
      // Stopped before acting, so events handled while the dialog closes cannot run the action
      // twice.
      watcher.stop();
      act(dialog);
      return;
    }
  });
  watcher.start();
}

TEST(QtFileDialogs, TheChosenFileIsItsPathAndCancelIsNothing) {
  const test_support::TempFolder made("movara-dialog");
  const std::string folder = made.path().string();
  const std::filesystem::path file = std::filesystem::path(folder) / "fattura.xml";
  std::ofstream(file) << "<x/>";
  auto dialogs = MakeQtFileDialogs();
  {
    // Each block has its own watcher, whose connection ends with it, so no action carries over to
    // the next dialog.
    QTimer watcher;
    QString title;
    ActOnNextDialog<QFileDialog>(watcher, [&](QFileDialog* d) {
      title = d->windowTitle();
      d->setDirectory(QString::fromStdString(folder));
      d->selectFile(QString::fromStdString(file.string()));
      // accept is a protected slot in QFileDialog, so it is called by name through the
      // meta-object.
      QMetaObject::invokeMethod(d, "accept");
    });
    EXPECT_EQ(dialogs->OpenFile("Seleziona il file da aprire"), file.string());
    EXPECT_EQ(title.toStdString(), "Seleziona il file da aprire");
  }
  {
    QTimer watcher;
    ActOnNextDialog<QFileDialog>(watcher, [](QFileDialog* d) { d->reject(); });
    EXPECT_FALSE(dialogs->OpenFile("Seleziona il file da aprire"));
  }
  {
    QTimer watcher;
    ActOnNextDialog<QPrintDialog>(watcher, [](QPrintDialog* d) { d->reject(); });
    PrinterChoice proposed;
    proposed.landscape = true;
    EXPECT_FALSE(dialogs->ChoosePrinter(proposed));
  }
}

}  // namespace
