// The node's handling of received datagrams, fed as the fuzz target feeds it: the seed corpus
// (the heartbeat server's answers, notices and relayed messages, and peers' messages in both
// forms) is kept byte for byte and replayed, and random mutations of every seed are handled.
// Run under the sanitizers, any read past a buffer or fault in a handler fails the test.

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/tagged_text.h"
#include "fuzz/node_datagram_driver.h"
#include "service/messages/datagram_codec.h"
#include "service/messages/server_answers.h"
#include "service/messages/server_notices.h"
#include "service/messages/site_lists.h"
#include "tests/support/log_capture.h"
#include "tests/support/seed_corpus.h"

#ifndef VORN_FUZZ_CORPUS_DIR
#error "VORN_FUZZ_CORPUS_DIR must name fuzz/corpus"
#endif

using namespace svcxml;

namespace {

using Seed = testsupport::CorpusSeed;
using Driver = NodeDatagramDriver;

// This is the user id written into the messages. Driver::kPeer is something else: the source a
// datagram is fed from.
constexpr uint32_t kPeer = 2002;

// Builds the text of one message from user 2002 to the driver's node, with cnt nested inside Msg.
// The time is a fixed text, because the seeds must have the same bytes on every run to match the
// stored corpus.
std::string Envelope(uint32_t reqNo, const std::string& cnt, const std::string& msgTp) {
  const std::string from = std::to_string(kPeer);
  const std::string to = std::to_string(FakeNodeLinks::kUid);
  return XmlMakeElement("UID", from) + XmlMakeElement("ReqNo", std::to_string(reqNo)) + XmlMakeElement("Cmd", "Msg") +
         XmlMakeElement("FromUID", from) + XmlMakeElement("ToUID", to) +
         XmlMakeElement("Msg", XmlMakeElement("Cnt", cnt) + XmlMakeElement("Tm", "Thu Mar  8 09:05:03 2007") +
                                   XmlMakeElement("MsgTp", msgTp));
}

// A text that cannot be packed fails the test but does not stop it, so the caller still gets
// whatever the datagram holds.
std::vector<uint8_t> Packed(const std::string& text) {
  VornMsgDatagram datagram;
  EXPECT_TRUE(PackMessage(text, datagram)) << text;
  return datagram;
}

template <class Kind>
std::vector<uint8_t> PackedKind(Kind kind) {
  VornMsgDatagram datagram;
  kind.Pack(datagram);
  return datagram;
}

// The fields follow Fun as siblings, without an element around them; Envelope later puts the whole
// text inside Cnt.
std::string Request(const std::string& fun, const std::string& fields) { return XmlMakeElement("Fun", fun) + fields; }

// Builds the whole list afresh on each call, with no random or clock input, so two calls give
// equal seeds. The request numbers come from one running counter, so an entry added in the middle
// changes the bytes of every later enveloped seed, and the stored corpus must then be written
// again.
std::vector<Seed> Seeds() {
  // The Passive request names the port the driver's peer source really sends from, so it leads
  // back to an address the driver knows.
  const std::string peerPort = std::to_string(Driver::SourceAddress(Driver::kPeer).HostPort());
  const std::string loopback = std::to_string(FakeNodeLinks::kLoopback);
  std::vector<Seed> seeds;
  // Input joins the source to the datagram, so a stored seed also says who sent it and can be
  // replayed without further data.
  auto add = [&](const std::string& name, Driver::Source source, const std::vector<uint8_t>& datagram) {
    seeds.push_back({name, Driver::Input(source, datagram)});
  };
  auto addText = [&](const std::string& name, Driver::Source source, const std::string& text) {
    seeds.push_back({name, Driver::Input(source, text)});
  };

  // The heartbeat server's own messages.
  VornMsgAckCard cardOk;
  cardOk.result = 1;
  add("server_card_ok", Driver::kCard, PackedKind(cardOk));
  VornMsgChangeIP changeIp;
  changeIp.ip = 0x0A000009;
  add("server_change_ip", Driver::kFunction, PackedKind(changeIp));
  addText("server_err", Driver::kFunction, XmlMakeElement("UID", "0") + XmlMakeElement("Err", "CardErr"));
  VornMsgAckReqSocketAddr socketAddress;
  socketAddress.ip = 0xCB007105;
  socketAddress.port = 4000;
  add("server_socket_address", Driver::kCard, PackedKind(socketAddress));
  VornMsgAckReqSites info;
  for (const uint32_t uid : {kPeer, 2003u}) {
    VornSiteInfo site;
    site.uid = uid;
    site.name = "site";
    site.ip = FakeNodeLinks::kLoopback;
    site.port = 6001;
    site.state = 64;
    site.version = 2;
    // One site is behind a gateway and the other is not, so the list holds both values.
    site.inGateway = uid == 2003 ? 1 : 0;
    info.sites.push_back(site);
  }
  info.onlineNum = info.onlineClientNum = 2;
  // The size is worked out by hand from the number of sites, so this line has to come after the
  // loop that fills them. With two sites it is 9 + 2 * kSiteSize.
  info.m_head.m_size = static_cast<uint16_t>(9 + VornMsgAckReqSites::kSiteSize * info.sites.size());
  add("server_info_list", Driver::kFunction, PackedKind(info));
  VornMsgStateList states;
  states.entries = {{kPeer, 64}, {2003, 0}};
  // As with the site list, the size must follow the entries: two of them give 1 + 2 * kEntrySize.
  states.m_head.m_size = static_cast<uint16_t>(1 + VornMsgStateList::kEntrySize * states.entries.size());
  add("server_state_list", Driver::kFunction, PackedKind(states));
  VornMsgAckNo ackNo;
  ackNo.ackNo = 77;
  add("server_ack_no", Driver::kFunction, PackedKind(ackNo));

  // Requests the server relays, packed.
  const std::vector<std::pair<std::string, std::string>> requests = {
      {"describe", Request("ReqDescribe", XmlMakeElement("SID", "1"))},
      {"passive", Request("Passive", XmlMakeElement("SID", "2") + XmlMakeElement("IP", loopback) +
                                         XmlMakeElement("Port", peerPort))},
      {"passive_conn", Request("PassiveConn", XmlMakeElement("Port", "4000"))},
      {"dir", Request("ReqDir", XmlMakeElement("SID", "3") + XmlMakeElement("Path", "/music") +
                                    XmlMakeElement("Recursive", "1"))},
      {"friend", Request("ReqFriend", XmlMakeElement("SID", "4"))},
      {"queue", Request("ReqQueue", XmlMakeElement("Lev", "3"))},
      {"file_md5", Request("ReqFileMd5", XmlMakeElement("SID", "5") + XmlMakeElement("Path", "/music/a.mp3"))},
      {"traversal", Request("ReqTraversal", XmlMakeElement("PublicIP", loopback) +
                                                XmlMakeElement("PublicPort", "4000") + XmlMakeElement("Reuse", "1"))},
      {"nat_info", Request("ReqNatInfo", "")},
  };
  // The nine packed requests take 100 to 108, WhoAreYou 109, the eight answers 110 to 117, and the
  // enveloped peer messages 118 to 121.
  uint32_t reqNo = 100;
  for (const auto& [name, cnt] : requests) {
    // The datagram comes from the server's source while the envelope names user 2002 as the
    // sender, which is how a relayed message looks to the node.
    add("relayed_" + name, Driver::kFunction, Packed(Envelope(reqNo++, cnt, "ToSvr")));
  }
  addText("relayed_who_are_you", Driver::kFunction,
          Envelope(reqNo++, Request("WhoAreYou", XmlMakeElement("SID", "6")), "ToSvr"));

  // Answers and notices the server relays, as text.
  const std::vector<std::pair<std::string, std::string>> answers = {
      {"ack_dir",
       XmlMakeElement("SID", "3") + XmlMakeElement("DirList", XmlMakeElement("R0", XmlMakeElement("RN", "a.blk")) +
                                                                  XmlMakeElement("R1", XmlMakeElement("RN", "b.mp3")))},
      {"ack_file_md5", XmlMakeElement("SID", "5") + XmlMakeElement("FileMd5", std::string(32, 'a'))},
      {"ack_queue", XmlMakeElement("QueuePos", "2") + XmlMakeElement("QueueLen", "9")},
      {"ack_nat_info", XmlMakeElement("PublicIP", loopback) + XmlMakeElement("UPnP", "1")},
      {"chat", XmlMakeElement("Text", "hello")},
      {"punish", XmlMakeElement("who", "1001") + XmlMakeElement("days", "3")},
      {"un_punish", XmlMakeElement("who", "1001")},
      {"pushdown", XmlMakeElement("FILENAME", "b.mp3") + XmlMakeElement("MD5", std::string(32, 'e')) +
                       XmlMakeElement("URLS", XmlMakeElement("URL", "vorn://2002/a/b.mp3"))},
  };
  // Pairs with answers by position: entry i is the message type of answers[i]. Both lists need the
  // same length and order, because the loop below is bounded by answers alone and would read past
  // the end of a shorter kinds.
  const std::vector<std::string> kinds = {"AckDir", "AckFileMd5", "AckQueue", "AckNatInfo",
                                          "Chat",   "Punish",     "UnPunish", "Pushdown"};
  for (size_t i = 0; i < answers.size(); ++i) {
    addText("relayed_" + answers[i].first, Driver::kFunction, Envelope(reqNo++, answers[i].second, kinds[i]));
  }

  // Peers straight, in both forms.
  add("peer_dir", Driver::kPeer, Packed(Envelope(reqNo++, requests[3].second, "ToSvr")));
  // The peer seeds pick requests by index: 0 is describe, 1 is passive and 3 is dir. Reordering
  // that table silently changes what they contain.
  addText("peer_describe_text", Driver::kPeer, Envelope(reqNo++, requests[0].second, "ToSvr"));
  // The source is the other peer, yet the envelope still gives user id 2002, so one id arrives
  // from two sources.
  addText("peer_passive_text", Driver::kOtherPeer, Envelope(reqNo++, requests[1].second, "ToSvr"));
  addText(
      "peer_ack_passive", Driver::kPeer,
      XmlMakeElement("UID", std::to_string(kPeer)) + XmlMakeElement("Cmd", "AckPassive") + XmlMakeElement("SID", "1"));
  addText(
      "peer_ack_no", Driver::kPeer,
      XmlMakeElement("UID", std::to_string(kPeer)) + XmlMakeElement("AckNo", "5") + XmlMakeElement("ToUID", "1001"));
  addText("peer_chat", Driver::kOtherPeer, Envelope(reqNo++, XmlMakeElement("Text", "badword"), "Chat"));
  // Made byte by byte, since this reply is neither a packed message nor tagged text.
  std::vector<uint8_t> checkerReply(22, 0);
  checkerReply[0] = 0xAD;
  checkerReply[1] = 0x23;
  add("peer_nat_checker_reply", Driver::kOtherPeer, checkerReply);
  return seeds;
}

std::filesystem::path CorpusDir() { return std::filesystem::path(VORN_FUZZ_CORPUS_DIR) / "node_datagrams"; }

// Writes the seeds out when VORN_WRITE_CORPUS is set, after a change to them.
TEST(NodeDatagramRobustnessTest, SeedCorpusHoldsEverySeed) {
  testsupport::ExpectCorpusHoldsSeeds(CorpusDir(), Seeds());
}

TEST(NodeDatagramRobustnessTest, SeedCorpusReplays) {
  testsupport::LogSilencer silence;
  // One driver handles the whole corpus, so each input meets the state left by those before it,
  // and the checks after the loop see the sum.
  Driver driver;
  size_t files = 0;
  for (const std::vector<uint8_t>& input : testsupport::ReadCorpus(CorpusDir())) {
    ++files;
    driver.Feed(input);
  }
  // The folder may hold more files than there are seeds, but not fewer.
  EXPECT_GE(files, Seeds().size());
  EXPECT_GT(driver.Reached(), 10u) << "the seeds reach the handlers";
  EXPECT_NE(driver.Node().FindPeerSlot(kPeer), nullptr);
}

// Byte flips, extreme bytes, cut ends and appended bytes, the source byte included.
std::vector<uint8_t> Mutate(std::vector<uint8_t> input, std::mt19937& random) {
  // Both ends are included: pick(3) gives 0 to 3, and pick(size - 1) gives a valid index. The size
  // must not be 0, as the subtraction would wrap round.
  auto pick = [&](size_t bound) { return std::uniform_int_distribution<size_t>(0, bound)(random); };
  // Makes one to four edits. The check for empty input protects the index arithmetic below.
  for (int edits = 1 + static_cast<int>(pick(3)); edits > 0 && !input.empty(); --edits) {
    switch (pick(3)) {
      case 0:
        // The mask runs from 1 to 255 and is never 0, so this edit surely changes the byte.
        input[pick(input.size() - 1)] ^= static_cast<uint8_t>(1 + pick(254));
        break;
      case 1:
        input[pick(input.size() - 1)] = pick(1) ? 0xFF : 0x00;
        break;
      case 2:
        // The new length lies between 1 and the present size, so a cut never lengthens the input
        // or removes the first byte.
        input.resize(1 + pick(input.size() - 1));
        break;
      default:
        // Adds 0 to 32 bytes; the count is drawn once, before the loop starts.
        for (size_t i = pick(32); i > 0; --i) input.push_back(static_cast<uint8_t>(pick(255)));
        break;
    }
  }
  return input;
}

TEST(NodeDatagramRobustnessTest, RandomMutationsOfEverySeed) {
  testsupport::LogSilencer silence;
  Driver driver;
  // The fixed seed makes a failure repeatable with the same standard library. The distributions
  // may give other values in another library, and a change to the seed list shifts the mutations
  // after it.
  std::mt19937 random(20090105);
  for (const Seed& seed : Seeds()) {
    // Mutate takes a copy, so each round starts from the original seed and edits do not pile up,
    // though the driver's state does. The 32 seeds give 32 * 300 = 9600 datagrams. Nothing is
    // compared: the test passes when every Feed returns without a fault.
    for (int round = 0; round < 300; ++round) driver.Feed(Mutate(seed.bytes, random));
  }
}

}  // namespace
