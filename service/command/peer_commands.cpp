/*
 * Relays messages to the peer node and answers status polls for it. A relayed message is cut out
 * of the command text, handed on as a punishment first when its type says so, and then either sent
 * or answered as undeliverable. A message that is sent gets no reply from this code. The handlers
 * keep references to the network and the bad-file count, so both must outlive the table's use of
 * them.
 */
#include "service/command/peer_commands.h"

#include <cstdint>
#include <optional>
#include <string>

#include "common/answer_words.h"
#include "common/command_words.h"
#include "common/gbk_text.h"
#include "common/link_fields.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"

using namespace svcxml;

namespace {

// The largest user id the node keeps.
constexpr uint32_t kMaxUid = 30000000;
constexpr uint32_t kOnlineBit = 0x40;

void ApplyPunish(PeerNetwork& network, const std::string& command) {
  network.SendPunish(XmlGetValue(command, linkfield::kPunishWho),
                     static_cast<int32_t>(StringToUInt(XmlGetValue(command, linkfield::kPunishDays))),
                     static_cast<int32_t>(StringToUInt(XmlGetValue(command, linkfield::kPunishType))),
                     XmlGetValue(command, linkfield::kPunishWhy));
}

void OnPeerMessage(PeerNetwork& network, const std::string& command, CommandReply& reply) {
  // Id 0 has a meaning of its own, so the element must be seen to exist before its text is turned
  // into a number.
  if (!XmlFindElement(command, linkfield::kUid)) return;
  const uint32_t uid = StringToUInt(XmlGetValue(command, linkfield::kUid));
  if (uid > kMaxUid) return;
  const std::string message = XmlGetValue(command, linkfield::kMsg);
  const std::string type = XmlGetValue(command, linkfield::kMsgKindB);
  if (uid == 0) {
    network.SendToUser(0, message, type);
    return;
  }
  // Must run before FindKnownUser, which reads what this lookup may have filled in.
  network.EnsurePeerInfo(uid);
  const std::optional<KnownUser> user = network.FindKnownUser(uid);
  // Either sign of reachability is enough: port 0 with state 0x41 is sent, port 0 with state 0x01
  // falls through to the error reply.
  if (user && (user->port != 0 || (user->state & kOnlineBit) != 0)) {
    network.SendToUser(uid, message, type);
    return;
  }
  reply.Send(XmlMakeElement(linkfield::kCmd, cmdword::kRelayMessage) +
             XmlMakeElement(linkfield::kUid, UIntToString(uid)) + XmlMakeElement(linkfield::kMsgKindB, type) +
             XmlMakeElement(linkfield::kErr, GBK("不在线")) + SentSidElement(command));
}

}  // namespace

void RegisterPeerCommands(CommandTable& table, PeerNetwork& network, BadFileCount& badFiles) {
  table.Register(cmdword::kRelayMessage, [&network](const std::string& command, CommandReply& reply) {
    // A punishment does not replace the message: the same command goes on to OnPeerMessage
    // afterwards.
    if (XmlGetValue(command, linkfield::kMsgKindB) == answerword::kPunish) ApplyPunish(network, command);
    OnPeerMessage(network, command, reply);
  });
  // Polled by the bridge every other second; reads the node's card and addresses only.
  table.RegisterQuick(cmdword::kGetSelfStatus, [&network, &badFiles](const std::string& command, CommandReply& reply) {
    reply.Send(XmlMakeElement(answerfield::kCmd, answerword::kSelfStatus) + network.GetSelfInfo() +
               badFiles.BadFileNumText() + SentSidElement(command));
  });
}
