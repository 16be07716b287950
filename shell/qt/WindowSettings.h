#pragma once
// The window's controls as the settings store sees them: the window's geometry and splitter, the
// main source and its font by the names of the settings table, every other control by its object
// name (check and radio buttons, numeric edits, line edits, drop-down lists).
#include <functional>
#include <string>

#include "shell/Settings.h"

namespace programmer {
class ProgrammerPort;
}

class QMainWindow;
class QSplitter;
class QWidget;

namespace shell {

class SourceTabs;

class WindowSettings : public SettingsControls {
 public:
  WindowSettings(QMainWindow& window, QSplitter& splitter, SourceTabs& tabs);

  // Loads the main source named by the stored "InitialFile" (not NEWFILE.ASM): the window's load.
  std::function<void(const std::string& fileName)> OnLoadMainSource;
  // A command-line argument: loaded in place of the stored main source.
  std::string CommandLineSource;
  // "CommPort": the programmer's port, tried again when the settings are read.
  programmer::ProgrammerPort* ProgPort = nullptr;
  // "InitialMirelFile": the definition file's name as it is now, and the stored one at start-up.
  std::function<std::string()> DefinitionFileName;
  std::function<void(const std::string& fileName)> OnRestoreDefinitionFile;

  bool GetBool(const std::string& control, bool& value) override;
  void SetBool(const std::string& control, bool value) override;
  bool GetInt(const std::string& control, int64_t& value) override;
  void SetInt(const std::string& control, int64_t value) override;
  bool GetText(const std::string& control, std::string& value) override;
  void SetText(const std::string& control, const std::string& value) override;

 private:
  QWidget* Control(const std::string& name) const;

  QMainWindow& window_;
  QSplitter& splitter_;
  SourceTabs& tabs_;
  std::string fontName_;  // "EditorFontName", applied with the size that follows it
};

}  // namespace shell
