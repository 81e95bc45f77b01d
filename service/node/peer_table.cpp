/*
 * Maps user ids to shared peer records and counts the holds on each id, with one lock over both
 * maps. Callers get shared pointers and work on a record after the index lock is released, so
 * erasing an entry never frees a record in use. FindOrAdd and Sweep run their callbacks with that
 * lock held.
 */
#include "service/node/peer_table.h"

PeerRecordPtr PeerTable::Find(uint32_t uid) {
  if (uid > kMaxIndexedUid) return nullptr;
  std::lock_guard<std::mutex> guard(indexLock_);
  auto it = index_.find(uid);
  return it == index_.end() ? nullptr : it->second;
}

PeerRecordPtr PeerTable::Alloc(uint32_t now) {
  auto record = std::make_shared<PeerRecord>();
  record->Locked([now](PeerState& state) { state.Reset(now); });
  return record;
}

void PeerTable::Insert(uint32_t uid, const PeerRecordPtr& record) {
  if (uid > kMaxIndexedUid || !record) return;
  std::lock_guard<std::mutex> guard(indexLock_);
  index_[uid] = record;
}

PeerRecordPtr PeerTable::FindOrAdd(uint32_t uid, uint32_t now, const std::function<void(PeerState&)>& init) {
  // For an indexed id this runs under the index lock, so init must not call back into the table:
  // the mutex is not recursive.
  auto make = [&] {
    PeerRecordPtr record = Alloc(now);
    record->Locked([&](PeerState& state) {
      state.uid = uid;
      if (init) init(state);
    });
    return record;
  };
  if (uid > kMaxIndexedUid) return make();
  std::lock_guard<std::mutex> guard(indexLock_);
  PeerRecordPtr& slot = index_[uid];
  if (!slot) slot = make();
  return slot;
}

void PeerTable::Remove(uint32_t uid, const PeerRecordPtr& record) {
  std::lock_guard<std::mutex> guard(indexLock_);
  auto it = index_.find(uid);
  // Comparing pointers keeps a newer record that another thread has since put under the same id.
  if (it != index_.end() && it->second == record) index_.erase(it);
}

void PeerTable::Sweep(const std::function<bool(uint32_t uid, PeerState& record, bool held)>& visit) {
  std::lock_guard<std::mutex> guard(indexLock_);
  for (auto it = index_.begin(); it != index_.end();) {
    const uint32_t uid = it->first;
    const bool held = holds_.count(uid) != 0;
    // A held id is still visited, but a true result does not erase it.
    if (it->second->Locked([&](PeerState& state) { return visit(uid, state, held); }) && !held) {
      it = index_.erase(it);
    } else {
      ++it;
    }
  }
}

void PeerTable::Hold(uint32_t uid) {
  std::lock_guard<std::mutex> guard(indexLock_);
  ++holds_[uid];
}

void PeerTable::Release(uint32_t uid) {
  std::lock_guard<std::mutex> guard(indexLock_);
  auto it = holds_.find(uid);
  // Dropping the entry at zero lets IsHeld and Sweep test mere presence. Two Holds and one Release
  // leave a count of 1, still held; a Release without a Hold changes nothing.
  if (it != holds_.end() && --it->second == 0) holds_.erase(it);
}

bool PeerTable::IsHeld(uint32_t uid) {
  std::lock_guard<std::mutex> guard(indexLock_);
  return holds_.count(uid) != 0;
}

size_t PeerTable::Size() {
  std::lock_guard<std::mutex> guard(indexLock_);
  return index_.size();
}

std::vector<uint32_t> PeerTable::Ids() {
  std::lock_guard<std::mutex> guard(indexLock_);
  std::vector<uint32_t> ids;
  ids.reserve(index_.size());
  for (const auto& [uid, record] : index_) ids.push_back(uid);
  return ids;
}
