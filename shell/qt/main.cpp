#include <QApplication>

#include "shell/qt/MainWindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vesk AVR assembler"));
  // File names are kept as the bytes the system gave us.
  std::string mainSource = argc > 1 ? std::string(argv[1]) : std::string();
  shell::MainWindow window(mainSource);
  window.show();
  return QApplication::exec();
}
