/*
 * Routes each statement by the kind of its first item: end of line, identifier, character or
 * keyword. A label and the statement after it are separate dispatches joined by
 * Driver.PendingLabel: in "loop: NOP" the name becomes pending, ":" defines it at the current PC,
 * and NOP is then dispatched as a keyword. Keywords that need the pending label for themselves
 * must be tried before it is defined as an address. The remaining keywords go through groups of
 * handlers, each of which returns false without reading anything when the token isn't its own.
 */
#include "assembler/Dispatch.h"

#include <array>
#include <cstdint>
#include <string>

#include "assembler/AsmContext.h"
#include "assembler/AssConditional.h"
#include "assembler/AssLoops.h"
#include "assembler/BinaryInclude.h"
#include "assembler/BlockComments.h"
#include "assembler/BranchStatements.h"
#include "assembler/DataDirectives.h"
#include "assembler/Diagnostics.h"
#include "assembler/DriverStatements.h"
#include "assembler/Emission.h"
#include "assembler/Includes.h"
#include "assembler/InstructionSet.h"
#include "assembler/InstructionStatements.h"
#include "assembler/Macros.h"
#include "assembler/MoveStatements.h"
#include "assembler/OptionComponents.h"
#include "assembler/OrgStatement.h"
#include "assembler/OutputList.h"
#include "assembler/PrintDirectives.h"
#include "assembler/Procedures.h"
#include "assembler/SegmentStatements.h"
#include "assembler/StatementHelpers.h"
#include "assembler/Structures.h"
#include "assembler/Tokens.h"

