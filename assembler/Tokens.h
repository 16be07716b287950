#pragma once
// The assembler's vocabulary: every keyword token and the hash table that maps each keyword
// spelling, written all in capitals or all in small letters, to its token.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace assembler {

// The numbering is fixed: tokens are stored in 16 bits and compared by value.
enum TToken : uint16_t {
  tNil, tORG, tEQU, tDEFB, tDEFW, tDEFL, tDEFS, tDB, tDW, tDL, tDS, tDC, tAND, tOR, tXOR, tNOT,
  tDEF, tCLC, tCLH, tCLI, tCLN, tCLS, tCLT, tCLV, tCLZ, tRET, tRETI, tSEC, tSEH, tSEI, tSEN,
  tSES, tSET, tSEV, tSEZ, tSLEEP, tWDR, tIJMP, tICALL, tBREAK, tADIW, tSBIW, tBCLR, tBSET, tCPC,
  tCPSE, tMOV, tMUL, tSBIC, tSBIS, tSBRC, tSBRS, tSETINSTSET, tSETIOOFFSET, tRJMP, tRJP, tRCALL,
  tJP, tJMP, tCALL, tBCS, tBEQ, tBMI, tBVS, tBLT, tBHS, tBTS, tBIE, tBCC, tBNE, tBPL, tBVC, tBGE,
  tBHC, tBTC, tBID, tSBR, tCBR, tTST, tBBC, tBBS, tDBX, tDBXO, tDF, tBLD, tBST, tCBI, tSBI,
  tEICALL, tEIJMP, tFMUL, tFMULS, tFMULSU, tMULS, tMULSU, tLPM, tELPM, tSPM, tIN, tOUT, tMOVW,
  tLD, tLDW, tDV, tSPACE, t_REG, tINCLUDE_BIN, tLOW, tHIGH, tWORD, tWATCHAREA, tSETCPU,
  tSUM_FLASH, tXOR_FLASH, tRAND, tDG, tCOM, tNEG, tSWAP, tASR, tLSR, tROR, tSER, tLSL, tROL,
  tCLR, tADC, tADD, tALIGN, tCP, tDEC, tDISP, tINC, tINV, tNOP, tNC, tNZ, tOPT, tPUSH, tPOP,
  tSBC, tSHL, tSHR, tSUB, tEOR, tOUTPUT_BIN, tVESKPRINT, tVESKPRINTHEX, tIF, tELSE, tELSEIF,
  tELIF, tENDIF, tLOOP, tLEND, tSTRUCT, tSEND, tREPEAT, tUNTIL, tWHILE, tWEND, tIMPORT_BIN, tEND,
  tINCLUDE, tEXPORT_SYM, tMACRO, tMEND, tPROC, tPEND, tRETP, tNOFLOW, tSEGMENT, tMOD, tROUND,
  tFLT, tSIN, tCOS, tTAN, tLOG, tEXP, tLN, tASIN, tACOS, tATAN, tABS, tINT, tFRAC, tSQRT,
  tLENGTH, tVESKERROR, tVESKERRORHEX, tOUTPUT_INTEL, tOUTPUT_SREC, tVESKPRINTROMAN, tR0, tR1,
  tR2, tR3, tR4, tR5, tR6, tR7, tR8, tR9, tR10, tR11, tR12, tR13, tR14, tR15, tR16, tR17, tR18,
  tR19, tR20, tR21, tR22, tR23, tR24, tR25, tR26, tR27, tR28, tR29, tR30, tR31, tX, tY, tZ,
  tVARIABLE_DEF, tOPTIONBOOL, tOPTIONLIST, tOPTIONINT, tOPTIONFLOAT, tOPTIONSIZE, tDEFAULT,
  tSWITCH, tCASE, tENDCASE, tENDSWITCH, tREFERENCED, tDS_IN, tDS_OUT, tSIPC, tSIPS, tSOPC, tSOPS,
  tBRA, tBSR, tOUTPUT_UNIT, tHIGHLIGHT, tPB, tPW, tPL, tENABLED, tOUTPUT_DB, tBITMAP, tINVBITMAP,
  tLDI, tFOR, tTO, tSTEP, tFEND, tNEXT, tMORSE, tROMAN, tINTTOPMID, tPMIDTOINT,
};

inline constexpr int kTokenCount = 268;

struct TKeywordRec {
  std::string Name;
  int32_t Len = 0;
  uint32_t CRC = 0;
  TToken Token = tNil;
  TKeywordRec* AllNext = nullptr;
};

// One registered spelling as the lookup sees it: its first eight bytes packed into one word, its
// length and its token. The lexer looks up every identifier of every pass and most are no
// keyword, so the slots lie in one small array searched by open addressing and placed by a hash
// of the word: a lookup reads one or two cache lines and compares a spelling of up to eight
// characters in one step, without the CRC's table walk.
struct KeywordSlot {
  uint64_t Word = 0;
  uint32_t Len = 0;
  TToken Token = tNil;
  bool Used = false;
};

inline constexpr uint32_t kKeywordSlots = 2048;  // grows by doubling when three quarters are used

struct KeywordTable {
  std::vector<KeywordSlot> Slots = std::vector<KeywordSlot>(kKeywordSlots);
  std::vector<const TKeywordRec*> SlotRecords = std::vector<const TKeywordRec*>(kKeywordSlots);
  TKeywordRec* AllHead = nullptr;
  std::deque<TKeywordRec> Records;  // owns every record; addresses stay put as it grows
};

uint32_t KeywordCRC(std::string_view text);

void BuildKeywordTable(KeywordTable& table);
void FreeKeywordTable(KeywordTable& table);
void AddKeywordBothCases(KeywordTable& table, std::string_view spelling, TToken token);
void AddKeyword(KeywordTable& table, std::string_view spelling, TToken token);
const TKeywordRec* FindKeyword(const KeywordTable& table, std::string_view text);
TToken LookupKeyword(const KeywordTable& table, std::string_view text);

}  // namespace assembler
