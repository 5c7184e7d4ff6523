#pragma once
// The connections the app remembers, by the other side's port name, and the rule that keeps
// them: what is connected is remembered; a remembered connection that is gone is forgotten when
// its port is still there (someone disconnected it), and kept while its port is gone too (its
// program quit or has not started yet): it is made again as soon as the port appears.
//
// Thread rules: control thread only.
#include "formats/standalone/MidiBackend.h"
#include "formats/standalone/StandaloneState.h"

#include <vector>

namespace krelto::standalone {

class TConnectionMemory {
 public:
  void Restore(std::vector<TRememberedConnection> connections);
  // Sorted: inputs first, then by port name.
  const std::vector<TRememberedConnection>& Remembered() const noexcept { return FRemembered; }

  // Makes every remembered connection whose port exists and that is not made yet.
  void MakeRemembered(IMidiBackend& backend);
  // Applies the rule above to what the backend shows now; true when the memory changed.
  bool Update(IMidiBackend& backend);
  // The app itself connected or disconnected: remembered or forgotten at once, whatever the
  // port's state. True when the memory changed.
  bool Remember(const TRememberedConnection& connection);
  bool Forget(const TRememberedConnection& connection);

 private:
  std::vector<TRememberedConnection> FRemembered;
};

} // namespace krelto::standalone
