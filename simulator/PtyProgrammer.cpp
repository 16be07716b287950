/*
 * Joins a simulated programmer to a pseudo-terminal. Service reads what the host wrote from the
 * master and feeds it to the simulator; the simulator's output callback queues its bytes in out_,
 * and Flush writes them on. A failed set-up leaves master_ at -1 with the reason in error_, and
 * the callback is then not installed.
 */
#include "PtyProgrammer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace progsim {

namespace {
// While nobody reads the slave, frames beyond this backlog are dropped whole, as a device would
// lose them; the backlog never grows without bound.
constexpr size_t kMaxBacklog = 65536;
}  // namespace

PtyProgrammer::PtyProgrammer(ProgSim& sim) : sim_(sim) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    error_ = std::string("pseudo-terminal: ") + std::strerror(errno);
    if (master_ >= 0) close(master_);
    master_ = -1;
    return;
  }
  char name[128] = {};
  if (ptsname_r(master_, name, sizeof name) != 0) {
    error_ = std::string("ptsname: ") + std::strerror(errno);
    close(master_);
    master_ = -1;
    return;
  }
  slavePath_ = name;
  slaveHold_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (slaveHold_ >= 0) {
    termios tio{};
    if (tcgetattr(slaveHold_, &tio) == 0) {
      cfmakeraw(&tio);
      tcsetattr(slaveHold_, TCSANOW, &tio);
    }
  }
  // Non-blocking, so Service's read loop ends once the input is drained and Flush returns when the
  // terminal takes no more.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  sim_.OnOutput = [this](const uint8_t* data, size_t count) {
    if (out_.size() + count > kMaxBacklog) return;
    out_.insert(out_.end(), data, data + count);
    Flush();
  };
}

PtyProgrammer::~PtyProgrammer() {
  // The callback captures `this`, so it must not outlive the object.
  sim_.OnOutput = nullptr;
  if (slaveHold_ >= 0) close(slaveHold_);
  if (master_ >= 0) close(master_);
}

void PtyProgrammer::Service(int waitMs) {
  if (master_ < 0) return;
  pollfd pfd{master_, POLLIN, 0};
  if (poll(&pfd, 1, waitMs) > 0 && (pfd.revents & POLLIN)) {
    uint8_t buf[4096];
    for (;;) {
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      sim_.FeedHost(buf, static_cast<size_t>(n));
    }
  }
  Flush();
}

void PtyProgrammer::Flush() {
  while (!out_.empty()) {
    const ssize_t n = write(master_, out_.data(), out_.size());
    if (n <= 0) return;
    // After a partial write the rest stays queued, in order, for the next Flush.
    out_.erase(out_.begin(), out_.begin() + n);
  }
}

}  // namespace progsim
