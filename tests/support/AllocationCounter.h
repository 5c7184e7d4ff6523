#pragma once
// Counts heap allocations made by the current thread while an instance is alive, so tests can
// show that code meant for the audio thread does not allocate.
namespace krelto::test {

class TAllocationCounter {
 public:
  TAllocationCounter() noexcept;
  ~TAllocationCounter();
  TAllocationCounter(const TAllocationCounter&) = delete;
  TAllocationCounter& operator=(const TAllocationCounter&) = delete;
  long Count() const noexcept;

 private:
  long FStart;
};

} // namespace krelto::test
