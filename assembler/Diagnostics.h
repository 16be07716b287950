#pragma once
// The assembler's numbered failures and their fixed texts.
#include <cstdint>
#include <string>

namespace assembler {

enum AsmError : int32_t {
  errSyntax = 201,
  errIntegerExpected = 202,
  errIllegalString = 203,
  errLabelRedefined = 204,
  errAddress = 205,
  errRange = 206,
  errMissingBlockComment = 207,
  errMissingComma = 208,
  errMisuseOfVariable = 209,
  errPlantInStructure = 210,
  errNotImplemented = 211,
  errOutOfResources = 212,
  errMissingLoop = 213,
  errMissingRepeat = 214,
  errMissingWhile = 215,
  errMissingIf = 216,
  errInternal = 217,
  errDivideByZero = 218,
  errNesting = 219,
  errSegmentFatal = 220,
  errTypeMismatch = 221,
  errLabelNotFound = 222,
  errParameterDuplicated = 223,
  errTooManyParameters = 224,
  errNotEnoughParameters = 225,
  errRecursiveMacro = 226,
  errMissingMacro = 227,
  errUserMessage = 228,
  errImmediateExpected = 229,
  errIllegalSkip = 230,
  errCpuFeature = 231,
  errAlignment = 232,
  errInvalidRegister = 233,
  errNotYetImplemented = 234,
  errCpuNotSupported = 235,
  errSwitchTypeMismatch = 236,
  errNotInputPort = 237,
  errNotOutputPort = 238,
  errBitMapping = 239,
  errMissingFor = 240,
  errUnclosedFor = 241,
  errUnclosedLoop = 242,
  errUnclosedRepeat = 243,
  errUnclosedWhile = 244,
};

// Sets `text` to the fixed text of a code 201..244; any other code leaves `text` unchanged.
void ErrorText(int32_t code, std::string& text);

// The text of `code`, empty for a code outside 201..244.
std::string ErrorMessage(int32_t code);

// The report text of a file that a source names and that can't be read: File "path" can't be read.
std::string FileCantBeRead(const std::string& path);

}  // namespace assembler
