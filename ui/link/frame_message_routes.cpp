/*
 * Wires the frame's messages to the handler objects and the answer registry.
 * RegisterFrameMessageRoutes builds a short-lived FrameRoutes, whose methods pass add the number
 * of each message, looked up in the table, and a lambda. When a message arrives, its lambda
 * decodes wParam and lParam and calls the handler or the registry. The lambdas refer to those
 * objects and not to FrameRoutes, so the objects must outlive the registered handlers.
 */
#include "ui/link/frame_message_routes.h"

#include <utility>

#include "common/answer_words.h"
#include "common/tagged_text.h"
#include "ui/core/reply_parsers.h"
#include "ui/link/message_payloads.h"

namespace {

using platform::LPARAM;
using platform::LRESULT;
using platform::WPARAM;

// A listing answer that says the peer is busy.
bool IsListingBusyAnswer(const std::string& text) {
  // RESULT is looked up inside DirList only, so a RESULT elsewhere in the text does not count as a
  // busy answer.
  return uixml::XmlGetValue(uixml::XmlGetValue(text, "DirList"), "RESULT") == answerword::kListingBusy;
}

// Registers the frame's handlers by the shapes their messages take.
class FrameRoutes {
 public:
  FrameRoutes(const UiMessageTable& messages, ServiceStateHandlers& state, AccountMessageHandlers& account,
              ServerBroadcastHandler& broadcast, AnswerRegistry& answers, const RegisterFrameHandler& add)
      : messages_(messages), state_(state), account_(account), broadcast_(broadcast), answers_(answers), add_(add) {}

  void StateAndTransfers();
  void Accounts();
  void People();
  void Broadcasts();

 private:
  // The table is read here, at registration, and not when a message arrives, so it must already
  // hold the final message numbers.
  void Add(UiMessage message, FrameHandler handler) { add_(messages_[message], std::move(handler)); }
  // A handler of the answer text, with or without the SID.
  void Text(UiMessage message, std::function<void(const std::string&)> run) {
    Add(message, [run = std::move(run)](WPARAM, LPARAM lParam) {
      run(ReplyTextOf(lParam));
      return LRESULT{0};
    });
  }
  // The text is handed over by value, so a handler may move it on, as the one for ListDir does
  // with a whole listing.
  void SidText(UiMessage message, std::function<void(uint32_t, std::string)> run) {
    Add(message, [run = std::move(run)](WPARAM wParam, LPARAM lParam) {
      run(SidOf(wParam), ReplyTextOf(lParam));
      return LRESULT{0};
    });
  }
  // Captures the message itself, so that the one OnChangeResult can tell which of the three
  // account changes the flag answers.
  void Flag(UiMessage message) {
    Add(message, [&account = account_, message](WPARAM, LPARAM lParam) {
      account.OnChangeResult(message, FlagOf(lParam));
      return LRESULT{0};
    });
  }

