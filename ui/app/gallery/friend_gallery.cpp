/*
 * Makes the friend dialogs and the my-network page with sample people. The dialogs share one host,
 * built on first use over the program folder's friend file and the gallery's dialog context. The
 * my-network page has a second host whose friend file lies in a temporary folder and is written
 * anew for each page. Its tree is then filled through the calls that take in answers from the
 * network: friends first, then their details, the neighbours and a neighbour's own friends. One
 * maker also opens a friend's context menu after the page has painted.
 */
#include "ui/app/gallery/friend_gallery.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include <wx/frame.h>

#include "common/gbk_text.h"
#include "platform/text_encoding.h"
#include "ui/app/app_services.h"
#include "ui/app/program_windows.h"
#include "ui/app/gallery/dialog_gallery.h"
#include "ui/core/friend_file.h"
#include "ui/people/add_friend_dlg.h"
#include "ui/people/add_group_dlg.h"
#include "ui/people/mass_message_dlg.h"
#include "ui/people/myvorn_page.h"
#include "ui/people/friend_dialogs.h"
#include "ui/skin/skin_popup_menu.h"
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
  // The order of the members matters: the friend file is built with the boxes, and the link with
  // the friend file.
  explicit PeopleHost(const GalleryContext& c)
      : context(GalleryDialogContext(c)),
        boxes(c.services.Boxes()),
        file(c.programDir, boxes, c.services.Clock()),
        link(file, c.services.Bridge()) {}
  ViewContext& context;  // the gallery's dialog context
  FriendFileBoxes boxes;
  FriendFile file;
  PeopleLink link;
};

// Built once from the first gallery context passed in; later calls return the same host.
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
  // The dialog is told the group's present name, and the field then shows a longer one as if
  // typed.
  auto* dialog = new CRenameGroupDlg(nullptr, Host(c).context, GBK("同学"));
  dialog->NameField()->SetValue(ToWx(GBK("大学同学")));
  return dialog;
}

wxTopLevelWindow* MakeMassMessageDialog(const GalleryContext& c) {
  PeopleHost& host = Host(c);
  auto* dialog = new CMassMessageDlg(nullptr, host.context, host.link, {UserId{10002}, UserId{10003}, UserId{10005}});
  dialog->TextField()->SetValue(ToWx(GBK("今晚八点在老地方见，有新电影可以下载。\n不见不散！")));
  return dialog;
}

wxTopLevelWindow* MakePeerInfoPopup(const GalleryContext& c) {
  PeopleHost& host = Host(c);
  return new CPeerInfoDlg(host.context, host.link, GBK("有人加你为好友啦！"), "[010002] " + GBK("小红 把您加为好友!"));
}

