#pragma once
// The sources a run reads: record 0 is the main source, the others the files that includes open.
// The workbench's source tabs implement it, and so do the headless drivers and the tests, all
// through one records class or a double of it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace assembler {

// What the lexer reads of one record.
struct TSourceRecord {
  // The table's lines; they stay where they are while the record is in use.
  const std::vector<std::string>* Lines = nullptr;
  // Or, instead, the file's bytes, which never change while the record is in use: the lexer
  // splits them into lines at CR LF, LF or CR (an empty text is one empty line).
  const std::string_view* Text = nullptr;
  // A number that the table changes whenever it changes these lines, read where it points for as
  // long as the record is in use: while it stays, the lexer takes each line from its copy without
  // comparing the two. None: every line read is compared with the copy.
  const uint64_t* Version = nullptr;
  std::string ShortName;  // the tab name, which report lines and editor marks use
};

class SourceTable {
 public:
  virtual ~SourceTable() = default;

  // The record of the file a source names (completed against the main folder), opened when it
  // has none yet: its index; or -1, with `error` saying why in words that name the file (no
  // record is free, the file can't be read).
  virtual int AddSourceFile(const std::string& fileName, std::string& error) = 0;
  // Record `index` when it is in use.
  virtual bool SourceRecord(int index, TSourceRecord& record) = 0;
  // The main source's folder, against which a source's relative names resolve.
  virtual std::string MainFolder() = 0;
};

}  // namespace assembler
