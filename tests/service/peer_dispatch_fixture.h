#pragma once
// What the tests of the node's own handling of peer messages share: a node that dispatches what
// it receives itself, a peer's endpoint it knows or not, and requests sent straight from the peer
// or relayed through the server.

#include <chrono>
#include <functional>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "tests/service/peer_node_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace nodetest {

// How often part occurs in text.
inline size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

inline constexpr uint32_t kPeer = 2002;

class DispatchTest : public NodeFixture {
 protected:
  void OpenDispatchingNode(uint16_t cardPort = 0) {
    config.Set("Card", MakeCardText(kMyUid, kLoopback, cardPort));
    shares.marker = home / "punish.txt";
    NodeLinks links = Links();
    links.dispatch = nullptr;  // the node's own
    MakeNode(links);
    node->SetBindAddress("127.0.0.1");
    ASSERT_TRUE(node->OpenSocket(true));
  }
  // Makes the peer known to the node at the endpoint's port (on the IP given), as the server's
  // InfoList would, in the form of the version.
  void KnowPeer(uint32_t uid, const UdpEndpoint& at, uint8_t version = 2, uint32_t ip = kLoopback) {
    PeerRecordPtr record = node->AllocPeerRecord();
    record->Locked([&](PeerState& peer) {
      peer.uid = uid;
      peer.ip = ip;
      peer.port = at.Port();
      peer.version = version;
      peer.routeState = kRoutePublic;
    });
    node->InsertPeer(uid, record);
    node->NoteAddressShown(NetAddress::SetHostOrder(ip, at.Port()));
  }
  // A request straight from the peer's endpoint, or relayed through the server's.
  // Requests travel packed; answers and notices as text (their fields need not fill a kind).
  void Send(bool relayed, uint32_t reqNo, const std::string& cnt, const std::string& msgTp = "ToSvr") {
    const std::string text = Envelope(kPeer, kMyUid, reqNo, cnt, msgTp);
    const NetAddress from = relayed ? function.Address() : peer.Address();
    if (msgTp == "ToSvr") {
      DeliverPacked(from, text);
    } else {
      Deliver(from, text);
    }
  }
  // The messages of one kind an endpoint gets, up to count; fewer only when the rest did not come
  // within the bound.
  std::vector<Datagram> ReceiveKind(UdpEndpoint& at, uint8_t type, size_t count,
                                    int waitMs = testsupport::kWaitBoundMs) {
    return ReceiveWhere(
        at, [type](const Datagram& datagram) { return datagram.Type() == type; }, count, waitMs);
  }
  // The same for the datagrams that pass a test.
  std::vector<Datagram> ReceiveWhere(UdpEndpoint& at, const std::function<bool(const Datagram&)>& wanted, size_t count,
                                     int waitMs = testsupport::kWaitBoundMs) {
    std::vector<Datagram> found;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (found.size() < count && std::chrono::steady_clock::now() < until) {
      auto datagram = at.Receive(100);
      if (datagram) Acknowledge(at, *datagram);
      if (datagram && wanted(*datagram)) found.push_back(*datagram);
    }
    return found;
  }
  // A peer's endpoint acknowledges each numbered datagram the node sends it, as every peer does
  // (the node's probe of an address that has not yet shown that it receives waits for that); as the
  // user the datagram names, or as asUid when that is not 0.
  void Acknowledge(const UdpEndpoint& at, const Datagram& datagram, uint32_t asUid = 0) {
    const std::string text = datagram.Text();
    const std::string number = svcxml::XmlGetValue(text, "ReqNo");
    if (number.empty() || at.Port() == function.Port() || at.Port() == card.Port()) return;
    const std::string uid = asUid != 0 ? UIntToString(asUid) : svcxml::XmlGetValue(text, "ToUID");
    const std::string ack = svcxml::XmlMakeElement("UID", uid) + svcxml::XmlMakeElement("AckNo", number) +
                            svcxml::XmlMakeElement("ToUID", UIntToString(kMyUid));
    if (datagram.IsPacked()) {
      DeliverPacked(at.Address(), ack);
    } else {
      Deliver(at.Address(), ack);
    }
  }
  static size_t CountKind(const std::vector<Datagram>& datagrams, uint8_t type) {
    size_t n = 0;
    for (const Datagram& datagram : datagrams) n += datagram.Type() == type;
    return n;
  }
  size_t UiTextsHolding(const std::string& part) {
    size_t n = 0;
    for (const std::string& text : ui.Texts()) n += text.find(part) != std::string::npos;
    return n;
  }

  testsupport::TempDir home;
  UdpEndpoint peer;
};

}  // namespace nodetest
