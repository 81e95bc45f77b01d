#include "bridge/reply_dispatcher.h"

#include <cstdint>

#include "bridge/reply_records.h"
#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"

using namespace bridgexml;

namespace {

using platform::HWND;
using platform::LPARAM;
using platform::UINT;
using platform::WPARAM;

enum class Window { Main, FileDigest };
enum class RequestId { None, FromAnswer };

struct Target {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
};

template <typename T>
void SendPointer(const Target& target, const T& value) {
  platform::SendMessageA(target.hwnd, target.message, target.wParam, reinterpret_cast<LPARAM>(&value));
}

void SendText(const Target& t, const std::string& answer) { SendPointer(t, answer); }
void SendPassword(const Target& t, const std::string& answer) { SendPointer(t, PasswordResult(answer)); }
void SendQuestion(const Target& t, const std::string& answer) { SendPointer(t, QuestionResult(answer)); }
void SendRemovedPath(const Target& t, const std::string& answer) { SendPointer(t, RemovedPathResult(answer)); }
void SendNoErrorFlag(const Target& t, const std::string& answer) { SendPointer(t, NoErrorFlag(answer)); }
void SendSuccessFlag(const Target& t, const std::string& answer) { SendPointer(t, SuccessFlag(answer)); }
void SendAccount(const Target& t, const std::string& answer) { SendPointer(t, ParseAccountReply(answer)); }
void SendRegister(const Target& t, const std::string& answer) { SendPointer(t, ParseRegisterReply(answer)); }
void SendLogin(const Target& t, const std::string& answer) { SendPointer(t, ParseLoginReply(answer)); }
void SendStateList(const Target& t, const std::string& answer) { SendPointer(t, ParseStateList(answer)); }

using PayloadSender = void (*)(const Target&, const std::string& answer);

struct Route {
  const char* word;
  BridgeMessage message;
  RequestId requestId;
  PayloadSender payload;
  bool onlyWithSelfState;
};

// Compared in this order, exactly and case-sensitively.
constexpr Route kRoutes[] = {
    {"FTPSTATUS", BridgeMessage::GetFtpStatus, RequestId::None, SendText, false},
    {"QUEUESTATUS", BridgeMessage::GetQueueStatus, RequestId::None, SendText, false},
    {"DOWNLOADSTATE", BridgeMessage::GetDownloadState, RequestId::None, SendText, false},
    {"SELFSTATUS", BridgeMessage::GetSelfStatus, RequestId::None, SendText, false},
    {"FINDUSERS", BridgeMessage::FindUsers, RequestId::FromAnswer, SendText, false},
    {"FINDNEIGHBOR", BridgeMessage::FindNeighbor, RequestId::FromAnswer, SendText, false},
    {"FINDPUBLICIPUSER", BridgeMessage::FindPublicIPUser, RequestId::FromAnswer, SendText, false},
    {"FINDGOODSITE", BridgeMessage::FindGoodSite, RequestId::FromAnswer, SendText, false},
    {"FINDMANAGERSITE", BridgeMessage::FindManagerSite, RequestId::FromAnswer, SendText, false},
    {"REQUESTUSERADDR", BridgeMessage::RequestUserAddr, RequestId::FromAnswer, SendText, false},
    {"REQUSERINFO", BridgeMessage::RequestUserInfo, RequestId::FromAnswer, SendText, false},
    {"PUNISH", BridgeMessage::Punish, RequestId::None, SendText, false},
    {"FINDUSER", BridgeMessage::FindUser, RequestId::None, SendText, false},
    {"GETPASSWORD", BridgeMessage::GetPassword, RequestId::None, SendPassword, false},
    {"GETQUESTION", BridgeMessage::GetQuestion, RequestId::None, SendQuestion, false},
    {"UPDATEQA", BridgeMessage::UpdateQA, RequestId::None, SendNoErrorFlag, false},
    {"CHANGEMYPASSWORD", BridgeMessage::ChgPwd, RequestId::None, SendSuccessFlag, false},
    {"CHANGEMYNAME", BridgeMessage::ChgName, RequestId::None, SendSuccessFlag, false},
    {"CHGACCOUNT", BridgeMessage::ChangeAccount, RequestId::None, SendAccount, false},
    {"REGISTER", BridgeMessage::Register, RequestId::None, SendRegister, false},
    {"LOGIN", BridgeMessage::Login, RequestId::None, SendLogin, true},
    {"STATELIST", BridgeMessage::StateList, RequestId::None, SendStateList, false},
    {"SETROOT", BridgeMessage::SetRoot, RequestId::None, SendSuccessFlag, false},
    {"ADDSHAREPATH", BridgeMessage::AddSharePath, RequestId::None, SendSuccessFlag, false},
    {"REMOVESHAREPATH", BridgeMessage::RemoveSharePath, RequestId::None, SendRemovedPath, false},
    {"TASKOVER", BridgeMessage::TaskOver, RequestId::None, SendText, false},
    {"STOPDOWNLOAD", BridgeMessage::StopDownload, RequestId::FromAnswer, SendText, false},
    {"ADDFRIEND", BridgeMessage::AddFriend, RequestId::FromAnswer, SendText, false},
    {"DELFRIEND", BridgeMessage::DelFriend, RequestId::FromAnswer, SendText, false},
    {"GETFRIENDDESC", BridgeMessage::GetFriendDesc, RequestId::None, SendText, false},
    {"GETFRIENDFRIENDS", BridgeMessage::GetFriendFriends, RequestId::None, SendText, false},
    {"NewVersion", BridgeMessage::NewVersion, RequestId::FromAnswer, SendText, false},
    // The numeric settings' confirmations, whole, so that the settings dialog shows what was saved.
    {"SETMAXCONNECTION", BridgeMessage::SettingReply, RequestId::None, SendText, false},
    {"LIMITSPEED", BridgeMessage::SettingReply, RequestId::None, SendText, false},
    {"SETFILELIMIT", BridgeMessage::SettingReply, RequestId::None, SendText, false},
    {"SETDOWNLOADMAXSIZE", BridgeMessage::SettingReply, RequestId::None, SendText, false},
    {"SETVORNPORT", BridgeMessage::SettingReply, RequestId::None, SendText, false},
    {"SETADMINPORT", BridgeMessage::SettingReply, RequestId::None, SendText, false},
    // The service asks the program to close before it hands over to the update installer; the
    // program reads the request from the text of the new-version message.
    {"CLOSE", BridgeMessage::NewVersion, RequestId::FromAnswer, SendText, false},
};

constexpr char kRelayWord[] = "MSG";

// Relayed peer messages by kind: "MsgTp" (kind A) or "MSGTYPE" (kind B) of the inner text.
struct RelayRoute {
  const char* kind;
  bool kindAOnly;
  BridgeMessage message;
  Window window;
  RequestId requestId;
};

constexpr RelayRoute kRelayRoutes[] = {
    {"AckDir", false, BridgeMessage::ListDir, Window::Main, RequestId::FromAnswer},
    {"AckDescribe", false, BridgeMessage::AckDescribe, Window::Main, RequestId::FromAnswer},
    {"Punish", false, BridgeMessage::Punish, Window::Main, RequestId::None},
    {"UnPunish", false, BridgeMessage::UnPunish, Window::Main, RequestId::None},
    {"AckFriend", false, BridgeMessage::AckFriend, Window::Main, RequestId::FromAnswer},
    {"AckFileMd5", true, BridgeMessage::AckFileMd5, Window::FileDigest, RequestId::FromAnswer},
};

}  // namespace

