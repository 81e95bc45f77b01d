/*
 * Holds a table of peer messages, each in three forms: the text that is sent, the bytes on the
 * wire and the text read back from those bytes. Small builders put the shared envelope around each
 * message's own content, and each row also carries the pack and read functions for its kind, so
 * one loop over the table can check both directions. The table is built on first use and then
 * shared unchanged; callers take all of it, one row by name, or only the bytes of a row.
 */
#include "tests/service/peer_golden_datagrams.h"

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "fuzz/datagram_readers.h"

// Builds the expected envelope text by hand instead of calling the code under test, so a change in
// the packer's layout shows up as a mismatch. Values go in unescaped and unchecked: the caller
// passes numbers as decimal text and cnt as finished markup or plain text. Element order and line
// breaks are part of the expected result.
std::string PeerEnvelope(const std::string& src, const std::string& des, const std::string& reqNo,
                         const std::string& cnt, const std::string& tm, const std::string& msgTp) {
  // Empty content becomes the self-closing element, not an opening and closing pair, as
  // PackEnvelopeXML writes it for an empty cnt.
  const std::string cntElement = cnt.empty() ? "<Cnt/>\n" : "<Cnt>" + cnt + "</Cnt>\n";
  std::string msg = cntElement;
  // An empty tm drops the whole element instead of leaving an empty one. Any other value goes in
  // untouched, including a trailing blank such as the written form has.
  if (!tm.empty()) msg += "<Tm>" + tm + "</Tm>\n";
  msg += "<MsgTp>" + msgTp + "</MsgTp>\n";
  // The sender fills both UID and FromUID. With src 1234 and des 42 the text has UID 1234, FromUID
  // 1234 and ToUID 42. No line break follows the opening Msg tag, while each closed element ends
  // with one.
  return "<UID>" + src + "</UID>\n<ReqNo>" + reqNo + "</ReqNo>\n<Cmd>Msg</Cmd>\n<FromUID>" + src +
         "</FromUID>\n<ToUID>" + des + "</ToUID>\n<Msg>" + msg + "</Msg>\n";
}

