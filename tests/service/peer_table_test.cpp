/*
 * Checks how the peer table indexes and shares its records, what a new record holds, and when the
 * ring of request numbers forgets. Several tests compare the pointers the table hands out, to tell
 * one shared record from a fresh one. Record state is read through Snapshot and changed inside
 * Locked.
 */
#include "service/node/peer_table.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(PeerTable, IndexesIdsUpToThirtyMillion) {
  PeerTable table;
  auto top = table.FindOrAdd(30000000, 100);
  EXPECT_EQ(table.Find(30000000), top);
  auto beyond = table.FindOrAdd(30000001, 100);
  // An id past the limit still gets a usable record, but neither FindOrAdd nor Insert indexes it,
  // so Size stays 1.
  ASSERT_NE(beyond, nullptr);
  EXPECT_EQ(beyond->Snapshot().uid, 30000001u);
  EXPECT_EQ(table.Find(30000001), nullptr);
  table.Insert(30000001, beyond);
  EXPECT_EQ(table.Find(30000001), nullptr);
  EXPECT_EQ(table.Size(), 1u);
}

TEST(PeerTable, ResetGivesTheDefaults) {
  auto record = PeerTable::Alloc(1000);
  EXPECT_EQ(record->Snapshot().version, 1);
  EXPECT_EQ(record->Snapshot().lastSeen, 1000u);
  EXPECT_EQ(record->Snapshot().lastPassiveTime, 940u);
  EXPECT_EQ(record->Snapshot().nat.filter, 3);
  EXPECT_EQ(record->Snapshot().nat.portMap, 4);
  EXPECT_FALSE(record->Snapshot().nat.IsFullCone());
  record->Locked([](PeerState& peer) { peer.SetName(std::string(30, 'n')); });
  EXPECT_EQ(record->Snapshot().name.size(), 23u);
}

TEST(PeerTable, ConcurrentAddsOfOneIdShareOneRecord) {
  PeerTable table;
  std::vector<PeerRecordPtr> seen(8);
  std::vector<std::thread> threads;
  // Each thread writes its own element of the presized vector, so only the table itself is
  // contended.
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] { seen[i] = table.FindOrAdd(77, 5); });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& record : seen) EXPECT_EQ(record, seen[0]);
}

TEST(PeerTable, ARecordLeavingTheIndexStaysValidForItsHolder) {
  PeerTable table;
  PeerRecordPtr held = table.FindOrAdd(5, 10);
  table.Sweep([](uint32_t, PeerState&, bool) { return true; });
  EXPECT_EQ(table.Find(5), nullptr);
  held->Locked([](PeerState& peer) { peer.sent.push_back(OutgoingEntry{}); });  // still ours, never another id's
  // While held keeps the old record alive its address cannot be reused, so a different pointer
  // proves a new record.
  EXPECT_NE(table.FindOrAdd(5, 11), held);
}

TEST(RequestNumberRing, TenMostRecentAndUnwrittenZeros) {
  RequestNumberRing ring;
  EXPECT_TRUE(ring.Contains(0));  // positions not yet written hold 0
  for (uint32_t n = 1; n <= 10; ++n) ring.Add(n);
  EXPECT_FALSE(ring.Contains(0));
  EXPECT_TRUE(ring.Contains(1));
  ring.Add(11);
  EXPECT_FALSE(ring.Contains(1));  // the eleventh pushes the oldest out
  EXPECT_TRUE(ring.Contains(2));
  EXPECT_TRUE(ring.Contains(11));
}

}  // namespace
