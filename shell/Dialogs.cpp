/*
 * Answers dialogs from queues filled beforehand and logs each request, so a caller can run without
 * a window. Each dialog takes one entry from the front of its queue.
 */
#include "shell/Dialogs.h"

#include <algorithm>

namespace shell {

TMsgDlgBtn DismissedAnswer(const std::vector<TMsgDlgBtn>& buttons) {
  // The empty test also guards back(), which needs an element. Yes and No without Cancel give No.
  if (buttons.empty() || std::find(buttons.begin(), buttons.end(), TMsgDlgBtn::mbCancel) != buttons.end())
    return TMsgDlgBtn::mbCancel;
  return buttons.back();
}

TMsgDlgBtn ScriptedDialogs::MessageDlg(const std::string& text, TMsgDlgType type,
                                       const std::vector<TMsgDlgBtn>& buttons) {
  Log.push_back({"message", text, type, buttons, ""});
  if (Answers.empty()) return DismissedAnswer(buttons);
  const TMsgDlgBtn answer = Answers.front();
  Answers.pop_front();
  return answer;
}

bool ScriptedDialogs::FileDialog(const char* kind, const std::string& title, std::string& fileName) {
  Log.push_back({kind, title, TMsgDlgType::mtInformation, {}, fileName});
  if (FileNames.empty()) return false;
  const std::string chosen = FileNames.front();
  FileNames.pop_front();
  // The empty name has already left the queue, so it cancels this one dialog and fileName keeps
  // the proposed name.
  if (chosen.empty()) return false;
  fileName = chosen;
  return true;
}

bool ScriptedDialogs::OpenDialog(const std::string& title, const std::string&, std::string& fileName) {
  return FileDialog("open", title, fileName);
}

bool ScriptedDialogs::SaveDialog(const std::string& title, const std::string&, std::string& fileName) {
  return FileDialog("save", title, fileName);
}

}  // namespace shell
