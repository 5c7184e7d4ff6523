#include "support/AllocationCounter.h"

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

// The array form calls the plain one; the sanitizers' runtime serves the nothrow form itself,
// so it is replaced too, to pair with our delete.
void* operator new(std::size_t Size) {
  return CountedAllocate(Size);
}
void operator delete(void* P) noexcept {
  std::free(P);
}
void operator delete(void* P, std::size_t) noexcept {
  std::free(P);
}
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
  ++GAllocations;
  return std::malloc(Size == 0 ? 1 : Size);
}

namespace krelto::test {

TAllocationCounter::TAllocationCounter() noexcept : FStart(GAllocations) {}
TAllocationCounter::~TAllocationCounter() = default;
long TAllocationCounter::Count() const noexcept {
  return GAllocations - FStart;
}

} // namespace krelto::test