void ReplyDispatcher::Deliver(const std::string& answer) const {
  const std::string word = XmlGetValue(answer, "Cmd");
  if (word == kRelayWord) {
    DeliverRelayed(answer);
    return;
  }
  for (const Route& route : kRoutes) {
    if (word != route.word) continue;
    if (route.onlyWithSelfState && !windows_.requestSelfState) return;
    uint32_t requestId = StringToUInt(XmlGetValue(answer, "SID"));
    const WPARAM wParam = route.requestId == RequestId::FromAnswer ? reinterpret_cast<WPARAM>(&requestId) : 0;
    route.payload(Target{windows_.mainWindow, ids_[route.message], wParam}, answer);
    return;
  }
  OnUnknownReply(answer);
}

void ReplyDispatcher::DeliverRelayed(const std::string& answer) const {
  const std::string inner = XmlGetValue(answer, "MSG");
  const std::string kindA = XmlGetValue(inner, "MsgTp");
  const std::string kindB = XmlGetValue(inner, "MSGTYPE");
  uint32_t requestId = StringToUInt(XmlGetValue(answer, "SID"));
  BridgeMessage message = BridgeMessage::Chat;
  HWND window = windows_.mainWindow;
  WPARAM wParam = 0;
  bool routed = false;
  for (const RelayRoute& route : kRelayRoutes) {
    if (kindA != route.kind && (route.kindAOnly || kindB != route.kind)) continue;
    message = route.message;
    window = route.window == Window::FileDigest ? windows_.fileDigestWindow.load() : windows_.mainWindow.load();
    if (route.requestId == RequestId::FromAnswer) wParam = reinterpret_cast<WPARAM>(&requestId);
    routed = true;
    break;
  }
  if (!routed) {
    // Requests addressed to another peer that come back unanswered are not for any window.
    if (XmlGetValue(answer, "MSGTYPE") == "ToSvr") return;
    if (XmlGetValue(inner, "Cnt").find(GBK("把您加为好友")) != std::string::npos)
      message = BridgeMessage::BeAddedFriend;
  }
  SendText(Target{window, ids_[message], wParam}, answer);
}

void ReplyDispatcher::OnUnknownReply(const std::string& answer) const {
  const std::string text = kUnknownReplyText;
  SendText(Target{windows_.mainWindow, ids_[BridgeMessage::ErrCmd], 0}, text);
}

void ReplyDispatcher::SendSockError() const {
  platform::SendMessageA(windows_.mainWindow, ids_[BridgeMessage::SockError], 0, 0);
}
