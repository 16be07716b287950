/*
 * Plays the device end of a framed, byte-stuffed serial link. Host bytes run through RxByte, a
 * state machine that hands good frames to HandleFrame, which spreads them by channel; answers go
 * through Reply, SendFrame and Emit to OnOutput. With BaudRate at 0 a reply can leave within
 * FeedHost itself; otherwise bytes wait in two queues with due times until AdvanceUs moves them.
 * The caller supplies the time, which must not run backwards.
 */
#include "ProgSim.h"

#include <algorithm>
#include <utility>

namespace progsim {

namespace {
constexpr uint8_t kStart = 0xA7;
constexpr uint8_t kEscape = 0xA6;

std::vector<uint8_t> StuffedNoise(size_t count) {
  std::vector<uint8_t> noise;
  for (size_t i = 0; i < count; ++i) noise.push_back((i % 2) ? kStart : kEscape);
  return noise;
}
}  // namespace

uint16_t Crc16(const uint8_t* data, size_t len, uint16_t crc) {
  for (size_t i = 0; i < len; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

std::vector<uint8_t> BuildDeviceFrame(uint8_t status, uint8_t channel, const std::vector<uint8_t>& data,
                                      bool spoilCrc) {
  std::vector<uint8_t> body = {status, channel, static_cast<uint8_t>(data.size() & 0xFF),
                               static_cast<uint8_t>(data.size() >> 8)};
  body.insert(body.end(), data.begin(), data.end());
  // The CRC covers the plain bytes without the start byte, and stuffing comes last, so neither the
  // length nor the CRC counts inserted escapes.
  uint16_t crc = Crc16(body.data(), body.size());
  if (spoilCrc) crc ^= 0x0100;  // the low byte still matches, so the host reads up to the high byte
  body.push_back(static_cast<uint8_t>(crc & 0xFF));
  body.push_back(static_cast<uint8_t>(crc >> 8));
  std::vector<uint8_t> frame = {kStart};
  for (uint8_t b : body) PutStuffed(frame, b);
  return frame;
}

ProgSim::ProgSim(std::string version) : Version(std::move(version)) {
  Debug.Send = [this](std::vector<uint8_t> data) { Reply(2, std::move(data)); };
}

void ProgSim::FeedHost(const uint8_t* data, size_t count) {
  BytesFromHost += count;
  if (BaudRate != 0) {
    // A chunk starts when the line is free or now, whichever is later, so chunks fed together
    // arrive one after the other.
    rxFreeUs_ = std::max(rxFreeUs_, nowUs_) + WireUs(count);
    inbound_.push_back({rxFreeUs_, std::vector<uint8_t>(data, data + count)});
    return;
  }
  for (size_t i = 0; i < count; ++i) RxByte(data[i]);
}

unsigned long long ProgSim::WireUs(size_t bytes) const {
  // Rounds up, so nothing arrives early: one byte at 9600 baud takes 1042 us. BaudRate must not be
  // 0 here.
  return (static_cast<unsigned long long>(bytes) * 10 * 1000000 + BaudRate - 1) / BaudRate;
}

void ProgSim::RxByte(uint8_t b) {
  // A bare $A7 starts a frame wherever it comes, and a frame cut short by it is dropped without
  // being counted as bad.
  if (b == kStart) {
    step_ = RxStep::Channel;
    escaped_ = false;
    raw_.clear();
    return;
  }
  if (b == kEscape) {
    escaped_ = true;
    return;
  }
  if (escaped_) {
    // Undone after the two tests above, so a decoded $A6 or $A7 is taken as data: A6 01 becomes
    // $A7.
    b = static_cast<uint8_t>(b + kEscape);
    escaped_ = false;
  }
  if (step_ == RxStep::Idle) return;
  raw_.push_back(b);
  switch (step_) {
    case RxStep::Channel:
      frame_ = HostFrame{b, {}};
      step_ = RxStep::LenL;
      break;
    case RxStep::LenL:
      length_ = b;
      step_ = RxStep::LenH;
      break;
    case RxStep::LenH:
      length_ |= uint32_t(b) << 8;
      // An empty frame must skip Data, which would otherwise take the first CRC byte as payload.
      step_ = length_ == 0 ? RxStep::CrcL : RxStep::Data;
      break;
    case RxStep::Data:
      frame_.Data.push_back(b);
      if (frame_.Data.size() >= length_) step_ = RxStep::CrcL;
      break;
    case RxStep::CrcL:
      step_ = RxStep::CrcH;
      break;
    case RxStep::CrcH: {
      step_ = RxStep::Idle;
      const uint16_t got = static_cast<uint16_t>(raw_[raw_.size() - 2] | (raw_.back() << 8));
      if (got == Crc16(raw_.data(), raw_.size() - 2)) {
        HandleFrame(frame_);
      } else {
        ++HostBadFrames;
      }
      break;
    }
    case RxStep::Idle:
      break;
  }
}

void ProgSim::HandleFrame(const HostFrame& frame) {
  Received.push_back(frame);
  // HandleSystem and HandleJennic read the first byte unchecked. An empty frame is recorded but
  // gets no answer.
  if (frame.Data.empty()) return;
  switch (frame.Channel) {
    case 0:
      HandleSystem(frame.Data);
      break;
    case 1:
      // A message without an answer is followed by a status, so the host learns at once that
      // the channel is free again instead of at the next heartbeat.
      if (auto reply = Avr.Handle(frame.Data)) {
        Reply(1, std::move(*reply));
      } else if (!faults.ShortReplies) {
        Reply(0, {'S', Pwm});
      }
      break;
    case 2:
      Debug.HandleHost(frame.Data);
      break;
    case 3:
      HandleJennic(frame.Data);
      break;
    default:
      break;
  }
}

void ProgSim::HandleJennic(const std::vector<uint8_t>& data) {
  switch (data[0]) {
    case 'W': {
      const std::vector<uint8_t> bytes(data.begin() + 1, data.end());
      if (!Jennic.InBootloader()) JennicConsoleIn.append(bytes.begin(), bytes.end());
      std::vector<uint8_t> answer = Jennic.FromHost(bytes);
      if (!answer.empty()) Reply(3, std::move(answer));
      break;
    }
    case 'p':
      Jennic.ResetIntoBootloader();
      break;
    case 'r':
      Jennic.Reset();
      break;
    case 'F':
      Jennic.ProgrammerFast();
      break;
    default:
      break;
  }
}

void ProgSim::HandleSystem(const std::vector<uint8_t>& data) {
  switch (data[0]) {
    case 'v': {
      std::vector<uint8_t> reply = {'v'};
      reply.insert(reply.end(), Version.begin(), Version.end());
      if (faults.StuffedPayloads) {
        const auto noise = StuffedNoise(6);
        reply.insert(reply.end(), noise.begin(), noise.end());
      }
      if (faults.ShortReplies) {
        // "CVT SIM 1.00" is cut to 'v' and "CVT SI"; noise added above is cut off too.
        reply.resize(1 + Version.size() / 2);
      } else {
        reply.push_back(0);
      }
      Reply(0, std::move(reply));
      break;
    }
    case 'B':
      ++Resets;
      Pwm = 0;
      break;
    case 'V':
      if (data.size() >= 2) Pwm = data[1];
      Reply(0, faults.ShortReplies ? std::vector<uint8_t>{'S'} : std::vector<uint8_t>{'S', Pwm});
      break;
    default:
      break;
  }
}

void ProgSim::Reply(uint8_t channel, std::vector<uint8_t> data) {
  if (faults.ReplyDelayMs == 0) {
    SendFrame(channel, data);
  } else {
    // Faults other than the delay are applied when the reply leaves, not when it is queued.
    pending_.push_back({now_ + faults.ReplyDelayMs, channel, std::move(data)});
  }
}

void ProgSim::Advance(unsigned long long nowMs) { AdvanceUs(nowMs * 1000); }

void ProgSim::AdvanceUs(unsigned long long nowUs) {
  // Each host chunk is taken at the time its last byte arrives, so a reply leaves from then on.
  while (!inbound_.empty() && inbound_.front().DueUs <= nowUs) {
    OnTheWire chunk = std::move(inbound_.front());
    inbound_.pop_front();
    // Time stops at the chunk's arrival so that replies are timed from it. On an idle line at 9600
    // baud, a one-byte answer to a chunk complete at 1000 us is due at 2042 us, and goes out below
    // if this call reaches that far.
    nowUs_ = chunk.DueUs;
    for (uint8_t b : chunk.Bytes) RxByte(b);
  }
  nowUs_ = nowUs;
  while (!outbound_.empty() && outbound_.front().DueUs <= nowUs) {
    if (OnOutput) OnOutput(outbound_.front().Bytes.data(), outbound_.front().Bytes.size());
    outbound_.pop_front();
  }
  now_ = nowUs / 1000;
  // In a paced run, what is sent from here on is only queued and leaves in a later call.
  while (!pending_.empty() && pending_.front().Due <= now_) {
    Pending p = std::move(pending_.front());
    pending_.pop_front();
    SendFrame(p.Channel, p.Data);
  }
  Debug.Advance(now_);
  if (HeartbeatMs != 0 && now_ - lastHeartbeat_ >= HeartbeatMs) {
    // Set to now, not moved on by one period, so a long jump gives one heartbeat and not a burst.
    lastHeartbeat_ = now_;
    SendHeartbeat();
  }
}

void ProgSim::SendHeartbeat() {
  std::vector<uint8_t> data = {'S'};
  if (!faults.ShortReplies) data.push_back(Pwm);
  if (faults.StuffedPayloads) {
    const auto noise = StuffedNoise(8);
    data.insert(data.end(), noise.begin(), noise.end());
  }
  // Sent directly, so ReplyDelayMs does not hold it back.
  SendFrame(0, data);
}

void ProgSim::SendFrame(uint8_t channel, const std::vector<uint8_t>& data) {
  if (faults.Silent) return;
  Emit(BuildDeviceFrame(faults.HeldBusy, channel, data, faults.BadCrc));
}

void ProgSim::Emit(const std::vector<uint8_t>& bytes) {
  // Counted on queueing, so a paced run counts bytes before OnOutput gets them.
  BytesToHost += bytes.size();
  if (BaudRate != 0) {
    txFreeUs_ = std::max(txFreeUs_, nowUs_) + WireUs(bytes.size());
    outbound_.push_back({txFreeUs_, bytes});
    return;
  }
  if (OnOutput) OnOutput(bytes.data(), bytes.size());
}

}  // namespace progsim