namespace {

// The my-network page over a friend file of its own (a scratch folder): three groups, friends
// online, away and offline, neighbours asked for and answered, a user's own friends below him.
struct NetworkHost {
  // The folder is declared first because the friend file is constructed with it, and the dialogs
  // come last because they need the link.
  explicit NetworkHost(const GalleryContext& c)
      : folder((std::filesystem::temp_directory_path() / "vorn-gallery-network").string()),
        boxes(c.services.Boxes()),
        file(folder, boxes, c.services.Clock()),
        link(file, c.services.Bridge()),
        dialogs(PeopleContext(c.services.State(), c.services.Skin(), c.services.Remote(), c.services.Boxes(),
                              c.services.Messages(), c.services.Delivery(), c.services.Answers()),
                link) {}
  std::string folder;
  FriendFileBoxes boxes;
  FriendFile file;
  PeopleLink link;
  FriendDialogs dialogs;
};

// The address is worked out from the user's number, so it is the same on each run: 10002 gives
// 10002 % 200 = 2 and 10002 % 7 + 2 = 8, hence 10.8.2.8. The name comes in as UTF-8 and is stored
// as GBK.
UserInfoItem StandInUser(UserId uid, const char* utf8, uint32_t state, uint16_t level) {
  UserInfoItem user;
  user.uid = uid;
  platform::Utf8ToGbk(utf8, user.name);
  user.ip = "10.8." + std::to_string(uid.value() % 200) + "." + std::to_string(uid.value() % 7 + 2);
  user.state = state;
  user.level = level;
  return user;
}

CMyvornPage* MakeNetworkPage(const GalleryContext& c, wxFrame* frame) {
  static std::unique_ptr<NetworkHost> host;
  // One host serves both my-network makers, so their pages share a friend file and a link.
  if (!host) host = std::make_unique<NetworkHost>(c);
  std::filesystem::create_directories(host->folder + "/Doc");
  const std::string& my = GBK("我的好友");
  // A group is a pair of starred tags around its friends, and a friend is a name between tags made
  // of the user's number. The group 同事 is left empty on purpose, to show a group without friends.
  std::string body = "<Friends><*" + my + "*><10002>bob</10002>\r\n<10009>" + GBK("老王") + "</10009>\r\n</*" + my +
                     "*>\r\n<*" + GBK("同学") + "*><10003>" + GBK("小明") + "</10003>\r\n<10004>" + GBK("阿花") +
                     "</10004>\r\n</*" + GBK("同学") + "*>\r\n<*" + GBK("同事") + "*></*" + GBK("同事") +
                     "*>\r\n</Friends>\r\n";
  // Binary mode keeps the \r\n line ends as written. The stream is a temporary, so the file is
  // closed at the end of this statement, before RefreshFriends needs it.
  std::ofstream(host->folder + "/Doc/Friends.txt", std::ios::binary) << body;
  ViewContext& context = c.windows.DialogContext();
  auto* page = new CMyvornPage(frame, context, host->link, host->dialogs);
  page->SetSize(frame->GetClientSize());
  MyvornTree& tree = page->Tree();
  TreeModel& model = tree.Model();
  // Puts the friends into the tree; the details below refer to them by number, so they come
  // afterwards.
  tree.RefreshFriends();
  tree.OnRequestUserInfo({StandInUser(UserId{10002}, "bob", 224, 4), StandInUser(UserId{10009}, "老王", 160, 99),
                          StandInUser(UserId{10003}, "小明", 224, 11), StandInUser(UserId{10004}, "阿花", 192, 2)});
  // One record is filled twice, giving picture 12 to user 10003 and picture 3 to user 10002.
  DescribeInfo face;
  face.uid = UserId{10003};
  face.faceImage = 12;
  tree.OnAckDescribe(face);
  face.uid = UserId{10002};
  face.faceImage = 3;
  tree.OnAckDescribe(face);
  // Opening the branch plays the question and OnSites the answer, so they follow each other as in
  // the running program.
  tree.ExpandSites(TreeBranch::kNeighbours);
  tree.OnSites(TreeBranch::kNeighbours,
               {StandInUser(UserId{10005}, "小红", 224, 5), StandInUser(UserId{10006}, "Tom", 192, 0)});
  FriendInfo friendOf;
  // User 10005 is one of the neighbours just added, so this answer can only find its place after
  // OnSites.
  friendOf.answeringUid = UserId{10005};
  friendOf.uid = UserId{10007};
  friendOf.name = GBK("李雷");
  friendOf.ip = "10.8.7.3";
  tree.OnAckFriend(friendOf);
  const TreeNodeId neighbours = tree.FindRootItem(TreeBranch::kNeighbours);
  model.Expand(model.FirstChild(neighbours), TreeNotify::kQuiet);
  const TreeNodeId friends = tree.FindRootItem(TreeBranch::kFriends);
  // The branch is opened before the groups inside it, as a group shows only when its parent is
  // open.
  model.Expand(friends, TreeNotify::kQuiet);
  model.Expand(tree.FindGroupNode(GBK("同学")), TreeNotify::kQuiet);
  model.Expand(tree.FindGroupNode(GBK("同事")), TreeNotify::kQuiet);
  // A user's line reads as name and number, and the search is kept to the friends branch.
  model.Select(model.FindByText("bob(10002)", friends));
  return page;
}

wxFrame* NetworkFrame() {
  return new wxFrame(nullptr, wxID_ANY, "vorn-gallery", wxPoint(40, 40), wxSize(200, 420), wxBORDER_NONE);
}

}  // namespace

wxTopLevelWindow* MakeMyNetworkPage(const GalleryContext& c) {
  wxFrame* frame = NetworkFrame();
  MakeNetworkPage(c, frame);
  return frame;
}

// The page with the context menu of a friend open beside the selected node.
wxTopLevelWindow* MakeMyNetworkMenu(const GalleryContext& c) {
  wxFrame* frame = NetworkFrame();
  // The frame is widened from 200 to 340 so that there is room for the menu beside the page.
  frame->SetSize(wxSize(340, 420));
  CMyvornPage* page = MakeNetworkPage(c, frame);
  // MakeNetworkPage has stretched the page over the whole frame; this brings it back to a width of
  // 200.
  page->SetSize(0, 0, 200, 420);
  page->Bind(wxEVT_PAINT, [page](wxPaintEvent& event) {
    event.Skip();
    // Static, so the menu is opened once in the whole run and not again at each repaint.
    static bool opened = false;
    if (opened) return;
    opened = true;
    // Opening is put off until the paint event has been handled.
    page->CallAfter([page] {
      CFriendTree* tree = page->GetTree();
      const wxRect label = tree->LabelRect(tree->Model().Selected());
      // The menu starts at the lower right corner of the selected label, converted to screen
      // coordinates. A null result means no menu was opened.
      if (SkinPopupMenu* menu = page->OpenContextMenu(tree->ClientToScreen(label.GetBottomRight()))) {
        menu->HoverItem(0, 0);
      }
    });
  });
  return frame;
}
