// vesk-prog as a user runs it: the real executable against the simulated programmer on a
// pseudo-terminal, which this process serves while the driver runs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PtyProgrammer.h"
#include "platform/Pump.h"
#include "platform/TextFile.h"
#include "programmer/JennicRAMLoader.h"
#include "shell/HeadlessAssembly.h"

// POSIX leaves this declaration to the program. Handing it to posix_spawn is what lets a setenv in
// a test reach vesk-prog.
extern char** environ;

namespace {

// A status of -1 means there was no normal exit: the program did not start, was killed, or died of
// a signal. Real exit codes are 0 to 255, so the two cannot be confused.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Expects a non-blocking descriptor. "Nothing there yet", end of file and an error all end the
// loop, and the caller simply tries again on its next turn; on a blocking descriptor the read
// would stall the simulator too.
void Drain(int fd, std::string& into) {
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return;
    into.append(buf, static_cast<size_t>(n));
  }
}

// Runs vesk-prog with `args` while serving `sim` on `pty` (when given); a run longer than a minute
// is killed and fails the test.
// With `errTerminal`, standard error is a terminal (a pseudo-terminal this process reads).
RunResult RunVeskProg(const std::vector<std::string>& args, progsim::ProgSim* sim = nullptr,
                      progsim::PtyProgrammer* pty = nullptr, bool errTerminal = false) {
  RunResult result;
  int outPipe[2], errPipe[2];
  // Close-on-exec keeps this process's pipe ends out of the child. The copies made by dup2 below
  // do not carry the flag, so the child still gets its standard output and error.
  if (pipe2(outPipe, O_CLOEXEC) != 0) return result;
  if (errTerminal) {
    // O_NOCTTY stops the new terminal from becoming the controlling terminal of the test process.
    // The slave side cannot be opened until grantpt and unlockpt have succeeded.
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return result;
    errPipe[0] = master;
    errPipe[1] = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (errPipe[1] < 0) return result;
  } else if (pipe2(errPipe, O_CLOEXEC) != 0) {
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  const std::string exe = VESK_BINARY_DIR "/tools/vesk-prog";
  std::vector<std::string> argvText = {exe};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `argvText`, which must not change between here and the
  // spawn. The null pointer added after them ends the list, as exec requires.
  for (std::string& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // From here on only the child holds the write ends, so its exit closes them.
  close(outPipe[1]);
  close(errPipe[1]);
  if (spawned != 0) return result;
  // Only the reading ends become non-blocking. The child's ends are separate open files, so its
  // own writes still behave as usual.
  fcntl(outPipe[0], F_SETFL, O_NONBLOCK);
  fcntl(errPipe[0], F_SETFL, O_NONBLOCK);
  const unsigned long long deadline = platform::MonotonicMs() + 60000;
  // One thread plays both the device and the reader, so no step may wait long: vesk-prog waits for
  // replies that only this loop can give. Draining on every turn also keeps the child from
  // blocking on a full pipe.
  for (;;) {
    if (pty != nullptr) pty->Service(1);
    if (sim != nullptr) sim->Advance(platform::MonotonicMs());
    Drain(outPipe[0], result.out);
    Drain(errPipe[0], result.err);
    int status = 0;
    // With WNOHANG the call returns 0 while the child runs and its pid once it has ended.
    if (waitpid(pid, &status, WNOHANG) == pid) {
      result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (platform::MonotonicMs() > deadline) {
      kill(pid, SIGKILL);
      // Waiting after the kill collects the child so that no zombie remains; `status` keeps its
      // -1.
      waitpid(pid, nullptr, 0);
      ADD_FAILURE() << "vesk-prog kept running";
      break;
    }
    // Without a pty no Service call paces the loop, so a one-millisecond sleep keeps it from
    // spinning.
    if (pty == nullptr) usleep(1000);
  }
  // The child may have written between the last drain and its exit; that output is still buffered
  // and is fetched here.
  Drain(outPipe[0], result.out);
  Drain(errPipe[0], result.err);
  close(outPipe[0]);
  close(errPipe[0]);
  return result;
}

// `sim` must stay declared before `pty`, which is constructed with a reference to it. Its state
// lasts as long as the Device, so successive runs in a test meet the same chip with whatever
// earlier runs wrote.
struct Device {
  progsim::ProgSim sim;
  progsim::PtyProgrammer pty{sim};
  RunResult Run(std::vector<std::string> args, bool errTerminal = false) {
    // The port goes in front because options come before the command. `args` is a copy, so the
    // caller's list stays unchanged.
    args.insert(args.begin(), {"--port", pty.SlavePath()});
    return RunVeskProg(args, &sim, &pty, errTerminal);
  }
};

// Has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave only the helper and the test would run on.
#define REQUIRE_PTY(device) \
  if (!(device).pty.Ok()) GTEST_SKIP() << (device).pty.Error()

// Named after this process, so test runs of several build trees never share a file.
std::string TempPath(const std::string& name) {
  return testing::TempDir() + "vesk_prog_" + std::to_string(getpid()) + "_" + name;
}

TEST(VeskProg, IdentifyPrintsTheDetailsLine) {
  Device d;
  REQUIRE_PTY(d);
  const RunResult r = d.Run({"identify"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nATMEGA88    62 DF F9 FF  1E 93 0F  9A FF FF FF 002000 0200 0400\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.err, "");  // no terminal: no progress
  // The whole record is compared, so any additional command to the chip would fail the test.
  EXPECT_EQ(d.sim.Avr.Commands, "rf");
}

TEST(VeskProg, VersionAndSupplyVoltage) {
  Device d;
  REQUIRE_PTY(d);
  RunResult r = d.Run({"version"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nCVT SIM 1.00\n"), std::string::npos) << r.out;
  EXPECT_EQ(d.sim.Pwm, 0);  // no --voltage: the supply is left alone
  // A new process but the same simulator; the value checked before was still 0, so the change
  // comes from this run.
  r = d.Run({"--voltage", "3.3", "version"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(d.sim.Pwm, 86);
}

TEST(VeskProg, FlashWriteVerifiesAndReadsBackEqual) {
  Device d;
  REQUIRE_PTY(d);
  // An Intel HEX image with data in pages 0 and 5 only.
  const std::string hex = TempPath("image.hex");
  // The second data record puts A7 A6 at 0x500, so the image ends at 0x502, which is 1282 bytes.
  // That is the count reported, gap included, although the pages at 0x100 to 0x400 hold no data
  // and are not written.
  ASSERT_TRUE(platform::WriteFileAtomic(hex,
                                        ":020000040000FA\r\n"
                                        ":0400000001020304F2\r\n"
                                        ":02050000A7A6AC\r\n"
                                        ":00000001FF\r\n"));
  RunResult r = d.Run({"write-flash", hex});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Wrote and verified 1282 bytes of flash"), std::string::npos) << r.out;
  EXPECT_EQ(d.sim.Avr.PagesWritten, (std::vector<uint32_t>{0, 0x500}));
  EXPECT_EQ(d.sim.Avr.LastSpeed, 127);  // the speed the window sets
  EXPECT_EQ(d.sim.Avr.Flash[0x501], 0xA6);

  const std::string bin = TempPath("flash.bin");
  r = d.Run({"--speed", "4", "read-flash", bin});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(d.sim.Avr.LastSpeed, 4);
  std::string bytes;
  ASSERT_TRUE(platform::ReadFileBytes(bin, bytes));
  // Comparing whole strings checks the length too: the file must hold all of the flash, not just
  // the part written.
  EXPECT_EQ(bytes, std::string(d.sim.Avr.Flash.begin(), d.sim.Avr.Flash.end()));
}

TEST(VeskProg, ProgressBarOnlyOnATerminal) {
  Device d;
  REQUIRE_PTY(d);
  const std::string bin = TempPath("bar.bin");
  // 4096 bytes, so that the write passes through a halfway point. The bar has 40 cells, and 50%
  // fills 20 of them.
  ASSERT_TRUE(platform::WriteFileAtomic(bin, std::string(4096, '\x5A')));
  RunResult r = d.Run({"write-flash", bin}, true);
  EXPECT_EQ(r.status, 0) << r.err;
  // Drawn in place with carriage returns, ended by a line feed (a terminal shows it as CR LF).
  EXPECT_NE(r.err.find("\r[####################                    ]  50%"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("] 100%\r\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find('\r'), std::string::npos);  // the reports stay plain lines
  // The same write with standard error on a pipe must leave it empty.
  r = d.Run({"write-flash", bin});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST(VeskProg, EepromWriteAndRead) {
  Device d;
  REQUIRE_PTY(d);
  const std::string in = TempPath("ee.bin");
  std::string data;
  // The values wrap at 256: i = 100 gives 300, stored as 44. Neighbouring bytes differ, so data
  // shifted by one address would not compare equal.
  for (int i = 0; i < 300; ++i) data.push_back(static_cast<char>(i * 3));
  ASSERT_TRUE(platform::WriteFileAtomic(in, data));
  RunResult r = d.Run({"write-eeprom", in});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::string(d.sim.Avr.EEROM.begin(), d.sim.Avr.EEROM.begin() + 300), data);
  // The ending of the name picks the format: .hex gives Intel HEX text, while the .bin names in
  // the other tests give raw bytes.
  const std::string out = TempPath("ee.hex");
  r = d.Run({"read-eeprom", out});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string text;
  ASSERT_TRUE(platform::ReadFileBytes(out, text));
  // 17 characters are the 15 of the first record plus CR and LF.
  EXPECT_EQ(text.substr(0, 17), ":020000040000FA\r\n");
  EXPECT_NE(text.find(":00000001FF"), std::string::npos);
}

TEST(VeskProg, Fuses) {
  Device d;
  REQUIRE_PTY(d);
  // Hex digits are accepted in either case, so "d9" sets 0xD9.
  RunResult r = d.Run({"fuses", "low E2 high d9"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(d.sim.Avr.Fuses[0], 0xE2);
  EXPECT_EQ(d.sim.Avr.Fuses[1], 0xD9);
  // The next text starts with a valid "low E2". An unchanged frame count proves that the whole
  // text is checked before any of it is acted on.
  const size_t frames = d.sim.Received.size();
  r = d.Run({"fuses", "low E2 fuse 3"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "vesk-prog: fuses: not a fuse text: low E2 fuse 3\n");
  EXPECT_EQ(d.sim.Received.size(), frames);  // nothing sent
}

TEST(VeskProg, ExitCodes) {
  Device d;
  REQUIRE_PTY(d);
  // Status 2 stands for something wrong before the device is involved, such as the command, a file
  // or the port; status 1 means that the device did not answer or the operation failed.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool silent, noAvr;
    int status;
    std::string err;  // the start of standard error
  } cases[] = {
      {"no command", {}, false, false, 2, "vesk-prog: no command\nusage: vesk-prog"},
      {"unknown command", {"burn"}, false, false, 2, "vesk-prog: unknown command burn"},
      {"missing file", {"write-flash", TempPath("missing.hex")}, false, false, 2,
       "vesk-prog: " + TempPath("missing.hex") + ": No such file or directory\n"},
      {"bad hex", {"write-flash", TempPath("bad.hex")}, false, false, 2,
       "vesk-prog: " + TempPath("bad.hex") + ": line 1: bad checksum\n"},
      {"empty image", {"write-flash", TempPath("empty.bin")}, false, false, 2,
       "vesk-prog: " + TempPath("empty.bin") + ": the image is empty\n"},
      {"silent device", {"identify"}, true, false, 1, "vesk-prog: " + d.pty.SlavePath() + ": no programmer answers\n"},
      {"no AVR", {"identify"}, false, true, 1, "vesk-prog: identify: failed\n"},
  };
  // The sum of this record should be F2, so F3 is wrong by one. These files can be made after the
  // table because the table holds only their names; missing.hex is deliberately never made.
  ASSERT_TRUE(platform::WriteFileAtomic(TempPath("bad.hex"), ":0400000001020304F3\r\n"));
  ASSERT_TRUE(platform::WriteFileAtomic(TempPath("empty.bin"), ""));
  for (const Case& c : cases) {
    // Both switches are set for every case, so that a fault from one does not carry over into the
    // next.
    d.sim.faults.Silent = c.silent;
    d.sim.Avr.Present = !c.noAvr;
    const RunResult r = d.Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.name;
    // Only the start is compared, which leaves room for the usage text that follows some messages.
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.name;
  }
  RunResult r = RunVeskProg({"--port", "/nonexistent/tty", "identify"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "vesk-prog: /nonexistent/tty: No such file or directory\n");
  // No port given and none of the machine's is a programmer.
  unsetenv("VESK_PROG_PORTS");
  r = RunVeskProg({"identify"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "vesk-prog: port: no serial port is named \"USB CVT Programmer 1\"\n");
  // The simulators the workbench is pointed at are found the same way.
  setenv("VESK_PROG_PORTS", d.pty.SlavePath().c_str(), 1);
  // The last case left the simulated AVR absent, so both switches go back before a run that should
  // succeed.
  d.sim.faults.Silent = false;
  d.sim.Avr.Present = true;
  // Device::Run would add --port and bypass the lookup through the environment, so the runner is
  // called directly.
  r = RunVeskProg({"identify"}, &d.sim, &d.pty);
  // Removed at once, because the variable would otherwise be inherited by every later run in this
  // process.
  unsetenv("VESK_PROG_PORTS");
  EXPECT_EQ(r.status, 0) << r.err;
}

// The Jennic behind channel 3: an image written, verified and read back, a MAC written through
// the RAM bootloader, and the files checked before a port is opened.
TEST(VeskProg, JennicWriteAndRead) {
  Device d;
  REQUIRE_PTY(d);
  const std::string image = TempPath("jennic.bin");
  std::string data;
  for (int i = 0; i < 1500; ++i) data.push_back(static_cast<char>(i * 7));
  ASSERT_TRUE(platform::WriteFileAtomic(image, data));
  RunResult r = d.Run({"jennic-write", image});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("\nJennic JN516x (8)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nCode verifies\n"), std::string::npos) << r.out;
  // The count is that of the padded write, not of the file: 1500 bytes become 2048. The comparison
  // of contents therefore stops at 1500.
  EXPECT_NE(r.out.find("\nWrote and verified 2048 bytes of the Jennic's flash\n"), std::string::npos) << r.out;
  EXPECT_EQ(std::string(d.sim.Jennic.Flash.begin(), d.sim.Jennic.Flash.begin() + 1500), data);
  // All ones is the unwritten state of the MAC.
  EXPECT_EQ(d.sim.Jennic.UserMAC, ~0ULL);  // no --jennic-mac: left alone

  const std::string back = TempPath("jennic_back.bin");
  r = d.Run({"jennic-read", back});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // 131072 is 0x20000, the whole flash, whatever the size of the image written before.
  EXPECT_NE(r.out.find("\nRead 131072 bytes of the Jennic's flash\n"), std::string::npos) << r.out;
  std::string bytes;
  ASSERT_TRUE(platform::ReadFileBytes(back, bytes));
  EXPECT_EQ(bytes, std::string(d.sim.Jennic.Flash.begin(), d.sim.Jennic.Flash.end()));
  EXPECT_FALSE(d.sim.Jennic.InBootloader());  // reset to run again
}

TEST(VeskProg, JennicMACThroughTheRAMBootloader) {
  Device d;
  REQUIRE_PTY(d);
  const std::string image = TempPath("jennic_mac.bin");
  // The literal converts up to its first zero byte, so these three bytes arrive whole; an image
  // containing 00 would need an explicit length.
  ASSERT_TRUE(platform::WriteFileAtomic(image, "\x01\x02\x03"));
  // The loader file is made from the loader's bare code.
  std::vector<uint8_t> code(programmer::kJenRAMLoaderSize, 0x5A);
  const std::string bare = TempPath("loader_code.bin");
  ASSERT_TRUE(platform::WriteFileAtomic(bare, std::string(code.begin(), code.end())));
  const std::string loader = TempPath("loader.bin");
  // Sealing works on files alone, so no port and no simulator are given.
  RunResult r = RunVeskProg({"--jennic-loader", loader, "jennic-seal-loader", bare});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string sealed;
  ASSERT_TRUE(platform::ReadFileBytes(loader, sealed));
  EXPECT_EQ(sealed, programmer::SealJennicRAMLoader(code));
  // Without the loader the MAC cannot be written and nothing is erased.
  r = d.Run({"--jennic-mac", "00158D00FFEE0001", "jennic-write", image});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("\nNo RAM bootloader file is set\n"), std::string::npos) << r.out;
  // The missing loader has to be noticed before the erase; otherwise a refused MAC would cost the
  // chip its program.
  EXPECT_EQ(d.sim.Jennic.Erases, 0u);
  // The MAC is given with a leading $ this time and without one above; both forms are accepted.
  r = d.Run({"--jennic-loader", loader, "--jennic-mac", "$00158D00FFEE0001", "jennic-write", image});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(d.sim.Jennic.UserMAC, 0x00158D00FFEE0001ULL);
  // The simulator received exactly the bare code, without what sealing added to the file.
  EXPECT_EQ(d.sim.Jennic.LoaderSeen, code);
  EXPECT_EQ(d.sim.Jennic.Flash[2], 3);
}

TEST(VeskProg, JennicFilesAreCheckedFirst) {
  const std::string big = TempPath("jennic_big.bin");
  // 0x20001 is 131073, one byte over the limit.
  ASSERT_TRUE(platform::WriteFileAtomic(big, std::string(0x20001, 'x')));
  const std::string small = TempPath("jennic_small.bin");
  ASSERT_TRUE(platform::WriteFileAtomic(small, "x"));
  const std::string shortLoader = TempPath("short_loader.bin");
  // 2426 is the size of the bare code, two bytes short of a sealed file, so this is what passing
  // an unsealed loader would look like.
  ASSERT_TRUE(platform::WriteFileAtomic(shortLoader, std::string(2426, 'x')));
  // The 17-digit MAC is one digit longer than 64 bits can hold, and "0xG1" has a valid prefix
  // followed by a character that is not hex.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"jennic-write", big}, "vesk-prog: " + big + ": has 131073 bytes, more than the Jennic's 131072\n"},
      {{"--jennic-loader", shortLoader, "jennic-write", small},
       "vesk-prog: --jennic-loader: The RAM bootloader file " + shortLoader + " has 2426 bytes, not 2428\n"},
      {{"--jennic-mac", "12345678901234567", "jennic-write", small},
       "vesk-prog: --jennic-mac: not a MAC of hex digits: 12345678901234567\n"},
      {{"--jennic-mac", "0xG1", "jennic-write", small}, "vesk-prog: --jennic-mac: not a MAC of hex digits: 0xG1\n"},
      {{"jennic-seal-loader", small}, "vesk-prog: jennic-seal-loader: needs --jennic-loader, the file to make\n"},
      {{"--jennic-loader", TempPath("made.bin"), "jennic-seal-loader", small}, "vesk-prog: " + small + ": has 1 bytes, not 2426\n"},
  };
  for (const Case& c : cases) {
    // The port does not exist, so if it were opened before the checks, its error would appear in
    // place of the expected one.
    std::vector<std::string> args = {"--port", "/nonexistent/tty"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = RunVeskProg(args);
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
  }
}

}  // namespace

namespace {

// `update` as the Write AVR button runs it: the sample's settings block asks for 5 V, speed 8,
// its program, four EEPROM bytes and the low and high fuses.
TEST(VeskProg, UpdateWritesWhatTheSourceAsksFor) {
  Device d;
  REQUIRE_PTY(d);
  const std::string source = VESK_SOURCE_DIR "/examples/counter_vars.asm";
  // The same source is assembled inside the test, so the expected flash contents follow the sample
  // when it is edited.
  shell::HeadlessAssembly reference;
  std::string error;
  ASSERT_TRUE(reference.RunFile(source, error)) << error;
  const auto& images = reference.Context().Images;
  uint32_t flashBytes = 0;
  // The program's length lies in bytes 32 to 35 of the settings block, lowest first: 2C 01 00 00
  // would mean 0x12C, or 300 bytes.
  for (int i = 0; i < 4; ++i) flashBytes |= static_cast<uint32_t>(images.ProgSettingsImage[32 + i]) << (8 * i);
  // Guards the comparison below, which would pass without checking anything if the length were 0.
  ASSERT_GT(flashBytes, 40u);

  const RunResult r = d.Run({"update", source});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // Each line is looked for by itself, so their order is not checked. The added line feed requires
  // the text to end its line.
  for (const char* line : {"Programming voltage set to 5.00V", "Programming speed set to 8",
                           "Device type is set to $88 but not used", "Fuse settings set to low E2 high DD",
                           "EEROM size set to $000004", "Writing AVR flash", "AVR flash written", "AVR EEROM written",
                           "All done, AVR is now running the reset code"})
    EXPECT_NE(r.out.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << r.out;
  EXPECT_EQ(d.sim.Pwm, 255);
  EXPECT_EQ(d.sim.Avr.LastSpeed, 8);
  for (uint32_t a = 0; a < flashBytes; ++a) ASSERT_EQ(d.sim.Avr.Flash[a], images.FlashImage[a]) << a;
  // The first byte after the program must still be blank, which shows that the write stopped at
  // the length asked for. EEROM[4] does the same for the four EEPROM bytes.
  EXPECT_EQ(d.sim.Avr.Flash[flashBytes], 0xFF);
  EXPECT_EQ(d.sim.Avr.EEROM[0], 0x12);
  EXPECT_EQ(d.sim.Avr.EEROM[3], 0x78);
  EXPECT_EQ(d.sim.Avr.EEROM[4], 0xFF);
  EXPECT_EQ(d.sim.Avr.Fuses[0], 0xE2);
  EXPECT_EQ(d.sim.Avr.Fuses[1], 0xDD);
  EXPECT_EQ(d.sim.Avr.Fuses[2], 0xF9);  // not flagged: left alone
}

TEST(VeskProg, UpdateOfASourceWithErrorsOpensNoPort) {
  const std::string source = TempPath("broken.asm");
  ASSERT_TRUE(platform::WriteTextLines(source, {"  ldi r16, #missing"}));
  // /dev/null is not a directory, so this port can never be opened. Finding the assembler's
  // messages with status 2 shows that the source is dealt with first.
  const RunResult r = RunVeskProg({"--port", "/dev/null/none", "update", source});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Label Not Found"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("did not assemble"), std::string::npos) << r.err;
  // A source that does not exist ends with the same status as one that fails to assemble.
  const RunResult missing = RunVeskProg({"--port", "/dev/null/none", "update", TempPath("absent.asm")});
  EXPECT_EQ(missing.status, 2);
  std::remove(source.c_str());
}

}  // namespace
