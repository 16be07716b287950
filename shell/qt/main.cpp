#include <QApplication>

#include <string>

#include "shell/qt/MainWindow.h"
#include "shell/qt/WindowWorkbench.h"

// vesk [--port DEVICE] [SOURCE]: --port names the programmer's device (a simulator's
// pseudo-terminal, or a port whose USB name can't be read).
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vesk AVR assembler"));
  // File names are kept as the bytes the system gave us.
  std::string mainSource;
  std::string port;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc)
      port = argv[++i];
    else if (mainSource.empty())
      mainSource = arg;
  }
  shell::MainWindow window(mainSource);
  if (!port.empty()) window.WindowBench().UseProgrammerDevice(port);
  window.show();
  return QApplication::exec();
}
