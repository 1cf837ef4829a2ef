// The program: starts the platform layer and shows the main window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.setWindowTitle(QString::fromUtf8("Certificazione Unica e Modello 770 Versione 2019"));
  w.resize(672, 382);
  w.show();
  return app.exec();
}
