#pragma once
// Loopback helpers shared by the socket and framed-connection tests: raw connected pairs,
// listeners on ephemeral ports of 127.0.0.1, a fixture with a clock of its own for the sockets it
// makes and a bounded wait for results of other threads.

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

// A listening TCP socket on an ephemeral port of 127.0.0.1, waiting on clock.
inline std::unique_ptr<NetSocket> Listener(platform::Clock& clock) {
  auto listener = std::make_unique<NetSocket>(clock);
  EXPECT_TRUE(listener->CreateTcp());
  EXPECT_EQ(listener->Bind(0, "127.0.0.1"), 0);
  EXPECT_EQ(listener->Listen(16), 0);
  listener->GetSockName();
  return listener;
}

inline uint16_t PortOf(NetSocket& socket) { return socket.GetSockName().HostPort(); }

// A TCP client connected to 127.0.0.1:port, waiting on clock.
inline std::unique_ptr<NetSocket> ConnectTo(platform::Clock& clock, uint16_t port) {
  auto client = std::make_unique<NetSocket>(clock);
  EXPECT_TRUE(client->CreateTcp());
  EXPECT_EQ(client->ConnectTo("127.0.0.1", port), 0);
  return client;
}

struct Pair {
  std::unique_ptr<NetSocket> client;
  std::unique_ptr<NetSocket> server;
};

// Two connected sockets over loopback, both waiting on clock; the client may be a NetSocket
// subclass.
template <typename Client = NetSocket>
Pair ConnectedPair(platform::Clock& clock) {
  auto listener = Listener(clock);
  Pair pair;
  auto client = std::make_unique<Client>(clock);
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

// A clock of the test's own, which it scales or steps, for the sockets it makes.
class ClockTest : public ::testing::Test {
 protected:
  platform::Clock& clock() { return clock_; }

 private:
  platform::Clock clock_;
};

}  // namespace sockettest
