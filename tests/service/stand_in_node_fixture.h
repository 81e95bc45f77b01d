#pragma once
// A real node with its threads against the heartbeat stand-in in this process. SetUp starts the
// stand-in and points the node's configuration at it with the user's card; the test then starts
// the node with the links it needs and steps its clock.

#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/text_numbers.h"
#include "devnet/account_book.h"
#include "devnet/devnet_log.h"
#include "devnet/heartbeat_server.h"
#include "platform/clock.h"
#include "tests/service/peer_node_test_support.h"

namespace nodetest {

class StandInNodeFixture : public NodeFixture {
 protected:
  explicit StandInNodeFixture(uint32_t uid) : uid_(uid) {}

  void SetUp() override {
    NodeFixture::SetUp();
    SetDevnetLogSink([](const std::string&) {});
    for (const DevnetAccount& account : AccountBook::Defaults()) accounts.Add(account);
    ASSERT_TRUE(server.Start(0, 0));
    config.Set("HeartSvrFunPort", UIntToString(server.FunPort()));
    config.Set("HeartSvrCardPort", UIntToString(server.CardPort()));
    config.Set("Card", MakeCardText(uid_, kLoopback, 0));
  }
  void TearDown() override {
    if (node) node->Stop();
    server.Stop();
    SetDevnetLogSink(nullptr);
    NodeFixture::TearDown();
  }

  // Starts the node with its threads and waits for its first periodic pass.
  void RunNode(const NodeLinks& links) {
    MakeNode(links);
    node->SetBindAddress("127.0.0.1");
    ASSERT_TRUE(node->Start(true));
    ASSERT_TRUE(Eventually([&] { return node->PeriodicPasses() >= 1; }));
  }
  // Moves the clock on one second at a time, each time waiting for the node's periodic pass.
  void StepPasses(int seconds) {
    for (int s = 0; s < seconds; ++s) {
      const uint64_t passes = node->PeriodicPasses();
      Step(1);
      ASSERT_TRUE(Eventually([&] { return node->PeriodicPasses() > passes; }));
    }
  }

  AccountBook accounts;
  HeartbeatServer server{accounts, clock};  // stepped with the node

 private:
  uint32_t uid_;
};

}  // namespace nodetest
