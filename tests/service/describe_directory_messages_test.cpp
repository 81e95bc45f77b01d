// Describe, directory and file-MD5 messages: their checks, their limits and the bounds that a
// received datagram or a text must keep.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/compress_buffer.h"
#include "common/gbk_text.h"
#include "fuzz/datagram_readers.h"
#include "service/messages/describe_messages.h"
#include "service/messages/directory_messages.h"
#include "service/messages/file_md5_messages.h"
#include "tests/service/message_test_support.h"
#include "tests/service/peer_golden_datagrams.h"

namespace {

// Builds the text of a message going to the service. 1234 is the number the readers take as the
// sender, and the fixed kPeerCTime stamp is one they accept, so the outcome depends on cnt alone.
std::string Request(const std::string& cnt) { return PeerEnvelope("1234", "42", "7", cnt, kPeerCTime, "ToSvr"); }
std::string Answer(const std::string& cnt, const std::string& msgTp) {
  return PeerEnvelope("1234", "42", "7", cnt, kPeerCTime, msgTp);
}

// A datagram of the given type whose head states the body size it really has.
std::vector<uint8_t> Datagram(uint8_t type, const std::vector<uint8_t>& body) {
  // The 16-byte head holds numbers low byte first: D2 04 00 00 at offset 6 is 1234 and 2A at
  // offset 10 is 42, the same two numbers the text envelopes above carry. The type at offset 3,
  // the flags at 4 and the body size at 14 are still zero here.
  std::vector<uint8_t> bytes = Hex("D2 E5 02 00 00 00 D2 04 00 00 2A 00 00 00 00 00");
  bytes[3] = type;
  // The size goes in low byte first, so a body of 300 bytes gives 0x2C and 0x01. The two bytes
  // hold at most 65535; a larger body would lose its upper bits here without notice.
  bytes[14] = static_cast<uint8_t>(body.size());
  bytes[15] = static_cast<uint8_t>(body.size() >> 8);
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

// Kind must be named by the caller, since no argument reveals it. The reader runs inside
// CaptureLog, so a test can check both the refusal and the exact line that explains it.
template <class Kind>
bool Reads(const std::vector<uint8_t>& bytes, std::string* output = nullptr) {
  bool accepted = false;
  const std::string written =
      CaptureLog([&] { accepted = ReadDatagramAs<Kind>(bytes.data(), bytes.size()).has_value(); });
  if (output) *output = written;
  return accepted;
}

class DescribeDirectoryTest : public testing::Test {
 protected:
  // gtest builds a new fixture object for each test, so this scope opens before the test body and
  // closes after it.
  ScopedUtcTimeZone utc_;
};

TEST_F(DescribeDirectoryTest, ReqDirForAnEmptyPathIsTooShortForTheReceiver) {
  const VornMsgDatagram bytes = PackTextAs<VornMsgReqDir>(Request("<Fun>ReqDir</Fun>\n<SID>9</SID>\n<Path/>\n"));
  // 16 bytes of head and 13 of body. Packing an empty path succeeds; it is the reader that sets
  // the longer minimum and refuses the result.
  ASSERT_EQ(bytes.size(), 29u);
  std::string output;
  EXPECT_FALSE(Reads<VornMsgReqDir>(bytes, &output));
  EXPECT_EQ(output, GBK("reqdirmsg长度不够") + "\n");
}

TEST_F(DescribeDirectoryTest, ReqDescribeLengthAndBodySizeChecks) {
  std::vector<uint8_t> bytes = PeerGoldenBytes("req_describe");
  std::string output;
  bytes[14] = 13;  // 28 bytes, but the head states 13
  EXPECT_FALSE(Reads<VornMsgReqDescribe>(bytes, &output));
  // A head that disagrees with the real body size is refused without a log line, whereas the wrong
  // total length tested next is refused with one.
  EXPECT_EQ(output, "");
  bytes[14] = 12;
  bytes.push_back(0);
  EXPECT_FALSE(Reads<VornMsgReqDescribe>(bytes, &output));
  EXPECT_EQ(output, GBK("消息长度不对，解包ReqDescribeMsg失败") + "\n");
}

TEST_F(DescribeDirectoryTest, AckDirCompressesOnlyAbove250Bytes) {
  for (size_t body : {250u, 251u}) {
    // The body has 19 fixed bytes plus one byte each for "L" and "P", so the listing fills the
    // rest: 229 letters make a body of exactly 250, and 230 make 251.
    const std::string dirList(body - 19 - 1 - 1, 'd');
    const std::string text = Answer(
        "<SID>9</SID>\n<LocalPath>L</LocalPath>\n<Path>P</Path>\n<DirList>" + dirList + "</DirList>\n", "AckDir");
    const VornMsgDatagram bytes = PackTextAs<VornMsgAckDirecotry>(text);
    ASSERT_FALSE(bytes.empty());
    // The head states the body size before compression. For 251 it still says 251, although the
    // datagram that carries the compressed body is shorter than 16 + 251 bytes.
    EXPECT_EQ(bytes[14] | (bytes[15] << 8), static_cast<int>(body));
    EXPECT_EQ(bytes[4] & VORN_FLAG_COMPRESSED, body > 250 ? 1 : 0) << body;
    if (body > 250) {
      EXPECT_LT(bytes.size(), 16 + body);
    }
    VornMsgAckDirecotry read;
    ASSERT_TRUE(read.UnPack(bytes.data(), bytes.size()));
    EXPECT_EQ(read.dirList, dirList);
    EXPECT_EQ(read.localPath, "L");
    EXPECT_EQ(read.path, "P");
  }
}

TEST_F(DescribeDirectoryTest, AckDirInflatingBeyondFifteenTimesIsRefused) {
  // A body that compresses far better than 15 to 1; the packer sends such a body plain, so the
  // compressed datagram is made by hand.
  const std::vector<uint8_t> golden = PeerGoldenBytes("ack_dir");
  // Starts from the body of a valid message and pads it to 20000 bytes with one letter, so that it
  // compresses very well.
  std::vector<uint8_t> body(golden.begin() + 16, golden.end());
  body.resize(20000, 'z');
  const std::optional<std::string> packed = CompressBuffer(body.data(), body.size());
  ASSERT_TRUE(packed);
  // Checks the test's own premise: the packed body may have at most 1333 bytes, because 1333 * 15
  // = 19995 is still below 20000. Without this the refusal below could have another cause.
  ASSERT_LT(packed->size() * 15, body.size());
  std::vector<uint8_t> bytes = Datagram(98, std::vector<uint8_t>(packed->begin(), packed->end()));
  // Datagram leaves the flags at zero, so the flag has to be set afterwards; otherwise the reader
  // would take the zlib bytes for a plain body.
  bytes[4] = VORN_FLAG_COMPRESSED;
  std::string output;
  EXPECT_FALSE(Reads<VornMsgAckDirecotry>(bytes, &output));
  EXPECT_EQ(output, "uncompress error \n");
}

TEST_F(DescribeDirectoryTest, AckDirRefusalsAndTheirLines) {
  std::string output;
  std::vector<uint8_t> bytes = PeerGoldenBytes("ack_dir");
  // An empty vector stands for no datagram at all. It gets its own log line, different from the
  // one for a message that is too short.
  EXPECT_FALSE(Reads<VornMsgAckDirecotry>({}, &output));
  EXPECT_EQ(output, GBK("传入buf为空") + "\n");

  std::vector<uint8_t> wrongType = bytes;
  wrongType[3] = 97;
  EXPECT_FALSE(Reads<VornMsgAckDirecotry>(wrongType, &output));
  EXPECT_EQ(output, GBK("解包出AckDirecotryMsg消息的类型错误") + "\n");

  const std::string shortLine = GBK("消息长度不够，解包成AckDirecotryMsg对象失败") + "\n";
  // 34 bytes are one short of the smallest message: 16 of head and the 19 fixed bytes of the body.
  EXPECT_FALSE(Reads<VornMsgAckDirecotry>(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 34), &output));
  EXPECT_EQ(output, shortLine);

  // LocalPath's length (at offset 31) reaching past the body.
  std::vector<uint8_t> longPath = bytes;
  longPath[31] = 0xFF;
  EXPECT_FALSE(Reads<VornMsgAckDirecotry>(longPath, &output));
  EXPECT_EQ(output, shortLine);
  // Path's length likewise.
  std::vector<uint8_t> longSecond = bytes;
  // After Path's length the golden body holds 17 more bytes, 6 of path and 11 of listing, so a
  // length of 30 reaches past the end.
  longSecond[41] = 30;
  EXPECT_FALSE(Reads<VornMsgAckDirecotry>(longSecond, &output));
  EXPECT_EQ(output, shortLine);
  // Both lengths fitting exactly: the listing is empty.
  std::vector<uint8_t> exact = bytes;
  // With 17 as its length the path takes in the listing too: "/music" and "a.mp3|b.mp3" run
  // together, and nothing is left for dirList. A length that ends exactly at the body's end is
  // still valid.
  exact[41] = 6 + 11;
  VornMsgAckDirecotry read;
  ASSERT_TRUE(read.UnPack(exact.data(), exact.size()));
  EXPECT_EQ(read.path, "/musica.mp3|b.mp3");
  EXPECT_EQ(read.dirList, "");
}

TEST_F(DescribeDirectoryTest, AckDirTextTakesItsSenderFromUidAndKeepsRecursive) {
  std::string text = Answer("<SID>9</SID>\n<Recursive>2</Recursive>\n<DirList>x</DirList>\n", "AckDir");
  // Puts 555 in place of the 1234 that the envelope wrote; "<UID>1234" is 9 characters long. If
  // the element were missing, replace would throw and the test would fail.
  text.replace(text.find("<UID>1234"), 9, "<UID>555");
  VornMsgAckDirecotry record;
  ASSERT_TRUE(record.UnPackXML(text));
  EXPECT_EQ(record.m_head.src, 555u);
  EXPECT_EQ(record.recursive, 2);

  // The same value 2 is read differently by the two messages: the answer keeps it as a number,
  // while the request turns it into the flag 1.
  VornMsgReqDir request;
  ASSERT_TRUE(
      request.UnPackXML(Request("<Fun>ReqDir</Fun>\n<SID>1</SID>\n<Path>/a</Path>\n<Recursive>2</Recursive>\n")));
  EXPECT_EQ(request.recursive, 1);
}

TEST_F(DescribeDirectoryTest, AckDirTextMustSayAckDir) {
  VornMsgAckDirecotry record;
  // The SID is valid and AckDir needs no other element, as the SID test below shows, so the
  // message type is the one thing wrong with this text.
  std::string output = CaptureLog([&] { EXPECT_FALSE(record.UnPackXML(Answer("<SID>9</SID>\n", "Chat"))); });
  EXPECT_EQ(output, "The xml error,UnPackXML VornMsgAckDirecotry failed \n");
}

// Which readers refuse a SID with its top bit set, and which refuse one with a minus sign.
TEST_F(DescribeDirectoryTest, SidSignRulesOfEachReader) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing. Each call
    // reads into a new message object, so no state passes from one SID to the next.
    bool (*read)(const std::string& sid);
    bool highAccepted;
    bool minusAccepted;
  };
  const Case cases[] = {
      {"ReqDescribe text",
       [](const std::string& sid) {
         return VornMsgReqDescribe().UnPackXML(Request("<Fun>ReqDescribe</Fun>\n<SID>" + sid + "</SID>\n"));
       },
       false, false},
      {"AckDescribe text",
       [](const std::string& sid) {
         return VornMsgAckDescribe().UnPackXML(Answer("<SID>" + sid + "</SID>\n", "AckDescribe"));
       },
       false, false},
      {"ReqDir text",
       [](const std::string& sid) {
         return VornMsgReqDir().UnPackXML(Request("<Fun>ReqDir</Fun>\n<SID>" + sid + "</SID>\n<Path>/a</Path>\n"));
       },
       false, false},
      {"ReqFileMd5 text",
       [](const std::string& sid) {
         return VornMsgReqFileMd5().UnPackXML(Request("<Fun>ReqFileMd5</Fun>\n<SID>" + sid + "</SID>\n"));
       },
       true, true},
      {"AckFileMd5 text",
       [](const std::string& sid) {
         // The digest has the required 32 characters, so that the SID alone decides whether the
         // text is accepted.
         return VornMsgAckFileMd5().UnPackXML(
             Answer("<SID>" + sid + "</SID>\n<FileMd5>" + std::string(32, 'a') + "</FileMd5>\n", "AckFileMd5"));
       },
       false, false},
      {"AckDir text",
       [](const std::string& sid) {
         return VornMsgAckDirecotry().UnPackXML(Answer("<SID>" + sid + "</SID>\n", "AckDir"));
       },
       true, true},
  };
  for (const Case& c : cases) {
    // The largest value with the top bit clear must pass in every reader. This shows that the
    // texts are otherwise valid, so a refusal of the next value, 2147483648, or of -1 comes from
    // the SID.
    EXPECT_TRUE(c.read("2147483647")) << c.what;
    EXPECT_EQ(c.read("2147483648"), c.highAccepted) << c.what;
    EXPECT_EQ(c.read("-1"), c.minusAccepted) << c.what;
  }

  std::vector<uint8_t> ackMd5 = PeerGoldenBytes("ack_file_md5");
  // Offset 27 is the highest byte of the SID, which is stored low byte first from offset 24. The
  // datagram reader thus refuses the top bit just as the text reader of the same message does.
  ackMd5[27] = 0x80;  // SID 0x8000000B
  EXPECT_FALSE(Reads<VornMsgAckFileMd5>(ackMd5));
}

