#include "platform/HeapStackThread.h"

#include <new>

namespace platform {
namespace {

constexpr size_t kStackAlignment = 64;

// Starts `run(arg)` with the attributes `set` gives; false when either fails.
template <typename Set>
bool CreateWith(pthread_t& thread, void* (*run)(void*), void* arg, Set set) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  const bool created = set(attr) && pthread_create(&thread, &attr, run, arg) == 0;
  pthread_attr_destroy(&attr);
  return created;
}

}  // namespace

HeapStackThread::~HeapStackThread() { Join(); }

void* HeapStackThread::Run(void* self) {
  static_cast<HeapStackThread*>(self)->Work();
  return nullptr;
}

bool HeapStackThread::StartOnHeapStack(size_t stackBytes) {
  size_t room = stackBytes + kStackAlignment;
  Stack.reset(new (std::nothrow) std::byte[room]);
  void* base = Stack.get();
  const bool created = base && std::align(kStackAlignment, stackBytes, base, room) &&
                       CreateWith(Thread, &Run, this, [&](pthread_attr_t& attr) {
                         return pthread_attr_setstack(&attr, base, stackBytes) == 0;
                       });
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
  Stack.reset();
}

}  // namespace platform
