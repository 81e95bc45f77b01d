/*
 * Turns the service's answers about the account and other people into changes of application
 * state, calls back to the service, and windows, sounds or log entries. Each handler takes one
 * kind of answer, mostly as tagged text, picks its fields out by name and drops or reports what
 * lacks them. Log-in and registration steer the session: they decide whether the own status is
 * requested and with which identity. Handlers that feed the left pane first check that it exists,
 * and the punished flag in the application state links the last two handlers, each of which acts
 * only in the state the other leaves.
 */
#include "ui/link/account_message_handlers.h"

#include "common/answer_words.h"
#include "common/command_words.h"
#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_codec.h"
#include "common/text_numbers.h"
#include "platform/file_system.h"
#include "ui/core/bottom_bar_model.h"
#include "ui/core/file_helpers.h"
#include "ui/core/people_dialog_rules.h"
#include "ui/core/reply_parsers.h"
#include "ui/core/system_message_log.h"
#include "ui/link/message_payloads.h"
#include "ui/link/sid_routing.h"

using namespace uixml;

namespace {

constexpr int kChatMessage = 0;
constexpr int kFriendNotice = 1;
// The count must be above this: 10 leaves the shown number alone, 11 replaces it.
constexpr int32_t kOnlineCountFloor = 10;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Copies the profile written during registration to the new user's name; an existing profile
// of that user is kept.
void KeepRegisteredProfile(const std::string& programDir, UserId uid) {
  const std::string from = platform::JoinPath(programDir, "UserInfo\\tmp_reg.vrx");
  const std::string to = platform::JoinPath(programDir, "UserInfo\\" + ToString(uid) + ".vrx");
  std::string bytes;
  if (!platform::FileExists(to) && platform::ReadWholeFile(from, bytes)) platform::WriteFileAtomic(to, bytes);
  // The temporary profile goes even when it was not copied because the user already had one, so a
  // later registration cannot pick up this one's data.
  platform::RemoveFile(from);
}

}  // namespace

// Everything but the clock is held by reference and must outlive this object. The clock is a
// parameter so that the time stamped on logged friend notices can be set from outside.
AccountMessageHandlers::AccountMessageHandlers(VornAppState& app, FrameLinkState& frame, PeopleWindows& windows,
                                               BridgeBinding& bridge, SoundPlayer& sound,
                                               const UiMessageTable& messages, PasswordKeeper& keeper,
                                               std::function<time_t()> now)
    : app_(app),
      frame_(frame),
      windows_(windows),
      bridge_(bridge),
      sound_(sound),
      messages_(messages),
      keeper_(keeper),
      now_(std::move(now)) {}

void AccountMessageHandlers::PlaySound(const char* relative) {
  PlayProgramSound(sound_, app_.settings.options, app_.installDir, relative);
}

// Failures are told apart by the whole error text, so a changed wording falls through to the
// success path at the end. A wrong password ends the attempt completely: status requests, timer
// and logging-in flag are all cleared before the box and the new log-in dialog appear. An
// unreachable server stops the status requests too, but leaves the timer and the flag as they are
// and opens no dialog.
void AccountMessageHandlers::OnLogin(const LoginReply& reply) {
  if (reply.errorText == GBK("密码错误")) {
    bridge_.BridgeSetRequestSelfState(false);
    windows_.KillFrameTimer(kLoggingInTimer);
    windows_.SetTrayOnline(false);
    frame_.loggingIn = false;
    windows_.ShowMessageBox(GBK("提示"), GBK("密码不正确，请重新登录"));
    windows_.SetStatusText(GBK("密码不正确，您尚未登录"));
    windows_.ShowLoginDialog();
    return;
  }
  if (reply.errorText == GBK("无法连接用户服务器...")) {
    bridge_.BridgeSetRequestSelfState(false);
    windows_.ShowMessageBox(GBK("提示"), GBK("无法连接用户服务器,可能您的网络出了问题"));
    windows_.SetStatusText(GBK("无法连接用户服务器..."));
    windows_.SetTrayOnline(false);
    return;
  }
  // Success, or another failure: the log-in goes on through the own-status answers.
  bridge_.BridgeSetRequestSelfState(true);
}