TEST_F(DescribeDirectoryTest, TheWrittenTimeStampIsNoValidTimeForTheTextReaders) {
  const std::string written =
      PeerEnvelope("1234", "42", "7", "<Fun>ReqDescribe</Fun>\n<SID>5</SID>\n", kPeerWritten, "ToSvr");
  // The text differs from the accepted ReqDescribe texts above in its time stamp, so the stamp is
  // what causes the refusal.
  EXPECT_FALSE(VornMsgReqDescribe().UnPackXML(written));
}

TEST_F(DescribeDirectoryTest, AckDescribeBounds) {
  const auto text = [](const std::string& name, const std::string& face) {
    return Answer("<SID>5</SID>\n<Name>" + name + "</Name>\n<FaceImage>" + face + "</FaceImage>\n", "AckDescribe");
  };
  // The name field has 25 bytes and needs one for its terminating zero, so 24 characters fit and
  // 25 do not. PackTextAs reports a refusal as an empty datagram.
  EXPECT_FALSE(PackTextAs<VornMsgAckDescribe>(text(std::string(24, 'n'), "1")).empty());
  EXPECT_TRUE(PackTextAs<VornMsgAckDescribe>(text(std::string(25, 'n'), "1")).empty());
  // FaceImage must fit 16 unsigned bits: 65535 is the last value packed, and 65536 and -1 are
  // refused rather than cut down.
  EXPECT_FALSE(PackTextAs<VornMsgAckDescribe>(text("n", "65535")).empty());
  EXPECT_TRUE(PackTextAs<VornMsgAckDescribe>(text("n", "65536")).empty());
  EXPECT_TRUE(PackTextAs<VornMsgAckDescribe>(text("n", "-1")).empty());

  // A datagram whose body ends inside the fixed fields is refused, whatever its head says.
  const std::vector<uint8_t> golden = PeerGoldenBytes("ack_describe");
  for (size_t body : {0u, 12u, 38u}) {
    // Datagram writes the true body size into the head, so these bodies fail for being short and
    // not for a mismatch. The fixed fields take 39 bytes, which makes 38 one too few.
    std::vector<uint8_t> bytes = Datagram(96, std::vector<uint8_t>(golden.begin() + 16, golden.begin() + 16 + body));
    EXPECT_FALSE(Reads<VornMsgAckDescribe>(bytes)) << body;
  }
  // Offsets 16 to 54 are exactly the 39 fixed bytes. The statement that would follow is empty, and
  // that is allowed.
  EXPECT_TRUE(Reads<VornMsgAckDescribe>(Datagram(96, std::vector<uint8_t>(golden.begin() + 16, golden.begin() + 55))));
}

