/*
 * Keeps two address tables that Asked fills and that MayAnswer and Expects look up, so an address
 * not asked gets a no from both.
 */
#include "broadcast/version_peers.h"

namespace {

constexpr int64_t kAnswerGapMs = 1000;

template <class Map>
void Bound(Map& map, size_t limit) {
  while (map.size() > limit) map.erase(map.begin());
}

}  // namespace

void VersionPeers::Asked(uint32_t sid, uint32_t address) {
  askedBySid_[sid] = address;
  // An existing entry keeps its time, so asking again does not reset the gap.
  lastAnswer_.emplace(address, -1);
  Bound(askedBySid_, kMaxEntries);
  Bound(lastAnswer_, kMaxEntries);
}

bool VersionPeers::MayAnswer(uint32_t address, int64_t nowMs) {
  auto it = lastAnswer_.find(address);
  if (it == lastAnswer_.end()) return false;
  if (it->second >= 0 && nowMs - it->second < kAnswerGapMs) return false;
  it->second = nowMs;
  return true;
}

bool VersionPeers::Expects(uint32_t sid, uint32_t address) const {
  auto it = askedBySid_.find(sid);
  return it != askedBySid_.end() && it->second == address;
}
