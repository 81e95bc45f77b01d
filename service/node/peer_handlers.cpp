/*
 * Routes a peer message to the handler its kind selects, and holds steps the handlers share.
 * DispatchPeerMessage unpacks the envelope once into a PeerMessage and picks from the request
 * table or the answer table. ReplyToSource leaves the sending to the directory. For answers the
 * desktop program waits for, ExpectAnswer has to note the request before AdmitAnswer can match it
 * by sender, kind and SID.
 */
#include "service/node/peer_handlers.h"

#include "common/command_words.h"
#include "common/answer_words.h"
#include "common/log.h"
#include "common/log_quote.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/clock.h"

using namespace svcxml;

PeerHandlers::PeerHandlers(NodeIdentity& identity, PeerDirectory& directory, NodeTransport& transport,
                           UserQueries& queries, const NodeLinks& links, const std::atomic<bool>& serving,
                           platform::Clock& clock)
    : identity_(identity),
      directory_(directory),
      transport_(transport),
      queries_(queries),
      links_(links),
      serving_(serving),
      clock_(clock) {}

void PeerHandlers::DispatchPeerMessage(uint32_t sender, const std::string& message, uint8_t version,
                                       const NetAddress& source) {
  const std::string type = XmlGetValue(message, "MsgTp");
  LogCountedLine("recv....:" + QuoteCutForLog(message));
  // Used for the debug line alone; a request's handler is chosen by the "Fun" inside "Cnt".
  std::string kind = XmlGetValue(message, "Fun");
  if (kind.empty()) kind = type;
  LogDebug("peer message %s from %u \r\n", QuoteCutForLog(kind).c_str(), sender);
  const PeerMessage m{sender, message, XmlGetValue(message, "Cnt"), version, source};
  if (type == "ToSvr") {
    // A node that is not serving drops requests without an answer, but answers and notices below
    // are still handled.
    if (!serving_.load()) return;
    const Table& requests = RequestTable();
    // The key is a view of a temporary string that ends with this statement; the iterator refers
    // to the table's own key.
    const auto handler = requests.find(XmlGetValue(m.cnt, "Fun"));
    if (handler == requests.end()) {
      LogCountedLine("received Error msg:" + QuoteCutForLog(message));
      return;
    }
    (this->*handler->second)(m);
    return;
  }
  const Table& answers = AnswerTable();
  const auto handler = answers.find(type);
  // Kinds without a handler of their own go to the user interface as they are.
  (this->*(handler == answers.end() ? &PeerHandlers::OnForUser : handler->second))(m);
}

void PeerHandlers::Stop() {
  listingTurns_.Stop();  // and its pool
  digests_.Stop();
  // Writes the drop counts of windows still open, which otherwise wait for a later message.
  fromPeers_.Report();
  expected_.Report();
  answersFromPeers_.Report();
}

void PeerHandlers::ExpectAnswer(uint32_t peer, const std::string& content) {
  const std::string fun = XmlGetValue(content, "Fun");
  if (fun == "ReqDir") expected_.Expect(peer, ExpectedAnswers::Kind::Listing, XmlGetValue(content, "SID"));
  if (fun == "ReqFileMd5") expected_.Expect(peer, ExpectedAnswers::Kind::Digest, XmlGetValue(content, "SID"));
}

bool PeerHandlers::AdmitAnswer(const PeerMessage& m, ExpectedAnswers::Kind kind) {
  // The order matters: an answer nobody asked for stops at the first test and uses up none of its
  // sender's window.
  return expected_.Admit(m.sender, kind, XmlGetValue(m.cnt, "SID")) && answersFromPeers_.Admit(m.sender);
}

void PeerHandlers::NotifyUI(uint32_t sender, const std::string& message) {
  links_.ui.SendToUI(XmlMakeElement(answerfield::kCmd, cmdword::kRelayMessage) +
                     XmlMakeElement(answerfield::kUid, UIntToString(sender)) + XmlMakeElement("MSG", message));
}

void PeerHandlers::ReplyToSource(const PeerMessage& m, const std::string& content, const std::string& type) {
  OutgoingMessage reply;
  reply.toUid = m.sender;
  reply.content = content;
  reply.msgType = type;
  reply.address = m.source;
  reply.relay = false;
  // A relayed message has an all-zero source, so the version stays 0 and the peer record's form is
  // used.
  if (m.source.HostPort() != 0) reply.version = m.version;
  directory_.SendToUser(reply);
}

// Stores nothing for a user without a record. With signedAddresses an address is read as a signed
// decimal and cast back: -1062731775 becomes 3232235521 (0xC0A80001).
void PeerHandlers::StoreNat(uint32_t sender, const std::string& values, bool signedAddresses) {
  PeerRecordPtr record = directory_.FindPeerSlot(sender);
  if (!record) return;
  auto address = [&](const char* tag) {
    const std::string text = XmlGetValue(values, tag);
    return static_cast<uint32_t>(signedAddresses ? StringToInt(text) : StringToUInt(text));
  };
  // One lock spans all the fields, so that others who lock the record never see half of an update.
  record->Locked([&](PeerState& peer) {
    peer.nat.gateIp = address("GateIP");
    peer.nat.publicIp = address("PublicIP");
    peer.nat.publicPort = StringToUShort(XmlGetValue(values, "PublicPort"));
    peer.nat.privateIp = address("PrivateIP");
    peer.nat.privatePort = StringToUShort(XmlGetValue(values, "PrivatePort"));
    peer.nat.filter = static_cast<uint8_t>(StringToUInt(XmlGetValue(values, "Filter")));
    peer.nat.portMap = static_cast<uint8_t>(StringToUInt(XmlGetValue(values, "PortMap")));
    peer.nat.upnp = StringToUInt(XmlGetValue(values, "UPnP")) != 0;
  });
}
