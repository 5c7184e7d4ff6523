#pragma once
// How the LV2 host plays the reference performance (support/ReferencePerformance.h): the timeline
// of support/Timeline.h cut into blocks of any size, with each transport change sent as a
// time:Position at its own frame (not only at block starts, as VST 2.x must).
#include "lv2/Lv2TestHost.h"
#include "support/ReferencePerformance.h"

#include <optional>

namespace krelto::lv2test {

using test::kMappedCC;
using test::kSeed;
using test::kVstBlock;
using test::Ms;
using test::OnBoundary;
using test::Performance;
using test::RenderVst;
using test::SetupChunk;
using test::ShapeSetup;

// Plays `performance` through an LV2 instance in blocks of `block` samples. The transport starts
// playing at 0, as Render does for VST 2.x, unless `withTransport` is false: then no
// time:Position is ever sent.
inline std::vector<test::TTimedOutput> RenderLv2(TLv2Instance& lv2,
                                                 const test::TPerformance& performance,
                                                 int32_t block, TNumberType type,
                                                 bool withTransport = true) {
  std::vector<test::TTransportChange> changes;
  if (withTransport) {
    changes.push_back({0, true, 0});
    changes.insert(changes.end(), performance.Transport.begin(), performance.Transport.end());
  }
  size_t nextChange = 0;
  size_t nextMidi = 0;
  for (int64_t start = 0; start < performance.Length; start += block) {
    for (; nextChange < changes.size() && changes[nextChange].Time < start + block; ++nextChange) {
      const test::TTransportChange& c = changes[nextChange];
      lv2.Position(static_cast<int32_t>(c.Time - start),
                   {c.Playing ? 1.0 : 0.0, c.SongPosition, type});
    }
    for (; nextMidi < performance.Midi.size() && performance.Midi[nextMidi].Time < start + block;
         ++nextMidi)
      lv2.Midi(static_cast<int32_t>(performance.Midi[nextMidi].Time - start),
               performance.Midi[nextMidi].Message);
    lv2.Run(block);
  }
  return lv2.TakeOutput();
}

} // namespace krelto::lv2test
