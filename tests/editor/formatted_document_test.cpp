// The formatted document: its exact bytes, its check words, loading what other writers made,
// damage, the limits of the format and the save's safety.
#include <gtest/gtest.h>

#include "DocumentHarness.h"
#include "EditorFixture.h"
#include "editor/DosDateTime.h"

namespace {

using editor::TCVTEditor;
using editor::TDocStatus;
using editor_test::Block;
using editor_test::Blocks;
using editor_test::DocumentTest;
using editor_test::FormattedFile;
using editor_test::PutLong;
using editor_test::PutShortString;
using editor_test::PutString;
using editor_test::PutWord;
using editor_test::WordAt;

using FormattedDocument = DocumentTest;

std::string SaveToMemory(TCVTEditor& e) {
  editor::TMemorySink sink;
  // This is EXPECT_TRUE because the ASSERT macros return without a value and so only compile in
  // void functions. After a failure the test goes on with whatever bytes the sink holds.
  EXPECT_TRUE(e.WriteDocument(sink).Ok());
  return sink.Bytes;
}

TEST_F(FormattedDocument, OneEmptyLineWithEveryOptionIsExactlyItsFixedParts) {
  TCVTEditor e(editor_test::FixedTime);
  const std::string file = SaveToMemory(e);
  // 55 header bytes, the document block (4 + 58), one line block (4 + 19).
  ASSERT_EQ(file.size(), 140u);
  // The header is this length word plus 53 characters, so the document block has its check word at
  // 55, its length at 57 and its payload from 59. Its 62 bytes put the line block at 117.
  EXPECT_EQ(WordAt(file, 0), 53u);
  EXPECT_EQ(file.substr(2, 53), editor_test::HeaderText());
  EXPECT_EQ(WordAt(file, 57), 0x3Au);
  EXPECT_EQ(WordAt(file, 59), 512u);     // the format number
  EXPECT_EQ(WordAt(file, 61), 0x7F0Fu);  // every save option
  EXPECT_EQ(WordAt(file, 117 + 2), 19u);
  EXPECT_EQ(WordAt(file, 117 + 4), 0u);  // the empty text

  editor_test::SetLines(e, {"abc"});
  const std::string abc = SaveToMemory(e);
  ASSERT_EQ(abc.size(), 143u);
  // 117 plus 4 bytes of check and length words is 121, where the payload begins with the text's
  // own length word.
  EXPECT_EQ(abc.substr(121, 5), std::string("\x03\x00" "abc", 5));
  for (const std::string* f : {&file, &abc}) {
    const auto blocks = Blocks(*f);
    ASSERT_EQ(blocks.size(), 2u);
    for (const auto& b : blocks) EXPECT_TRUE(b.CheckMatches) << "block at " << b.Offset;
  }
}

TEST_F(FormattedDocument, ACheckWordIsTheComplementOfTheLengthAndPayloadSum) {
  // A payload of the single byte 65: 1 + 0 + 65 = 66, complemented $FFBD, stored BD FF.
  EXPECT_EQ(Block("A"), std::string("\xBD\xFF\x01\x00" "A", 5));
  TCVTEditor e(editor_test::FixedTime);
  e.FSaveOptions = {};
  e.FStamp = 0;
  e.FSession = 0;
  editor_test::SetLines(e, {"A"});
  // The flags byte is written even without options, so it is cleared to make the last byte known.
  // The block's sum is then 4 + 0 + 1 + 0 + 65 + 0 = 70, complemented $FFB9.
  e.FLines[1].Flags = 0;
  const std::string file = SaveToMemory(e);
  // With no options the line block holds the text and the flags byte only.
  EXPECT_EQ(file.substr(file.size() - 8), Block(std::string("\x01\x00" "A\x00", 4)));
}

TEST_F(FormattedDocument, WithoutOptionsLinesTakeTheLoadTimeTheDocumentSessionAndNoAuthor) {
  TCVTEditor e(editor_test::FixedTime);
  e.FSaveOptions = {};
  e.FSession = 77;
  e.SetAuthor("ann");
  editor_test::SetLines(e, {"one", "two"});
  // Neither this stamp nor the author set above may come back: without options a line's own
  // metadata does not go into the file.
  e.FLines[1].Stamp = 5;
  const std::string file = SaveToMemory(e);
  // The document block: format, flags, stamp, session and the two empty strings.
  EXPECT_EQ(WordAt(file, 57), 16u);

  TCVTEditor f(editor_test::FixedTime);
  ASSERT_TRUE(f.LoadDocumentBytes("x.cva", file).Ok());
  ASSERT_EQ(editor_test::Texts(f), (std::vector<std::string>{"one", "two"}));
  for (int32_t L = 1; L <= 2; ++L) {
    EXPECT_EQ(f.FLines[L].Stamp, editor::PackDosDateTime(editor_test::FixedTime()));
    EXPECT_EQ(f.FLines[L].Session, 77);
    EXPECT_EQ(f.FLines[L].Author, "");
  }
}

// A document block with the status part, then lines with marks and error texts only.
std::string HandMadeDocument(const std::string& author) {
  std::string doc;
  PutWord(doc, 512);
  // The option bits tell the reader which optional fields follow, in the document block and in the
  // line blocks. The Put calls below must agree with them in presence and order, or every later
  // field would be read from the wrong place.
  PutWord(doc, 0x0001 | 0x0004 | 0x0400 | 0x1000 | 0x4000);
  PutLong(doc, 0x11111111);
  PutLong(doc, 9);
  PutString(doc, "");
  PutString(doc, "the comment");
  // The first, second and fourth values are the cursor row, the cursor column and the user flags.
  for (uint32_t v : {2u, 5u, 0u, 0xABCDu}) PutLong(doc, v);
  doc += '\x01';  // read-only
  doc += '\x02';  // tab mode Variable
  PutLong(doc, 4);
  PutString(doc, "  x  x");
  std::vector<std::string> blocks{doc};
  struct Line {
    std::string text, error, ignore;
    char mark;
  } lines[] = {{"  ldi r16,1", "EError 3", "", 3}, {"loop: rjmp loop", "", "old", 7}};
  for (const Line& l : lines) {
    std::string p;
    PutString(p, l.text);
    p += '\x01';
    PutShortString(p, l.error);
    PutShortString(p, l.ignore);
    p += l.mark;
    PutShortString(p, author);
    blocks.push_back(p);
  }
  return FormattedFile(blocks);
}

TEST_F(FormattedDocument, AHandMadeFileLoadsWithItsMarkersErrorsAndSettings) {
  // The file is put together field by field and not by SaveDocument, so a mistake made alike in
  // the writer and the reader still shows.
  Write(Path("hand.cva"), HandMadeDocument("bob"));
  TCVTEditor e(editor_test::FixedTime);
  const auto r = e.LoadDocument(Path("hand.cva"));
  ASSERT_TRUE(r.Ok()) << r.Message;
  ASSERT_EQ(editor_test::Texts(e), (std::vector<std::string>{"  ldi r16,1", "loop: rjmp loop"}));
  EXPECT_EQ(e.FLines[1].Mark, 3);
  EXPECT_EQ(e.FLines[2].Mark, 7);
  EXPECT_EQ(e.FLines[1].ErrorMsg, "EError 3");
  EXPECT_EQ(e.FLines[2].ErrorMsgIgnore, "old");
  EXPECT_EQ(e.FLines[1].Author, "bob");
  EXPECT_EQ(e.FLines[1].Flags & editor::kLineExpanded, 1);
  EXPECT_EQ(e.FComment, "the comment");
  EXPECT_EQ(e.FSession, 9);
  EXPECT_EQ(e.FView.Row, 2);
  EXPECT_EQ(e.FView.Column, 5);
  EXPECT_EQ(e.FUserFlags, 0xABCDu);
  EXPECT_TRUE(e.FReadOnly);
  EXPECT_EQ(e.FTabMode, editor::TTabMode::Variable);
  EXPECT_EQ(e.TabWidth(), 4);
  EXPECT_EQ(e.FTabLine, "  x  x");
  EXPECT_EQ(e.FFileName, Path("hand.cva"));
  EXPECT_FALSE(e.FDocChanged);
  EXPECT_TRUE(e.UndoEnabled);
}

TEST_F(FormattedDocument, AnAuthorLongerThanNineKeepsNineAndTheFileStaysInStep) {
  TCVTEditor e(editor_test::FixedTime);
  ASSERT_TRUE(e.LoadDocumentBytes("a.cva", HandMadeDocument("abcdefghijklm")).Ok());
  ASSERT_EQ(e.FnLines, 2);
  EXPECT_EQ(e.FLines[1].Author, "abcdefghi");
  EXPECT_EQ(e.FLines[2].Mark, 7);
}

TEST_F(FormattedDocument, ADamagedLineBlockEndsTheDocumentAfterThatLineAndIsReported) {
  TCVTEditor e(editor_test::FixedTime);
  editor_test::SetLines(e, {"first", "second", "third"});
  std::string file = SaveToMemory(e);
  const auto blocks = Blocks(file);
  ASSERT_EQ(blocks.size(), 4u);
  file[blocks[2].Offset + 6] ^= 0x20;  // "second" becomes "Second"

  TCVTEditor f(editor_test::FixedTime);
  const auto r = f.LoadDocumentBytes("d.cva", file);
  EXPECT_EQ(r.Status, TDocStatus::dsDamaged);
  EXPECT_EQ(r.DamagedAt, 2);
  EXPECT_EQ(f.LoadStatus.Status, TDocStatus::dsDamaged);
  EXPECT_EQ(editor_test::Texts(f), (std::vector<std::string>{"first", "Second"}));
  EXPECT_TRUE(f.UndoEnabled);

  // A file cut off inside a block is damaged too, even when the missing bytes were zeros.
  const std::string cut = SaveToMemory(e).substr(0, blocks[3].Offset + 6);
  EXPECT_EQ(f.LoadDocumentBytes("d.cva", cut).DamagedAt, 3);
}

TEST_F(FormattedDocument, ADamagedDocumentBlockLoadsNoLineButKeepsItsSettings) {
  TCVTEditor e(editor_test::FixedTime);
  editor_test::SetLines(e, {"first", "second"});
  e.FComment = "kept";
  std::string file = SaveToMemory(e);
  file[55 + 4 + 17] ^= 1;  // the stored cursor row, inside the document block

  TCVTEditor f(editor_test::FixedTime);
  const auto r = f.LoadDocumentBytes("d.cva", file);
  EXPECT_EQ(r.Status, TDocStatus::dsDamaged);
  // Lines count from 1, so 0 stands for the document block. The editor is then left with one empty
  // line, not with none.
  EXPECT_EQ(r.DamagedAt, 0);
  EXPECT_EQ(editor_test::Texts(f), (std::vector<std::string>{""}));
}

TEST_F(FormattedDocument, AFileWithoutTheHeaderOpensAsPlainText) {
  // The second begins with the header's length word (53 is "5") but not with its text.
  const std::string near("5\0WinOrta", 9);
  // A tab becomes 8 spaces and the last line break adds no empty line. The text in near keeps its
  // zero byte inside a single line, which is why it was built with an explicit length.
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {{"hello\r\n\tworld\n", {"hello", "        world"}}, {near, {near}}};
  for (const auto& c : cases) {
    Write(Path("plain.cva"), c.bytes);
    TCVTEditor e(editor_test::FixedTime);
    ASSERT_TRUE(e.LoadDocument(Path("plain.cva")).Ok());
    EXPECT_EQ(editor_test::Texts(e), c.lines);
    EXPECT_EQ(e.FView.Row, 1);
    EXPECT_TRUE(e.UndoEnabled);
  }
}

// Lines of every kind, with a 1000-byte line per block until the next block starts one byte
// before the first 1 MiB flush, so that its check word is patched half in the file and half in
// the buffer.
void FillMegabyte(TCVTEditor& e) {
  std::vector<std::string> texts;
  std::size_t offset = 55 + 62;
  // A filler line's block takes 4 + 19 + 1000 = 1023 bytes. Stopping when less than two blocks of
  // room remain keeps the length of the last filler from going below zero: 1023 lines leave 1929
  // bytes, and the last one gets 1929 - 23 = 1906 characters. These numbers must follow any change
  // to the fixed part of a line block.
  while (1048575 - offset >= 2 * 1023) {
    texts.push_back(std::string(1000, static_cast<char>('a' + texts.size() % 26)));
    offset += 1023;
  }
  texts.push_back(std::string(1048575 - offset - 23, 'z'));
  for (int i = 0; i < 3000; ++i) texts.push_back(i % 7 == 0 ? "" : "  line " + std::to_string(i) + "\x01\xFF\t");
  const int32_t filler = static_cast<int32_t>(texts.size());
  editor_test::SetLines(e, texts);
  for (int32_t L = 1; L <= e.FnLines; ++L) {
    editor::TLine& line = e.FLines[L];
    line.Mark = static_cast<uint8_t>(L % 16);
    line.Stamp = L * 3;
    line.Session = -L;
    line.UserFlags = static_cast<uint16_t>(L * 5);
    line.Flags = static_cast<uint8_t>(L % 2);
    if (L <= filler) continue;  // their texts and metadata fill the first MiB exactly
    if (L % 3 == 0) line.ErrorMsg = std::string(static_cast<std::size_t>(L % 256), 'e');
    if (L % 5 == 0) line.ErrorMsgIgnore = "ignored";
    line.Author = std::to_string(L * 12345).substr(0, 9);
  }
}

TEST_F(FormattedDocument, AMegabyteDocumentRoundTripsWithEveryLineAndMarker) {
  TCVTEditor e(editor_test::FixedTime);
  FillMegabyte(e);
  e.FView.Row = 1030;
  e.FView.Column = 7;
  const auto r = e.SaveDocument(Path("big.cva"), true);
  ASSERT_TRUE(r.Ok()) << r.Message;
  EXPECT_FALSE(e.FDocChanged);
  const std::string file = Read(Path("big.cva"));
  ASSERT_GT(file.size(), 1048576u);
  const auto blocks = Blocks(file);
  ASSERT_EQ(blocks.size(), static_cast<std::size_t>(e.FnLines) + 1);
  bool straddles = false;
  for (const auto& b : blocks) {
    EXPECT_TRUE(b.CheckMatches) << "block at " << b.Offset;
    straddles |= b.Offset == 1048575;
  }
  // A block at 1048575 has one check byte in the first MiB and the other behind it. Without this
  // check, a change in block sizes would quietly drop that case from the test.
  EXPECT_TRUE(straddles);

  TCVTEditor f(editor_test::FixedTime);
  ASSERT_TRUE(f.LoadDocument(Path("big.cva")).Ok());
  ASSERT_EQ(f.FnLines, e.FnLines);
  for (int32_t L = 1; L <= e.FnLines; ++L) {
    const editor::TLine &a = e.FLines[L], &b = f.FLines[L];
    // ASSERT stops at the first line that differs, where EXPECT could report thousands.
    ASSERT_EQ(b.Text, a.Text) << L;
    ASSERT_EQ(b.Mark, a.Mark) << L;
    ASSERT_EQ(b.Stamp, a.Stamp) << L;
    ASSERT_EQ(b.Session, a.Session) << L;
    ASSERT_EQ(b.UserFlags, a.UserFlags) << L;
    ASSERT_EQ(b.Flags, a.Flags) << L;
    ASSERT_EQ(b.ErrorMsg, a.ErrorMsg) << L;
    ASSERT_EQ(b.ErrorMsgIgnore, a.ErrorMsgIgnore) << L;
    ASSERT_EQ(b.Author, a.Author) << L;
  }
  EXPECT_EQ(f.FView.Row, 1030);
  EXPECT_EQ(f.FView.Column, 7);
  // Saved again, the same document gives the same bytes.
  ASSERT_TRUE(f.SaveDocument(Path("again.cva"), true).Ok());
  // Equal bytes also show that loading and saving do not restamp the lines; the fixed clock rules
  // out differences from the time of day.
  EXPECT_EQ(Read(Path("again.cva")), file);
}

TEST_F(FormattedDocument, TheHostsUserBlocksGetExactlyTheirBytes) {
  TCVTEditor e(editor_test::FixedTime);
  editor_test::SetLines(e, {"a", "b"});
  e.FSaveDocEvent = [&](editor::TObject*) { e.SaveBlock("xyz", 3); };
  e.FSaveLineEvent = [&](editor::TObject*, int32_t L) { e.SaveLong(static_cast<uint32_t>(L * 1000)); };
  const std::string file = SaveToMemory(e);

  TCVTEditor f(editor_test::FixedTime);
  std::string doc;
  std::vector<std::pair<int32_t, int32_t>> seen;
  f.FLoadDocEvent = [&](editor::TObject*, int32_t N) {
    // The block holds 3 bytes, so the last two reads must give 0 without taking bytes from what
    // follows, or the lines would load out of step.
    for (int i = 0; i < 5; ++i) doc += static_cast<char>(f.ReadByte());  // two past the block
    seen.push_back({0, N});
  };
  f.FLoadLineEvent = [&](editor::TObject*, int32_t L, int32_t N) {
    if (L == 2) seen.push_back({static_cast<int32_t>(f.ReadLong()), N});  // line 1's is skipped
  };
  ASSERT_TRUE(f.LoadDocumentBytes("u.cva", file).Ok());
  EXPECT_EQ(doc, std::string("xyz\0\0", 5));
  EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{{0, 3}, {2000, 4}}));
  EXPECT_EQ(editor_test::Texts(f), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(f.FLines[2].Author, e.FLines[2].Author);
}