namespace {

// A message from user 1234 to user 42, request number 7, in the form it is sent (ctime) and in
// the form it is received (written time stamp).
std::string Sent(const std::string& cnt, const std::string& msgTp) {
  return PeerEnvelope("1234", "42", "7", cnt, kPeerCTime, msgTp);
}
// Must differ from Sent in nothing but the stamp. The written form does not parse back to a time,
// so this text can be compared with a reader's output but cannot be packed again with its time
// intact.
std::string Received(const std::string& cnt, const std::string& msgTp) {
  return PeerEnvelope("1234", "42", "7", cnt, kPeerWritten, msgTp);
}

// A kind whose text reads back exactly as it was sent, apart from the time stamp form.
template <class Kind>
GoldenDatagram Both(const std::string& name, const std::string& cnt, const std::string& msgTp,
                    const std::string& bytesHex) {
  // The values follow the member order of GoldenDatagram: name, sent text, bytes, received text,
  // packer, reader. The two texts are both strings, so swapping them would still compile. A kind
  // whose content changes on the way needs a row written out in full.
  return {name, Sent(cnt, msgTp), bytesHex, Received(cnt, msgTp), PackTextAs<Kind>, ReadDatagramAs<Kind>};
}

// Shared content strings come first, then one row per message. Names are the lookup keys and must
// stay unique, because a search stops at the first match. Changing a value in a text means
// changing the bytes of the same row too.
std::vector<GoldenDatagram> MakeTable() {
  const std::string& xiaoMing = GBK("小明");
  // The doubled backslash is one character in the text, so the path reads D:\share. Total is 2 to
  // agree with the two names that the bar separates in DirList.
  const std::string ackDirCnt =
      "<SID>9</SID>\n<Recursive>1</Recursive>\n<LocalPath>D:\\share</LocalPath>\n<Path>/music</Path>\n"
      "<Total>2</Total>\n<DirList>a.mp3|b.mp3</DirList>\n";
  // Each friend's element is named by the user id. The second friend has no FaceImage, and as the
  // row goes through Both, the element must still be absent after reading, not come back as 0.
  const std::string ackFriendCnt =
      "<1001><FaceImage>2</FaceImage>\n<Name>Bob</Name>\n</1001>\n<1002><Name>" + xiaoMing + "</Name>\n</1002>\n";
  // Ends before UPnP because its users differ there: the sent traversal request leaves that
  // element out, the received one has 0, and ack_nat_info has 1.
  const std::string natCnt =
      "<GateIP>3232235777</GateIP>\n<PublicIP>3405803781</PublicIP>\n<PublicPort>40000</PublicPort>\n"
      "<PrivateIP>3232235796</PrivateIP>\n<PrivatePort>6881</PrivatePort>\n<Filter>3</Filter>\n"
      "<PortMap>4</PortMap>\n";
  // The sender's id, 42, padded to six digits. It stands only in the received text, since the sent
  // one has empty content.
  const std::string addFriendNotice = "[000042]" + GBK(" 把您加为好友！");

  return {
      Both<VornMsgReqDescribe>("req_describe", "<Fun>ReqDescribe</Fun>\n<SID>5</SID>\n", "ToSvr",
                               "D2 E5 02 40 00 00 D2 04 00 00 2A 00 00 00 0C 00 07 00 00 00 BF D1 EF 45 05 00 00 00"),
      Both<VornMsgAckDescribe>(
          "ack_describe",
          "<SID>5</SID>\n<Name>" + xiaoMing + "</Name>\n<FaceImage>3</FaceImage>\n<Statement>hello</Statement>\n",
          "AckDescribe",
          "D2 E5 02 60 00 00 D2 04 00 00 2A 00 00 00 2C 00 07 00 00 00 BF D1 EF 45 05 00 00 00 03 00 D0 A1 C3 F7 "
          "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 68 65 6C 6C 6F"),
      Both<VornMsgReqDir>("req_dir", "<Fun>ReqDir</Fun>\n<SID>9</SID>\n<Path>/music</Path>\n<Recursive>1</Recursive>\n",
                          "ToSvr",
                          "D2 E5 02 42 00 00 D2 04 00 00 2A 00 00 00 13 00 07 00 00 00 BF D1 EF 45 09 00 00 00 01 "
                          "2F 6D 75 73 69 63"),
      Both<VornMsgAckDirecotry>("ack_dir", ackDirCnt, "AckDir",
                                "D2 E5 02 62 00 00 D2 04 00 00 2A 00 00 00 2C 00 07 00 00 00 BF D1 EF 45 09 00 00 00 "
                                "01 02 00 08 00 44 3A 5C 73 68 61 72 65 06 00 2F 6D 75 73 69 63 61 2E 6D 70 33 7C 62 "
                                "2E 6D 70 33"),
      Both<VornMsgReqFileMd5>("req_file_md5", "<Fun>ReqFileMd5</Fun>\n<SID>11</SID>\n<Path>/music/a.mp3</Path>\n",
                              "ToSvr",
                              "D2 E5 02 46 00 00 D2 04 00 00 2A 00 00 00 18 00 07 00 00 00 BF D1 EF 45 0B 00 00 00 "
                              "2F 6D 75 73 69 63 2F 61 2E 6D 70 33"),
      Both<VornMsgAckFileMd5>(
          "ack_file_md5",
          "<SID>11</SID>\n<Path>/music/a.mp3</Path>\n<FileMd5>0123456789abcdef0123456789ABCDEF</FileMd5>\n",
          "AckFileMd5",
          "D2 E5 02 65 00 00 D2 04 00 00 2A 00 00 00 38 00 07 00 00 00 BF D1 EF 45 0B 00 00 00 30 31 32 33 34 35 "
          "36 37 38 39 61 62 63 64 65 66 30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46 2F 6D 75 73 69 63 2F 61 "
          "2E 6D 70 33"),
      Both<VornMsgReqFriend>("req_friend", "<Fun>ReqFriend</Fun>\n<SID>3</SID>\n", "ToSvr",
                             "D2 E5 02 43 00 00 D2 04 00 00 2A 00 00 00 0C 00 07 00 00 00 BF D1 EF 45 03 00 00 00"),
      Both<VornMsgAckFriend>(
          "ack_friend", ackFriendCnt, "AckFriend",
          "D2 E5 02 63 00 00 D2 04 00 00 2A 00 00 00 4A 00 07 00 00 00 BF D1 EF 45 02 00 E9 03 00 00 02 00 42 6F "
          "62 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 EA 03 00 00 00 00 D0 A1 C3 F7 "
          "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"),
      // The notice exists only in the text form; the text reader ignores Cnt.
      {"add_friend", PeerEnvelope("42", "1234", "7", "", kPeerCTime, "AddFriend"),
       "D2 E5 02 47 00 00 2A 00 00 00 D2 04 00 00 08 00 07 00 00 00 BF D1 EF 45",
       PeerEnvelope("42", "1234", "7", addFriendNotice, kPeerWritten, "AddFriend"), PackTextAs<VornMsgAddFriend>,
       ReadDatagramAs<VornMsgAddFriend>},
      Both<VornMsgChat>("chat", "hi " + GBK("你好"), "Chat",
                        "D2 E5 02 48 00 00 D2 04 00 00 2A 00 00 00 0F 00 07 00 00 00 BF D1 EF 45 68 69 20 C4 E3 BA C3"),
      Both<VornMsgReqQueue>("req_queue", "<Fun>ReqQueue</Fun>\n<Lev>5</Lev>\n", "ToSvr",
                            "D2 E5 02 44 00 00 D2 04 00 00 2A 00 00 00 09 00 07 00 00 00 BF D1 EF 45 05"),
      Both<VornMsgAckQueue>(
          "ack_queue", "<QueuePos>0</QueuePos>\n<QueueLen>3</QueueLen>\n<ValidCode>7</ValidCode>\n", "AckQueue",
          "D2 E5 02 64 00 00 D2 04 00 00 2A 00 00 00 0E 00 07 00 00 00 BF D1 EF 45 00 03 07 00 00 00"),
      Both<VornMsgPassive>("passive", "<Fun>Passive</Fun>\n<SID>9</SID>\n<IP>3232235796</IP>\n<Port>6881</Port>\n",
                           "ToSvr",
                           "D2 E5 02 41 00 00 D2 04 00 00 2A 00 00 00 12 00 07 00 00 00 BF D1 EF 45 09 00 00 00 14 01 "
                           "A8 C0 E1 1A"),
      {"ack_passive", "<UID>5</UID>\n<Cmd>AckPassive</Cmd>\n<SID>9</SID>\n",
       "D2 E5 02 61 00 00 05 00 00 00 00 00 00 00 04 00 09 00 00 00",
       "<UID>5</UID>\n<Cmd>AckPassive</Cmd>\n<SID>9</SID>\n", PackTextAs<VornMsgAckPassive>,
       ReadDatagramAs<VornMsgAckPassive>},
      Both<VornMsgPassiveConn>("passive_conn", "<Fun>PassiveConn</Fun>\n<Port>7000</Port>\n", "ToSvr",
                               "D2 E5 02 45 00 00 D2 04 00 00 2A 00 00 00 0A 00 07 00 00 00 BF D1 EF 45 58 1B"),
      // Sent without UPnP, as a traversal request that made no mapping is; read back with UPnP 0.
      {"req_traversal", Sent("<Fun>ReqTraversal</Fun>\n" + natCnt + "<Reuse>1</Reuse>\n", "ToSvr"),
       "D2 E5 02 66 00 00 D2 04 00 00 2A 00 00 00 1D 00 07 00 00 00 BF D1 EF 45 01 01 A8 C0 05 71 00 CB 40 9C 14 01 "
       "A8 C0 E1 1A 03 04 00 00 01",
       Received("<Fun>ReqTraversal</Fun>\n" + natCnt + "<UPnP>0</UPnP>\n<Reuse>1</Reuse>\n", "ToSvr"),
       PackTextAs<VornMsgReqTraversal>, ReadDatagramAs<VornMsgReqTraversal>},
      Both<VornMsgReqNatInfo>("req_nat_info", "<Fun>ReqNatInfo</Fun>\n", "ToSvr",
                              "D2 E5 02 67 00 00 D2 04 00 00 2A 00 00 00 08 00 07 00 00 00 BF D1 EF 45"),
      Both<VornMsgAckNatInfo>("ack_nat_info", natCnt + "<UPnP>1</UPnP>\n", "AckNatInfo",
                              "D2 E5 02 68 00 00 D2 04 00 00 2A 00 00 00 1B 00 07 00 00 00 BF D1 EF 45 01 01 A8 C0 05 "
                              "71 00 CB 40 9C 14 01 A8 C0 E1 1A 03 04 01"),
  };
}

}  // namespace

const std::vector<GoldenDatagram>& PeerGoldenDatagrams() {
  // Built once, on the first call, and kept until the program ends, so references to its rows stay
  // valid. Initialization of a local static is thread-safe.
  static const std::vector<GoldenDatagram> table = MakeTable();
  return table;
}

const GoldenDatagram& PeerGolden(const std::string& name) {
  for (const GoldenDatagram& golden : PeerGoldenDatagrams()) {
    if (golden.name == name) return golden;
  }
  // Records a failure without leaving the function or the test, so a reference must still be
  // returned.
  ADD_FAILURE() << "no golden datagram " << name;
  // Static, so the returned reference outlives the call.
  static const GoldenDatagram none{};
  return none;
}

std::vector<uint8_t> PeerGoldenBytes(const std::string& name) { return Hex(PeerGolden(name).bytesHex); }
