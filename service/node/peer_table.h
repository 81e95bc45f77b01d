#pragma once
// The node's peers by user id. Only ids from 0 to 30,000,000 are indexed; the record of id 0
// stands for the heartbeat server. Records are shared: one that leaves the index lives on for the
// threads that still hold it, and a new record is made whenever one is needed (there is no pool of
// recycled records). An id can be held (a download waits on the peer): the sweep then keeps its
// record in the index however quiet the peer is, until the last hold is released.
//
// Lock order: the index lock, then a record's lock. No caller takes the index lock while it holds a
// record's lock.

#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "service/node/peer_record.h"

class PeerTable {
 public:
  static constexpr uint32_t kMaxIndexedUid = 30000000;

  // The record of a user id; null for ids above 30,000,000 and unknown ids.
  PeerRecordPtr Find(uint32_t uid);
  // A new record, reset at now.
  static PeerRecordPtr Alloc(uint32_t now);
  // Maps the id to the record (replacing a record the id had); ids above 30,000,000 are ignored.
  void Insert(uint32_t uid, const PeerRecordPtr& record);
  // The record of the id, or a new one (reset at now, with its user id set and passed to init
  // before it enters the index), in one step under the index lock so that two threads never make
  // two records for one id. An id above 30,000,000 gets a new record that is not indexed.
  PeerRecordPtr FindOrAdd(uint32_t uid, uint32_t now, const std::function<void(PeerState&)>& init = nullptr);
  // Removes the id's record when it is still the given one.
  void Remove(uint32_t uid, const PeerRecordPtr& record);

  // Runs visit on the fields of every record, under the index lock and the record's lock, telling
  // whether the id is held; records for which it returns true leave the index unless held.
  void Sweep(const std::function<bool(uint32_t uid, PeerState& record, bool held)>& visit);
  // Holds are counted: each Hold needs its Release.
  void Hold(uint32_t uid);
  void Release(uint32_t uid);
  bool IsHeld(uint32_t uid);
  size_t Size();
  std::vector<uint32_t> Ids();

 private:
  std::mutex indexLock_;
  std::unordered_map<uint32_t, PeerRecordPtr> index_;
  std::unordered_map<uint32_t, uint32_t> holds_;  // id -> holds, under the index lock
};
