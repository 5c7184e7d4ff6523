#pragma once
// The ground of the VST3 binary interface: sized types, result codes, 16-byte interface and class
// identifiers, and FUnknown, the base every interface extends. Written from the public
// description of the interfaces. An interface is a C++ class of pure virtual functions only (no
// data, no virtual destructor), so its vtable is the COM table hosts expect on both systems; an
// object's life is its reference count, and it frees itself on the last release.
//
// Thread rules: declarations and constants only.
#include <array>
#include <cstddef>
#include <cstdint>

namespace krelto::vst3 {

using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using TBool = uint8_t;
using char8 = char;
using char16 = char16_t;
using tresult = int32_t;
// A zero-terminated identifier: an interface or class ID passed as its 16 bytes, or a name.
using FIDString = const char8*;
using TUID = char8[16];
using String128 = char16[128];

// Windows hosts take the results of COM; the others count up from zero.
#ifdef _WIN32
inline constexpr tresult kNoInterface = static_cast<tresult>(0x80004002L);
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057L);
inline constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001L);
inline constexpr tresult kInternalError = static_cast<tresult>(0x80004005L);
inline constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFL);
inline constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000EL);
#else
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;
#endif
inline constexpr tresult kResultTrue = kResultOk;

// An identifier as the four 32-bit numbers it is written with, laid out in the byte order of
// the system the binary is for. Windows keeps COM's GUID layout: the first number and the two
// halves of the second little-endian, the last eight bytes as written. Elsewhere all sixteen
// bytes are as written. A host and a plugin of one system agree; the numbers are the same on
// every system, so a project names the same class everywhere.
struct TIid {
  std::array<uint8_t, 16> Bytes;

  const char8* Data() const noexcept { return reinterpret_cast<const char8*>(Bytes.data()); }
  bool operator==(const TIid&) const = default;
};

enum class TIidOrder { Com, Plain };
#ifdef _WIN32
inline constexpr TIidOrder kSystemIidOrder = TIidOrder::Com;
#else
inline constexpr TIidOrder kSystemIidOrder = TIidOrder::Plain;
#endif

constexpr TIid MakeIid(uint32_t l1, uint32_t l2, uint32_t l3, uint32_t l4,
                       TIidOrder order = kSystemIidOrder) noexcept {
  const auto byte = [](uint32_t value, int shift) { return static_cast<uint8_t>(value >> shift); };
  if (order == TIidOrder::Com)
    return {{byte(l1, 0), byte(l1, 8), byte(l1, 16), byte(l1, 24), byte(l2, 16), byte(l2, 24),
             byte(l2, 0), byte(l2, 8), byte(l3, 24), byte(l3, 16), byte(l3, 8), byte(l3, 0),
             byte(l4, 24), byte(l4, 16), byte(l4, 8), byte(l4, 0)}};
  return {{byte(l1, 24), byte(l1, 16), byte(l1, 8), byte(l1, 0), byte(l2, 24), byte(l2, 16),
           byte(l2, 8), byte(l2, 0), byte(l3, 24), byte(l3, 16), byte(l3, 8), byte(l3, 0),
           byte(l4, 24), byte(l4, 16), byte(l4, 8), byte(l4, 0)}};
}

// True when the 16 bytes at `id` are `iid`. Hosts pass identifiers as bare byte pointers.
bool SameIid(const void* id, const TIid& iid) noexcept;

class FUnknown {
 public:
  static constexpr TIid iid = MakeIid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
  virtual tresult queryInterface(const TUID _iid, void** obj) = 0;
  virtual uint32 addRef() = 0;
  virtual uint32 release() = 0;
};

// The host's byte stream for state.
class IBStream : public FUnknown {
 public:
  static constexpr TIid iid = MakeIid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
  enum : int32 { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };
  virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
  virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
  virtual tresult seek(int64 pos, int32 mode, int64* result) = 0;
  virtual tresult tell(int64* pos) = 0;
};

} // namespace krelto::vst3