void AccountMessageHandlers::OnRegister(const RegisterReply& reply) {
  // A user id of 0 marks a failed registration; the error text is read only then.
  if (reply.uid == 0) {
    std::string reason = reply.errorText;
    // The second test sees the result of the first: a reason holding both phrases becomes the
    // server error text and no longer matches "email exists".
    if (Contains(reason, "server error")) reason = GBK("服务器出错");
    if (Contains(reason, "email exists")) reason = GBK("此邮箱地址已被注册过");
    // The next try brings its own password.
    std::string dropped;
    keeper_.Take(dropped);
    windows_.ShowMessageBox(GBK("注册失败"), GBK("注册失败了...原因是: ") + reason + GBK("\n请重试一次 "));
    return;
  }
  const UserId registered{reply.uid};
  // The new identity replaces the old one before the log-in is sent and ShowOwnStatus is called.
  // The nickname is cleared so that one from an earlier account does not stay with the new number.
  app_.userId = registered;
  app_.selfStatus.uid = registered;
  app_.selfStatus.onlineState = 1;
  app_.selfStatus.nickname.clear();
  app_.selfStatus.level = 1;
  app_.selfStatus.account = 4096;
  const std::string message = GBK("祝贺! 注册成功了! 您的Vorn号为 ") + "\n\t" + ToString(registered);
  // The password the registration dialog left in the keyring; without a keyring, the service's
  // own copy in config.xml (the user's alone).
  std::string password;
  if (!keeper_.Take(password)) {
    const std::string config = ReadTextFile(platform::JoinPath(app_.programDir, "config.xml"));
    password = app_.codec.Decode(XmlGetValue(config, "Pwd"));
  }
  // The log-in goes out before the success box, so it does not wait for the user to answer it.
  bridge_.BridgeLoginByID(registered, password);
  windows_.StartTrayBlink(0);
  windows_.ShowMessageBox(GBK("注册成功"), message);
  windows_.ShowOwnStatus();
  KeepRegisteredProfile(app_.programDir, registered);
}

// Any message other than ChgName and ChgPwd gets the texts for the password question and answer,
// so another kind routed here needs a branch of its own.
void AccountMessageHandlers::OnChangeResult(UiMessage message, bool success) {
  struct Texts {
    const std::string& ok;
    const std::string& failed;
    const std::string& caption;
  };
  const Texts texts =
      message == UiMessage::ChgName ? Texts{GBK("昵称修改成功!"), GBK("昵称修改失败..."), GBK("修改昵称结果")}
      : message == UiMessage::ChgPwd
          ? Texts{GBK("密码修改成功!"), GBK("密码修改失败..."), GBK("修改密码结果")}
          : Texts{GBK("密码问题、密码答案修改成功!"), GBK("密码问题、密码答案修改失败..."), GBK("修改结果")};
  windows_.ShowMessageBox(texts.caption, success ? texts.ok : texts.failed);
}

void AccountMessageHandlers::OnAddFriend(uint32_t sid, const std::string& text) {
  // Both words must occur somewhere in the answer; one alone is reported as a failure.
  if (Contains(text, cmdword::kAddFriend) && Contains(text, answerfield::kSuccess)) {
    const std::string message = GBK("添加好友 ") + std::to_string(sid) + GBK(" 成功！");
    // The answer's request id is the friend's user id.
    windows_.ReloadFriends(UserId{sid});
    windows_.ShowMessageBox(GBK("添加结果"), message);
    return;
  }
  windows_.ShowMessageBox(GBK("添加结果"), GBK("添加失败，可能您已经添加了该好友"));
}

void AccountMessageHandlers::OnNewSeed(const std::string& text) {
  // The service answers "Success", or "Err" with the reason it gives.
  if (XmlFindElement(text, answerfield::kSuccess) && !XmlFindElement(text, answerfield::kErr)) {
    windows_.ShowMessageBox(GBK("操作结果"), GBK("种子制作成功，服务器已接受"));
    return;
  }
  const std::string why = XmlGetValue(text, answerfield::kErr);
  windows_.ShowMessageBox(GBK("操作结果"), why.empty() ? GBK("创建种子失败") : why);
}

void AccountMessageHandlers::OnFindNeighbor(uint32_t sid, const std::string& text) {
  const std::string online = XmlGetValue(text, "OnlineNum");
  const int32_t count = StringToInt(online);
  // The floor also keeps out negative numbers, so the cast to unsigned below gets only values of
  // 11 and up.
  if (windows_.HasBottomView() && count > kOnlineCountFloor) {
    app_.onlineServerCount = static_cast<uint32_t>(count);
    windows_.SetOnlineText(OnlineCountText(online));
  }
  // SID 0 is the my-network tree's own request; the start-up request (SID 1) only gives the count.
  if (windows_.HasLeftView() && sid == 0) windows_.ShowUserList(UserListKind::Neighbours, ParseUserInfoList(text));
}

