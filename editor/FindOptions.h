/*
 * Holds one set of search choices as public fields, each with a getter that returns it unchanged;
 * nothing here checks how the choices combine.
 */
#pragma once
// The search settings the host fills in and the search reads.
#include "editor/EditorTypes.h"

namespace editor {

enum class TFindAction { DoSearch, DoReplace };
enum class TFindCase { NoMatchCase, MatchCase };
enum class TFindDirection { FindForward, FindReverse };
enum class TFindLine { AtStart, AnyWhere };
enum class TFindMatch { FindasString, FindasExpression };
enum class TFindScope { FromCursor, FromStart, Selection };

// A new object asks for a search rather than a replace: plain string, forward, case ignored,
// anywhere in a line, from the start, with the prompt on and whole words and visible-only off.
class TFindOptions : public TObject {
 public:
  TFindAction fa = TFindAction::DoSearch;
  TFindCase fc = TFindCase::NoMatchCase;
  TFindDirection fd = TFindDirection::FindForward;
  TFindLine fl = TFindLine::AnyWhere;
  TFindMatch fm = TFindMatch::FindasString;
  TFindScope fs = TFindScope::FromStart;
  bool Prompt = true;
  bool Whole = false;
  bool Visible = false;

  TFindAction FindAction() const { return fa; }
  TFindCase FindCase() const { return fc; }
  TFindDirection FindDirection() const { return fd; }
  TFindLine FindInLine() const { return fl; }
  TFindMatch FindMatch() const { return fm; }
  TFindScope FindScope() const { return fs; }
  bool PromptOnReplace() const { return Prompt; }
  bool WholeWordsOnly() const { return Whole; }
  bool VisibleOnly() const { return Visible; }
};

}  // namespace editor
