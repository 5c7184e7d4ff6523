#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local long GAllocations = 0;

void* CountedAllocate(std::size_t Size) {
  ++GAllocations;
  if (void* p = std::malloc(Size == 0 ? 1 : Size))
    return p;
  throw std::bad_alloc();
}
} // namespace

// Replacing the plain forms is enough: the array and nothrow forms call them.
void* operator new(std::size_t Size) {
  return CountedAllocate(Size);
}
void operator delete(void* P) noexcept {
  std::free(P);
}
void operator delete(void* P, std::size_t) noexcept {
  std::free(P);
}

namespace krelto::test {

TAllocationCounter::TAllocationCounter() noexcept : FStart(GAllocations) {}
TAllocationCounter::~TAllocationCounter() = default;
long TAllocationCounter::Count() const noexcept {
  return GAllocations - FStart;
}

} // namespace krelto::test
