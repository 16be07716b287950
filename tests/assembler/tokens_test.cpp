/*
 * Checks that keyword lookup maps each registered spelling to its token in capitals and in small
 * letters, and that mixed case misses. The KeywordTableTest cases build the full table before each
 * test and compare it with kKeywords, which is kept by hand as the independent list of
 * expectations. The KeywordLookup cases start from an empty table and register their own texts, to
 * reach equal CRCs, repeated registration, long spellings and growth of the slots. A miss is
 * reported as tNil throughout, so a lookup result can be compared with the expected token
 * directly.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "assembler/Crc32.h"
#include "assembler/Tokens.h"
#include "platform/Strings.h"

namespace {

using namespace assembler;

// One expected lookup. A row whose token is tNil states that the spelling must miss.
struct KeywordCase {
  const char* spelling;
  TToken token;
};

// Every registered spelling with its token.
const KeywordCase kKeywords[] = {
    {"ADC", tADC}, {"ADD", tADD}, {"ADIW", tADIW}, {"AND", tAND}, {"ASR", tASR}, {"BCLR", tBCLR},
    {"BSET", tBSET}, {"BLD", tBLD}, {"BST", tBST}, {"BREAK", tBREAK}, {"CALL", tCALL},
    {"CBI", tCBI}, {"CBR", tCBR}, {"CLR", tCLR}, {"COM", tCOM}, {"CP", tCP}, {"CPC", tCPC},
    {"CPSE", tCPSE}, {"CLC", tCLC}, {"CLH", tCLH}, {"CLI", tCLI}, {"CLN", tCLN}, {"CLS", tCLS},
    {"CLT", tCLT}, {"CLV", tCLV}, {"CLZ", tCLZ}, {"DEC", tDEC}, {"EICALL", tEICALL},
    {"EIJMP", tEIJMP}, {"ELPM", tELPM}, {"EOR", tEOR}, {"XOR", tXOR}, {"FMUL", tFMUL},
    {"FMULS", tFMULS}, {"FMULSU", tFMULSU}, {"ICALL", tICALL}, {"IJMP", tIJMP}, {"IN", tIN},
    {"INC", tINC}, {"JMP", tJMP}, {"JP", tJP}, {"LD", tLD}, {"LDI", tLDI}, {"LDW", tLDW},
    {"LPM", tLPM}, {"LSL", tLSL}, {"LSR", tLSR}, {"MOV", tMOV}, {"MOVW", tMOVW}, {"MUL", tMUL},
    {"MULS", tMULS}, {"MULSU", tMULSU}, {"NEG", tNEG}, {"NOP", tNOP}, {"OR", tOR}, {"OUT", tOUT},
    {"POP", tPOP}, {"PUSH", tPUSH}, {"RCALL", tRCALL}, {"RET", tRET}, {"RETI", tRETI},
    {"RJMP", tRJMP}, {"RJP", tRJP}, {"ROL", tROL}, {"ROR", tROR}, {"SBC", tSBC}, {"SBI", tSBI},
    {"SBIC", tSBIC}, {"SBIS", tSBIS}, {"SBIW", tSBIW}, {"SBR", tSBR}, {"SBRC", tSBRC},
    {"SBRS", tSBRS}, {"SEC", tSEC}, {"SEH", tSEH}, {"SEI", tSEI}, {"SEN", tSEN}, {"SES", tSES},
    {"SET", tSET}, {"SEV", tSEV}, {"SEZ", tSEZ}, {"SER", tSER}, {"SLEEP", tSLEEP}, {"SPM", tSPM},
    {"SUB", tSUB}, {"SWAP", tSWAP}, {"TST", tTST}, {"WDR", tWDR}, {"BRA", tBRA}, {"BSR", tBSR},
    {"SIPC", tSIPC}, {"SIPS", tSIPS}, {"SOPC", tSOPC}, {"SOPS", tSOPS},
    {"BCS", tBCS}, {"BRCS", tBCS}, {"BEQ", tBEQ}, {"BREQ", tBEQ}, {"BMI", tBMI}, {"BRMI", tBMI},
    {"BVS", tBVS}, {"BRVS", tBVS}, {"BLT", tBLT}, {"BRLT", tBLT}, {"BHS", tBHS}, {"BRHS", tBHS},
    {"BTS", tBTS}, {"BRTS", tBTS}, {"BIE", tBIE}, {"BRIE", tBIE}, {"BCC", tBCC}, {"BRCC", tBCC},
    {"BNE", tBNE}, {"BRNE", tBNE}, {"BPL", tBPL}, {"BRPL", tBPL}, {"BVC", tBVC}, {"BRVC", tBVC},
    {"BGE", tBGE}, {"BRGE", tBGE}, {"BHC", tBHC}, {"BRHC", tBHC}, {"BTC", tBTC}, {"BRTC", tBTC},
    {"BID", tBID}, {"BRID", tBID}, {"BLO", tBCS}, {"BRLO", tBCS}, {"BSH", tBCC}, {"BRSH", tBCC},
    {"BBC", tBBC}, {"BRBC", tBBC}, {"BBS", tBBS}, {"BRBS", tBBS},
    {"R0", tR0}, {"R1", tR1}, {"R2", tR2}, {"R3", tR3}, {"R4", tR4}, {"R5", tR5}, {"R6", tR6},
    {"R7", tR7}, {"R8", tR8}, {"R9", tR9}, {"R10", tR10}, {"R11", tR11}, {"R12", tR12},
    {"R13", tR13}, {"R14", tR14}, {"R15", tR15}, {"R16", tR16}, {"R17", tR17}, {"R18", tR18},
    {"R19", tR19}, {"R20", tR20}, {"R21", tR21}, {"R22", tR22}, {"R23", tR23}, {"R24", tR24},
    {"R25", tR25}, {"R26", tR26}, {"R27", tR27}, {"R28", tR28}, {"R29", tR29}, {"R30", tR30},
    {"R31", tR31}, {"X", tX}, {"Y", tY}, {"Z", tZ},
    {"DB", tDB}, {"DW", tDW}, {"DL", tDL}, {"DS", tDS}, {"DEFB", tDEFB}, {"DEFW", tDEFW},
    {"DEFL", tDEFL}, {"DEFS", tDEFS}, {"DF", tDF}, {"DEFF", tDF}, {"DV", tDV}, {"DG", tDG},
    {"DBX", tDBX}, {"DBXO", tDBXO}, {"PB", tPB}, {"PW", tPW}, {"PL", tPL}, {"DS_IN", tDS_IN},
    {"DS_OUT", tDS_OUT}, {"ALIGN", tALIGN}, {"INCLUDE_BIN", tINCLUDE_BIN},
    {"IMPORT_BIN", tIMPORT_BIN},
    {"ORG", tORG}, {"EQU", tEQU}, {"REG", t_REG}, {"SEGMENT", tSEGMENT}, {"STRUCT", tSTRUCT},
    {"SEND", tSEND}, {"DISP", tDISP}, {"SPACE", tSPACE}, {"WATCHAREA", tWATCHAREA},
    {"SETCPU", tSETCPU}, {"SETINSTSET", tSETINSTSET}, {"SETIOOFFSET", tSETIOOFFSET},
    {"NOFLOW", tNOFLOW}, {"END", tEND}, {"INCLUDE", tINCLUDE}, {"HIGHLIGHT", tHIGHLIGHT},
    {"VARIABLE_DEF", tVARIABLE_DEF}, {"RAND", tRAND}, {"OPT", tOPT},
    {"IF", tIF}, {"ELSE", tELSE}, {"ELSEIF", tELSEIF}, {"ELIF", tELIF}, {"ENDIF", tENDIF},
    {"SWITCH", tSWITCH}, {"CASE", tCASE}, {"DEFAULT", tDEFAULT}, {"ENDCASE", tENDCASE},
    {"ENDSWITCH", tENDSWITCH},
    {"LOOP", tLOOP}, {"ENDL", tLEND}, {"LEND", tLEND}, {"REPEAT", tREPEAT}, {"UNTIL", tUNTIL},
    {"WHILE", tWHILE}, {"ENDW", tWEND}, {"WEND", tWEND}, {"FOR", tFOR}, {"TO", tTO},
    {"STEP", tSTEP}, {"FEND", tFEND}, {"NEXT", tNEXT},
    {"MACRO", tMACRO}, {"ENDM", tMEND}, {"ENDMACRO", tMEND}, {"MEND", tMEND}, {"PROC", tPROC},
    {"ENDP", tPEND}, {"PEND", tPEND}, {"RETP", tRETP},
    {"OUTPUT_BIN", tOUTPUT_BIN}, {"OUTPUT_INTEL", tOUTPUT_INTEL}, {"OUTPUT_SREC", tOUTPUT_SREC},
    {"OUTPUT_MOTOROLA", tOUTPUT_SREC}, {"OUTPUT_UNIT", tOUTPUT_UNIT}, {"OUTPUT_DB", tOUTPUT_DB},
    {"EXPORT_SYM", tEXPORT_SYM}, {"VESKPRINT", tVESKPRINT}, {"VESKPRINTHEX", tVESKPRINTHEX},
    {"VESKPRINTROMAN", tVESKPRINTROMAN}, {"VESKERROR", tVESKERROR}, {"VESKERRORHEX", tVESKERRORHEX},
    {"OPTIONBOOL", tOPTIONBOOL}, {"OPTIONLIST", tOPTIONLIST}, {"OPTIONINT", tOPTIONINT},
    {"OPTIONFLOAT", tOPTIONFLOAT}, {"OPTIONSIZE", tOPTIONSIZE},
    {"NOT", tNOT}, {"INV", tINV}, {"MOD", tMOD}, {"SHL", tSHL}, {"SHR", tSHR},
    {"DEF", tDEF}, {"ENABLED", tENABLED}, {"REFERENCED", tREFERENCED}, {"ROUND", tROUND},
    {"FLT", tFLT}, {"SIN", tSIN}, {"COS", tCOS}, {"TAN", tTAN}, {"LOG", tLOG}, {"EXP", tEXP},
    {"LN", tLN}, {"ASIN", tASIN}, {"ACOS", tACOS}, {"ATAN", tATAN}, {"ABS", tABS}, {"INT", tINT},
    {"FRAC", tFRAC}, {"SQRT", tSQRT}, {"LENGTH", tLENGTH}, {"LOW", tLOW}, {"HIGH", tHIGH},
    {"WORD", tWORD}, {"SUM_FLASH", tSUM_FLASH}, {"XOR_FLASH", tXOR_FLASH}, {"BITMAP", tBITMAP},
    {"INVBITMAP", tINVBITMAP}, {"MORSE", tMORSE}, {"ROMAN", tROMAN}, {"INTTOPMID", tINTTOPMID},
    {"PMIDTOINT", tPMIDTOINT},
};

// Googletest creates a new fixture object for each test, so each starts with its own freshly built
// table and cannot see changes made by another.
class KeywordTableTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildKeywordTable(table); }
  void TearDown() override { FreeKeywordTable(table); }
  KeywordTable table;
};

TEST_F(KeywordTableTest, EverySpellingResolvesInCapitalsAndSmallLetters) {
  std::set<std::string> distinct;
  for (const KeywordCase& k : kKeywords) {
    distinct.insert(k.spelling);
    // The list holds capitals only, so both forms are derived here. Digits and underscores have no
    // case: "DS_IN" is looked up as "DS_IN" and "ds_in".
    EXPECT_EQ(LookupKeyword(table, platform::UpperCase(k.spelling)), k.token) << k.spelling;
    EXPECT_EQ(LookupKeyword(table, platform::LowerCase(k.spelling)), k.token) << k.spelling;
  }
  // The set drops duplicates, so a row pasted twice in place of another makes the count fall below
  // 293 although its lookups still succeed.
  EXPECT_EQ(distinct.size(), 293u);
}

// Builds one mixed form from each spelling, first letter capital and the rest small, and expects a
// miss.
TEST_F(KeywordTableTest, MixedCaseIsNeverAKeyword) {
  for (const KeywordCase& k : kKeywords) {
    std::string mixed = platform::LowerCase(k.spelling);
    // Capitalise the first letter; a spelling with a single letter has no mixed form.
    size_t letters = 0;
    // The comparison adds 0 or 1, so only letters count: "r31" has one and "ds_in" has four.
    for (char c : mixed) letters += (c >= 'a' && c <= 'z');
    // With one letter, capitalising it gives the registered capitals form: "r31" would become
    // "R31" and rightly be found.
    if (letters < 2) continue;
    for (char& c : mixed) {
      if (c >= 'a' && c <= 'z') {
        // Small and capital letters lie 32 apart in ASCII: 'l' is 108 and 'L' is 76, so "ldi"
        // becomes "Ldi".
        c = static_cast<char>(c - 32);
        // Without this stop the loop would capitalise the whole word and produce a registered
        // spelling.
        break;
      }
    }
    EXPECT_EQ(LookupKeyword(table, mixed), tNil) << mixed;
  }
}

// Walks the chain from AllHead through AllNext, which reaches records without a lookup and so also
// shows ones that no expected spelling would find.
TEST_F(KeywordTableTest, HoldsEachSpellingOnceInEachCase) {
  int records = 0;
  for (const TKeywordRec* r = table.AllHead; r; r = r->AllNext) {
    ++records;
    // The CRC and length stored in a record must agree with its own name, or a comparison on them
    // would reject the right text.
    EXPECT_EQ(r->CRC, NameCRC(r->Name));
    EXPECT_EQ(static_cast<size_t>(r->Len), r->Name.size());
  }
  // Two records for each spelling, one in capitals and one in small letters: 586 in total. Single
  // letters such as "X" count twice as well.
  EXPECT_EQ(records, 2 * 293);
}

// Guards against a token that is added without a spelling. A listed spelling that failed to
// resolve would put tNil into the set and fail the check for tNil too.
TEST_F(KeywordTableTest, EveryTokenButTheFourWithoutSpellingIsReachable) {
  std::set<int> reached;
  for (const KeywordCase& k : kKeywords) reached.insert(LookupKeyword(table, k.spelling));
  for (int t = 0; t < kTokenCount; ++t) {
    // These four must stay out of the set; each other number below kTokenCount must be in it. A
    // new token without a spelling has to be added here.
    const bool unspelled = t == tNil || t == tDC || t == tNC || t == tNZ;
    EXPECT_EQ(reached.count(t) == 1, !unspelled) << "token " << t;
  }
}

TEST_F(KeywordTableTest, AliasesCaseAndBoundarySpellings) {
  // Picks aliases that share a token ("BLO" and "bcs" both give tBCS), one mixed form, the empty
  // text, and "R32", one past the last register.
  const KeywordCase cases[] = {
      {"ldi", tLDI},       {"LDI", tLDI},        {"Ldi", tNil},  {"brlo", tBCS},
      {"BLO", tBCS},       {"bcs", tBCS},        {"ENDMACRO", tMEND}, {"mend", tMEND},
      {"output_motorola", tOUTPUT_SREC}, {"exp", tEXP}, {"int", tINT}, {"INT", tINT},
      {"r31", tR31},       {"R32", tNil},        {"", tNil},     {"XOR", tXOR},
      {"reg", t_REG},      {"endp", tPEND},      {"deff", tDF},  {"endw", tWEND},
  };
  for (const KeywordCase& c : cases) EXPECT_EQ(LookupKeyword(table, c.spelling), c.token) << c.spelling;
}

// Pins the numbers themselves, so inserting a token in the middle of the enumeration fails here
// even when spellings and tokens still match.
TEST_F(KeywordTableTest, TokenNumbersAreFixed) {
  EXPECT_EQ(tORG, 1);
  EXPECT_EQ(tR0, 194);
  // 194 + 31 = 225, which leaves exactly enough numbers for R0 to R31, with tX following at 226.
  EXPECT_EQ(tR31, 225);
  EXPECT_EQ(tX, 226);
  EXPECT_EQ(tLDI, 258);
  EXPECT_EQ(tPMIDTOINT, 267);
  // One more than tPMIDTOINT, the highest number, so loops from 0 up to kTokenCount cover it.
  EXPECT_EQ(kTokenCount, 268);
}

TEST(KeywordLookup, EqualHashAndLengthStillCompareTheText) {
  // Two six-byte texts with one CRC: only the registered one is found.
  const std::string registered = "abcdef", other = "^SeNeo";
  // The premise of the test. ASSERT stops here if the CRCs differ, because the checks below would
  // then pass without reaching the text comparison.
  ASSERT_EQ(KeywordCRC(registered), KeywordCRC(other));
  KeywordTable table;
  AddKeyword(table, registered, tNOP);
  EXPECT_EQ(LookupKeyword(table, registered), tNOP);
  EXPECT_EQ(LookupKeyword(table, other), tNil);
  // Registers the colliding text as well: both must then live in the table side by side, each with
  // its own token.
  AddKeyword(table, other, tSLEEP);
  EXPECT_EQ(LookupKeyword(table, other), tSLEEP);
  EXPECT_EQ(LookupKeyword(table, registered), tNOP);
}

TEST(KeywordLookup, ARepeatedRegistrationChangesNothing) {
  KeywordTable table;
  AddKeyword(table, "INT", tINT);
  // The second token differs from the first on purpose: the lookup below shows that the first
  // registration wins, and the record count that no second record was kept.
  AddKeyword(table, "INT", tNOP);
  EXPECT_EQ(LookupKeyword(table, "INT"), tINT);
  EXPECT_EQ(table.Records.size(), 1u);
  // Freeing must leave an empty table behind, where lookups miss and the chain head is null, and
  // not one that still refers to released records.
  FreeKeywordTable(table);
  EXPECT_EQ(LookupKeyword(table, "INT"), tNil);
  EXPECT_EQ(table.AllHead, nullptr);
}

TEST(KeywordLookup, TextsAlikeInTheirFirstEightBytesStillDiffer) {
  // The slots compare a spelling's first eight bytes in one word: the length and the bytes after
  // the eighth must still tell spellings apart, also a text that ends in a zero byte.
  KeywordTable table;
  AddKeyword(table, "ABCDEFGHIJ", tNOP);
  AddKeyword(table, "AB", tSLEEP);
  // Differs from the registered text only in its tenth byte.
  EXPECT_EQ(LookupKeyword(table, "ABCDEFGHIK"), tNil);
  // Has the same first eight bytes as the registered text, so only the length, 8 against 10, tells
  // them apart.
  EXPECT_EQ(LookupKeyword(table, "ABCDEFGH"), tNil);
  // The explicit length 3 keeps the zero byte. Built from the literal alone, the string would end
  // at that byte and equal the registered "AB".
  EXPECT_EQ(LookupKeyword(table, std::string("AB\0", 3)), tNil);
  AddKeyword(table, "ABCDEFGHIK", tWDR);
  EXPECT_EQ(LookupKeyword(table, "ABCDEFGHIJ"), tNOP);
  EXPECT_EQ(LookupKeyword(table, "ABCDEFGHIK"), tWDR);
  EXPECT_EQ(LookupKeyword(table, "AB"), tSLEEP);
}

TEST(KeywordLookup, FindsEverySpellingAfterTheSlotsGrow) {
  // Far more spellings than the table starts with slots for: every one is still found, in order
  // of registration or not, and texts that were never registered still miss.
  KeywordTable table;
  // Derived from the starting slot count, so the test still forces growth if that constant
  // changes.
  const int count = 3 * static_cast<int>(kKeywordSlots);
  // The remainder keeps tokens within 1 to 267: i = 266 gives 267 and i = 267 starts again at 1.
  for (int i = 0; i < count; ++i) AddKeyword(table, "k" + std::to_string(i), static_cast<TToken>(1 + i % 267));
  // More slots than spellings means that some slots stay free after growth.
  EXPECT_GT(table.Slots.size(), static_cast<size_t>(count));
  // Looks up in the reverse of the registration order. ASSERT ends the test at the first miss
  // instead of reporting thousands.
  for (int i = count - 1; i >= 0; --i)
    ASSERT_EQ(LookupKeyword(table, "k" + std::to_string(i)), static_cast<TToken>(1 + i % 267)) << i;
  // These numbers follow directly on the registered ones, so the texts look alike but were not
  // added.
  for (int i = count; i < 2 * count; ++i) ASSERT_EQ(LookupKeyword(table, "k" + std::to_string(i)), tNil) << i;
  EXPECT_EQ(LookupKeyword(table, ""), tNil);
  FreeKeywordTable(table);
  EXPECT_EQ(LookupKeyword(table, "k1"), tNil);
  // A freed table must accept registrations again, also after it had grown.
  AddKeyword(table, "k1", tNOP);
  EXPECT_EQ(LookupKeyword(table, "k1"), tNOP);
}

}  // namespace