TEST_F(FormattedDocument, WhatTheFormatCannotHoldIsAnErrorAndTheOldFileStays) {
  const std::string path = Path("doc.cva");
  Write(path, "old contents");
  // A line's payload is its text plus 19 fixed bytes under a 16-bit length: 65516 + 19 = 65535
  // just fits, and one character more makes 65536.
  struct Case {
    std::size_t length;
    bool fits;
  } cases[] = {{65516, true}, {65517, false}, {70000, false}};
  for (const Case& c : cases) {
    TCVTEditor e(editor_test::FixedTime);
    editor_test::SetLines(e, {"before", std::string(c.length, 'x'), "after"});
    const auto r = e.SaveDocument(path, true);
    if (c.fits) {
      ASSERT_TRUE(r.Ok()) << r.Message;
      TCVTEditor f(editor_test::FixedTime);
      ASSERT_TRUE(f.LoadDocument(path).Ok());
      EXPECT_EQ(f.GetLineText(2).size(), c.length);
      // The old contents are put back so that the failing cases after this one have something to
      // preserve.
      Write(path, "old contents");
    } else {
      EXPECT_EQ(r.Status, TDocStatus::dsTooLarge) << c.length;
      EXPECT_NE(r.Message.find("line 2"), std::string::npos) << r.Message;
      EXPECT_TRUE(e.FDocChanged);
      EXPECT_EQ(Read(path), "old contents");
    }
  }
  // Only doc.cva may be left in the directory; a temporary file from a failed save would make this
  // 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);

  // A user block over its 16-bit count.
  TCVTEditor e(editor_test::FixedTime);
  const std::string big(70000, 'u');
  e.FSaveDocEvent = [&](editor::TObject*) { e.SaveBlock(big.data(), static_cast<int32_t>(big.size())); };
  EXPECT_EQ(e.SaveDocument(path, true).Status, TDocStatus::dsTooLarge);
  EXPECT_EQ(Read(path), "old contents");
}

