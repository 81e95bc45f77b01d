#pragma once
// The chat window's decisions, apart from any window: the peer it talks to and what it learns of
// him, the caption and title, the lines both panes show for a sent and a received message, the
// peer information line with the user-information requests it sends while the peer has no
// usable address (at most kChatInfoRequestLimit), and the conversation the window logs when it
// closes. All texts are GBK; line ends are CR LF, as the system's texts and files have them.
//
// The address and location the line shows depend on the viewer's level: that only decides what
// this window shows. It protects nothing; the service hands the address out either way.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "common/user_id.h"
#include "ui/core/reply_records.h"

// The other user of a chat, as the opener knows him.
struct ChatPeer {
  UserId uid;           // 0 when the opener has none (the first user information fills it)
  std::string name;     // nickname, "" when the opener has none
  std::string address;  // dotted IPv4 address; a placeholder when unknown
  int32_t level = 0;    // stored level, 0 when unknown
  int face = 0;         // face picture 0 to 84, or 88 for none
};

// The user at this end, as the window reads him from the application.
struct ChatViewer {
  UserId uid;
  std::string nickname;
  int32_t level = 0;           // stored level
  std::string address;         // the own local address
  std::string operatorPrefix;  // the first three fields of the operator's own network, "" for none
};

// A peer's answer to the version question (the broadcast library's "MYVERSION").
struct PeerVersion {
  UserId uid;
  std::string nickname;
  std::string address;
  int32_t level = 0;
  std::string version;
};

inline constexpr int kChatInfoRequestLimit = 3;
inline constexpr int kLastFace = 84;
inline constexpr int kNoFace = 88;
// The operator's own network, whose members see every address and place: none in this
// deployment.
inline constexpr char kOperatorNetworkPrefix[] = "";

// Below 0 becomes 0, above 84 becomes 88.
int NormalizeFace(int face);
// "您正在跟 " + (name, or the decimal id when it is empty) + " 聊天中".
std::string ChatCaption(const ChatPeer& peer);
// "与 " + (name or id) + " 聊天中": the window's title on the desktop.
std::string ChatWindowTitle(const ChatPeer& peer);
// A placeholder address or face 88.
bool IsPeerUnreachable(const ChatPeer& peer);

// Line ends of a typed text as the system keeps them (every line ending in CR LF).
std::string ChatText(const std::string& typed);
// nickname + "(" + id + ") " + the local date and time + CR LF + text + CR LF.
std::string SentChatLine(const ChatViewer& me, time_t now, const std::string& text);
// peerName + "(" + the message's "UID" + ") " + its "Tm" + CR LF + its "Cnt" + CR LF; "" for a
// message to be ignored (no "UID" or no content).
std::string ReceivedChatLine(const std::string& peerName, const std::string& message);
// "对方版本号: " + the version, or "未知" when it is empty.
std::string PeerVersionText(const std::string& version);
// What ends the information line once the requests are used up.
const std::string& PeerInfoUnavailableText();

class ChatSession {
 public:
  // The face is normalised; the id text (which names the log) is fixed here.
  explicit ChatSession(ChatPeer peer);

  const ChatPeer& Peer() const { return peer_; }
  const std::string& PeerIdText() const { return peerIdText_; }
  int InfoRequests() const { return infoRequests_; }

  struct InfoLine {
    std::string text;
    bool askUserInfo = false;  // send one user-information request now (already counted)
  };
  // The peer information line. locate gives the place of an address ("" when unknown); it is
  // asked only when the place is shown.
  InfoLine BuildInfoLine(const ChatViewer& me, const std::function<std::string(const std::string&)>& locate);

  // A version answer: false, with nothing changed, when it is about another user. changed tells
  // whether the name, address or level took something of it.
  bool ApplyVersion(const PeerVersion& answer, bool& changed);
  struct InfoUpdate {
    bool used = false;        // the answer named a user
    bool changed = false;     // the peer's id, name, address or level took something of it
    bool askVersion = false;  // the peer now has a usable address
  };
  InfoUpdate ApplyUserInfo(const std::vector<UserInfoItem>& users);

  // The conversation pane's text since the window opened: what the window logs.
  void AddLine(const std::string& line) { conversation_ += line; }
  const std::string& Conversation() const { return conversation_; }

 private:
  ChatPeer peer_;
  std::string peerIdText_;
  int infoRequests_ = 0;
  std::string conversation_;
};
