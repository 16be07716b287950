/*
 * Exercises the symbol table directly, without assembling a source: defining and assigning values,
 * the growing name index, reference counts and the symbol numbers remembered in kept items. The
 * fixture builds a context in pass 1 with a recording report, and the tests then play the
 * assembler by changing the pass, the statement line or the segment between calls. Two rules
 * recur: a definition that fails reports an error and changes nothing, and a symbol's record keeps
 * its address while the table grows. FreeSymbols and InitSymbolTable stand for the start of
 * another run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "RecordingReport.h"
#include "EvalHarness.h"
#include "assembler/AsmContext.h"
#include "assembler/Crc32.h"
#include "assembler/Diagnostics.h"
#include "assembler/HashTrie.h"
#include "assembler/SymbolTable.h"

namespace {

using namespace assembler;

// Each test gets its own context, so symbols and error codes never carry over from one test to
// another.
class Symbols : public ::testing::Test {
 protected:
  Symbols() : ctx(std::make_unique<AsmContext>()), A(*ctx), report(A) {
    A.Run.Pass = 1;
    // No statement has the line number -1, so the first error can't be mistaken for a repeat on
    // the same line.
    A.Lex.LastErrorLine = -1;
  }

  // Each definition is a statement on a line of its own, so each error is counted.
  void NextStatement() { A.Lex.StatementLine = ++line; }
  TRec* Sym(const std::string& name) { return FindOrCreateSymbol(A, name); }
  // Sort keeps its default, which the tests rely on being the integer kind: assigning such a value
  // gives T_Integer.
  TExpRes Int(int32_t v) {
    TExpRes r;
    r.Int = v;
    return r;
  }
  TExpRes Float(long double v) {
    TExpRes r;
    r.Sort = erFloat;
    r.Float = v;
    return r;
  }
  TExpRes Str(const std::string& s) {
    TExpRes r;
    r.Sort = erString;
    r.Str = s;
    return r;
  }
  std::vector<int> Errors() const { return report.ErrorCodes(); }

  // Must be declared before the reference and the report that are built from it, since members are
  // constructed in the order of declaration and destroyed in reverse.
  std::unique_ptr<AsmContext> ctx;
  AsmContext& A;
  asmtest::RecordingReport report;
  int line = 0;
};

// The second definition with 10 is silent, the third with 12 is an error and the label stays at
// 10. nRedef stays 0 because it doesn't count a clash within one pass.
TEST_F(Symbols, ALabelTwiceInOnePassMustKeepItsValue) {
  TRec* l = Sym("loop");
  NextStatement();
  DefineLabel(A, l, 10);
  NextStatement();
  DefineLabel(A, l, 10);
  EXPECT_TRUE(Errors().empty());
  NextStatement();
  DefineLabel(A, l, 12);
  EXPECT_EQ(Errors(), std::vector<int>{errLabelRedefined});
  EXPECT_EQ(l->IntValue, 10);
  EXPECT_EQ(A.Run.nRedef, 0);
}

// In a later pass a new value is no error, as addresses may still move. The label follows from 10
// to 14, and nRedef goes up by one to show that something changed since the pass before.
TEST_F(Symbols, AValueMovedSinceTheLastPassCountsInnRedef) {
  TRec* l = Sym("loop");
  DefineLabel(A, l, 10);
  A.Run.Pass = 2;
  DefineLabel(A, l, 10);
  EXPECT_EQ(A.Run.nRedef, 0);
  A.Run.Pass = 3;
  DefineLabel(A, l, 14);
  EXPECT_EQ(A.Run.nRedef, 1);
  EXPECT_EQ(l->IntValue, 14);
  EXPECT_EQ(l->LastPass, 3);
  EXPECT_TRUE(Errors().empty());
}

// $102 is refused in pass 1, where $100 already stands, but accepted in pass 2 and counted in
// nRedef. Using the label label2 as a variable is a clash of kinds and gives errSyntax instead of
// errLabelRedefined.
TEST_F(Symbols, VariablesFollowTheSameRules) {
  TRec* v = Sym("count");
  DefineVar(A, v, 0x100);
  EXPECT_EQ(v->Mode, T_Var);
  NextStatement();
  DefineVar(A, v, 0x102);
  EXPECT_EQ(Errors(), std::vector<int>{errLabelRedefined});
  A.Run.Pass = 2;
  NextStatement();
  DefineVar(A, v, 0x102);
  EXPECT_EQ(v->IntValue, 0x102);
  EXPECT_EQ(A.Run.nRedef, 1);
  NextStatement();
  DefineVar(A, Sym("label"), 1);
  DefineLabel(A, Sym("label2"), 1);
  NextStatement();
  DefineVar(A, Sym("label2"), 1);
  EXPECT_EQ(Errors(), (std::vector<int>{errLabelRedefined, errSyntax}));
}

// An assigned name may change both value and kind within a pass, here from integer to string and
// back. DefineLabel on it is refused, and the integer 3 stays.
TEST_F(Symbols, AssignmentsChangeFreelyButALabelOfTheNameIsAKindClash) {
  TRec* s = Sym("n");
  AssignSymbol(A, s, Int(1), false);
  AssignSymbol(A, s, Int(2), false);
  EXPECT_EQ(s->IntValue, 2);
  AssignSymbol(A, s, Str("text"), false);
  EXPECT_EQ(s->Mode, T_String);
  AssignSymbol(A, s, Int(3), false);
  EXPECT_TRUE(Errors().empty());
  NextStatement();
  DefineLabel(A, s, 5);
  EXPECT_EQ(Errors(), std::vector<int>{errSyntax});
  EXPECT_EQ(s->Mode, T_Integer);
  EXPECT_EQ(s->IntValue, 3);
}

// Repeating the same value is accepted and moves LastPass on, which lets the same source line run
// again in the next pass. The mark on the symbol decides, not the argument: 3.0 is refused
// although that call passes false. The integer 2 is refused as well, and strings are compared with
// regard to case.
TEST_F(Symbols, AReadOnlyValueTakesOnlyItself) {
  TRec* s = Sym("s");
  AssignSymbol(A, s, Float(2.5L), true);
  A.Run.Pass = 2;
  AssignSymbol(A, s, Float(2.5L), true);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(s->LastPass, 2);
  NextStatement();
  AssignSymbol(A, s, Float(3.0L), false);
  NextStatement();
  AssignSymbol(A, s, Int(2), true);
  EXPECT_EQ(Errors(), (std::vector<int>{errSyntax, errSyntax}));
  EXPECT_EQ(s->FltValue, 2.5);
  EXPECT_EQ(s->Mode, T_Float);

  TRec* t = Sym("t");
  AssignSymbol(A, t, Str("abc"), true);
  AssignSymbol(A, t, Str("abc"), true);
  NextStatement();
  AssignSymbol(A, t, Str("ABC"), true);
  EXPECT_EQ(Errors().size(), 3u);
  EXPECT_EQ(t->StrValue, "abc");
}

TEST_F(Symbols, AReadOnlyFloatIsComparedAsTheDoubleItWasStoredAs) {
  // The value as the lexer reads it, in extended precision; stored as a double.
  asmtest::EvalHarness h;
  TRec* f = FindOrCreateSymbol(h.A, "F");
  // Pass 1 stores the value, and passes 2 and 3 compare against it. Comparing the unrounded 0.1
  // with the stored double would report an error in pass 2.
  for (int pass = 1; pass <= 3; ++pass) {
    h.Start("0.1", pass);
    TExpRes v;
    Expression(h.A, v);
    ASSERT_EQ(v.Sort, erFloat);
    // Makes sure that the value read really differs from its double; otherwise the test would pass
    // without showing anything. This needs a long double wider than double.
    ASSERT_NE(v.Float, static_cast<long double>(0.1));
    AssignSymbol(h.A, f, v, true);
    EXPECT_TRUE(h.Errors().empty()) << pass;
  }
  EXPECT_EQ(f->FltValue, 0.1);
}

// Six definitions fail in different ways, and after them the value, kind, address space, pass and
// read-only mark are checked for traces.
TEST_F(Symbols, AFailedDefinitionLeavesEverythingAsItWas) {
  TRec* l = Sym("l");
  TRec* m = Sym("m");
  TRec* n = Sym("n");
  DefineLabel(A, l, 7);
  ASSERT_EQ(l->AddressSpace, 0u);
  // Changed only after l was defined in space 0, so a failing definition that stored the space too
  // early would leave a 5 behind.
  CurrentSegment(A.Seg).AddressSpace = 5;
  NextStatement();
  DefineLabel(A, l, 8);  // 204 in the same pass
  EXPECT_EQ(l->AddressSpace, 0u);
  EXPECT_EQ(l->IntValue, 7);

  m->Mode = T_Macro;
  // Any item other than the current one will do: the macro then counts as defined on another line.
  m->cItem_Defn = A.Lex.cItem + 1;
  NextStatement();
  DefineLabel(A, m, 1);  // 204: not the macro's own line
  EXPECT_EQ(m->AddressSpace, 0u);

  DefineInt(A, n, 3);
  NextStatement();
  DefineLabel(A, n, 1);  // 201: kind clash
  NextStatement();
  DefineString(A, n, "x");
  NextStatement();
  AssignSymbol(A, n, TExpRes{erError, "", 0, 0.0L}, false);
  EXPECT_EQ(n->Mode, T_Integer);
  EXPECT_EQ(n->IntValue, 3);
  EXPECT_EQ(n->AddressSpace, 0u);

  TRec* u = Sym("u");
  // Remembered before the pass is set to 4, so a failed assignment that touched LastPass would
  // show.
  const int32_t lastPass = u->LastPass;
  A.Run.Pass = 4;
  NextStatement();
  AssignSymbol(A, u, TExpRes{erError, "", 0, 0.0L}, true);
  EXPECT_EQ(u->Mode, T_Undef);
  EXPECT_FALSE(u->bReadOnly);
  EXPECT_EQ(u->LastPass, lastPass);
  // One code per failed call, in the order of the calls: two redefinitions, two clashes with the
  // integer n and two assignments of an error value.
  EXPECT_EQ(Errors(), (std::vector<int>{errLabelRedefined, errLabelRedefined, errSyntax, errSyntax, errSyntax,
                                        errSyntax}));
}

// The space is taken again at each successful definition, so the label moves from space 3 to 4
// along with its segment in pass 2.
TEST_F(Symbols, ASuccessfulLabelTakesTheSegmentsAddressSpace) {
  TRec* l = Sym("l");
  CurrentSegment(A.Seg).AddressSpace = 3;
  DefineLabel(A, l, 7);
  EXPECT_EQ(l->AddressSpace, 3u);
  A.Run.Pass = 2;
  CurrentSegment(A.Seg).AddressSpace = 4;
  DefineLabel(A, l, 9);
  EXPECT_EQ(l->AddressSpace, 4u);
}

// With cItem_Defn equal to the current item, the label on the macro's line is accepted silently
// and the symbol remains a macro.
TEST_F(Symbols, TheMacrosOwnLineMayCarryItsName) {
  TRec* m = Sym("m");
  m->Mode = T_Macro;
  m->cItem_Defn = A.Lex.cItem;
  DefineLabel(A, m, 1);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(m->Mode, T_Macro);
}

// Integers, floats, registers and strings just take the latest value, and nRedef stays 0 even when
// a string changes between passes.
TEST_F(Symbols, SimpleKindsTakeNewValuesWithoutRedefinition) {
  TRec* i = Sym("i");
  DefineInt(A, i, 1);
  DefineInt(A, i, 2);
  TRec* f = Sym("f");
  DefineFloat(A, f, 1.5L);
  DefineFloat(A, f, 2.5L);
  TRec* r = Sym("r");
  DefineRegister(A, r, 16);
  DefineRegister(A, r, 17);
  A.Run.Pass = 2;
  TRec* s = Sym("s");
  DefineString(A, s, "a");
  A.Run.Pass = 3;
  DefineString(A, s, "b");
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(A.Run.nRedef, 0);
  EXPECT_EQ(i->IntValue, 2);
  EXPECT_EQ(f->FltValue, 2.5);
  EXPECT_EQ(r->IntValue, 17);
  EXPECT_EQ(r->Mode, T_Register);
  EXPECT_EQ(s->StrValue, "b");
  // The second definition, in pass 3, replaces the text but leaves LastPass at 2.
  EXPECT_EQ(s->LastPass, 2);
  NextStatement();
  // Taking new values freely doesn't extend to another kind: i is an integer and can't become a
  // register.
  DefineRegister(A, i, 3);
  EXPECT_EQ(Errors(), std::vector<int>{errSyntax});
}

// Foo and foo are two symbols. Asking for Foo again returns the first record, makes it the current
// symbol and adds nothing to the list, so the order at the end has three names.
TEST_F(Symbols, NamesAreCaseSensitiveAndKeptInOrderOfCreation) {
  A.Lex.ILine = 12;
  TRec* upper = Sym("Foo");
  TRec* lower = Sym("foo");
  EXPECT_NE(upper, lower);
  EXPECT_EQ(Sym("Foo"), upper);
  EXPECT_EQ(A.Syms.CurrentSymbol, upper);
  EXPECT_EQ(upper->Line, 12);
  EXPECT_EQ(upper->Len, 3);
  EXPECT_EQ(upper->Mode, T_Undef);
  DefineIntByName(A, "true", 1);
  EXPECT_TRUE(FindSymbol(A, "true", false)->bInternal);
  std::vector<std::string> order;
  for (const TRec* r = A.Syms.AllSymbolsHead; r; r = r->AllSymbolsNext) order.push_back(r->Name);
  EXPECT_EQ(order, (std::vector<std::string>{"Foo", "foo", "true"}));
  EXPECT_EQ(A.Syms.AllSymbolsTail->Name, "true");
}

// Callers hold plain TRec pointers while further symbols are made, so no record may move when the
// storage or the index grows.
TEST_F(Symbols, ManySymbolsKeepTheirAddresses) {
  std::vector<TRec*> made;
  for (int i = 0; i < 5000; ++i) made.push_back(Sym("s" + std::to_string(i)));
  for (int i = 0; i < 5000; ++i) {
    EXPECT_EQ(FindSymbol(A, "s" + std::to_string(i), false), made[static_cast<size_t>(i)]);
    if (made[static_cast<size_t>(i)]->Name != "s" + std::to_string(i)) break;
  }
  FreeSymbols(A);
  EXPECT_EQ(FindSymbol(A, "s1", false), nullptr);
  EXPECT_EQ(A.Syms.AllSymbolsHead, nullptr);
  EXPECT_EQ(A.Syms.CurrentSymbol, nullptr);
}

// An Id of 0 marks a free slot, so this counts the occupied ones independently of IndexUsed.
size_t UsedSlots(const SymbolTableState& S) {
  return static_cast<size_t>(
      std::count_if(S.Index.begin(), S.Index.end(), [](const SymbolSlot& slot) { return slot.Id != 0; }));
}

// FreeSymbols keeps the index at the size it had grown to and empties its slots. A slot left
// behind would still carry a number from the old run, so the slots are counted as well as
// IndexUsed.
TEST_F(Symbols, FreedSymbolsLeaveEverySlotOfTheIndexFreeForTheNextRun) {
  for (int i = 0; i < 5000; ++i) Sym("s" + std::to_string(i));
  const size_t grownSize = A.Syms.Index.size();
  FreeSymbols(A);
  EXPECT_EQ(A.Syms.Index.size(), grownSize);
  EXPECT_EQ(UsedSlots(A.Syms), 0u);
  EXPECT_EQ(A.Syms.IndexUsed, 0u);
  TRec* again = Sym("s1");
  EXPECT_EQ(FindSymbol(A, "s1", false), again);
  EXPECT_EQ(FindSymbol(A, "s2", false), nullptr);
  EXPECT_EQ(UsedSlots(A.Syms), 1u);
  // The new symbol is alone in its list; a link to a record of the run before would show here.
  EXPECT_EQ(again->AllSymbolsNext, nullptr);
  FreeSymbols(A);
  EXPECT_EQ(FindSymbol(A, "s1", false), nullptr);
  EXPECT_EQ(UsedSlots(A.Syms), 0u);
}

// Names whose CRCs agree in their low bits start their probes at one slot of every index of up
// to that many slots: they fill a run of slots that each growth has to place again.
TEST_F(Symbols, TheIndexGrowsPastSeveralSizesWithNamesWhoseCRCsAgreeInTheirLowBits) {
  // Twelve bits, so the alike names share a starting slot in an index of up to 4096 slots.
  constexpr uint32_t kLowBits = 0xFFF;
  const uint32_t start = NameCRC("c0") & kLowBits;
  std::vector<std::string> alike;
  std::vector<std::string> absent;  // alike too, never defined
  // The first 48 matches are to be defined and the next 8 stay absent. About one name in 4096
  // matches, so the loop tries a few hundred thousand names.
  for (int i = 0; absent.size() < 8; ++i) {
    std::string name = "c" + std::to_string(i);
    if ((NameCRC(name) & kLowBits) == start) (alike.size() < 48 ? alike : absent).push_back(name);
  }
  // Other names after each alike one, so the index grows while the run of alike names is in it.
  std::vector<std::string> names;
  for (size_t i = 0; i < alike.size(); ++i) {
    names.push_back(alike[i]);
    // The number i * 125 + k never repeats: i = 0 gives o0 to o124 and i = 1 starts at o125. With
    // the alike names this makes 48 * 126 = 6048 symbols.
    for (size_t k = 0; k < 125; ++k) names.push_back("o" + std::to_string(i * 125 + k));
  }
  const size_t firstSize = A.Syms.Index.size();
  std::vector<TRec*> made;
  for (const std::string& name : names) made.push_back(Sym(name));
  EXPECT_GE(A.Syms.Index.size(), firstSize * 8);
  // At most half of the slots may be in use, so a probe soon meets a free slot and ends. For 6048
  // names that means at least 12096 slots.
  EXPECT_LE(2 * A.Syms.IndexUsed, A.Syms.Index.size());
  EXPECT_EQ(A.Syms.IndexUsed, names.size());
  EXPECT_EQ(UsedSlots(A.Syms), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    ASSERT_EQ(FindSymbol(A, names[i], false), made[i]) << names[i];
    EXPECT_EQ(Sym(names[i]), made[i]);
    EXPECT_EQ(made[i]->Name, names[i]);
  }
  // The search for a missing name has to pass the alike names in its way and still come to an end
  // with null.
  for (const std::string& name : absent) EXPECT_EQ(FindSymbol(A, name, true), nullptr) << name;
  std::vector<TRec*> listed;
  for (TRec* r = A.Syms.AllSymbolsHead; r; r = r->AllSymbolsNext) listed.push_back(r);
  // The list in order of creation is separate from the index, and placing the slots again must not
  // disturb it.
  EXPECT_EQ(listed, made);
  FreeSymbols(A);
  EXPECT_EQ(UsedSlots(A.Syms), 0u);
  EXPECT_EQ(FindSymbol(A, names.front(), false), nullptr);
}

// Both names have ten characters and the same CRC, so only comparing the characters can tell them
// apart. Before b is defined, looking for it must give null and not a's record.
TEST_F(Symbols, NamesOfOneCRCAndLengthAreToldApartByTheirSpelling) {
  const std::string a = "kbbdkmzruk";
  const std::string b = "khergtljgl";
  ASSERT_EQ(NameCRC(a), NameCRC(b));
  TRec* ra = Sym(a);
  EXPECT_EQ(FindSymbol(A, b, true), nullptr);
  TRec* rb = Sym(b);
  EXPECT_NE(ra, rb);
  EXPECT_EQ(FindSymbol(A, a, true), ra);
  // Looked up with a procedure prefix: prefix and name are not joined, and may split anywhere.
  const auto scoped = [&](const char* prefix, const char* name) {
    A.Lex.ProcPrefix = prefix;
    return FindScopedSymbol(A, name, true);
  };
  EXPECT_EQ(scoped("kherg", "tljgl"), rb);
  // The first half of one name with the second half of the other: neither the joined name nor
  // "tljgl" as written exists.
  EXPECT_EQ(scoped("kbbdk", "tljgl"), nullptr);
  EXPECT_EQ(scoped("", "kbbdkmzruk"), ra);
  EXPECT_EQ(scoped("kbbdkmzruk", ""), ra);
  // Counted are the direct lookup of a and the two scoped ones that found it. The misses, and the
  // calls that create symbols, add nothing.
  EXPECT_EQ(ra->ReferenceCount, 3);
  EXPECT_EQ(rb->ReferenceCount, 1);
}

TEST_F(Symbols, FindSymbolCountsReferencesOnlyWhenAsked) {
  TRec* s = Sym("s");
  FindSymbol(A, "s", false);
  EXPECT_EQ(s->ReferenceCount, 0);
  FindSymbol(A, "s", true);
  FindSymbol(A, "s", true);
  EXPECT_EQ(s->ReferenceCount, 2);
  EXPECT_EQ(FindSymbol(A, "t", true), nullptr);
}

// A name joins the trie when its symbol is created, not when it is looked up. "hidden" is created
// while highlighting is off, so it stays out even after highlighting is turned on again.
TEST_F(Symbols, NewNamesJoinTheHighlightTrieWhileHighlightingIsOn) {
  TStringHashTrie trie;
  trie.FCaseSensitive = true;
  A.IdentHashTrieAVR = &trie;
  Sym("Shown");
  A.Run.bHighlightLabels = false;
  Sym("hidden");
  A.Run.bHighlightLabels = true;
  Sym("hidden");  // exists already: not added on a later lookup
  uint32_t data = 0;
  EXPECT_TRUE(trie.Find("Shown", data));
  EXPECT_EQ(data, 0x80000000u);
  EXPECT_FALSE(trie.Find("shown", data));
  EXPECT_FALSE(trie.Find("hidden", data));
  // The trie is local to this test while the context belongs to the fixture and lives longer, so
  // the pointer is cleared before the trie goes away.
  A.IdentHashTrieAVR = nullptr;
}

// A null symbol is skipped without an error.
TEST_F(Symbols, DefineOperationsIgnoreNoSymbol) {
  DefineLabel(A, nullptr, 1);
  DefineVar(A, nullptr, 1);
  DefineString(A, nullptr, "x");
  DefineInt(A, nullptr, 1);
  DefineFloat(A, nullptr, 1.0L);
  DefineRegister(A, nullptr, 1);
  AssignSymbol(A, nullptr, Int(1), false);
  EXPECT_TRUE(Errors().empty());
}

// A kept identifier item as the lexer hands it to the finders, remembering no symbol yet.
KeptItem IdentItem() {
  KeptItem item;
  item.KindAndValue = kKeptIdent;
  return item;
}

// The item's value is the number of the symbol found last, counted from 1 in order of creation: a
// is 1, b is 2. A lookup that finds something updates it and a miss leaves it as it was. The
// remembered symbol is used only if its name is the one sought, so a stale number costs a normal
// search but never gives a wrong symbol.
TEST_F(Symbols, AHintIsKeptByEveryLookupAndCheckedAgainstTheNameSought) {
  TRec* a = Sym("a");
  TRec* b = Sym("b");
  KeptItem item = IdentItem();
  EXPECT_EQ(FindOrCreateSymbol(A, {}, "b", &item), b);
  EXPECT_EQ(item.Value(), 2u);
  EXPECT_EQ(FindScopedSymbol(A, "b", true, &item), b);
  EXPECT_EQ(b->ReferenceCount, 1);
  // An item that remembers another name's symbol, as one read for another name would.
  EXPECT_EQ(FindScopedSymbol(A, "a", true, &item), a);
  EXPECT_EQ(item.Value(), 1u);
  EXPECT_EQ(a->ReferenceCount, 1);
  EXPECT_EQ(FindScopedSymbol(A, "c", true, &item), nullptr);
  EXPECT_EQ(item.Value(), 1u);
  TRec* c = FindOrCreateSymbol(A, {}, "c", &item);
  EXPECT_EQ(c->Name, "c");
  EXPECT_EQ(A.Syms.AllSymbolsTail, c);
  EXPECT_EQ(item.Value(), 3u);
  EXPECT_EQ(FindOrCreateSymbol(A, {}, "c", &item), c);
  EXPECT_EQ(A.Syms.CurrentSymbol, c);
}

// The item remembers the plain x, but under the prefix "m_1." a symbol m_1.x takes precedence from
// the moment it exists. A hint for the plain name therefore can't be taken without first looking
// for the prefixed one.
TEST_F(Symbols, AHintOfTheNameAsWrittenYieldsToAPrefixedSymbolMadeSince) {
  TRec* plain = Sym("x");
  KeptItem item = IdentItem();
  EXPECT_EQ(FindScopedSymbol(A, "x", false, &item), plain);
  A.Lex.ProcPrefix = "m_1.";
  EXPECT_EQ(FindScopedSymbol(A, "x", false, &item), plain);
  TRec* local = FindOrCreateSymbol(A, "m_1.", "x");
  EXPECT_EQ(FindScopedSymbol(A, "x", false, &item), local);
  EXPECT_EQ(FindScopedSymbol(A, "x", false, &item), local);
  // Another call's prefix: its own symbol, or the one as written when it has none.
  A.Lex.ProcPrefix = "m_2.";
  EXPECT_EQ(FindScopedSymbol(A, "x", false, &item), plain);
  // Creating goes by the full prefixed name and doesn't fall back to the plain x, so this makes a
  // new symbol.
  EXPECT_EQ(FindOrCreateSymbol(A, A.Lex.ProcPrefix, "x", &item)->Name, "m_2.x");
  A.Lex.ProcPrefix = "";
  EXPECT_EQ(FindScopedSymbol(A, "x", false, &item), plain);
}

// A new run: the numbers of the last one's records may name other symbols now, or those
// records may still stand in the storage, out of the index; neither is taken for the name.
TEST_F(Symbols, AHintFromAnEarlierRunIsDropped) {
  KeptItem item = IdentItem();
  FindOrCreateSymbol(A, {}, "x", &item);
  // Numbering starts again at 1, so the item's old number now belongs to y.
  FreeSymbols(A);
  TRec* y = Sym("y");
  ASSERT_EQ(item.Value(), 1u);  // y's number now
  EXPECT_EQ(FindScopedSymbol(A, "x", false, &item), nullptr);
  TRec* x = FindOrCreateSymbol(A, {}, "x", &item);
  // x was created anew behind y, which makes it number 2.
  EXPECT_EQ(y->AllSymbolsNext, x);

  // Unlike the case above, the remembered record still exists and even has the right name.
  // Comparing names isn't enough here: the record is no longer in the index, so the lookup must
  // give null and the next creation a different record.
  InitSymbolTable(A);
  ASSERT_EQ(item.Value(), 2u);
  ASSERT_EQ(x->Name, "x");
  EXPECT_EQ(FindScopedSymbol(A, "x", false, &item), nullptr);
  TRec* again = FindOrCreateSymbol(A, {}, "x", &item);
  EXPECT_NE(again, x);
  EXPECT_EQ(A.Syms.AllSymbolsHead, again);
  EXPECT_EQ(FindScopedSymbol(A, "x", false, &item), again);
}

}  // namespace
