// The length-frame reader and the answer texts of the user, seed and version servers against their
// fuzz seeds, prefixes and random edits of them, and the seed corpus replayed. Run under the
// sanitizers, any read past a frame or a text fails the test.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/tagged_text.h"
#include "common/text_codec.h"
#include "devnet/update_signing.h"
#include "fuzz/server_answers.h"
#include "service/messages/signed_card.h"
#include "tests/support/default_keys.h"
#include "tests/support/fuzz_replay.h"

namespace {

using namespace svcxml;
using testsupport::FuzzSeed;

// One length frame holding text and its zero byte.
std::string Frame(const std::string& text) {
  const uint32_t length = static_cast<uint32_t>(text.size() + 1);
  std::string frame;
  for (int i = 0; i < 4; ++i) frame.push_back(static_cast<char>(length >> (8 * i)));
  return frame + text + '\0';
}

// The shape byte, then the bytes of the stream.
std::vector<uint8_t> Stream(uint8_t shape, const std::string& bytes) {
  std::vector<uint8_t> stream{shape};
  stream.insert(stream.end(), bytes.begin(), bytes.end());
  return stream;
}

// A log-in answer: a card scrambled with the password "password" (unsigned, so its bytes stay
// the same from run to run).
std::string LoginAnswer() {
  SignedCard card;
  card.Clear();
  card.SetNickname("alice");
  card.SetUserId(12345);
  card.SetEmail("alice@example.org");
  card.SetLevel(3);
  card.SetPoints(250);
  card.FromScrambledText("password");
  return XmlMakeElement("Card", card.ToBase64()) + XmlMakeElement("LastAccountTime", "1700000000");
}

std::string SignedFileList() {
  const std::string files =
      XmlMakeElement("vorn-svr.bin", XmlMakeElement("Size", "3") + XmlMakeElement("SHA256", std::string(64, 'a'))) +
      XmlMakeElement("readme.txt", XmlMakeElement("Size", "12") + XmlMakeElement("SHA256", std::string(64, '0')));
  return XmlMakeElement("Sign", SignUpdateText(UpdateSignedText("601", files), kStandInVersionKey)) +
         XmlMakeElement("Files", files);
}

std::vector<FuzzSeed> Seeds() {
  const std::string urls = XmlMakeElement(
      "URLs", XmlMakeElement("U1", "http://a.example/x.bin") + XmlMakeElement("U2", "http://b.example/x.bin"));
  const std::string seedInfo = XmlMakeElement("PublishUID", "77") + XmlMakeElement("FileName", "x.bin") +
                               XmlMakeElement("MD5", std::string(32, 'e')) + XmlMakeElement("FileSize", "1024") +
                               XmlMakeElement("Directory", "Yes") + XmlMakeElement("Describe", "a file");
  const std::string oversized = std::string("\x01\x00\x00\x01", 4) + "text";  // one byte past the largest frame
  return {
      {"login_answer", Stream(0, Frame(LoginAnswer())), true},
      {"login_refused", Stream(0, Frame(XmlMakeElement("Err", "no such user"))), true},
      {"account_question", Stream(0, Frame(XmlMakeElement("Question", "pet?"))), true},
      {"account_uid", Stream(0, Frame(XmlMakeElement("UID", "4294967295"))), true},
      {"seed_urls", Stream(0, Frame(urls)), true},
      {"seed_info", Stream(0, Frame(seedInfo)), true},
      {"version_new", Stream(0, Frame(XmlMakeElement("UpVers", "601"))), true},
      {"version_no_update", Stream(0, Frame(XmlMakeElement("NoUp", ""))), true},
      {"version_files_signed", Stream(0, Frame(SignedFileList())), true},
      {"two_frames_in_3_byte_pieces", Stream(0x03, Frame(urls) + Frame(XmlMakeElement("Success", ""))), true},
      {"text_past_its_zero_byte", Stream(0, Frame(std::string("<UID>1</UID>\0<Err>x</Err>", 25))), true},
      {"cut_frame_then_interrupted", Stream(0x21, Frame(urls).substr(0, 20)), false},
      {"cut_length_then_error", Stream(0x10, std::string("\x10\x00", 2)), false},
      {"zero_length", Stream(0, std::string("\0\0\0\0", 4)), false},
      {"negative_length", Stream(0, "\xff\xff\xff\xff"), false},
      {"oversized_length", Stream(0, oversized), false},
  };
}

size_t Feed(const uint8_t* data, size_t size) { return FeedServerAnswers(data, size); }

// The seeds reach the readers they were made for.
TEST(ServerAnswersRobustnessTest, SeedsReachTheirReaders) {
  const std::string login = LoginAnswer();
  EXPECT_EQ(
      CardOfLoginAnswer(login, testsupport::DefaultCodec().Encode("password"), testsupport::DefaultCodec()).UserId(),
      12345u);
  std::vector<UpdateFile> files;
  EXPECT_EQ(VersionProtocol::ReadFileList(SignedFileList(), "601", UpdatePublicKeyOf(kStandInVersionKey), files),
            UpdateListCheck::kVerified);
  EXPECT_EQ(files.size(), 2u);
}

VORN_FUZZ_REPLAY_TESTS(ServerAnswersRobustnessTest, Feed, Seeds, "server_answers", 100, 20240611)

}  // namespace
