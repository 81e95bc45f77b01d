/*
 * Turns the service's answers into window messages for the desktop program. The command word of an
 * answer picks a route from a table, which names the message, the payload form and whether the
 * request id goes along; relayed peer messages take a second table keyed by the kind in their
 * inner text. Each answer adds at most one call to a Batch, which owns everything the parameters
 * point to. Only when the last answer has been added does the batch send its calls, in answer
 * order. An unknown command word becomes an ErrCmd message instead of being dropped.
 */
#include "bridge/reply_dispatcher.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "bridge/reply_records.h"
#include "common/answer_words.h"
#include "common/command_words.h"
#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/window_message_batch.h"

using namespace bridgexml;

namespace {

using platform::HWND;
using platform::LPARAM;
using platform::UINT;
using platform::WPARAM;

// Which of the two window handles set by the program a relayed message goes to.
enum class Window { Main, FileDigest };
enum class RequestId { None, FromAnswer };

struct Target {
  HWND hwnd;
  UINT message;
  // Whether wParam points to the answer's request id.
  bool withRequestId;
  // Reaches the window only when withRequestId is true.
  uint32_t requestId;
};

}  // namespace

// The window messages of a batch of answers, with what their parameters point to, which lives
// until the whole batch was handled.
class ReplyDispatcher::Batch {
 public:
  // T decides what lParam points to, so the window's handler must read exactly that type. wParam
  // is a pointer to the id, not the id itself, and is 0 when there is none. The pointers are good
  // only until the batch is gone, so a handler that needs a value later must copy it.
  template <typename T>
  void Add(const Target& target, T value) {
    auto payload = std::make_shared<T>(std::move(value));
    WPARAM wParam = 0;
    if (target.withRequestId) {
      auto requestId = std::make_shared<uint32_t>(target.requestId);
      wParam = reinterpret_cast<WPARAM>(requestId.get());
      keep_.push_back(std::move(requestId));
    }
    calls_.push_back(
        platform::MessageCall{target.hwnd, target.message, wParam, reinterpret_cast<LPARAM>(payload.get())});
    // Converting to shared_ptr<const void> keeps the deleter of the real type, so one vector can
    // own payloads of different types. The objects sit on the heap, so the raw addresses in calls_
    // stay valid when the vectors grow.
    keep_.push_back(std::move(payload));
  }
  void Send() {
    if (!calls_.empty()) platform::SendMessagesA(calls_);
  }

 private:
  std::vector<platform::MessageCall> calls_;
  std::vector<std::shared_ptr<const void>> keep_;
};

