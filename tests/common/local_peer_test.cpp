// Who holds the other end of a loopback link: the verdict on what the kernel tells (links not
// accepted yet by their listeners, as older kernels name root for them), this user's listener and
// another user's, accepted or not, a listener that went, and the owners of a port's listeners.

#include "common/net/local_peer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/net/net_io.h"
#include "common/net/unique_fd.h"
#include "tests/support/free_port.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/other_user.h"
#include "tests/support/wait_until.h"

namespace {

using net::LocalPeer;

net::UniqueFd ConnectTo(uint16_t port) {
  net::UniqueFd fd = net::OpenSocket(SOCK_STREAM, true);
  EXPECT_TRUE(net::ConnectWithDeadline(fd.Get(), testsupport::LoopbackAddress(port), net::Deadline::RealTime(5000)));
  return fd;
}

struct JudgeCase {
  const char* what;
  uint32_t inode;
  uint32_t uid;
  std::vector<uint32_t> listeners;
  uint32_t ownUid;
  LocalPeer verdict;
};

TEST(LocalPeer, AnAcceptedLinkIsJudgedByItsProgramAWaitingOneByItsListeners) {
  const JudgeCase cases[] = {
      {"accepted by this user", 7, 1000, {}, 1000, LocalPeer::kOwnUser},
      {"accepted by root, for a user", 7, 0, {}, 1000, LocalPeer::kOtherUser},
      {"accepted by another user, for root", 7, 65534, {}, 0, LocalPeer::kOtherUser},
      {"accepted by root, for root", 7, 0, {}, 0, LocalPeer::kOwnUser},
      // An older kernel names root for every link not accepted yet: its listeners decide.
      {"waiting, root named, this user's listener", 0, 0, {1000}, 1000, LocalPeer::kOwnUser},
      {"waiting, root named, another user's listener, for root", 0, 0, {65534}, 0, LocalPeer::kOtherUser},
      {"waiting, this user's name, another user's listener", 0, 1000, {65534}, 1000, LocalPeer::kOtherUser},
      {"waiting, listeners of two users", 0, 1000, {1000, 65534}, 1000, LocalPeer::kOtherUser},
      {"waiting, no listener any more", 0, 1000, {}, 1000, LocalPeer::kNobody},
  };
  for (const JudgeCase& c : cases) {
    net::DiagSocket other;
    other.state = 1;
    other.inode = c.inode;
    other.uid = c.uid;
    EXPECT_EQ(net::JudgeLocalPeer(other, c.listeners, c.ownUid), c.verdict) << c.what;
  }
}

// A link that this user's program accepted, and one that still waits for this user's listener
// (a server that serves one link at a time leaves the next one waiting), are this user's.
TEST(LocalPeer, ALinkOfThisUsersListenerIsItsOwnAcceptedOrNot) {
  for (const bool accept : {true, false}) {
    testsupport::LoopbackListener listener;
    net::UniqueFd link = ConnectTo(listener.Port());
    net::UniqueFd accepted;
    if (accept) accepted.Reset(listener.Accept(5000));
    ASSERT_EQ(accepted.IsValid(), accept);

    std::string why;
    const std::optional<net::DiagSocket> found = net::FindLocalPeer(link.Get(), why);
    ASSERT_TRUE(found) << why;
    EXPECT_EQ(found->inode != 0, accept);
    if (accept) {
      EXPECT_EQ(found->uid, ::geteuid());
    }
    EXPECT_EQ(found->localPort, listener.Port());
    EXPECT_TRUE(net::ConfirmLocalPeerIsOwnUser(link.Get(), why)) << why;
  }
}

// Another user's listener is named, whether its program accepted the link or not, and also where
// it listens on every IPv6 address and takes IPv4 links there.
TEST(LocalPeer, AnotherUsersListenerIsNamed) {
  if (!testsupport::RunningAsRoot()) GTEST_SKIP() << "another user needs root";
  const std::string owner = net::OwnerText(testsupport::OtherUserId());
  EXPECT_EQ(owner, "user " + testsupport::UserNameOf(testsupport::OtherUserId()) + " (uid " +
                       std::to_string(testsupport::OtherUserId()) + ")");
  for (const int round : {0, 1, 2, 3}) {
    const bool accept = round % 2 == 0;
    const bool ipv6Any = round >= 2;
    SCOPED_TRACE(std::string(accept ? "accepted" : "waiting") + (ipv6Any ? ", IPv6 listener" : ""));
    testsupport::OtherUserListener listener(0, accept, ipv6Any);
    if (ipv6Any && !listener.Listening()) {
      std::cout << "no IPv6 listener can be made here\n";
      continue;
    }
    ASSERT_TRUE(listener.Listening());
    net::UniqueFd link = ConnectTo(listener.Port());
    if (accept) {
      ASSERT_TRUE(testsupport::WaitUntil([&] { return listener.Taken() == 1; }));
    }
    std::string why;
    EXPECT_FALSE(net::ConfirmLocalPeerIsOwnUser(link.Get(), why));
    EXPECT_EQ(why, "127.0.0.1:" + std::to_string(listener.Port()) + " is held by a program of " + owner +
                       ", not of this user");

    std::string listed;
    const std::optional<std::vector<uint32_t>> owners =
        net::ListenerOwners(testsupport::LoopbackAddress(listener.Port()), listed);
    ASSERT_TRUE(owners) << listed;
    EXPECT_EQ(*owners, std::vector<uint32_t>{testsupport::OtherUserId()});
    link.Close();
    if (accept) {
      ASSERT_TRUE(testsupport::WaitUntil([&] { return listener.Ended() == 1; }));
    }
    EXPECT_EQ(listener.Received(), "");
  }
}

// A link whose listener has gone (and its waiting links with it) is nobody's own.
TEST(LocalPeer, ALinkWhoseListenerWentIsRefused) {
  auto listener = std::make_unique<testsupport::LoopbackListener>();
  net::UniqueFd link = ConnectTo(listener->Port());
  listener.reset();
  std::string why;
  EXPECT_FALSE(net::ConfirmLocalPeerIsOwnUser(link.Get(), why));
  EXPECT_NE(why, "");
}

TEST(LocalPeer, TheListenersOfAPortAreListedWithTheirUsers) {
  testsupport::LoopbackListener listener;
  std::string why;
  std::optional<std::vector<uint32_t>> owners = net::ListenerOwners(testsupport::LoopbackAddress(listener.Port()), why);
  ASSERT_TRUE(owners) << why;
  EXPECT_EQ(*owners, std::vector<uint32_t>{::geteuid()});

  const uint16_t unused = testsupport::FreePort(SOCK_STREAM);
  owners = net::ListenerOwners(testsupport::LoopbackAddress(unused), why);
  ASSERT_TRUE(owners) << why;
  EXPECT_TRUE(owners->empty());
}

}  // namespace
