#pragma once
// "TidyText" on a plain source memo: the whole text replaced in one edit, so it is one undo step
// and the memo counts as changed.
class QPlainTextEdit;

namespace shell {

// True when any line changed.
bool TidyMemo(QPlainTextEdit* memo);

}  // namespace shell
