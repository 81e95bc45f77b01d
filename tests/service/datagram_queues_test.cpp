#include "service/node/datagram_queues.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

namespace {

TEST(DatagramQueues, DealsInTurnWhoeverSent) {
  DatagramQueues queues;
  std::vector<int> dealt;
  for (int i = 0; i < 9; ++i) dealt.push_back(queues.Deal(queues.TakeFree()));
  EXPECT_EQ(dealt, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 1}));
  EXPECT_EQ(queues.QueuedCount(1), 2u);
  EXPECT_EQ(queues.QueuedCount(0), 1u);
  EXPECT_EQ(queues.QueuedTotal(), 9u);
}

TEST(DatagramQueues, OldestFirstAndRecordsGoBackToThePool) {
  DatagramQueues queues;
  for (int i = 0; i < 16; ++i) {
    auto record = queues.TakeFree();
    record->length = i;
    queues.Deal(std::move(record));
  }
  auto first = queues.Take(1, 0);
  auto second = queues.Take(1, 0);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->length, 0);
  EXPECT_EQ(second->length, 8);
  EXPECT_EQ(queues.Take(1, 0), nullptr);

  uint8_t* buffer = first->data.get();
  queues.ReturnFree(std::move(first));
  queues.ReturnFree(std::move(second));
  EXPECT_EQ(queues.FreeCount(), 2u);
  auto reused = queues.TakeFree();
  EXPECT_EQ(reused->data.get(), buffer);  // a steady stream allocates nothing
  EXPECT_EQ(reused->length, 0);
}

TEST(DatagramQueues, AFullQueueDropsInsteadOfGrowing) {
  DatagramQueues queues;
  const size_t perQueue = DatagramQueues::kQueueCapacity;
  for (size_t i = 0; i < perQueue * DatagramQueues::kQueueCount; ++i) ASSERT_GE(queues.Deal(queues.TakeFree()), 0);
  EXPECT_EQ(queues.Deal(queues.TakeFree()), -1);
  EXPECT_EQ(queues.Dropped(), 1u);
  EXPECT_EQ(queues.QueuedTotal(), perQueue * DatagramQueues::kQueueCount);
  EXPECT_EQ(queues.FreeCount(), 1u);  // the dropped record went back to the pool

  ASSERT_NE(queues.Take(2, 0), nullptr);  // the next turn is queue 2, which now has room
  EXPECT_EQ(queues.Deal(queues.TakeFree()), 2);
}

// A worker waits on its queue as long as it takes: the datagram dealt to it wakes it, and so does
// its stop; no time-out is involved either way.
TEST(DatagramQueues, AWaitingWorkerIsWokenByItsDatagramAndByItsStop) {
  DatagramQueues queues;
  std::atomic<bool> running{true};
  auto waiting = std::async(std::launch::async, [&] { return queues.Wait(1, running); });
  auto record = queues.TakeFree();
  record->length = 42;
  ASSERT_EQ(queues.Deal(std::move(record)), 1);
  ASSERT_EQ(waiting.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  std::unique_ptr<ReceivedDatagram> got = waiting.get();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->length, 42);

  auto stopping = std::async(std::launch::async, [&] { return queues.Wait(1, running); });
  running.store(false);
  queues.WakeAll();
  ASSERT_EQ(stopping.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(stopping.get(), nullptr);
}

}  // namespace
