#pragma once
// The main frame's handlers of the account and people messages: log-in, registration and the
// account changes, friends, the user lists of the my-network tree, user information routed to
// the window that asked for it, peer descriptions, chat and friend notices with their sounds,
// and an administrator's punishment and its end. They act on windows through PeopleWindows and
// on the service through the bridge binding.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "ui/core/account_calls.h"
#include "ui/core/sound_player.h"
#include "ui/link/bridge_binding.h"
#include "ui/link/frame_link_state.h"
#include "ui/link/frame_windows.h"
#include "ui/link/ui_message_table.h"

class AccountMessageHandlers {
 public:
  // The forum page the punishment message names.
  static constexpr const char* kPunishForumAddress = "http://bbs.orvik.com/forum-vorn.html";

  // keeper: where the registration dialog left the new account's password; without one (no
  // keyring) the log-in after a registration takes the service's copy from config.xml.
  AccountMessageHandlers(
      VornAppState& app, FrameLinkState& frame, PeopleWindows& windows, BridgeBinding& bridge, SoundPlayer& sound,
      const UiMessageTable& messages, PasswordKeeper& keeper,
      std::function<time_t()> now = [] { return std::time(nullptr); });

  void OnLogin(const LoginReply& reply);
  void OnRegister(const RegisterReply& reply);
  // "ChgName", "ChgPwd" and "UpdateQA" with their success flag.
  void OnChangeResult(UiMessage message, bool success);
  // "AddFriend": sid is the friend's user id.
  void OnAddFriend(uint32_t sid, const std::string& text);
  // "NewSeed": the seed server's verdict on the seed the make-seed dialog handed on (that dialog
  // only says the request was sent).
  void OnNewSeed(const std::string& text);
  // The request id of the open find-users dialog, to which "FindUsers" and "FindUser" go (0: none).
  uint32_t FindUsersRequest() const { return app_.findUsersWindow; }
  void OnFindNeighbor(uint32_t sid, const std::string& text);
  // "FindPublicIPUser", "FindGoodSite", "FindManagerSite".
  void OnSiteList(UserListKind kind, const std::string& text);
  // "RequestUserInfo": the friends page's own answer goes to it (true); false for any other,
  // which goes to the page that asked (the answer registry).
  bool OnFriendsPageUserInfo(uint32_t sid, const std::string& text);
  void OnAckFriend(const std::string& text);
  void OnAckDescribe(const std::string& text);
  void OnChat(const std::string& text);
  void OnBeAddedFriend(const std::string& text);
  // Acted on only for the server's notice (the relayed kind "Punish"), once while punished.
  void OnPunish(const std::string& text);
  // Acted on only for the server's notice (the relayed kind "UnPunish") while punished.
  void OnUnPunish(const std::string& text);

 private:
  void PlaySound(const char* relative);

  VornAppState& app_;
  FrameLinkState& frame_;
  PeopleWindows& windows_;
  BridgeBinding& bridge_;
  SoundPlayer& sound_;
  const UiMessageTable& messages_;
  PasswordKeeper& keeper_;
  std::function<time_t()> now_;
};
