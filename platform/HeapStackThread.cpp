/*
 * Start tries a heap stack first and a mapped one second, and both run Work through Run. The
 * object must stay in place until Join, since the thread reads Work from it and may be running on
 * its Stack.
 */
#include "platform/HeapStackThread.h"

#include <new>

namespace platform {
namespace {

constexpr size_t kStackAlignment = 64;

}  // namespace

HeapStackThread::~HeapStackThread() { Join(); }

void* HeapStackThread::Run(void* self) {
  static_cast<HeapStackThread*>(self)->Work();
  return nullptr;
}

bool HeapStackThread::StartOnHeapStack(size_t stackBytes) {
  // The spare 64 bytes let std::align move the base up without cutting into stackBytes.
  size_t room = stackBytes + kStackAlignment;
  Stack.reset(new (std::nothrow) std::byte[room]);
  void* base = Stack.get();
  pthread_attr_t attr;
  bool created = false;
  if (base && std::align(kStackAlignment, stackBytes, base, room) && pthread_attr_init(&attr) == 0) {
    created = pthread_attr_setstack(&attr, base, stackBytes) == 0 && pthread_create(&Thread, &attr, &Run, this) == 0;
    pthread_attr_destroy(&attr);
  }
  if (!created) Stack.reset();
  return created;
}

bool HeapStackThread::StartOnMappedStack() { return pthread_create(&Thread, nullptr, &Run, this) == 0; }

bool HeapStackThread::Start(std::function<void()> work, size_t stackBytes) {
  if (Started) return false;
  Work = std::move(work);
  Started = StartOnHeapStack(stackBytes) || StartOnMappedStack();
  return Started;
}

void HeapStackThread::Join() {
  if (!Started) return;
  pthread_join(Thread, nullptr);
  Started = false;
  // Freed only after pthread_join, when the thread no longer uses it.
  Stack.reset();
}

}  // namespace platform
