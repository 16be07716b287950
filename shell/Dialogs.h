#pragma once
// Message boxes and file dialogs go through this one interface: the window shows Qt's, a test
// answers them from a script and reads what was asked.
#include <deque>
#include <string>
#include <vector>

namespace shell {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };
enum class TMsgDlgBtn { mbYes, mbNo, mbCancel, mbOK, mbAbort };

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Shows `text` with the given buttons and waits for the answer; closing the box without a
  // button answers mbCancel when it is offered, else the last button.
  virtual TMsgDlgBtn MessageDlg(const std::string& text, TMsgDlgType type,
                                const std::vector<TMsgDlgBtn>& buttons) = 0;
  // A file to open or to save as: true with `fileName` set, false when cancelled. `fileName`
  // comes in as the proposed name (its folder is where the dialog starts). `filter` lists the
  // choices as "Description (*.a *.b)" separated by ";;".
  virtual bool OpenDialog(const std::string& title, const std::string& filter, std::string& fileName) = 0;
  virtual bool SaveDialog(const std::string& title, const std::string& filter, std::string& fileName) = 0;

  // The usual prompts.
  void ShowMessage(const std::string& text) { MessageDlg(text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}); }
  void ShowError(const std::string& text) { MessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}); }
  // A save prompt: Yes, No or Cancel.
  TMsgDlgBtn AskYesNoCancel(const std::string& text) {
    return MessageDlg(text, TMsgDlgType::mtConfirmation,
                      {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel});
  }
};

// Answers from a script, in order, and keeps what was asked. With the script used up a message
// box answers mbCancel when offered (else its last button) and a file dialog is cancelled.
class ScriptedDialogs : public Dialogs {
 public:
  struct Asked {
    std::string Kind;  // "message", "open" or "save"
    std::string Text;  // the message, or the title of a file dialog
    TMsgDlgType Type = TMsgDlgType::mtInformation;
    std::vector<TMsgDlgBtn> Buttons;
    std::string ProposedName;  // file dialogs: the name they were given
  };

  std::deque<TMsgDlgBtn> Answers;
  std::deque<std::string> FileNames;  // "" cancels that dialog
  std::vector<Asked> Log;

  TMsgDlgBtn MessageDlg(const std::string& text, TMsgDlgType type,
                        const std::vector<TMsgDlgBtn>& buttons) override;
  bool OpenDialog(const std::string& title, const std::string& filter, std::string& fileName) override;
  bool SaveDialog(const std::string& title, const std::string& filter, std::string& fileName) override;

 private:
  bool FileDialog(const char* kind, const std::string& title, std::string& fileName);
};

// The answer to a box that was closed without a button.
TMsgDlgBtn DismissedAnswer(const std::vector<TMsgDlgBtn>& buttons);

}  // namespace shell
