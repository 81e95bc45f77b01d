// The stand-in version server: what it offers to whom, how it frames the files, and that a
// service holding its public key accepts what it signs, for the version it offers.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "common/tagged_text.h"
#include "devnet/devnet_log.h"
#include "devnet/update_signing.h"
#include "devnet/version_server.h"
#include "service/command/update_check.h"
#include "service/command/version_protocol.h"
#include "service/messages/length_frame.h"
#include "service/messages/net_socket.h"

using namespace svcxml;

namespace {

// Each test gets a fresh server on a free port and questions it through the service's own protocol
// code, so the two ends are checked against each other. Ask returns a single answer as text, while
// Download gathers frames until the server closes; both connect anew each time. What the server
// offers is changed between calls, while it runs. TearDown stops it before removing the sink,
// which writes into the fixture.
class VersionServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDevnetLogSink([this](const std::string& line) { log += line + "\n"; });
    ASSERT_TRUE(server.Start(0));
  }
  void TearDown() override {
    server.Stop();
    SetDevnetLogSink(nullptr);
  }
  std::string Ask(const std::string& cmd, const std::string& version) {
    std::string answer;
    platform::Clock clock;
    VersionProtocol::Exchange("127.0.0.1", server.Port(), VersionProtocol::Request(cmd, version), answer, clock);
    return answer;
  }
  // The frames of a DownUpdateFiles answer, up to the server's close.
  std::vector<std::string> Download(const std::string& version) {
    platform::Clock clock;
    NetSocket socket(clock);
    std::vector<std::string> frames;
    if (!VersionProtocol::Open(socket, "127.0.0.1", server.Port(),
                               VersionProtocol::Request("DownUpdateFiles", version))) {
      return frames;
    }
    for (;;) {
      std::unique_ptr<char[]> frame;
      const int length = ReadFrame(socket, frame);
      // A length of zero or less means the close or a failure, and either ends the list.
      if (length <= 0) break;
      // The string is built with the length, so file bytes that contain zeros are kept whole.
      frames.emplace_back(frame.get(), static_cast<size_t>(length));
    }
    return frames;
  }

  std::string log;
  VersionServer server;
};

TEST_F(VersionServerTest, ItsListsVerifyForTheOfferedVersionWithItsPublicKey) {
  EXPECT_EQ(server.PublicKey(), UpdatePublicKeyOf(kStandInVersionKey));
  server.Offer("900", {{"a.tar.gz", "bytes"}});
  std::vector<UpdateFile> files;
  EXPECT_EQ(VersionProtocol::ReadFileList(Ask("GetUpdateFiles", "806"), "900", server.PublicKey(), files),
            UpdateListCheck::kVerified);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].sha256, Sha256Hex("bytes"));
  // The server still offers 900 but signs for 807. The same check against 900 now fails, which
  // shows that the version is part of what is signed and a list cannot pass for another version's.
  server.SetSignedVersion("807");
  EXPECT_EQ(VersionProtocol::ReadFileList(Ask("GetUpdateFiles", "806"), "900", server.PublicKey(), files),
            UpdateListCheck::kBadSignature);
}

TEST_F(VersionServerTest, OffersANewVersionOnlyToOlderOnes) {
  EXPECT_EQ(Ask("CheckVersion", "806"), "<NoUp/>\n");
  EXPECT_EQ(Ask("GetUpdateFiles", "806"), "<NoUp/>\n");
  EXPECT_TRUE(Download("806").empty());
  server.Offer("900", {{"a.tar.gz", "bytes"}});
  EXPECT_EQ(Ask("CheckVersion", "806"), "<UpVers>900</UpVers>\n");
  EXPECT_EQ(Ask("CheckVersion", "900"), "<NoUp/>\n");
  // The three are the one before the offer and those from 806 and 900; GetUpdateFiles is counted
  // apart.
  EXPECT_EQ(server.Requests("CheckVersion"), 3);
  EXPECT_NE(log.find("CheckVersion from version 806: offers 900"), std::string::npos) << log;
  // An empty version withdraws the offer.
  server.Offer("", {});
  EXPECT_EQ(Ask("CheckVersion", "806"), "<NoUp/>\n");
}

// Three files make four frames: "b" is 10 bytes over the limit, so it fills one frame and leaves
// 10 bytes for the next. That short frame is not topped up with "c".
TEST_F(VersionServerTest, EachFileStartsAFrameOfItsOwn) {
  const std::string big(VersionServer::kFrameBytes + 10, 'b');
  server.Offer("900", {{"a", "aaa"}, {"b", big}, {"c", "c"}});
  EXPECT_EQ(Download("806"),
            (std::vector<std::string>{"aaa", big.substr(0, VersionServer::kFrameBytes), std::string(10, 'b'), "c"}));
  // Only the bytes sent for "c" are replaced, without a new offer.
  server.SetSentBytes("c", "changed");
  EXPECT_EQ(Download("806").back(), "changed");
  EXPECT_TRUE(Download("900").empty());
}

}  // namespace