TEST_F(DescribeDirectoryTest, AckDescribeStatementAndNameEndAtAZeroByte) {
  std::vector<uint8_t> bytes = PeerGoldenBytes("ack_describe");
  // The name takes offsets 30 to 54 and the statement starts at 55, so 57 is its third character.
  // The reader keeps the two before it, although the body goes on.
  bytes[57] = 0;  // "he\0lo"
  VornMsgAckDescribe read;
  ASSERT_TRUE(read.UnPack(bytes.data(), bytes.size()));
  EXPECT_EQ(read.statement, "he");
  // A name filling all 25 bytes keeps 24: the last byte is its terminator's place.
  for (size_t i = 30; i < 55; ++i) bytes[i] = 'x';
  ASSERT_TRUE(read.UnPack(bytes.data(), bytes.size()));
  EXPECT_EQ(read.name, std::string(24, 'x'));
}

TEST_F(DescribeDirectoryTest, AckFileMd5DigestMustHave32Characters) {
  const auto text = [](size_t digits, const std::string& path) {
    return Answer("<SID>1</SID>\n<Path>" + path + "</Path>\n<FileMd5>" + std::string(digits, 'f') + "</FileMd5>\n",
                  "AckFileMd5");
  };
  EXPECT_TRUE(PackTextAs<VornMsgAckFileMd5>(text(31, "/a")).empty());
  EXPECT_TRUE(PackTextAs<VornMsgAckFileMd5>(text(33, "/a")).empty());
  const VornMsgDatagram empty = PackTextAs<VornMsgAckFileMd5>(text(32, ""));
  // 16 bytes of head, 12 of fixed fields and the 32 digest characters from offset 28 make 60, so
  // an empty path adds nothing and is still readable.
  ASSERT_EQ(empty.size(), 60u);
  EXPECT_TRUE(Reads<VornMsgAckFileMd5>(empty));
  // No digest (a path that is not shared, a file that cannot be read): 32 zero bytes, read back
  // as the empty digest.
  const VornMsgDatagram none = PackTextAs<VornMsgAckFileMd5>(text(0, "/a"));
  // The digest keeps its 32 bytes even when there is none, so the path still starts at offset 60
  // and "/a" brings the size to 62.
  ASSERT_EQ(none.size(), 62u);
  EXPECT_EQ(std::vector<uint8_t>(none.begin() + 28, none.begin() + 60), std::vector<uint8_t>(32, 0));
  VornMsgAckFileMd5 read;
  ASSERT_TRUE(read.UnPack(none.data(), none.size()));
  EXPECT_EQ(read.fileMd5, "");
  EXPECT_EQ(read.path, "/a");
}

