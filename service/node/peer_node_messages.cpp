// One received datagram as a worker handles it: its form, the acknowledgement of numbered
// messages, the sender's record, the retiring of acknowledged messages, the heartbeat server's
// control messages, and the datagram's command, handed on through a table keyed by "Cmd".

#include <string_view>
#include <unordered_map>

#include "common/log.h"
#include "common/process_utils.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/messages/datagram_codec.h"
#include "service/node/peer_node.h"

using namespace svcxml;

void PeerNode::HandleHeartbeatMessage(ReceivedDatagram& datagram) {
  RecognisedDatagram recognised;
  if (!RecogniseDatagram(datagram.data.get(), static_cast<size_t>(datagram.length), recognised)) return;
  if (recognised.form == DatagramForm::NatCheckerReply) {
    links_.nat.HandleReply(datagram.data.get(), static_cast<size_t>(datagram.length), datagram.sender);
    return;
  }
  datagram.form = static_cast<uint8_t>(recognised.form);
  datagram.version = recognised.version;
  const std::string& text = recognised.text;

  uint32_t uid = StringToUInt(XmlGetValue(text, "UID"));
  const NetAddress function = identity_.GetFunctionAddress();
  const bool fromFunction = SameEndpoint(datagram.sender, function);
  const bool fromServer = fromFunction || SameEndpoint(datagram.sender, identity_.GetCardAddress());
  NetAddress reply;
  if (fromServer) {
    uid = 0;
    reply = function;
  } else {
    if (uid == 0 || uid >= PeerTable::kMaxIndexedUid) return;
    reply = datagram.sender;
  }

  // What a peer sends of its own adds to what the node may send to its address; what it sends back
  // (an AckNo, an answer) does not: a node of another user at a forged source acknowledges and
  // answers the node's probes by itself.
  const uint32_t ackNo = StringToUInt(XmlGetValue(text, "AckNo"));
  if (!fromServer && ackNo == 0 && !XmlGetValue(text, "MsgTp").starts_with("Ack")) {
    directory_.NoteReceived(datagram.sender, static_cast<size_t>(datagram.length));
  }

  if (XmlFindElement(text, "ReqNo")) {
    const std::string ack = XmlMakeElement("UID", UIntToString(identity_.GetMyUid())) +
                            XmlMakeElement("AckNo", XmlGetValue(text, "ReqNo")) +
                            XmlMakeElement("ToUID", XmlGetValue(text, "FromUID"));
    directory_.SendAcknowledgement(reply, ack, datagram.form == static_cast<uint8_t>(DatagramForm::Packed));
  }

  const PeerRecordPtr record = directory_.NoteSender(uid, datagram.sender, datagram.form, fromServer);

  if (ackNo != 0) {
    if (directory_.RetireAcked(record, ackNo, datagram.sender, fromServer)) {
      LogDebug("AckNo %u from %u \r\n", ackNo, uid);
    }
    return;
  }

  if (fromServer && session_.HandleServerControl(text, fromFunction)) return;

  static const std::unordered_map<std::string_view, CommandHandler> commands = {
      {"Msg", &PeerNode::OnPeerMsg},
      {"InfoList", &PeerNode::OnInfoListCommand},
      {"StateList", &PeerNode::OnStateListCommand},
      {"AckPassive", &PeerNode::OnAckPassiveCommand},
  };
  const auto handler = commands.find(XmlGetValue(text, "Cmd"));
  if (handler == commands.end()) return;
  (this->*handler->second)(Command{text, uid, record, datagram, fromServer});
}

void PeerNode::OnInfoListCommand(const Command& command) {
  if (command.fromServer) directory_.OnInfoList(XmlGetValue(command.text, "InfoList"));
}

void PeerNode::OnStateListCommand(const Command& command) {
  if (command.fromServer) session_.OnStateList(XmlGetValue(command.text, "StateList"));
}

void PeerNode::OnAckPassiveCommand(const Command& command) {
  directory_.OnAckPassive(command.text, command.record, command.datagram.sender, command.datagram.version);
}

void PeerNode::OnPeerMsg(const Command& command) {
  const uint32_t number = StringToUInt(XmlGetValue(command.text, "ReqNo"));
  if (command.fromServer) {
    const uint32_t sender = StringToUInt(XmlGetValue(command.text, "FromUID"));
    {
      std::lock_guard<std::mutex> guard(relayLock_);
      if (relayedRing_.Contains(sender, number)) return;  // a repeat
      relayedRing_.Add(sender, number);
    }
    Dispatch(sender, XmlGetValue(command.text, "Msg"), command.datagram.version, NetAddress{});
    return;
  }
  const bool repeat = command.record->Locked([number](PeerState& peer) {
    if (peer.received.Contains(number)) return true;
    peer.received.Add(number);
    return false;
  });
  if (repeat) return;
  Dispatch(command.uid, XmlGetValue(command.text, "Msg"), command.datagram.version, command.datagram.sender);
}

void PeerNode::Dispatch(uint32_t sender, const std::string& message, uint8_t version, const NetAddress& source) {
  if (links_.dispatch != nullptr) {
    links_.dispatch->DispatchPeerMessage(sender, message, version, source);
  } else {
    handlers_.DispatchPeerMessage(sender, message, version, source);
  }
}
