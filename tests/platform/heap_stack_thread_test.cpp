/*
 * Checks a thread that runs given work on a stack of a chosen size: Start launches it, and Join or
 * the destructor waits for its end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/HeapStackThread.h"

namespace {

constexpr size_t kStack = 256 << 10;

TEST(HeapStackThread, RunsTheWorkOnAThreadOfItsOwnAndJoinWaitsForIt) {
  std::atomic<bool> done{false};
  std::thread::id worker;
  platform::HeapStackThread thread;
  ASSERT_TRUE(thread.Start([&] {
    worker = std::this_thread::get_id();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    done = true;
  }, kStack));
  EXPECT_TRUE(thread.Joinable());
  thread.Join();
  EXPECT_TRUE(done);
  // The plain variable worker may be read here because Join has ordered the thread's write before
  // it.
  EXPECT_NE(worker, std::this_thread::get_id());
  EXPECT_FALSE(thread.Joinable());
}

TEST(HeapStackThread, TheWorkCanUseMostOfItsStack) {
  size_t sum = 0;
  platform::HeapStackThread thread;
  ASSERT_TRUE(thread.Start([&] {
    volatile unsigned char block[128 << 10];
    std::memset(const_cast<unsigned char*>(block), 1, sizeof block);
    for (size_t i = 0; i < sizeof block; i += 4096) sum += block[i];
  }, kStack));
  thread.Join();
  // One byte is read per 4096, so 131072 / 4096 = 32 ones are added.
  EXPECT_EQ(sum, (128u << 10) / 4096);
}

TEST(HeapStackThread, StartsOnceUntilJoinedAndTheDestructorJoins) {
  std::atomic<int> runs{0};
  {
    platform::HeapStackThread thread;
    ASSERT_TRUE(thread.Start([&] { ++runs; }, kStack));
    // An unjoined thread blocks a second Start, even if its work has already ended.
    EXPECT_FALSE(thread.Start([&] { runs += 100; }, kStack));
    thread.Join();
    ASSERT_TRUE(thread.Start([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ++runs;
    }, kStack));
  }
  EXPECT_EQ(runs, 2);
}

}  // namespace