  const UiMessageTable& messages_;
  ServiceStateHandlers& state_;
  AccountMessageHandlers& account_;
  ServerBroadcastHandler& broadcast_;
  AnswerRegistry& answers_;
  // A reference to the caller's function, valid only while RegisterFrameMessageRoutes runs; no
  // lambda may capture it.
  const RegisterFrameHandler& add_;
};

// The service's state and transfers, and the answers for the page that asked, by their SID.
void FrameRoutes::StateAndTransfers() {
  // Local references let the lambdas capture the objects themselves. Naming state_ in a lambda
  // would capture this, which is gone once registration has returned.
  auto& state = state_;
  auto& answers = answers_;
  Text(UiMessage::GetSelfStatus, [&state](const std::string& t) { state.OnGetSelfStatus(t); });
  Text(UiMessage::GetDownloadState, [&state](const std::string& t) { state.OnGetDownloadState(t); });
  // Queue and FTP answers go through the same parser and the same registry call; only the last
  // argument, 1 here and 0 for FTP, tells them apart.
  Text(UiMessage::GetQueueStatus,
       [&answers](const std::string& t) { answers.DeliverServiceStatus(ParseUploadItems(t), 1); });
  Text(UiMessage::GetFtpStatus, [&state, &answers](const std::string& t) {
    answers.DeliverServiceStatus(ParseUploadItems(t), 0);
    state.OnGetFtpStatus(t);
  });
  Text(UiMessage::TaskOver, [&state](const std::string& t) { state.OnTaskOver(t); });
  Add(UiMessage::StopDownload, [](WPARAM, LPARAM) { return LRESULT{0}; });
  SidText(UiMessage::ListDir, [&answers](uint32_t sid, std::string t) {
    // A peer's busy answer names the request by its id with the busy bit set.
    if ((sid & answerword::kListingBusySidBit) != 0) {
      if (IsListingBusyAnswer(t)) answers.DeliverDirListBusy(sid & ~answerword::kListingBusySidBit, t);
      return;
    }
    answers.DeliverDirList(sid, std::move(t));
  });
  SidText(UiMessage::AckFileMd5, [&answers](uint32_t sid, const std::string& t) { answers.DeliverFileMd5(sid, t); });
  Add(UiMessage::SockError, [&state](WPARAM, LPARAM) {
    state.OnSockError();
    return LRESULT{0};
  });
  Text(UiMessage::NewVersion, [&state](const std::string& t) { state.OnNewVersion(t); });
}

// Log-in, registration and the changes to the account.
void FrameRoutes::Accounts() {
  auto& account = account_;
  // The log-in and registration replies have their own decoders for lParam, so they go through Add
  // and not through Text.
  Add(UiMessage::Login, [&account](WPARAM, LPARAM lParam) {
    account.OnLogin(LoginReplyOf(lParam));
    return LRESULT{0};
  });
  Add(UiMessage::Register, [&account](WPARAM, LPARAM lParam) {
    account.OnRegister(RegisterReplyOf(lParam));
    return LRESULT{0};
  });
  Flag(UiMessage::ChgName);
  Flag(UiMessage::ChgPwd);
  Flag(UiMessage::UpdateQA);
  Text(UiMessage::NewSeed, [&account](const std::string& t) { account.OnNewSeed(t); });
}

// Friends, user searches, sites, chats and punishments.
void FrameRoutes::People() {
  auto& account = account_;
  auto& answers = answers_;
  SidText(UiMessage::AddFriend, [&account](uint32_t sid, const std::string& t) { account.OnAddFriend(sid, t); });
  // A user search's answer goes to the open find-users dialog by its request id.
  Text(UiMessage::FindUsers, [&account, &answers](const std::string& t) {
    // The request id is asked for when the answer arrives, not at registration, so the answer goes
    // to the search that is current then.
    answers.DeliverFoundUsers(account.FindUsersRequest(), ParseUserInfoList(t));
  });
  Text(UiMessage::FindUser, [&account, &answers](const std::string& t) {
    answers.DeliverFoundUsers(account.FindUsersRequest(), ParseUserList(t));
  });
  SidText(UiMessage::FindNeighbor, [&account](uint32_t sid, const std::string& t) { account.OnFindNeighbor(sid, t); });
  Text(UiMessage::FindPublicIPUser,
       [&account](const std::string& t) { account.OnSiteList(UserListKind::IndependentSites, t); });
  Text(UiMessage::FindGoodSite, [&account](const std::string& t) { account.OnSiteList(UserListKind::GoodSites, t); });
  Text(UiMessage::FindManagerSite,
       [&account](const std::string& t) { account.OnSiteList(UserListKind::ManagerSites, t); });
  SidText(UiMessage::RequestUserInfo, [&account, &answers](uint32_t sid, const std::string& t) {
    // The friends page has the first claim on the answer; only when OnFriendsPageUserInfo returns
    // false is the text parsed and delivered to the page that asked under this SID.
    if (!account.OnFriendsPageUserInfo(sid, t)) answers.DeliverUserInfo(sid, ParseUserInfoList(t));
  });
  Text(UiMessage::AckFriend, [&account](const std::string& t) { account.OnAckFriend(t); });
  Text(UiMessage::AckDescribe, [&account](const std::string& t) { account.OnAckDescribe(t); });
  Text(UiMessage::Chat, [&account](const std::string& t) { account.OnChat(t); });
  Text(UiMessage::BeAddedFriend, [&account](const std::string& t) { account.OnBeAddedFriend(t); });
  Text(UiMessage::Punish, [&account](const std::string& t) { account.OnPunish(t); });
  Text(UiMessage::UnPunish, [&account](const std::string& t) { account.OnUnPunish(t); });
}

void FrameRoutes::Broadcasts() {
  auto& broadcast = broadcast_;
  Text(UiMessage::OnServerBrocastMsg, [&broadcast](const std::string& t) { broadcast.OnServerBrocastMsg(t); });
}

}  // namespace

void RegisterFrameMessageRoutes(const UiMessageTable& messages, ServiceStateHandlers& state,
                                AccountMessageHandlers& account, ServerBroadcastHandler& broadcast,
                                AnswerRegistry& answers, const RegisterFrameHandler& add) {
  FrameRoutes routes(messages, state, account, broadcast, answers, add);
  routes.StateAndTransfers();
  routes.Accounts();
  routes.People();
  routes.Broadcasts();
}
