#pragma once
// What a click on a parameter control or a controller's move does while the user teaches the
// plugin: nothing special, learn a controller, set a controller by number, learn an octave.
//
// Thread rules: a plain value; any thread.
#include <cstdint>

namespace krelto {

enum TLearnMode : uint8_t {
  lmNone = 0,
  lmLearnCC = 1,
  lmSetCC = 2,
  lmLearnOctave = 3,
};

} // namespace krelto
