#pragma once
// A thread whose stack is taken from the heap instead of a mapping of its own. Mapping a stack
// waits for the process's memory map, which a thread faulting memory in holds for as long as a
// huge page takes to clear (milliseconds on a virtual machine); a heap block does not. Where the
// block can't hold the thread (a runtime that puts more of its own on a thread's stack), the
// thread gets a mapped stack of the usual size. A heap stack has no guard page below it: it must
// hold the deepest call the work makes.
#include <pthread.h>

#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

class HeapStackThread {
 public:
  HeapStackThread() = default;
  ~HeapStackThread();  // joins a thread still running
  HeapStackThread(const HeapStackThread&) = delete;
  HeapStackThread& operator=(const HeapStackThread&) = delete;

  // Runs `work` on a new thread with a stack of `stackBytes`; false when none could be started.
  bool Start(std::function<void()> work, size_t stackBytes);
  bool Joinable() const { return Started; }
  void Join();

 private:
  static void* Run(void* self);
  bool StartOnHeapStack(size_t stackBytes);
  bool StartOnMappedStack();

  std::function<void()> Work;
  std::unique_ptr<std::byte[]> Stack;
  pthread_t Thread{};
  bool Started = false;
};

}  // namespace platform
