#pragma once
// Runs a ProgSim on the master side of a pseudo-terminal: whatever opens the slave path talks to
// the simulated programmer as if it were the USB serial port.
#include <cstdint>
#include <string>
#include <vector>

#include "ProgSim.h"

namespace progsim {

class PtyProgrammer {
 public:
  explicit PtyProgrammer(ProgSim& sim);
  ~PtyProgrammer();
  PtyProgrammer(const PtyProgrammer&) = delete;
  PtyProgrammer& operator=(const PtyProgrammer&) = delete;

  bool Ok() const { return master_ >= 0; }
  const std::string& SlavePath() const { return slavePath_; }
  const std::string& Error() const { return error_; }

  // Waits at most `waitMs` for host bytes, feeds all that arrived to the simulator and writes
  // out whatever the simulator has to send. Never blocks beyond `waitMs`.
  void Service(int waitMs);

 private:
  void Flush();

  ProgSim& sim_;
  int master_ = -1;
  int slaveHold_ = -1;  // keeps the line settings raw and the master readable between opens
  std::string slavePath_;
  std::string error_;
  std::vector<uint8_t> out_;
};

}  // namespace progsim