TEST_F(DescribeDirectoryTest, AckDirNarrowFieldsRefuseValuesThatDoNotFit) {
  const auto text = [](const std::string& recursive, const std::string& total) {
    return Answer("<SID>1</SID>\n<Recursive>" + recursive + "</Recursive>\n<Total>" + total + "</Total>\n", "AckDir");
  };
  // Recursive has one byte and Total two. Both limits pass together here, then each is exceeded by
  // one on its own, so each refusal points to one field.
  EXPECT_FALSE(PackTextAs<VornMsgAckDirecotry>(text("255", "65535")).empty());
  EXPECT_TRUE(PackTextAs<VornMsgAckDirecotry>(text("256", "1")).empty());
  EXPECT_TRUE(PackTextAs<VornMsgAckDirecotry>(text("1", "65536")).empty());
}

TEST_F(DescribeDirectoryTest, ABodyBeyondSixteenBitsIsNotPacked) {
  // The body size has two bytes in the head, at most 65535. The listing of equal letters would
  // compress to very little, but the limit applies to its plain size, the one the head states.
  const std::string path(70000, 'p');
  EXPECT_TRUE(
      PackTextAs<VornMsgReqDir>(Request("<Fun>ReqDir</Fun>\n<SID>1</SID>\n<Path>" + path + "</Path>\n")).empty());
  EXPECT_TRUE(
      PackTextAs<VornMsgAckDirecotry>(Answer("<SID>1</SID>\n<DirList>" + path + "</DirList>\n", "AckDir")).empty());
}

}  // namespace