void AccountMessageHandlers::OnSiteList(UserListKind kind, const std::string& text) {
  if (windows_.HasLeftView()) windows_.ShowUserList(kind, ParseUserInfoList(text));
}

bool AccountMessageHandlers::OnFriendsPageUserInfo(uint32_t sid, const std::string& text) {
  // False means the answer was not used and the caller may hand it on; that includes the case
  // without a left pane, where the friends page is not asked for its window.
  if (!windows_.HasLeftView() || !IsFriendsPageAnswer(sid, windows_.FriendsPageWindow())) return false;
  windows_.AddRequestedUserInfo(ParseUserInfoList(text));
  return true;
}

void AccountMessageHandlers::OnAckFriend(const std::string& text) {
  if (!windows_.HasLeftView()) return;
  for (const FriendInfo& info : ParseAckFriend(text)) windows_.ShowFriend(info);
}

void AccountMessageHandlers::OnAckDescribe(const std::string& text) {
  const DescribeInfo info = ParseDescribe(text);
  if (windows_.HasLeftView()) windows_.ShowDescription(info);
}

void AccountMessageHandlers::OnChat(const std::string& text) {
  // A message without text or sender, or one arriving with no left pane, is dropped before the
  // sound, so nothing is heard for a message that is neither delivered nor queued.
  if (text.empty()) return;
  const std::string uidText = XmlGetValue(text, answerfield::kUid);
  if (uidText.empty()) return;
  if (!windows_.HasLeftView()) return;
  PlaySound("sound\\msg.wav");
  // The sender's id picks the chat window. When none takes the message, the whole tagged text is
  // queued rather than just its content, so the sender and the other fields are still there when
  // it is read later.
  if (!windows_.DeliverToChatWindow(UserId{StringToUInt(uidText)}, text))
    windows_.QueuePendingMessage(text, kChatMessage);
}

void AccountMessageHandlers::OnBeAddedFriend(const std::string& text) {
  // The notice is nested: the sender's id stands in the outer text, while content and time stand
  // inside its Msg element and need a second lookup in that inner text.
  const std::string sender = XmlGetValue(text, answerfield::kUid);
  if (sender.empty()) return;
  const std::string inner = XmlGetValue(text, answerfield::kMsg);
  const std::string written = XmlGetValue(inner, answerfield::kContent);
  const std::string time = XmlGetValue(inner, answerfield::kTime);
  if (written.empty()) return;
  // The id the notice names is the sender's, not one the sender wrote into it.
  const std::string content = NoticeFromSender(UserId{StringToUInt(sender)}, written);
  PlaySound("sound\\system.wav");
  if (windows_.HasLeftView()) windows_.QueuePendingMessage(content + "\n" + time, kFriendNotice);
  // The log entry is written even without a left pane, when nothing can be queued.
  AppendSystemMessage(app_.programDir, FriendNoticeLogEntry(content, time, now_()));
}

void AccountMessageHandlers::OnPunish(const std::string& text) {
  if (app_.punished) return;
  // Only the server's notice counts: a peer's message that merely names the kind does not.
  if (XmlGetValue(XmlGetValue(text, answerfield::kMsg), answerfield::kMsgKind) != answerword::kPunish) return;
  const PunishInfo info = ParsePunish(text);
  const std::string message = GBK("    很抱歉，由于 ") + info.reason + GBK(" 的原因，您被管理员 ") +
                              ToString(info.adminUid) + GBK(" 取消了文件检索和下载的权力。") +
                              GBK("\n    请在改正错误后到Orvik搜索论坛Vorn版向管理员申请解封。") +
                              GBK("\n    论坛地址：") + kPunishForumAddress;
  // Set before the box is shown, so a repeated notice that arrives while the box is open returns
  // at the first check instead of opening another.
  app_.punished = true;
  windows_.ShowMessageBox("-_-#", message);
}

void AccountMessageHandlers::OnUnPunish(const std::string& text) {
  // With no punishment in force the notice is ignored, so no box appears and no file is touched.
  if (!app_.punished) return;
  if (XmlGetValue(XmlGetValue(text, answerfield::kMsg), answerfield::kMsgKind) != answerword::kUnPunish) return;
  windows_.ShowMessageBox(GBK("恭喜"), GBK("管理员已经对您进行了解封，您的所有权限均恢复了。"));
  platform::RemoveFile(platform::JoinPath(app_.programDir, "punish.txt"));
  app_.punished = false;
}
