/*
 * Keeps the remembered connections as one list, sorted by TRememberedConnection's ordering and
 * without duplicates, so lookups can binary-search it. Update rebuilds the list from what the
 * backend shows connected and carries over remembered entries whose port is absent. MakeRemembered
 * goes the other way and asks the backend to make what is remembered but not yet connected.
 */
#include "formats/standalone/ConnectionMemory.h"

#include <algorithm>

namespace krelto::standalone {

namespace {
constexpr TPortDirection kDirections[] = {TPortDirection::Input, TPortDirection::Output};

// std::unique removes only adjacent duplicates, so the sort must come first.
void SortUnique(std::vector<TRememberedConnection>& list) {
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
}
} // namespace

void TConnectionMemory::Restore(std::vector<TRememberedConnection> connections) {
  FRemembered = std::move(connections);
  // A restored list may hold empty names, repeats or any order; after this the sorted, unique
  // invariant holds.
  std::erase_if(FRemembered, [](const TRememberedConnection& c) { return c.Port.empty(); });
  SortUnique(FRemembered);
}

void TConnectionMemory::MakeRemembered(IMidiBackend& backend) {
  for (const TPortDirection direction : kDirections) {
    const std::vector<std::string> made = backend.Connections(direction);
    for (const TRememberedConnection& c : FRemembered)
      if (c.Direction == direction && std::find(made.begin(), made.end(), c.Port) == made.end() &&
          backend.PortExists(c.Port))
        backend.Connect(direction, c.Port);
  }
}

bool TConnectionMemory::Update(IMidiBackend& backend) {
  std::vector<TRememberedConnection> next;
  for (const TPortDirection direction : kDirections)
    for (std::string& port : backend.Connections(direction))
      next.push_back({direction, std::move(port)});
  std::sort(next.begin(), next.end());
  for (const TRememberedConnection& c : FRemembered)
    if (!std::binary_search(next.begin(), next.end(), c) && !backend.PortExists(c.Port))
      next.push_back(c);
  SortUnique(next);
  if (next == FRemembered)
    return false;
  FRemembered = std::move(next);
  return true;
}

bool TConnectionMemory::Remember(const TRememberedConnection& connection) {
  // An empty port name or an entry already present leaves the list unchanged, so the result is
  // false.
  if (connection.Port.empty() ||
      std::binary_search(FRemembered.begin(), FRemembered.end(), connection))
    return false;
  FRemembered.push_back(connection);
  SortUnique(FRemembered);
  return true;
}

bool TConnectionMemory::Forget(const TRememberedConnection& connection) {
  // lower_bound finds where the entry would sit; only an exact match there is erased.
  const auto it = std::lower_bound(FRemembered.begin(), FRemembered.end(), connection);
  if (it == FRemembered.end() || *it != connection)
    return false;
  FRemembered.erase(it);
  return true;
}

} // namespace krelto::standalone
