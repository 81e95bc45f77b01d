#include "ui/link/frame_message_routes.h"

#include <utility>

#include "ui/core/reply_parsers.h"
#include "ui/link/message_payloads.h"

void RegisterFrameMessageRoutes(const UiMessageTable& messages, ServiceStateHandlers& state,
                                AccountMessageHandlers& account, ServerBroadcastHandler& broadcast,
                                AnswerRegistry& answers, const RegisterFrameHandler& add) {
  using platform::LPARAM;
  using platform::LRESULT;
  using platform::WPARAM;
  // A handler of the answer text, with or without the SID.
  auto text = [&](UiMessage message, std::function<void(const std::string&)> run) {
    add(messages[message], [run = std::move(run)](WPARAM, LPARAM lParam) {
      run(ReplyTextOf(lParam));
      return LRESULT{0};
    });
  };
  auto sidText = [&](UiMessage message, std::function<void(uint32_t, std::string)> run) {
    add(messages[message], [run = std::move(run)](WPARAM wParam, LPARAM lParam) {
      run(SidOf(wParam), ReplyTextOf(lParam));
      return LRESULT{0};
    });
  };
  auto flag = [&](UiMessage message) {
    add(messages[message], [&account, message](WPARAM, LPARAM lParam) {
      account.OnChangeResult(message, FlagOf(lParam));
      return LRESULT{0};
    });
  };

  // The service's state and transfers.
  text(UiMessage::GetSelfStatus, [&state](const std::string& t) { state.OnGetSelfStatus(t); });
  text(UiMessage::GetDownloadState, [&state](const std::string& t) { state.OnGetDownloadState(t); });
  text(UiMessage::GetQueueStatus,
       [&answers](const std::string& t) { answers.DeliverServiceStatus(ParseUploadItems(t), 1); });
  text(UiMessage::GetFtpStatus, [&state, &answers](const std::string& t) {
    answers.DeliverServiceStatus(ParseUploadItems(t), 0);
    state.OnGetFtpStatus(t);
  });
  text(UiMessage::TaskOver, [&state](const std::string& t) { state.OnTaskOver(t); });
  add(messages[UiMessage::StopDownload], [](WPARAM, LPARAM) { return LRESULT{0}; });
  // The answers for the page that asked, by their SID.
  sidText(UiMessage::ListDir, [&answers](uint32_t sid, std::string t) { answers.DeliverDirList(sid, std::move(t)); });
  sidText(UiMessage::AckFileMd5, [&answers](uint32_t sid, const std::string& t) { answers.DeliverFileMd5(sid, t); });
  add(messages[UiMessage::SockError], [&state](WPARAM, LPARAM) {
    state.OnSockError();
    return LRESULT{0};
  });
  text(UiMessage::NewVersion, [&state](const std::string& t) { state.OnNewVersion(t); });

  // Accounts and people.
  add(messages[UiMessage::Login], [&account](WPARAM, LPARAM lParam) {
    account.OnLogin(LoginReplyOf(lParam));
    return LRESULT{0};
  });
  add(messages[UiMessage::Register], [&account](WPARAM, LPARAM lParam) {
    account.OnRegister(RegisterReplyOf(lParam));
    return LRESULT{0};
  });
  flag(UiMessage::ChgName);
  flag(UiMessage::ChgPwd);
  flag(UiMessage::UpdateQA);
  text(UiMessage::NewSeed, [&account](const std::string& t) { account.OnNewSeed(t); });
  sidText(UiMessage::AddFriend, [&account](uint32_t sid, const std::string& t) { account.OnAddFriend(sid, t); });
  // A user search's answer goes to the open find-users dialog by its request id.
  text(UiMessage::FindUsers, [&account, &answers](const std::string& t) {
    answers.DeliverFoundUsers(account.FindUsersRequest(), ParseUserInfoList(t));
  });
  text(UiMessage::FindUser, [&account, &answers](const std::string& t) {
    answers.DeliverFoundUsers(account.FindUsersRequest(), ParseUserList(t));
  });
  sidText(UiMessage::FindNeighbor, [&account](uint32_t sid, const std::string& t) { account.OnFindNeighbor(sid, t); });
  text(UiMessage::FindPublicIPUser,
       [&account](const std::string& t) { account.OnSiteList(UserListKind::IndependentSites, t); });
  text(UiMessage::FindGoodSite, [&account](const std::string& t) { account.OnSiteList(UserListKind::GoodSites, t); });
  text(UiMessage::FindManagerSite,
       [&account](const std::string& t) { account.OnSiteList(UserListKind::ManagerSites, t); });
  sidText(UiMessage::RequestUserInfo, [&account, &answers](uint32_t sid, const std::string& t) {
    if (!account.OnFriendsPageUserInfo(sid, t)) answers.DeliverUserInfo(sid, ParseUserInfoList(t));
  });
  text(UiMessage::AckFriend, [&account](const std::string& t) { account.OnAckFriend(t); });
  text(UiMessage::AckDescribe, [&account](const std::string& t) { account.OnAckDescribe(t); });
  text(UiMessage::Chat, [&account](const std::string& t) { account.OnChat(t); });
  text(UiMessage::BeAddedFriend, [&account](const std::string& t) { account.OnBeAddedFriend(t); });
  text(UiMessage::Punish, [&account](const std::string& t) { account.OnPunish(t); });
  text(UiMessage::UnPunish, [&account](const std::string& t) { account.OnUnPunish(t); });

  // Server broadcasts.
  text(UiMessage::OnServerBrocastMsg, [&broadcast](const std::string& t) { broadcast.OnServerBrocastMsg(t); });
}