TEST_F(FormattedDocument, AFailedWriteIsReportedAndNeverShownAsSaved) {
  TCVTEditor e(editor_test::FixedTime);
  editor_test::SetLines(e, {"text"});
  const auto r = e.SaveDocument(Path("missing/doc.cva"), true);
  EXPECT_EQ(r.Status, TDocStatus::dsFileError);
  EXPECT_NE(r.Message.find("missing/doc.cva"), std::string::npos) << r.Message;
  // The changed mark must survive the failure, or the host would take the unsaved text for saved.
  EXPECT_TRUE(e.FDocChanged);
}

TEST_F(FormattedDocument, TheOverwriteQuestionCanRenameOrAbort) {
  Write(Path("a.cva"), "A");
  Write(Path("b.cva"), "B");
  TCVTEditor e(editor_test::FixedTime);
  editor_test::SetLines(e, {"new"});
  std::vector<std::string> asked;
  e.FRequestOverwrite = [&](editor::TObject*, std::string& name, editor::TSaveAction& action) {
    asked.push_back(editor_test::DocumentTest::Read(name));
    if (name == Path("a.cva")) {
      name = Path("b.cva");
      action = editor::TSaveAction::SaveRename;
    } else {
      action = editor::TSaveAction::SaveAbort;
    }
  };
  // b.cva exists as well, so the new name is asked about in its turn, and the abort then leaves
  // both files as they were.
  EXPECT_EQ(e.SaveDocument(Path("a.cva"), false).Status, TDocStatus::dsAborted);
  EXPECT_EQ(asked, (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(e.FDocChanged);
  EXPECT_EQ(Read(Path("a.cva")), "A");
  EXPECT_EQ(Read(Path("b.cva")), "B");

  // Renamed to a free name, the save goes ahead under it; Overwrite skips the question.
  e.FRequestOverwrite = [&](editor::TObject*, std::string& name, editor::TSaveAction& action) {
    name = Path("c.cva");
    // This handler gives the same name on every call, which works because c.cva is free and so
    // raises no second question.
    action = editor::TSaveAction::SaveRename;
  };
  ASSERT_TRUE(e.SaveDocument(Path("a.cva"), false).Ok());
  EXPECT_EQ(Read(Path("a.cva")), "A");
  EXPECT_EQ(Read(Path("c.cva")).substr(2, 7), "WinOrta");
  ASSERT_TRUE(e.SaveDocument(Path("a.cva"), true).Ok());
  EXPECT_EQ(Read(Path("a.cva")).substr(2, 7), "WinOrta");
}

TEST_F(FormattedDocument, AStoredViewBeyondTheDocumentIsKeptInside) {
  std::string doc;
  PutWord(doc, 512);
  PutWord(doc, 0x0001 | 0x0002 | 0x0004);
  PutLong(doc, 0);
  PutLong(doc, 0);
  PutString(doc, "");
  PutString(doc, "");
  // Row 900 is held to the only line, 1, and the huge column to 1024.
  for (uint32_t v : {900u, 0x7FFFFFFFu, 0u, 0u}) PutLong(doc, v);
  doc += '\0';
  for (uint32_t v : {0x80000000u, 5u, 70000u, 99u}) PutLong(doc, v);
  doc += '\x09';
  PutLong(doc, 0x40000000);
  PutString(doc, "");
  std::string line;
  PutString(line, "only");
  line += '\x01';
  TCVTEditor e(editor_test::FixedTime);
  ASSERT_TRUE(e.LoadDocumentBytes("v.cva", FormattedFile({doc, line})).Ok());
  EXPECT_EQ(e.FView.Row, 1);
  EXPECT_EQ(e.FView.Column, 1024);
  EXPECT_EQ(e.FView.SelX1, 1);
  EXPECT_EQ(e.FView.SelX2, editor::kEndOfLine);
  EXPECT_EQ(e.FView.SelY2, 1);
  EXPECT_EQ(e.TabWidth(), 1024);
  EXPECT_EQ(e.FTabMode, editor::TTabMode::Fixed);
}

TEST_F(FormattedDocument, LoadingKeepsADocumentTheHostWantsToKeep) {
  TCVTEditor e(editor_test::FixedTime);
  editor_test::SetLines(e, {"unsaved"});
  int asked = 0;
  e.FRequestSaveFile = [&](editor::TObject*) { ++asked; };
  Write(Path("a.cva"), "other");
  const auto r = e.LoadDocument(Path("a.cva"));
  // The handler is asked but saves nothing, so the document is still changed and the load stops
  // before a.cva can replace it.
  EXPECT_EQ(r.Status, TDocStatus::dsKept);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(editor_test::Texts(e), (std::vector<std::string>{"unsaved"}));
  EXPECT_TRUE(e.UndoEnabled);

  // A failed load leaves an empty document that records undo again.
  e.FRequestSaveFile = nullptr;
  // With no handler to ask, the load goes ahead and the unsaved text is gone even though the file
  // cannot be opened.
  EXPECT_EQ(e.LoadDocument(Path("none.cva")).Status, TDocStatus::dsFileError);
  EXPECT_EQ(editor_test::Texts(e), (std::vector<std::string>{""}));
  EXPECT_TRUE(e.UndoEnabled);
  EXPECT_FALSE(e.FDocChanged);
}

}  // namespace
