/*
 * Turns a text script into timed entries, plays them as traffic of two serial ports, and serves
 * the host's reads and writes of a 64 KB RAM array. Host messages enter through HandleHost, which
 * picks a handler by the first byte; script traffic starts in Advance, which the caller must keep
 * calling with the current time. Both paths end in Emit, which notes the time of sending, and
 * Advance uses that note to decide when an idle frame is due.
 */
#include "DebugPorts.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <utility>

namespace progsim {

namespace {

// Succeeds only when the whole text is the number: "12x", "+5", an empty word and a value too
// large for the type are refused.
bool ReadNumber(std::string_view text, unsigned long long& value, int base = 10) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && !text.empty();
}

// The bytes of a "quoted text"; false when it is not closed or an escape is unknown.
bool ReadQuoted(std::string_view text, std::vector<uint8_t>& bytes) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    char c = text[i];
    if (c == '\\') {
      // An escape may not use up the closing quote, so "ab\" is refused as not closed.
      if (++i + 1 >= text.size()) return false;
      switch (text[i]) {
        case 'r':
          c = '\r';
          break;
        case 'n':
          c = '\n';
          break;
        case '"':
        case '\\':
          c = text[i];
          break;
        default:
          return false;
      }
    }
    bytes.push_back(static_cast<uint8_t>(c));
  }
  return true;
}

bool ReadHexBytes(std::istringstream& in, std::vector<uint8_t>& bytes) {
  std::string word;
  while (in >> word) {
    unsigned long long b = 0;
    if (word.size() != 2 || !ReadNumber(word, b, 16)) return false;
    bytes.push_back(static_cast<uint8_t>(b));
  }
  return true;
}

std::string_view TrimText(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Reads one line into the script; false with `what` set when it cannot.
bool ParseEntry(const std::string& line, DebugScript& script, std::string& what) {
  auto fail = [&what](const char* text) {
    what = text;
    return false;
  };
  std::istringstream in(line);
  std::string first;
  std::string second;
  in >> first >> second;
  unsigned long long ms = 0;
  if (first == "loop") {
    if (!ReadNumber(second, ms) || ms == 0) return fail("loop wants a time above 0 ms");
    script.LoopMs = ms;
    return true;
  }
  unsigned long long port = 0;
  if (!ReadNumber(first, ms)) return fail("a time in ms expected");
  if (!ReadNumber(second, port) || (port != 1 && port != 2)) return fail("port 1 or 2 expected");
  // Advance stops at the first entry that is not due, so an earlier time behind it would be held
  // up. Equal times are allowed and play in script order.
  if (!script.Entries.empty() && ms < script.Entries.back().AtMs) return fail("times must not go back");
  DebugScriptEntry entry{ms, static_cast<uint8_t>(port), {}};
  // The rest of the line is taken raw, since reading it word by word would lose the spaces inside
  // a quoted text.
  std::string rest;
  std::getline(in, rest);
  const std::string_view body = TrimText(rest);
  bool ok = false;
  if (!body.empty() && body.front() == '"') {
    ok = ReadQuoted(body, entry.Bytes);
  } else {
    std::istringstream hex(rest);
    ok = ReadHexBytes(hex, entry.Bytes);
  }
  // Finding no bytes is not an error for the two readers, so "" and a missing byte list are caught
  // here.
  if (!ok || entry.Bytes.empty()) return fail("hex byte pairs or a \"quoted text\" expected");
  script.Entries.push_back(std::move(entry));
  return true;
}

}  // namespace

void PutStuffed(std::vector<uint8_t>& out, uint8_t b) {
  if (b == 0xA6 || b == 0xA7) {
    out.push_back(0xA6);
    out.push_back(static_cast<uint8_t>(b - 0xA6));
  } else {
    out.push_back(b);
  }
}

std::vector<uint8_t> BoardMessage(uint8_t msgNo, uint8_t cmd, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> body = {msgNo, cmd};
  body.insert(body.end(), data.begin(), data.end());
  // Starting from $A7 counts the start byte in. Message 1, command 2 without data sums to $AA, so
  // the checksum is $56 and the wire carries A7 01 02 56.
  uint8_t sum = 0xA7;
  for (uint8_t b : body) sum = static_cast<uint8_t>(sum + b);
  body.push_back(static_cast<uint8_t>(0x100 - sum));
  std::vector<uint8_t> wire = {0xA7};
  for (uint8_t b : body) PutStuffed(wire, b);
  return wire;
}

