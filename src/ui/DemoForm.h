#pragma once
// A small form holding every standard control, shown in the plugin's editor window until the
// real editor exists, and used for snapshots and benchmarks.
//
// Thread rules: editor thread only.
#include "ui/Form.h"

#include <memory>

namespace krelto {

inline constexpr int kDemoFormWidth = 656;
inline constexpr int kDemoFormHeight = 396;

std::unique_ptr<TForm> CreateDemoForm();

} // namespace krelto
