#pragma once
// The editor's support files and the host's answers to its classifier: "keymap.dat" (the key map)
// and "avr_new.tok" (the words to colour) are written from the built-in text when missing, the
// token file fills the highlight trie, and the two callbacks colour operators, comments, folds
// and known words.
#include <cstdint>
#include <string>
#include <vector>

#include "assembler/HashTrie.h"

namespace shell {

// The built-in support text: sections opened by "file NAME" lines, each followed by its lines.
const std::vector<std::string>& EditorFilesText();

// Where a support file is: the config folder's copy, else the one beside the executable, else
// (neither exists) the config folder's, where a new one is written.
std::string SupportFilePath(const std::string& name);

// Writes every section of `text` whose file does not exist yet (an existing file is never
// overwritten); a file that can't be written ends the writing silently. Then the token file is
// loaded into `trie`.
void WriteSupportFiles(const std::vector<std::string>& text, assembler::TStringHashTrie& trie);
// Empties the trie and fills it from the token file: every word in upper and in lower case.
void LoadTokenFile(assembler::TStringHashTrie& trie);
void LoadTokenLines(const std::vector<std::string>& lines, assembler::TStringHashTrie& trie);

// The editor's OnSymbolSearch: operators, comments, block comments and fold marks at 1-based
// position `posn` of `s` (`length` characters are left from there).
void EditorSymbolSearch(const std::string& s, int32_t posn, int32_t length, int32_t& size, uint32_t& code);
// The editor's OnIdentSearch: the identifier of `length` characters at `posn`, when the trie
// holds it exactly.
void EditorIdentSearch(const assembler::TStringHashTrie& trie, const std::string& s, int32_t posn, int32_t length,
                       int32_t& size, uint32_t& code);

}  // namespace shell