bool ParseDebugScript(const std::string& text, DebugScript& script, std::string& error) {
  // Work goes into a local script, so the caller's one is untouched when a line fails.
  DebugScript parsed;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::string_view trimmed = TrimText(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    std::string what;
    if (!ParseEntry(std::string(trimmed), parsed, what)) {
      error = "line " + std::to_string(number) + ": " + what;
      return false;
    }
  }
  script = std::move(parsed);
  return true;
}

void DebugPorts::Start(DebugScript script, unsigned long long startMs) {
  script_ = std::move(script);
  next_ = 0;
  roundStart_ = startMs;
}

void DebugPorts::HandleHost(const std::vector<uint8_t>& data) {
  bHostSpoke = true;
  if (data.empty()) return;
  switch (data[0]) {
    case 'R':
      Read(data);
      break;
    case 'W':
      Write(data);
      break;
    case '1':
    case '2':
      SetUpPort(data);
      break;
    case 'd':
    case 'i':
      bIspPins = data[0] == 'i';
      break;
    default:
      break;
  }
}

void DebugPorts::Read(const std::vector<uint8_t>& data) {
  if (data.size() < 5) return;
  ++Reads;
  if (DropReadReplies > 0) {
    --DropReadReplies;
    return;
  }
  const uint32_t address = data[2] | (uint32_t(data[3]) << 8);
  std::vector<uint8_t> reply = {'R', data[1], data[2], data[3]};
  // Addresses wrap at 64 KB: two bytes from $FFFF come from $FFFF and $0000.
  for (uint32_t i = 0; i < data[4]; ++i) reply.push_back(Ram[(address + i) % kRamSize]);
  Emit(std::move(reply));
}

// A write is acknowledged by an 'R' frame that carries neither address nor bytes.
void DebugPorts::Write(const std::vector<uint8_t>& data) {
  if (data.size() < 4) return;
  ++Writes;
  const uint32_t address = data[1] | (uint32_t(data[2]) << 8);
  // The copy ends at the stated count or at the end of the message, whichever comes first.
  for (size_t i = 4; i < data.size() && i - 4 < data[3]; ++i) Ram[(address + i - 4) % kRamSize] = data[i];
  Emit({'R', 0});
}

void DebugPorts::SetUpPort(const std::vector<uint8_t>& data) {
  if (data.size() < 6) return;
  DebugPortSetting& port = Ports[data[0] - '1'];
  port.StopBits = data[1];
  // Low byte first: 00 C2 01 gives $01C200, 115200 baud.
  port.BaudRate = data[2] | (uint32_t(data[3]) << 8) | (uint32_t(data[4]) << 16);
  port.Parity = static_cast<char>(data[5]);
  port.bSet = true;
}

void DebugPorts::Advance(unsigned long long nowMs) {
  now_ = nowMs;
  const auto& entries = script_.Entries;
  // A large step plays everything it covers. Started at 0 with entries at 0 and 50 and a loop of
  // 100, a first call at 250 sends six entries and leaves the round start at 200.
  for (;;) {
    while (next_ < entries.size() && roundStart_ + entries[next_].AtMs <= now_) {
      SendPortBytes(entries[next_].Port, entries[next_].Bytes);
      ++next_;
    }
    // Without a loop time the round start would never move on, and this loop would not end.
    if (next_ < entries.size() || entries.empty() || script_.LoopMs == 0) break;
    if (now_ < roundStart_ + script_.LoopMs) break;
    roundStart_ += script_.LoopMs;
    next_ = 0;
  }
  // Only a host that has spoken on the channel is sent idle frames.
  if (IdleReplyMs != 0 && bHostSpoke && now_ - lastSent_ >= IdleReplyMs) Emit({'R', 0});
}

void DebugPorts::SendPortBytes(uint8_t port, const std::vector<uint8_t>& bytes) {
  // 600 bytes leave as frames of 250, 250 and 100, each led by the port number.
  for (size_t at = 0; at < bytes.size(); at += kMaxPortChunk) {
    std::vector<uint8_t> message = {port};
    const size_t end = std::min(bytes.size(), at + kMaxPortChunk);
    message.insert(message.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                   bytes.begin() + static_cast<std::ptrdiff_t>(end));
    Emit(std::move(message));
  }
}

void DebugPorts::Emit(std::vector<uint8_t> message) {
  lastSent_ = now_;
  if (Send) Send(std::move(message));
}

}  // namespace progsim