namespace {

using Batch = ReplyDispatcher::Batch;

// The senders differ only in how they read the answer. The return type of the parser becomes the
// payload type, so changing it changes what the window's handler receives. This one hands over a
// copy of the whole answer.
void SendText(Batch& b, const Target& t, const std::string& answer) { b.Add(t, answer); }
void SendPassword(Batch& b, const Target& t, const std::string& answer) { b.Add(t, PasswordResult(answer)); }
void SendQuestion(Batch& b, const Target& t, const std::string& answer) { b.Add(t, QuestionResult(answer)); }
void SendRemovedPath(Batch& b, const Target& t, const std::string& answer) { b.Add(t, RemovedPathResult(answer)); }
void SendNoErrorFlag(Batch& b, const Target& t, const std::string& answer) { b.Add(t, NoErrorFlag(answer)); }
void SendSuccessFlag(Batch& b, const Target& t, const std::string& answer) { b.Add(t, SuccessFlag(answer)); }
void SendAccount(Batch& b, const Target& t, const std::string& answer) { b.Add(t, ParseAccountReply(answer)); }
void SendRegister(Batch& b, const Target& t, const std::string& answer) { b.Add(t, ParseRegisterReply(answer)); }
void SendLogin(Batch& b, const Target& t, const std::string& answer) { b.Add(t, ParseLoginReply(answer)); }
void SendStateList(Batch& b, const Target& t, const std::string& answer) { b.Add(t, ParseStateList(answer)); }

using PayloadSender = void (*)(Batch&, const Target&, const std::string& answer);

// One row per command word. Several words may share a message, as the numeric settings do, and the
// handler then tells them apart by the answer's text.
struct Route {
  const char* word;
  BridgeMessage message;
  RequestId requestId;
  PayloadSender payload;
  // When set, the answer is dropped without any message while requestSelfState is off.
  bool onlyWithSelfState;
};

// Compared in this order, exactly and case-sensitively.
constexpr Route kRoutes[] = {
    {answerword::kFtpStatus, BridgeMessage::GetFtpStatus, RequestId::None, SendText, false},
    {answerword::kQueueStatus, BridgeMessage::GetQueueStatus, RequestId::None, SendText, false},
    {answerword::kDownloadState, BridgeMessage::GetDownloadState, RequestId::None, SendText, false},
    {answerword::kSelfStatus, BridgeMessage::GetSelfStatus, RequestId::None, SendText, false},
    {cmdword::kFindUsers, BridgeMessage::FindUsers, RequestId::FromAnswer, SendText, false},
    {cmdword::kFindNeighbor, BridgeMessage::FindNeighbor, RequestId::FromAnswer, SendText, false},
    {cmdword::kFindPublicIpUser, BridgeMessage::FindPublicIPUser, RequestId::FromAnswer, SendText, false},
    {cmdword::kFindGoodSite, BridgeMessage::FindGoodSite, RequestId::FromAnswer, SendText, false},
    {cmdword::kFindManagerSite, BridgeMessage::FindManagerSite, RequestId::FromAnswer, SendText, false},
    {answerword::kUserAddresses, BridgeMessage::RequestUserAddr, RequestId::FromAnswer, SendText, false},
    {cmdword::kRequestUserInfo, BridgeMessage::RequestUserInfo, RequestId::FromAnswer, SendText, false},
    {answerword::kServerPunish, BridgeMessage::Punish, RequestId::None, SendText, false},
    {cmdword::kFindUser, BridgeMessage::FindUser, RequestId::None, SendText, false},
    {cmdword::kGetPassword, BridgeMessage::GetPassword, RequestId::None, SendPassword, false},
    {cmdword::kGetQuestion, BridgeMessage::GetQuestion, RequestId::None, SendQuestion, false},
    {cmdword::kUpdateQa, BridgeMessage::UpdateQA, RequestId::None, SendNoErrorFlag, false},
    {cmdword::kChangeMyPassword, BridgeMessage::ChgPwd, RequestId::None, SendSuccessFlag, false},
    {cmdword::kChangeMyName, BridgeMessage::ChgName, RequestId::None, SendSuccessFlag, false},
    {cmdword::kChangeAccount, BridgeMessage::ChangeAccount, RequestId::None, SendAccount, false},
    {cmdword::kRegister, BridgeMessage::Register, RequestId::None, SendRegister, false},
    {cmdword::kLogin, BridgeMessage::Login, RequestId::None, SendLogin, true},
    {answerword::kStateList, BridgeMessage::StateList, RequestId::None, SendStateList, false},
    {cmdword::kSetRoot, BridgeMessage::SetRoot, RequestId::None, SendSuccessFlag, false},
    {cmdword::kAddSharePath, BridgeMessage::AddSharePath, RequestId::None, SendSuccessFlag, false},
    {cmdword::kRemoveSharePath, BridgeMessage::RemoveSharePath, RequestId::None, SendRemovedPath, false},
    {answerword::kTaskOver, BridgeMessage::TaskOver, RequestId::None, SendText, false},
    {cmdword::kStopDownload, BridgeMessage::StopDownload, RequestId::FromAnswer, SendText, false},
    {cmdword::kAddFriend, BridgeMessage::AddFriend, RequestId::FromAnswer, SendText, false},
    {cmdword::kDelFriend, BridgeMessage::DelFriend, RequestId::FromAnswer, SendText, false},
    {cmdword::kGetFriendDesc, BridgeMessage::GetFriendDesc, RequestId::None, SendText, false},
    {cmdword::kGetFriendFriends, BridgeMessage::GetFriendFriends, RequestId::None, SendText, false},
    {cmdword::kNewVersion, BridgeMessage::NewVersion, RequestId::FromAnswer, SendText, false},
    // The seed server's verdict on a published seed, whole, so that the user sees it.
    {cmdword::kNewSeed, BridgeMessage::NewSeed, RequestId::None, SendText, false},
    // The numeric settings' confirmations, whole, so that the settings dialog shows what was saved.
    {cmdword::kSetMaxConnection, BridgeMessage::SettingReply, RequestId::None, SendText, false},
    {cmdword::kLimitSpeed, BridgeMessage::SettingReply, RequestId::None, SendText, false},
    {cmdword::kSetFileLimit, BridgeMessage::SettingReply, RequestId::None, SendText, false},
    {cmdword::kSetDownloadMaxSize, BridgeMessage::SettingReply, RequestId::None, SendText, false},
    {cmdword::kSetVornPort, BridgeMessage::SettingReply, RequestId::None, SendText, false},
    {cmdword::kSetAdminPort, BridgeMessage::SettingReply, RequestId::None, SendText, false},
    // The service asks the program to close before it hands over to the update installer; the
    // program reads the request from the text of the new-version message.
    {answerword::kClose, BridgeMessage::NewVersion, RequestId::FromAnswer, SendText, false},
};

// Relayed peer messages by kind: "MsgTp" (kind A) or "MSGTYPE" (kind B) of the inner text.
struct RelayRoute {
  const char* kind;
  // When true, only kind A can select the route; a kind B of the same text does not count.
  bool kindAOnly;
  BridgeMessage message;
  Window window;
  RequestId requestId;
};

constexpr RelayRoute kRelayRoutes[] = {
    {answerword::kAckDir, false, BridgeMessage::ListDir, Window::Main, RequestId::FromAnswer},
    {answerword::kAckDescribe, false, BridgeMessage::AckDescribe, Window::Main, RequestId::FromAnswer},
    {answerword::kPunish, false, BridgeMessage::Punish, Window::Main, RequestId::None},
    {answerword::kUnPunish, false, BridgeMessage::UnPunish, Window::Main, RequestId::None},
    {answerword::kAckFriend, false, BridgeMessage::AckFriend, Window::Main, RequestId::FromAnswer},
    {answerword::kAckFileMd5, true, BridgeMessage::AckFileMd5, Window::FileDigest, RequestId::FromAnswer},
};

}  // namespace

