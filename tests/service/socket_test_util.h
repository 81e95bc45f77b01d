#pragma once
// Loopback helpers shared by the socket and framed-connection tests: raw connected pairs,
// listeners on ephemeral ports of 127.0.0.1, a clock that is put back after each test and a
// bounded wait for results of other threads.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "service/messages/net_socket.h"

namespace sockettest {

// Real-time bound for anything a test waits on, so a fault fails the test instead of hanging it.
constexpr auto kBound = std::chrono::seconds(20);

// A listening TCP socket on an ephemeral port of 127.0.0.1.
inline std::unique_ptr<NetSocket> Listener() {
  auto listener = std::make_unique<NetSocket>();
  EXPECT_TRUE(listener->CreateTcp());
  EXPECT_EQ(listener->Bind(0, "127.0.0.1"), 0);
  EXPECT_EQ(listener->Listen(16), 0);
  listener->GetSockName();
  return listener;
}

inline uint16_t PortOf(NetSocket& socket) { return socket.GetSockName().HostPort(); }

// A TCP client connected to 127.0.0.1:port.
inline std::unique_ptr<NetSocket> ConnectTo(uint16_t port) {
  auto client = std::make_unique<NetSocket>();
  EXPECT_TRUE(client->CreateTcp());
  EXPECT_EQ(client->ConnectTo("127.0.0.1", port), 0);
  return client;
}

struct Pair {
  std::unique_ptr<NetSocket> client;
  std::unique_ptr<NetSocket> server;
};

// Two connected sockets over loopback; the client may be a NetSocket subclass.
template <typename Client = NetSocket>
Pair ConnectedPair() {
  auto listener = Listener();
  Pair pair;
  auto client = std::make_unique<Client>();
  EXPECT_TRUE(client->CreateTcp());
  EXPECT_EQ(client->ConnectTo("127.0.0.1", PortOf(*listener)), 0);
  pair.client = std::move(client);
  pair.server = listener->Accept();
  EXPECT_NE(pair.server, nullptr);
  return pair;
}

// Sends an RST instead of a FIN when closed.
void CloseWithReset(NetSocket& socket);

// The ready result of a future, failing the test when it does not come within kBound.
template <typename T>
T Await(std::future<T>& future) {
  if (future.wait_for(kBound) != std::future_status::ready) {
    ADD_FAILURE() << "no result within the bound";
    std::abort();  // the worker still runs and holds references to the test's objects
  }
  return future.get();
}

// Puts the process clock back to real time after each test.
class ClockTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::GetClock().Reset(); }
  platform::Clock& clock() { return platform::GetClock(); }
};

}  // namespace sockettest
