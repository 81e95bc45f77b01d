#include "ui/app/gallery/chat_gallery.h"

#include <memory>
#include <string>
#include <vector>

#include "common/gbk_text.h"
#include "ui/app/app_services.h"
#include "ui/app/program_windows.h"
#include "ui/people/core/chat_log.h"
#include "ui/people/chat_answers.h"
#include "ui/people/chat_dlg.h"
#include "ui/people/chat_friend_adder.h"
#include "ui/people/find_users_dlg.h"
#include "ui/views/no_main_frame.h"
#include "ui/views/view_dialogs.h"

namespace {

// The chats' and find-users' adder of friends: the gallery shows the windows and adds nobody.
class NoFriendAdder : public FriendAdder {
 public:
  bool AddFriend(UserId, const std::string&, const std::string&) override { return false; }
};

// What the people windows are handed; one gallery run shows one skin over one set of services.
struct PeopleHost {
  explicit PeopleHost(const GalleryContext& c)
      : console(c.windows.Makers().console),
        dialogs(context, console),
        context(c.services.MakeViewContext(frame, frame, dialogs, c.windows.Makers())),
        answers(c.services.Answers()) {}
  NoMainFrame frame;
  ContentCheckConsole& console;  // the program's, never run here
  ViewDialogs dialogs;           // refers to the context, which is made after it
  ViewContext context;
  RegistryPeopleAnswers answers;
  NoFriendAdder friends;
};

PeopleHost& Host(const GalleryContext& c) {
  static std::unique_ptr<PeopleHost> host;
  if (!host) host = std::make_unique<PeopleHost>(c);
  return *host;
}

// alice (10001, level 7 shown as "8级") chats with bob (10002), whose address is not known yet.
CChatDlg* MakeChat(const GalleryContext& c, bool logShown, bool inputOnly) {
  PeopleHost& host = Host(c);
  VornAppState& app = host.context.app;
  app.userId = UserId{10001};
  app.selfStatus.uid = UserId{10001};
  app.selfStatus.nickname = "alice";
  app.selfStatus.level = 7;
  // An earlier conversation in bob's stored log.
  const std::string stored = "alice(10001) 2026.12.14 20:11:02\r\n" + GBK("周末的照片传好了吗？") +
                             "\r\nbob(10002) 2026.12.14 20:12:40\r\n" + GBK("传好了，在共享目录里。") + "\r\n";
  const std::string path = ChatLogPath(c.programDir, UserId{10001}, "10002");
  MakeChatLogFolder(c.programDir, UserId{10001});
  if (ReadChatLogTail(path).empty()) AppendChatLog(path, stored);

  ChatPeer bob;
  bob.uid = UserId{10002};
  bob.name = "bob";
  bob.address = "0.0.0.0";
  bob.level = 5;
  bob.face = 12;
  auto* chat = new CChatDlg(host.context, host.answers, host.friends, bob);
  chat->ShowPendingMessages({
      "<UID>10002</UID><MSG><MsgTp>Chat</MsgTp><Cnt>" + GBK("在吗？新上传了一个文件夹。") +
          "</Cnt><Tm>2026.12.15 09:05:07</Tm></MSG>",
      "<UID>10002</UID><MSG><MsgTp>Chat</MsgTp><Cnt>" + GBK("地址是 http://www.orvikvorn.invalid/bob") +
          "</Cnt><Tm>2026.12.15 09:05:31</Tm></MSG>",
  });
  chat->InputPane()->ChangeValue(wxString::FromUTF8("好的，我这就去看看"));
  if (logShown) chat->ToggleLog();
  if (inputOnly) chat->ToggleInputOnly();
  return chat;
}

}  // namespace

wxTopLevelWindow* MakeChatTwoPanes(const GalleryContext& c) { return MakeChat(c, false, false); }
wxTopLevelWindow* MakeChatInputOnly(const GalleryContext& c) { return MakeChat(c, false, true); }
wxTopLevelWindow* MakeChatTwoPanesLog(const GalleryContext& c) { return MakeChat(c, true, false); }
wxTopLevelWindow* MakeChatInputOnlyLog(const GalleryContext& c) { return MakeChat(c, true, true); }

wxTopLevelWindow* MakeFindUsersDialog(const GalleryContext& c) {
  PeopleHost& host = Host(c);
  host.context.app.selfStatus.level = 7;
  host.context.app.onlineServerCount = 3;
  auto* dialog = new CFindUsersDlg(nullptr, host.context, host.answers, host.friends);
  std::vector<UserInfoItem> users(3);
  const char* names[] = {"bob", "carol", "dave"};
  const char* addresses[] = {"192.168.1.20", "10.0.0.5", "172.16.4.9"};
  for (size_t i = 0; i < users.size(); ++i) {
    users[i].uid = UserId{10002 + static_cast<uint32_t>(i)};
    users[i].name = names[i];
    users[i].ip = addresses[i];
    users[i].level = static_cast<uint16_t>(2 + 3 * i);
    users[i].state = 128;
    users[i].inGateway = i == 1;
  }
  dialog->ShowUsers(users);
  return dialog;
}
