#pragma once
// A small form holding every standard control of the widget layer in the editor's heading
// layout, for the widget layer's snapshots, its X11 tests and the idle benchmark. No product code
// uses it.
//
// Thread rules: editor thread only.
#include "ui/Form.h"

#include <memory>

namespace krelto::test {

inline constexpr int kDemoFormWidth = 656;
inline constexpr int kDemoFormHeight = 396;

std::unique_ptr<TForm> CreateDemoForm();

} // namespace krelto::test
