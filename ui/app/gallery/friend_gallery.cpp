#include "ui/app/gallery/friend_gallery.h"

#include <memory>

#include "common/gbk_text.h"
#include "ui/app/app_services.h"
#include "ui/app/gallery/dialog_gallery.h"
#include "ui/core/friend_file.h"
#include "ui/people/add_friend_dlg.h"
#include "ui/people/add_group_dlg.h"
#include "ui/people/mass_message_dlg.h"
#include "ui/people/peer_info_dlg.h"
#include "ui/people/friend_controls.h"
#include "ui/people/people_link.h"
#include "ui/people/rename_group_dlg.h"
#include "ui/skin/wx_text.h"
#include "ui/views/view_context.h"

namespace {

// What the friend dialogs are handed; the friend file is the program folder's, and the dialogs
// are only shown, so nothing is written to it.
struct PeopleHost {
  explicit PeopleHost(const GalleryContext& c)
      : context(GalleryDialogContext(c)),
        boxes(c.services.Skin(), c.services.Remote()),
        file(c.programDir, boxes, c.services.Clock()),
        link(file, c.services.Bridge()) {}
  ViewContext& context;  // the gallery's dialog context
  SkinFriendFileBoxes boxes;
  FriendFile file;
  PeopleLink link;
};

PeopleHost& Host(const GalleryContext& c) {
  static std::unique_ptr<PeopleHost> host;
  if (!host) host = std::make_unique<PeopleHost>(c);
  return *host;
}

}  // namespace

wxTopLevelWindow* MakeAddFriendDialog(const GalleryContext& c) {
  PeopleHost& host = Host(c);
  auto* dialog = new CAddFriendDlg(nullptr, host.context, host.link);
  dialog->IdField()->SetValue("10002");
  return dialog;
}

wxTopLevelWindow* MakeAddGroupDialog(const GalleryContext& c) { return new CAddGroupDlg(nullptr, Host(c).context); }

wxTopLevelWindow* MakeRenameGroupDialog(const GalleryContext& c) {
  auto* dialog = new CRenameGroupDlg(nullptr, Host(c).context, GBK("同学"));
  dialog->NameField()->SetValue(ToWx(GBK("大学同学")));
  return dialog;
}

wxTopLevelWindow* MakeMassMessageDialog(const GalleryContext& c) {
  PeopleHost& host = Host(c);
  auto* dialog = new CMassMessageDlg(nullptr, host.context, host.link, {10002, 10003, 10005});
  dialog->TextField()->SetValue(ToWx(GBK("今晚八点在老地方见，有新电影可以下载。\n不见不散！")));
  return dialog;
}

wxTopLevelWindow* MakePeerInfoPopup(const GalleryContext& c) {
  PeopleHost& host = Host(c);
  return new CPeerInfoDlg(host.context, host.link, GBK("有人加你为好友啦！"), "[010002] " + GBK("小红 把您加为好友!"));
}
