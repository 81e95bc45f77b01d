/*
 * Builds a chat window's texts and keeps what is known of the other user. BuildInfoLine shows the
 * address when the peer can be reached and the viewer may see it; otherwise it asks the caller to
 * request user information. The answer goes to ApplyUserInfo, which may call for a version
 * request, answered through ApplyVersion. Both report whether the peer changed, so the line can be
 * built again.
 */
#include "ui/core/chat_session.h"

#include "common/gbk_text.h"
#include "common/line_ends.h"
#include "common/tagged_text.h"
#include "ui/core/peer_address.h"
#include "ui/core/reply_parsers.h"
#include "ui/core/size_time_text.h"
#include "ui/core/user_names.h"

using namespace uixml;

namespace {

std::string NameOrId(const ChatPeer& peer) { return peer.name.empty() ? ToString(peer.uid) : peer.name; }

}  // namespace

int NormalizeFace(int face) {
  if (face < 0) return 0;
  // A face above the last one becomes kNoFace, which IsPeerUnreachable takes as a sign that the
  // peer can't be reached.
  return face > kLastFace ? kNoFace : face;
}

std::string ChatCaption(const ChatPeer& peer) { return GBK("您正在跟 ") + NameOrId(peer) + GBK(" 聊天中"); }

std::string ChatWindowTitle(const ChatPeer& peer) { return GBK("与 ") + NameOrId(peer) + GBK(" 聊天中"); }

bool IsPeerUnreachable(const ChatPeer& peer) { return IsPlaceholderAddress(peer.address) || peer.face == kNoFace; }

// Going through LF first keeps an existing CR LF from gaining a second CR.
std::string ChatText(const std::string& typed) { return LfToCrLf(CrLfToLf(typed)); }

std::string SentChatLine(const ChatViewer& me, time_t now, const std::string& text) {
  return me.nickname + "(" + ToString(me.uid) + ") " + FormatDateTime(now) + "\r\n" + text + "\r\n";
}

std::string ReceivedChatLine(const std::string& peerName, const std::string& message) {
  const std::string uid = XmlGetValue(message, "UID");
  // Empty text means there is nothing to show: the message has no UID or no content.
  if (uid.empty()) return {};
  const ChatMessageItem item = ParseChatMessage(message);
  if (item.content.empty()) return {};
  return peerName + "(" + uid + ") " + item.time + "\r\n" + item.content + "\r\n";
}

std::string PeerVersionText(const std::string& version) {
  return GBK("对方版本号: ") + (version.empty() ? GBK("未知") : version);
}

const std::string& PeerInfoUnavailableText() {
  static const std::string text = GBK("\n获取不到对方的其他信息!(对方版本过旧或者不在线)");
  return text;
}

// The id text is made from peer_ because the parameter has been moved from; peer_ must therefore
// be declared before peerIdText_.
ChatSession::ChatSession(ChatPeer peer) : peer_(std::move(peer)), peerIdText_(ToString(peer_.uid)) {
  peer_.face = NormalizeFace(peer_.face);
}

ChatSession::InfoLine ChatSession::BuildInfoLine(const ChatViewer& me,
                                                 const std::function<std::string(const std::string&)>& locate) {
  InfoLine line;
  line.text = peer_.name + "(" + ToString(peer_.uid) + ")" + "\t" + GetLevelName(peer_.level);
  if (!IsPeerUnreachable(peer_)) {
    const bool operatorNetwork = IsInAddressPrefix(me.address, me.operatorPrefix);
    // Level 5 sees the address and level 6 also the place; a viewer inside the operator's prefix
    // sees both at any level.
    if (me.level > 4 || operatorNetwork) line.text += "\n" + peer_.address;
    if (me.level > 5 || operatorNetwork) line.text += "(" + (locate ? locate(peer_.address) : std::string()) + ")";
    return line;
  }
  // Counts requests, not answers, so a peer that never replies also reaches the limit and gets the
  // fixed text.
  if (infoRequests_ >= kChatInfoRequestLimit) {
    line.text += PeerInfoUnavailableText();
    return line;
  }
  line.askUserInfo = true;
  ++infoRequests_;
  return line;
}

bool ChatSession::ApplyVersion(const PeerVersion& answer, bool& changed) {
  changed = false;
  // An answer from another user changes nothing and is reported as not used.
  if (answer.uid != peer_.uid) return false;
  // An empty name or an address the peer does not know itself never replaces what is known.
  if (!answer.nickname.empty() && answer.nickname != peer_.name) {
    peer_.name = answer.nickname;
    changed = true;
  }
  if (!IsPlaceholderAddress(answer.address) && answer.address != peer_.address) {
    peer_.address = answer.address;
    changed = true;
  }
  // A level fills in an unknown 0 but doesn't replace a known one.
  if (peer_.level == 0 && answer.level != 0) {
    peer_.level = answer.level;
    changed = true;
  }
  return true;
}

ChatSession::InfoUpdate ChatSession::ApplyUserInfo(const std::vector<UserInfoItem>& users) {
  InfoUpdate update;
  if (users.empty()) return update;
  update.used = true;
  // The first entry is the one used; any others are ignored.
  const UserInfoItem& user = users.front();
  if (!peer_.uid.IsSet() && user.uid.IsSet()) {
    peer_.uid = user.uid;
    update.changed = true;
  }
  if (!user.name.empty() && user.name != peer_.name) {
    peer_.name = user.name;
    update.changed = true;
  }
  // A placeholder takes whatever the answer holds, so each answer without an address rebuilds
  // the line and asks again (up to the limit).
  if (IsPlaceholderAddress(peer_.address)) {
    peer_.address = user.ip;
    update.changed = true;
  }
  // Just the low 16 bits are the level: 0x20005 gives 5, and 0x30000 gives 0, which leaves the
  // level alone.
  const int32_t level = user.level & 0xFFFF;
  if (peer_.level == 0 && level != 0) {
    peer_.level = level;
    update.changed = true;
  }
  // Tested after the address was filled in, so one learned from this very answer already leads to
  // a version request.
  update.askVersion = !IsPlaceholderAddress(peer_.address);
  return update;
}
