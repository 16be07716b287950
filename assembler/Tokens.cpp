/*
 * Turns assembler keyword spellings into tokens through an open-addressed hash table. Registration
 * writes each spelling in capitals and in small letters to a record, then places it in two
 * parallel arrays: Slots holds what a lookup compares, SlotRecords points to the record at the
 * same index. Adding, growing and looking up share one probe, FindSlot, so they agree on where a
 * spelling lives. That probe relies on a slot count that is a power of two and on at least one
 * slot staying empty. Single keywords are not removed; the table is emptied as a whole.
 */
#include "assembler/Tokens.h"

#include <bit>
#include <cstring>

#include "assembler/Crc32.h"
#include "platform/Strings.h"

namespace assembler {
namespace {

// Several texts may share one token: BCS, BRCS, BLO and BRLO all give tBCS, so a token alone does
// not tell which spelling was written.
struct Spelling {
  const char* Text;
  TToken Token;
};

// Every spelling once, except "INT", whose second registration changes nothing. AND, OR and XOR
// are both mnemonics and operator words.
constexpr Spelling kSpellings[] = {
    {"ADC", tADC}, {"ADD", tADD}, {"ADIW", tADIW}, {"AND", tAND}, {"ASR", tASR}, {"BCLR", tBCLR},
    {"BSET", tBSET}, {"BLD", tBLD}, {"BST", tBST}, {"BREAK", tBREAK}, {"CALL", tCALL}, {"CBI", tCBI},
    {"CBR", tCBR}, {"CLR", tCLR}, {"COM", tCOM}, {"CP", tCP}, {"CPC", tCPC}, {"CPSE", tCPSE},
    {"CLC", tCLC}, {"CLH", tCLH}, {"CLI", tCLI}, {"CLN", tCLN}, {"CLS", tCLS}, {"CLT", tCLT},
    {"CLV", tCLV}, {"CLZ", tCLZ}, {"DEC", tDEC}, {"EICALL", tEICALL}, {"EIJMP", tEIJMP},
    {"ELPM", tELPM}, {"EOR", tEOR}, {"XOR", tXOR}, {"FMUL", tFMUL}, {"FMULS", tFMULS},
    {"FMULSU", tFMULSU}, {"ICALL", tICALL}, {"IJMP", tIJMP}, {"IN", tIN}, {"INC", tINC}, {"JMP", tJMP},
    {"JP", tJP}, {"LD", tLD}, {"LDI", tLDI}, {"LDW", tLDW}, {"LPM", tLPM}, {"LSL", tLSL},
    {"LSR", tLSR}, {"MOV", tMOV}, {"MOVW", tMOVW}, {"MUL", tMUL}, {"MULS", tMULS}, {"MULSU", tMULSU},
    {"NEG", tNEG}, {"NOP", tNOP}, {"OR", tOR}, {"OUT", tOUT}, {"POP", tPOP}, {"PUSH", tPUSH},
    {"RCALL", tRCALL}, {"RET", tRET}, {"RETI", tRETI}, {"RJMP", tRJMP}, {"RJP", tRJP}, {"ROL", tROL},
    {"ROR", tROR}, {"SBC", tSBC}, {"SBI", tSBI}, {"SBIC", tSBIC}, {"SBIS", tSBIS}, {"SBIW", tSBIW},
    {"SBR", tSBR}, {"SBRC", tSBRC}, {"SBRS", tSBRS}, {"SEC", tSEC}, {"SEH", tSEH}, {"SEI", tSEI},
    {"SEN", tSEN}, {"SES", tSES}, {"SET", tSET}, {"SEV", tSEV}, {"SEZ", tSEZ}, {"SER", tSER},
    {"SLEEP", tSLEEP}, {"SPM", tSPM}, {"SUB", tSUB}, {"SWAP", tSWAP}, {"TST", tTST}, {"WDR", tWDR},
    {"BRA", tBRA}, {"BSR", tBSR}, {"SIPC", tSIPC}, {"SIPS", tSIPS}, {"SOPC", tSOPC}, {"SOPS", tSOPS},
    {"BCS", tBCS}, {"BRCS", tBCS}, {"BEQ", tBEQ}, {"BREQ", tBEQ}, {"BMI", tBMI}, {"BRMI", tBMI},
    {"BVS", tBVS}, {"BRVS", tBVS}, {"BLT", tBLT}, {"BRLT", tBLT}, {"BHS", tBHS}, {"BRHS", tBHS},
    {"BTS", tBTS}, {"BRTS", tBTS}, {"BIE", tBIE}, {"BRIE", tBIE}, {"BCC", tBCC}, {"BRCC", tBCC},
    {"BNE", tBNE}, {"BRNE", tBNE}, {"BPL", tBPL}, {"BRPL", tBPL}, {"BVC", tBVC}, {"BRVC", tBVC},
    {"BGE", tBGE}, {"BRGE", tBGE}, {"BHC", tBHC}, {"BRHC", tBHC}, {"BTC", tBTC}, {"BRTC", tBTC},
    {"BID", tBID}, {"BRID", tBID}, {"BLO", tBCS}, {"BRLO", tBCS}, {"BSH", tBCC}, {"BRSH", tBCC},
    {"BBC", tBBC}, {"BRBC", tBBC}, {"BBS", tBBS}, {"BRBS", tBBS}, {"R0", tR0}, {"R1", tR1},
    {"R2", tR2}, {"R3", tR3}, {"R4", tR4}, {"R5", tR5}, {"R6", tR6}, {"R7", tR7}, {"R8", tR8},
    {"R9", tR9}, {"R10", tR10}, {"R11", tR11}, {"R12", tR12}, {"R13", tR13}, {"R14", tR14},
    {"R15", tR15}, {"R16", tR16}, {"R17", tR17}, {"R18", tR18}, {"R19", tR19}, {"R20", tR20},
    {"R21", tR21}, {"R22", tR22}, {"R23", tR23}, {"R24", tR24}, {"R25", tR25}, {"R26", tR26},
    {"R27", tR27}, {"R28", tR28}, {"R29", tR29}, {"R30", tR30}, {"R31", tR31}, {"X", tX}, {"Y", tY},
    {"Z", tZ}, {"DB", tDB}, {"DW", tDW}, {"DL", tDL}, {"DS", tDS}, {"DEFB", tDEFB}, {"DEFW", tDEFW},
    {"DEFL", tDEFL}, {"DEFS", tDEFS}, {"DF", tDF}, {"DEFF", tDF}, {"DV", tDV}, {"DG", tDG},
    {"DBX", tDBX}, {"DBXO", tDBXO}, {"PB", tPB}, {"PW", tPW}, {"PL", tPL}, {"DS_IN", tDS_IN},
    {"DS_OUT", tDS_OUT}, {"ALIGN", tALIGN}, {"INCLUDE_BIN", tINCLUDE_BIN}, {"IMPORT_BIN", tIMPORT_BIN},
    {"ORG", tORG}, {"EQU", tEQU}, {"REG", t_REG}, {"SEGMENT", tSEGMENT}, {"STRUCT", tSTRUCT},
    {"SEND", tSEND}, {"DISP", tDISP}, {"SPACE", tSPACE}, {"WATCHAREA", tWATCHAREA},
    {"SETCPU", tSETCPU}, {"SETINSTSET", tSETINSTSET}, {"SETIOOFFSET", tSETIOOFFSET},
    {"NOFLOW", tNOFLOW}, {"END", tEND}, {"INCLUDE", tINCLUDE}, {"HIGHLIGHT", tHIGHLIGHT},
    {"VARIABLE_DEF", tVARIABLE_DEF}, {"RAND", tRAND}, {"OPT", tOPT}, {"IF", tIF}, {"ELSE", tELSE},
    {"ELSEIF", tELSEIF}, {"ELIF", tELIF}, {"ENDIF", tENDIF}, {"SWITCH", tSWITCH}, {"CASE", tCASE},
    {"DEFAULT", tDEFAULT}, {"ENDCASE", tENDCASE}, {"ENDSWITCH", tENDSWITCH}, {"LOOP", tLOOP},
    {"ENDL", tLEND}, {"LEND", tLEND}, {"REPEAT", tREPEAT}, {"UNTIL", tUNTIL}, {"WHILE", tWHILE},
    {"ENDW", tWEND}, {"WEND", tWEND}, {"FOR", tFOR}, {"TO", tTO}, {"STEP", tSTEP}, {"FEND", tFEND},
    {"NEXT", tNEXT}, {"MACRO", tMACRO}, {"ENDM", tMEND}, {"ENDMACRO", tMEND}, {"MEND", tMEND},
    {"PROC", tPROC}, {"ENDP", tPEND}, {"PEND", tPEND}, {"RETP", tRETP}, {"OUTPUT_BIN", tOUTPUT_BIN},
    {"OUTPUT_INTEL", tOUTPUT_INTEL}, {"OUTPUT_SREC", tOUTPUT_SREC}, {"OUTPUT_MOTOROLA", tOUTPUT_SREC},
    {"OUTPUT_UNIT", tOUTPUT_UNIT}, {"OUTPUT_DB", tOUTPUT_DB}, {"EXPORT_SYM", tEXPORT_SYM},
    {"VESKPRINT", tVESKPRINT}, {"VESKPRINTHEX", tVESKPRINTHEX}, {"VESKPRINTROMAN", tVESKPRINTROMAN},
    {"VESKERROR", tVESKERROR}, {"VESKERRORHEX", tVESKERRORHEX}, {"OPTIONBOOL", tOPTIONBOOL},
    {"OPTIONLIST", tOPTIONLIST}, {"OPTIONINT", tOPTIONINT}, {"OPTIONFLOAT", tOPTIONFLOAT},
    {"OPTIONSIZE", tOPTIONSIZE}, {"NOT", tNOT}, {"INV", tINV}, {"MOD", tMOD}, {"SHL", tSHL},
    {"SHR", tSHR}, {"DEF", tDEF}, {"ENABLED", tENABLED}, {"REFERENCED", tREFERENCED},
    {"ROUND", tROUND}, {"FLT", tFLT}, {"SIN", tSIN}, {"COS", tCOS}, {"TAN", tTAN}, {"LOG", tLOG},
    {"EXP", tEXP}, {"LN", tLN}, {"ASIN", tASIN}, {"ACOS", tACOS}, {"ATAN", tATAN}, {"ABS", tABS},
    {"INT", tINT}, {"FRAC", tFRAC}, {"SQRT", tSQRT}, {"LENGTH", tLENGTH}, {"LOW", tLOW},
    {"HIGH", tHIGH}, {"WORD", tWORD}, {"SUM_FLASH", tSUM_FLASH}, {"XOR_FLASH", tXOR_FLASH},
    {"BITMAP", tBITMAP}, {"INVBITMAP", tINVBITMAP}, {"MORSE", tMORSE}, {"ROMAN", tROMAN},
    {"INTTOPMID", tINTTOPMID}, {"PMIDTOINT", tPMIDTOINT}, {"INT", tINT},
};

}  // namespace

// Forwards to NameCRC, so a keyword's checksum agrees with the one that function gives for the
// same text.
uint32_t KeywordCRC(std::string_view text) { return NameCRC(text); }

namespace {

// LeadingWord joins loads of different widths by shifting, which matches its eight-byte load only
// if the first byte in memory is the lowest.
static_assert(std::endian::native == std::endian::little, "a word's first byte is its lowest");

// The first eight bytes of `text`, the first in the lowest byte, zero beyond the text's end.
// Every identifier of every pass is looked up, so a short text is read in at most three loads
// (one, two and four bytes, as its length's bits say) instead of byte by byte.
uint64_t LeadingWord(std::string_view text) {
  const char* p = text.data();
  const size_t n = text.size();
  uint64_t word = 0;
  // Bytes after the eighth do not enter the word; FindSlot compares them separately.
  if (n >= 8) {
    std::memcpy(&word, p, 8);
    return word;
  }
  // The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over the rest
  // of the word. An empty text takes none of the three branches, so its pointer is not read and
  // the word is 0.
  if (n & 1) word = static_cast<unsigned char>(p[0]);
  // The offset and the shift both skip the byte already taken. For "ADC" the length 3 loads 'A'
  // first, then "DC" from offset 1 shifted by 8 bits, giving 0x434441.
  if (n & 2) {
    uint16_t two = 0;
    std::memcpy(&two, p + (n & 1), 2);
    word |= static_cast<uint64_t>(two) << (8 * (n & 1));
  }
  // By now n & 3 bytes are in place: a length of 7 loads its last four from offset 3 and shifts
  // them by 24 bits.
  if (n & 4) {
    uint32_t four = 0;
    std::memcpy(&four, p + (n & 3), 4);
    word |= static_cast<uint64_t>(four) << (8 * (n & 3));
  }
  return word;
}

// Where the search for a text begins: a multiplicative hash of its leading word and length.
size_t FirstSlot(const KeywordTable& table, uint64_t word, size_t length) {
  // The low bits of a product depend only on the low bits of its input, that is on the first
  // letter or two, so the index is taken from bit 32 upwards. Mixing in the length separates
  // spellings with the same first eight letters, such as VESKPRINT, VESKPRINTHEX and
  // VESKPRINTROMAN. The mask equals a modulo only because the slot count is a power of two.
  return static_cast<size_t>(((word ^ length) * 0x9E3779B97F4A7C15u) >> 32) & (table.Slots.size() - 1);
}

// The slot that holds `text`, or the empty slot where the search for it ended. A spelling longer
// than eight characters compares the rest of its text with the record's.
size_t FindSlot(const KeywordTable& table, std::string_view text) {
  const uint64_t word = LeadingWord(text);
  const size_t mask = table.Slots.size() - 1;
  // The loop has no bound of its own: it ends because AddKeyword keeps a quarter of the slots
  // free. The mask wraps the probe from the last slot to the first.
  for (size_t i = FirstSlot(table, word, text.size());; i = (i + 1) & mask) {
    const KeywordSlot& slot = table.Slots[i];
    // Used marks an empty slot, since a Word and Len of 0 would also match an empty text. Stopping
    // here proves the text absent, because no slot is ever emptied singly.
    if (!slot.Used) return i;
    // The length test comes before substr(8), which throws on a string shorter than eight
    // characters; equal lengths ensure the record's name is long enough too.
    if (slot.Word == word && slot.Len == text.size() &&
        (text.size() <= 8 || std::string_view(table.SlotRecords[i]->Name).substr(8) == text.substr(8)))
      return i;
  }
}

// The slot keeps the address of rec, so rec must already lie in table.Records with its name,
// length and token filled in.
void PutSlot(KeywordTable& table, const TKeywordRec& rec) {
  const size_t i = FindSlot(table, rec.Name);
  table.Slots[i] = KeywordSlot{LeadingWord(rec.Name), static_cast<uint32_t>(rec.Len), rec.Token, true};
  table.SlotRecords[i] = &rec;
}

// Both arrays get the same length, so an index found in one is valid in the other. The count must
// be a power of two; the records themselves are untouched.
void EmptySlots(KeywordTable& table, size_t count) {
  table.Slots.assign(count, KeywordSlot{});
  table.SlotRecords.assign(count, nullptr);
}

// Twice the slots, each spelling put again at the place its hash gives in the larger table.
void GrowSlots(KeywordTable& table) {
  // The old pointers are moved out before EmptySlots overwrites the array, as they are the list of
  // what to put back. The records do not move, only their slots.
  const std::vector<const TKeywordRec*> records = std::move(table.SlotRecords);
  EmptySlots(table, records.size() * 2);
  for (const TKeywordRec* rec : records)
    if (rec) PutSlot(table, *rec);
}

}  // namespace

void BuildKeywordTable(KeywordTable& table) {
  EmptySlots(table, kKeywordSlots);
  table.AllHead = nullptr;
  for (const Spelling& s : kSpellings) AddKeywordBothCases(table, s.Text, s.Token);
}

// The slots and the list head are reset before the records go, so no pointer to a destroyed record
// remains. Lookups still work afterwards and find nothing.
void FreeKeywordTable(KeywordTable& table) {
  EmptySlots(table, kKeywordSlots);
  table.AllHead = nullptr;
  table.Records.clear();
}

// Only these two forms are registered, so a mixed spelling such as "Add" is not found. A spelling
// without letters gives the same text twice, and AddKeyword drops the second.
void AddKeywordBothCases(KeywordTable& table, std::string_view spelling, TToken token) {
  AddKeyword(table, platform::UpperCase(spelling), token);
  AddKeyword(table, platform::LowerCase(spelling), token);
}

void AddKeyword(KeywordTable& table, std::string_view spelling, TToken token) {
  // The first registration wins: a known spelling keeps its token even if a different one is
  // passed now.
  if (FindKeyword(table, spelling)) return;
  // With 2048 slots the limit is 1536 records; adding the 1537th first doubles the slots to 4096.
  // Growing changes the places, so PutSlot searches afresh below.
  if ((table.Records.size() + 1) * 4 > table.Slots.size() * 3) GrowSlots(table);
  TKeywordRec& rec = table.Records.emplace_back();
  rec.Name = std::string(spelling);
  rec.Len = static_cast<int32_t>(spelling.size());
  rec.CRC = KeywordCRC(spelling);
  rec.Token = token;
  // New records go to the front, so the AllNext chain runs from the newest spelling to the oldest.
  rec.AllNext = table.AllHead;
  table.AllHead = &rec;
  PutSlot(table, rec);
}

// A text equal to a spelling has its CRC too, so the slots need not compare the CRC.
const TKeywordRec* FindKeyword(const KeywordTable& table, std::string_view text) {
  // An empty slot has a null record, so a text that is no keyword gives nullptr. A record found
  // stays valid while the table grows, until FreeKeywordTable.
  return table.SlotRecords[FindSlot(table, text)];
}

// An empty slot's token is tNil, which is the answer for a text that is no keyword.
TToken LookupKeyword(const KeywordTable& table, std::string_view text) { return table.Slots[FindSlot(table, text)].Token; }

}  // namespace assembler
