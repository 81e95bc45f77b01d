// A real node against the heartbeat stand-in, with its own dispatcher: the notices the server
// pushes in their packed kinds (Pushdown, Punish, UnPunish) are acted on, and the pushed
// download's sources are looked up with the server first.

#include <gtest/gtest.h>

#include <mutex>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "devnet/heartbeat_server.h"
#include "platform/file_system.h"
#include "service/messages/server_notices.h"
#include "tests/service/peer_node_test_support.h"
#include "tests/service/stand_in_node_fixture.h"
#include "tests/support/folder_events.h"
#include "tests/support/temp_dir.h"

using namespace svcxml;
using namespace nodetest;

namespace {

constexpr uint32_t kAlice = 10001;  // the node's user
constexpr uint32_t kBob = 10002;

class ServerNotices : public StandInNodeFixture {
 protected:
  ServerNotices() : StandInNodeFixture(kAlice) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StandInNodeFixture::SetUp());
    shares.marker = home / "punish.txt";
    NodeLinks links = Links();
    links.dispatch = nullptr;
    ASSERT_NO_FATAL_FAILURE(RunNode(links));
    ASSERT_NO_FATAL_FAILURE(StepPasses(30));  // up to the first heartbeat
    ASSERT_TRUE(Eventually([&] { return server.OnlineUsers().count(kAlice) == 1; }));
  }
  template <typename Kind>
  VornMsgDatagram PackedNotice(Kind& kind) {
    kind.m_head.src = 1;
    kind.m_head.des = kAlice;
    VornMsgDatagram datagram;
    kind.Pack(datagram);
    return datagram;
  }

  testsupport::TempDir home;
};

TEST_F(ServerNotices, PushedDownloadPunishAndUnPunish) {
  VornMsgPushdown pushdown;
  pushdown.reqNo = 71;
  pushdown.peersNum = 1;
  pushdown.md5 = "0123456789abcdef0123456789abcdef";
  pushdown.fileName = "song.mp3";
  pushdown.urls = {"vorn://" + UIntToString(kBob) + "/music/song.mp3"};
  pushdown.m_head.m_size = static_cast<uint16_t>(8 + pushdown.JoinedText().size());
  ASSERT_TRUE(server.PushToUser(kAlice, PackedNotice(pushdown)));
  ASSERT_TRUE(Eventually([&] { return transfers.TaskCount() == 1; }));
  {
    std::lock_guard<std::mutex> guard(transfers.lock);
    EXPECT_EQ(transfers.tasks[0].localPath, "/share/.tmp/song.mp3");
    EXPECT_EQ(transfers.tasks[0].md5, pushdown.md5);
    EXPECT_EQ(transfers.tasks[0].urls, pushdown.urls);
  }
  // The sources were looked up first: bob has a record from the server's InfoList.
  EXPECT_NE(node->FindPeerSlot(kBob), nullptr);

  VornMsgPunish punish;
  punish.reqNo = 72;
  punish.who = kAlice;
  punish.days = 3;
  punish.why = "shared a forbidden file";
  punish.m_head.m_size = static_cast<uint16_t>(15 + punish.why.size());
  testsupport::FolderEvents folder(home.path());
  ASSERT_TRUE(folder.Watching());
  ASSERT_TRUE(server.PushToUser(kAlice, PackedNotice(punish)));
  ASSERT_TRUE(Eventually([&] { return node->IsPunished() && platform::FileExists(shares.marker); }));
  // The marker appears whole, by a rename: never created or written under its own name.
  EXPECT_TRUE(folder.Take("punish.txt", IN_CREATE | IN_MODIFY).empty()) << "written in place";
  std::string written;
  ASSERT_TRUE(platform::ReadWholeFile(shares.marker, written));
  EXPECT_NE(written.find("<why>shared a forbidden file</why>"), std::string::npos);
  EXPECT_EQ(written.find('\0'), written.size() - 1);

  VornMsgUnPunish unpunish;
  unpunish.reqNo = 73;
  unpunish.who = kAlice;
  ASSERT_TRUE(server.PushToUser(kAlice, PackedNotice(unpunish)));
  ASSERT_TRUE(Eventually([&] { return !node->IsPunished() && !platform::FileExists(shares.marker); }));
  EXPECT_EQ(transfers.TaskCount(), 1u);
}

}  // namespace