void ReplyDispatcher::Deliver(const std::string& answer) const { DeliverAll({answer}); }

// Every answer is parsed before the first message goes out. If parsing one throws, none of this
// batch is sent, and a handler that changes requestSelfState does not affect later answers of the
// same batch.
void ReplyDispatcher::DeliverAll(const std::vector<std::string>& answers) const {
  Batch batch;
  for (const std::string& answer : answers) Add(batch, answer);
  batch.Send();
}

void ReplyDispatcher::Add(Batch& batch, const std::string& answer) const {
  const std::string word = XmlGetValue(answer, answerfield::kCmd);
  // Relayed messages are taken out first: they all share this word, and their real kind lies one
  // level deeper.
  if (word == cmdword::kRelayMessage) {
    AddRelayed(batch, answer);
    return;
  }
  for (const Route& route : kRoutes) {
    if (word != route.word) continue;
    if (route.onlyWithSelfState && !windows_.requestSelfState) return;
    const uint32_t requestId = StringToUInt(XmlGetValue(answer, answerfield::kSid));
    route.payload(batch,
                  Target{windows_.mainWindow, ids_[route.message], route.requestId == RequestId::FromAnswer, requestId},
                  answer);
    return;
  }
  // The explicit std::string matters: without it the payload could be of another type than the
  // string that the text messages carry.
  batch.Add(Target{windows_.mainWindow, ids_[BridgeMessage::ErrCmd], false, 0}, std::string(kUnknownReplyText));
}

void ReplyDispatcher::AddRelayed(Batch& batch, const std::string& answer) const {
  const std::string inner = XmlGetValue(answer, answerfield::kMsg);
  const std::string kindA = XmlGetValue(inner, answerfield::kMsgKind);
  const std::string kindB = XmlGetValue(inner, answerfield::kMsgKindB);
  const uint32_t requestId = StringToUInt(XmlGetValue(answer, answerfield::kSid));
  // Chat to the main window without a request id is the fallback when no route matches.
  BridgeMessage message = BridgeMessage::Chat;
  HWND window = windows_.mainWindow;
  bool withRequestId = false;
  bool routed = false;
  for (const RelayRoute& route : kRelayRoutes) {
    // A row matches on kind A, or on kind B unless the row is kind A only. With kind A empty and
    // kind B equal to the kAckDir word, the first row matches; with kAckFileMd5 in kind B alone,
    // no row does and the message is treated as unrouted. If the two kinds name different rows,
    // the earlier row wins.
    if (kindA != route.kind && (route.kindAOnly || kindB != route.kind)) continue;
    message = route.message;
    window = route.window == Window::FileDigest ? windows_.fileDigestWindow.load() : windows_.mainWindow.load();
    withRequestId = route.requestId == RequestId::FromAnswer;
    routed = true;
    break;
  }
  // The to-server check reads the envelope's kind, not the inner one, and comes after the table on
  // purpose: a reply with a known inner kind is delivered even if its envelope has the to-server
  // kind.
  if (!routed) {
    // Requests addressed to another peer that come back unanswered are not for any window.
    if (XmlGetValue(answer, answerfield::kMsgKindB) == answerword::kToServer) return;
    // The content is searched as raw bytes, so the phrase, which says that someone added you as a
    // friend, has to be in the GBK encoding of the answers.
    if (XmlGetValue(inner, answerfield::kContent).find(GBK("把您加为好友")) != std::string::npos)
      message = BridgeMessage::BeAddedFriend;
  }
  // The window gets the whole answer with its envelope, not just the inner text, and has to unwrap
  // it itself.
  SendText(batch, Target{window, ids_[message], withRequestId, requestId}, answer);
}

// Sends the same message and fixed text as Add does for an unknown command word, but at once in a
// batch of its own.
void ReplyDispatcher::OnUnknownReply(const std::string& answer) const {
  Batch batch;
  batch.Add(Target{windows_.mainWindow, ids_[BridgeMessage::ErrCmd], false, 0}, std::string(kUnknownReplyText));
  batch.Send();
}

// Carries no payload, so it needs no batch to keep anything alive; both parameters are 0.
void ReplyDispatcher::SendSockError() const {
  platform::SendMessageA(windows_.mainWindow, ids_[BridgeMessage::SockError], 0, 0);
}