namespace assembler {
namespace {

// Ties a keyword to its row in the instruction table; the word to emit is looked up through `op`
// and not kept here.
struct FixedWord {
  TToken token;
  Op op;
};

// The one-word instructions without operands; their words, feature bits and flow are their rows'
// in the instruction table.
constexpr FixedWord kFixedWords[] = {
    {tCLC, Op::CLC},     {tCLH, Op::CLH},     {tCLI, Op::CLI},     {tCLN, Op::CLN},
    {tCLS, Op::CLS},     {tCLT, Op::CLT},     {tCLV, Op::CLV},     {tCLZ, Op::CLZ},
    {tSEC, Op::SEC},     {tSEH, Op::SEH},     {tSEI, Op::SEI},     {tSEN, Op::SEN},
    {tSES, Op::SES},     {tSET, Op::SET},     {tSEV, Op::SEV},     {tSEZ, Op::SEZ},
    {tSLEEP, Op::SLEEP}, {tWDR, Op::WDR},     {tNOP, Op::NOP},     {tRET, Op::RET},
    {tRETI, Op::RETI},   {tIJMP, Op::IJMP},   {tICALL, Op::ICALL}, {tEIJMP, Op::EIJMP},
    {tEICALL, Op::EICALL}, {tBREAK, Op::BREAK}, {tSPM, Op::SPM},
};

void EmitFixedRow(AsmContext& A, const InstructionRow& row) {
  // The feature test comes first because a row can both need a feature and end the flow.
  // EmitFeatureWord takes the flow as an argument and sets it even when the CPU lacks the feature
  // and no word is emitted.
  if (row.feature != 0)
    EmitFeatureWord(A, row.opcode, !row.flowsOff, row.feature);
  else if (row.flowsOff)
    EmitWordNoFlow(A, row.opcode);
  else
    EmitWord(A, row.opcode);
}

// The fixed words' rows by token, looked up at once: no other statement is tried first.
constexpr std::array<int8_t, kTokenCount> MakeFixedWordIndex() {
  std::array<int8_t, kTokenCount> index{};
  // Zero is a valid row, so without this fill every token missing from the table would be taken
  // for row 0, CLC.
  index.fill(-1);
  // The int8_t entries can number rows up to 127. If a token were listed twice, the later row
  // would win.
  for (size_t i = 0; i < std::size(kFixedWords); ++i) index[kFixedWords[i].token] = static_cast<int8_t>(i);
  return index;
}

// Built at compile time, so a row whose token lies outside the array stops the build instead of
// writing past it.
constexpr std::array<int8_t, kTokenCount> kFixedWordIndex = MakeFixedWordIndex();

bool FixedInstruction(AsmContext& A, TToken token) {
  // The bound is tested before the lookup. RET, for example, finds row 19, while a token such as
  // LDI finds -1 and is left to the next group.
  const int i = token < kTokenCount ? kFixedWordIndex[token] : -1;
  if (i < 0) return false;
  EmitFixedRow(A, Row(kFixedWords[i].op));
  return true;
}

// The data, print and parameter directives.
bool DataStatement(AsmContext& A, TToken token) {
  switch (token) {
    case tDB: case tDEFB: DataList(A, 1, false); return true;
    case tDW: case tDEFW: DataList(A, 2, false); return true;
    case tDL: case tDEFL: DataList(A, 4, false); return true;
    case tPB: DataList(A, 1, true); return true;
    case tPW: DataList(A, 2, true); return true;
    case tPL: DataList(A, 4, true); return true;
    // The variable-defining form, DV, is handled in LabelStatement instead, because it needs the
    // label still pending.
    case tDS: case tDEFS: SpaceDirective(A, false); return true;
    case tDBX: DbxStatement(A); return true;
    case tDBXO: DbxoStatement(A); return true;
    case tDF: DfStatement(A); return true;
    case tDG: DgStatement(A); return true;
    case tINCLUDE_BIN: case tIMPORT_BIN: IncludeBinStatement(A); return true;
    case tVESKPRINT: PrintStatement(A, PrintRadix::Decimal); return true;
    case tVESKPRINTHEX: PrintStatement(A, PrintRadix::Hex); return true;
    case tVESKPRINTROMAN: PrintStatement(A, PrintRadix::Roman); return true;
    case tVESKERROR: UserErrorStatement(A, PrintRadix::Decimal); return true;
    case tVESKERRORHEX: UserErrorStatement(A, PrintRadix::Hex); return true;
    case tDISP: DispStatement(A); return true;
    case tSETINSTSET: SetInstSetStatement(A); return true;
    case tSETIOOFFSET: SetIoOffsetStatement(A); return true;
    case tDS_IN: PortDeclaration(A, PortDirection::Input); return true;
    case tDS_OUT: PortDeclaration(A, PortDirection::Output); return true;
    case tSETCPU: SetCpuStatement(A); return true;
    default: return false;
  }
}

// Directives of block structure, placement and sources, and the pass driver's own statements.
bool DirectiveStatement(AsmContext& A, TToken token) {
  switch (token) {
    case tSPACE: SpaceStatement(A); return true;
    case tWATCHAREA: WatchAreaStatement(A); return true;
    // One handler serves all five output keywords, so the token goes along to tell it which was
    // written.
    case tOUTPUT_BIN: case tOUTPUT_SREC: case tOUTPUT_INTEL: case tOUTPUT_UNIT: case tOUTPUT_DB:
      OutputStatement(A, token);
      return true;
    case tEXPORT_SYM: ExportSymStatement(A); return true;
    case tSTRUCT: StructStatement(A); return true;
    case tSEND: SendStatement(A); return true;
    // A label before ALIGN has already been defined when this runs, so it keeps the position
    // before the rounding.
    case tALIGN: AlignStatement(A); return true;
    case tNOFLOW: NoflowStatement(A); return true;
    case tEND: EndStatement(A); return true;
    case tINCLUDE: IncludeStatement(A); return true;
    case tMEND: MendStatement(A); return true;
    case tRETP: RetpStatement(A); return true;
    case tSEGMENT: SegmentStatement(A); return true;
    case tOPTIONSIZE: OptionSizeStatement(A); return true;
    case tRAND: RandStatement(A); return true;
    case tVARIABLE_DEF: VariableDefStatement(A); return true;
    case tHIGHLIGHT: HighlightStatement(A); return true;
    default: return false;
  }
}

// Instructions whose operands the encoders read.
bool EncodedInstruction(AsmContext& A, TToken token) {
  // The result only says that the token belongs to this group; true doesn't mean that the operands
  // were valid.
  switch (token) {
    case tRJMP: case tRJP: case tRCALL: case tJMP: case tCALL: case tJP: case tBRA: case tBSR:
    case tBCS: case tBEQ: case tBMI: case tBVS: case tBLT: case tBHS: case tBTS: case tBIE:
    case tBCC: case tBNE: case tBPL: case tBVC: case tBGE: case tBHC: case tBTC: case tBID:
    case tBBC: case tBBS:
      JumpStatement(A, token);
      return true;
    case tLD: case tLDW: case tLDI: case tMOVW:
      MoveStatement(A, token);
      return true;
    case tADIW: case tSBIW: case tBCLR: case tBSET: case tCOM: case tNEG: case tSWAP: case tASR:
    case tLSR: case tROR: case tSER: case tLSL: case tROL: case tCLR: case tINC: case tDEC:
    case tPUSH: case tPOP: case tCPC: case tEOR: case tXOR: case tADC: case tADD: case tCPSE:
    case tAND: case tOR: case tMOV: case tCP: case tSBC: case tSUB: case tSBIC: case tSBIS:
    case tSIPC: case tSIPS: case tSOPC: case tSOPS: case tSBRC: case tSBRS: case tCBI: case tSBI:
    case tBLD: case tBST: case tCBR: case tSBR: case tTST: case tFMUL: case tFMULS: case tFMULSU:
    case tMUL: case tMULS: case tMULSU: case tLPM: case tELPM: case tIN: case tOUT:
      InstructionStatement(A, token);
      return true;
    default: return false;
  }
}

// The keywords that take care of the pending label themselves.
bool LabelStatement(AsmContext& A, TToken token) {
  switch (token) {
    case tORG:
      // The label is defined after ORG has run, so it gets the position ORG leaves behind and not
      // the one before it.
      OrgStatement(A);
      DefinePendingLabel(A);
      return true;
    // EQU and _REG take the pending label and give it a value of their own. Had it been defined as
    // an address first, they would find none and report 201.
    case tEQU: EquStatement(A); return true;
    case t_REG: RegStatement(A); return true;
    case tMACRO: MacroDefinition(A); return true;
    case tPROC: ProcStatement(A); return true;
    case tPEND: EndpStatement(A); return true;
    case tDV: SpaceDirective(A, true); return true;
    case tOPTIONBOOL: OptionBoolStatement(A); return true;
    case tOPTIONINT: OptionIntStatement(A); return true;
    case tOPTIONFLOAT: OptionFloatStatement(A); return true;
    case tOPTIONLIST: OptionListStatement(A); return true;
    // The block statements define the label too, and then report it: it has no place there.
    case tIF: case tELSE: case tELSEIF: case tELIF: case tENDIF: case tSWITCH: case tCASE:
    case tDEFAULT: case tENDCASE: case tENDSWITCH:
      ConditionalStatement(A, token);
      return true;
    case tREPEAT: case tUNTIL: case tWHILE: case tWEND: case tLOOP: case tLEND: case tFOR:
    case tNEXT: case tFEND:
      LoopStatement(A, token);
      return true;
    default: return false;
  }
}

// The three statement kinds stay out of line: inlined, their frames would be set up for every
// statement, the end-of-line one (the most common) included.
[[gnu::noinline]] void KeywordStatement(AsmContext& A) {
  const TToken token = A.Lex.ITokVal;
  // Has to come before DefinePendingLabel, which clears the label these keywords still need.
  if (LabelStatement(A, token)) return;
  // Defined before anything is emitted, so the label names the statement's first byte: with the PC
  // at 0x100, a label on NOP is 0x100 although the PC then moves to 0x102.
  DefinePendingLabel(A);
  // The chain stops at the first group that claims the token. No token is listed in two groups, so
  // their order affects the speed and not the result; a new keyword should keep to that.
  if (FixedInstruction(A, token) || EncodedInstruction(A, token) || DataStatement(A, token) ||
      DirectiveStatement(A, token))
    return;
  // Reached by keywords that can't begin a statement, such as a register name. A pending label has
  // been defined by then.
  ReportError(A, errSyntax);
}

[[gnu::noinline]] void IdentifierStatement(AsmContext& A) {
  LexerState& L = A.Lex;
  // The name and its lookup hint are saved before PeekToken, which makes the next item current and
  // would replace them.
  const std::string name = L.ITxt;
  const KeptItem* hint = L.KeptIdent;
  PeekToken(A);
  if (CurrentIsChar(A, "(")) {
    // A label in front of a macro call is defined first, so it marks the place where the expansion
    // begins.
    DefinePendingLabel(A);
    MacroCall(A, name);
  } else if (A.Driver.PendingLabel) {
    // Two names in a row, the second without "(", are neither a label nor a call.
    ReportError(A, errSyntax);
  } else {
    // The symbol is only remembered here, because the next item decides its meaning: ":" makes it
    // an address, "=" a value, _REG a register. The procedure prefix keeps it local to its
    // procedure.
    A.Driver.PendingLabel = FindOrCreateSymbol(A, L.ProcPrefix, name, hint);
  }
}

// "::" name: a global label, without the procedure prefix.
void GlobalLabel(AsmContext& A) {
  PeekToken(A);
  if (A.Lex.CurItem != I_Ident || A.Driver.PendingLabel) {
    ReportError(A, errSyntax);
    return;
  }
  A.Driver.PendingLabel = FindOrCreateSymbol(A, A.Lex.ITxt);
  // Unlike the item peeked in IdentifierStatement, which belongs to the next dispatch, this name
  // is part of the "::" statement and is taken here.
  AcceptToken(A);
}

[[gnu::noinline]] void CharStatement(AsmContext& A) {
  // A view of the lexer's own text, not a copy: it mustn't be used once a handler has read further
  // items.
  const std::string_view c = A.Lex.ITxt;
  if (c == ":") {
    // With no label pending this does nothing, so a lone ":" is accepted.
    DefinePendingLabel(A);
  } else if (c == "=" || c == ":=") {
    AssignStatement(A);
  } else if (c == "(*" || c == "/*") {
    BlockComment(A);
  } else if (c == "{" || c == "}") {
    // grouping marks without meaning
  } else if (c == "[") {
    BracketStatement(A);
  } else if (c == "::") {
    GlobalLabel(A);
  } else {
    ReportError(A, errSyntax);
  }
}

}  // namespace

void DispatchStatement(AsmContext& A) {
  switch (A.Lex.CurItem) {
    case I_EOL:
      // A name alone on its line never got a meaning. It is reported and then dropped, so that it
      // can't attach itself to the next line's statement.
      if (A.Driver.PendingLabel) ReportError(A, errSyntax);
      A.Driver.PendingLabel = nullptr;
      return;
    case I_Ident: IdentifierStatement(A); return;
    case I_Char: CharStatement(A); return;
    case I_TokenN: KeywordStatement(A); return;
    default: ReportError(A, errSyntax); return;
  }
}

}  // namespace assembler
