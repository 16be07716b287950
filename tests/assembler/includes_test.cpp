/*
 * Runs small source trees through the assembler to check how INCLUDE finds, reads and leaves
 * files. Each test registers its files with a SourceTreeHarness, runs main lines known as
 * TEST.ASM, and compares the bytes, source records or reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SourceTreeHarness.h"
#include "assembler/Diagnostics.h"

namespace {

using asmtest::SourceTreeHarness;
using Lines = std::vector<std::string>;
using Codes = std::vector<int>;

TEST(Includes, ATreeOfFilesIsReadInPlaceOfItsIncludes) {
  SourceTreeHarness h;
  // Backslashes work as separators, and the path starts from the main source's folder, not from
  // lib, where this file is.
  h.File("lib/first.inc", {" DB 1", " INCLUDE \"lib\\deep\\second.inc\"", " DB 3"});
  h.File("lib/deep/second.inc", {"", " DB 2", "from_second = 7"});
  h.File("empty.inc", {});
  ASSERT_TRUE(h.Run({" INCLUDE \"lib/first.inc\"", " INCLUDE \"empty.inc\"", " DB from_second"})) << h.report[0];
  // The closing FF is untouched memory and shows that nothing more was written.
  EXPECT_EQ(h.Bytes(0, 5), "01 02 03 07 FF");
  ASSERT_EQ(h.records.size(), 4u);
  EXPECT_EQ(h.records[2].fullName, "/src/lib/deep/second.inc");
  EXPECT_EQ(h.records[2].shortName, "second.inc");
}

TEST(Includes, AFileReadToItsEndMayBeIncludedAgain) {
  SourceTreeHarness h;
  h.File("one.inc", {" DB n", "n = n + 1"});
  // The second reading sees n as the first one left it, so the bytes are 5 and then 6.
  ASSERT_TRUE(h.Run({"n = 5", " INCLUDE \"one.inc\"", " INCLUDE \"one.inc\"", " DB $AA"}));
  EXPECT_EQ(h.Bytes(0, 4), "05 06 AA FF");
  EXPECT_EQ(h.records.size(), 2u);  // one source record for both
}

TEST(Includes, FilesOfOneNameInDifferentFoldersAreDifferentSources) {
  SourceTreeHarness h;
  h.File("a/defs.inc", {"va = 1"});
  h.File("b/defs.inc", {"vb = 2"});
  // If sources were matched by short name, the second include would read a/defs.inc again and vb
  // would stay undefined.
  ASSERT_TRUE(h.Run({" INCLUDE \"a/defs.inc\"", " INCLUDE \"b/defs.inc\"", " DB va, vb"})) << h.report[0];
  EXPECT_EQ(h.Bytes(0, 3), "01 02 FF");
}

TEST(Includes, ErrorsNameTheIncludedFileAndItsLine) {
  SourceTreeHarness h;
  h.File("sub/bad.inc", {" nop", " ENDIF"});
  EXPECT_FALSE(h.Run({" nop", " INCLUDE \"sub/bad.inc\"", " nop", " ELSE"}));
  ASSERT_EQ(h.report.size(), 3u);
  EXPECT_EQ(h.report[0], "bad.inc:2 : Missing If");
  EXPECT_EQ(h.report[1], "TEST.ASM:4 : Missing If");
}

TEST(Includes, EndInAnIncludedFileEndsOnlyThatFile) {
  SourceTreeHarness h;
  h.File("short.inc", {" DB 1", " END", " DB 2"});
  ASSERT_TRUE(h.Run({" INCLUDE \"short.inc\"", " DB 3", " END", " DB 4"}));
  EXPECT_EQ(h.Bytes(0, 3), "01 03 FF");
}

// A file can't be included while it is still being read, whether directly or through another file.
TEST(Includes, Errors) {
  using namespace assembler;
  const struct {
    const char* what;
    Lines main;
    Lines included;  // as "self.inc"
    Codes errors;
  } cases[] = {
      {"a file that includes itself", {" INCLUDE \"self.inc\""}, {" INCLUDE \"self.inc\""}, {errSyntax}},
      {"the main source included", {" INCLUDE \"self.inc\""}, {" INCLUDE \"TEST.ASM\""}, {errSyntax}},
      {"through another file", {" INCLUDE \"self.inc\""}, {" INCLUDE \"other.inc\""}, {errSyntax}},
      {"a name that is no string", {" INCLUDE 5"}, {}, {errSyntax}},
  };
  for (const auto& c : cases) {
    SourceTreeHarness h;
    h.File("self.inc", c.included);
    // Closes the loop for the third case: self.inc, other.inc, then self.inc again.
    h.File("other.inc", {" INCLUDE \"self.inc\""});
    EXPECT_FALSE(h.Run(c.main)) << c.what;
    EXPECT_EQ(h.errorCodes, c.errors) << c.what;
  }
}

// A source the table can't open (no record free, a file that can't be read) ends the run with
// the table's reason, which names the file, instead of being read as an empty source.
TEST(Includes, ASourceTheTableCantOpenEndsTheRunNamingTheFile) {
  SourceTreeHarness full;
  // The main source and one.inc take both records, so two.inc finds none free.
  full.capacity = 2;
  full.File("one.inc", {" nop"});
  full.File("two.inc", {" nop"});
  EXPECT_FALSE(full.Run({" INCLUDE \"one.inc\"", " INCLUDE \"two.inc\"", " nop"}));
  EXPECT_EQ(full.report, (Lines{"TEST.ASM:2 : no free record for /src/two.inc", "ABORTED!"}));
  EXPECT_TRUE(full.A.Run.bAbort);

  SourceTreeHarness missing;
  EXPECT_FALSE(missing.Run({" nop", " INCLUDE \"sub/absent.inc\""}));
  EXPECT_EQ(missing.report, (Lines{"TEST.ASM:2 : File \"/src/sub/absent.inc\" can't be read", "ABORTED!"}));
}

// NEXT returns to the FOR line after body.inc has been read, and m(9) reads its body from
// macro.inc, which was finished long before.
TEST(Includes, SavedPositionsLeadBackAcrossFiles) {
  SourceTreeHarness h;
  h.File("body.inc", {" DB i"});
  h.File("macro.inc", {"m MACRO (v)", " DB v", " MEND"});
  ASSERT_TRUE(h.Run({" INCLUDE \"macro.inc\"", " FOR i = 1 TO 3", " INCLUDE \"body.inc\"", " NEXT", " m(9)"}));
  EXPECT_EQ(h.Bytes(0, 5), "01 02 03 09 FF");
}

}  // namespace
