/*
 * Hosts the friend tree and carries out what MyvornTree decides. Clicks, commands and timer ticks
 * go into tree_, which calls back through the private MyvornLink methods to send requests, show
 * boxes or open sites and chats. The service's answers arrive later through the FriendsPage
 * methods and are passed to tree_ as well. Menu commands and further slices of user information
 * are queued with CallAfter, so they run from the event loop and not inside the call that asked
 * for them.
 */
#include "ui/people/myvorn_page.h"

#include <list>

#include <wx/image.h>
#include <wx/log.h>

#include "common/gbk_text.h"
#include "common/log.h"
#include "platform/file_system.h"
#include "ui/core/face_choice.h"
#include "ui/core/web_helpers.h"
#include "ui/skin/skin_popup_menu.h"
#include "ui/skin/wx_colour.h"
#include "ui/views/pane_links.h"
#include "ui/views/people_opener.h"

namespace {

constexpr int kPictureSide = 20;
// The pictures 0 to 91: the 85 faces, then the roots', users', groups' and bookmarks'.
constexpr int kPictureCount = kBookmarkImage + 1;

wxBitmap Blank() {
  wxImage image(kPictureSide, kPictureSide);
  // InitAlpha starts with an opaque channel, so each pixel has to be made transparent afterwards.
  image.InitAlpha();
  for (int y = 0; y < kPictureSide; ++y) {
    for (int x = 0; x < kPictureSide; ++x) image.SetAlpha(x, y, 0);
  }
  return wxBitmap(image);
}

// A picture of the skin's tree centred on a transparent square of the list's size.
wxBitmap Centred(const wxBitmap& picture) {
  if (!picture.IsOk()) return Blank();
  wxImage source = picture.ConvertToImage();
  // GetAlpha needs an alpha channel; InitAlpha also turns a mask, if the picture has one, into
  // transparency.
  if (!source.HasAlpha()) source.InitAlpha();
  wxImage image(kPictureSide, kPictureSide);
  image.InitAlpha();
  // A picture 16 pixels wide gets left = (20 - 16) / 2 = 2: columns 2 to 17 show it and the others
  // stay transparent. One 24 pixels wide gets -2 and loses 2 columns at each side.
  const int left = (kPictureSide - source.GetWidth()) / 2;
  const int top = (kPictureSide - source.GetHeight()) / 2;
  for (int y = 0; y < kPictureSide; ++y) {
    for (int x = 0; x < kPictureSide; ++x) {
      const int sx = x - left;
      const int sy = y - top;
      const bool inside = sx >= 0 && sy >= 0 && sx < source.GetWidth() && sy < source.GetHeight();
      image.SetAlpha(x, y, inside ? source.GetAlpha(sx, sy) : 0);
      if (inside) image.SetRGB(x, y, source.GetRed(sx, sy), source.GetGreen(sx, sy), source.GetBlue(sx, sy));
    }
  }
  return wxBitmap(image);
}

wxBitmap Face(const std::string& installDir, int index) {
  std::string native;
  wxImage image;
  // Keeps wxWidgets from reporting a missing or unreadable picture to the user; it lasts until the
  // function returns.
  const wxLogNull quiet;
  if (!platform::NativePath(FacePicturePath(installDir, index), native) ||
      !image.LoadFile(wxString::FromUTF8(native), wxBITMAP_TYPE_BMP)) {
    return Blank();
  }
  return wxBitmap(image.Scale(kPictureSide, kPictureSide, wxIMAGE_QUALITY_HIGH));
}

}  // namespace

// Members are initialised in the order of their declaration, not of this list: ctrl_ has to stay
// declared before tree_, which is built over its model.
CMyvornPage::CMyvornPage(wxWindow* parent, ViewContext& context, PeopleLink& link, FriendDialogs& dialogs)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      MessageWindow(context.delivery, context.app.closing),
      context_(context),
      link_(link),
      dialogs_(dialogs),
      images_(std::make_unique<wxImageList>(kPictureSide, kPictureSide, true, kPictureCount)),
      ctrl_(new CFriendTree(this, context.skin, context.clock)),
      tree_(ctrl_->Model(), *this),
      chats_(context.frame, context.app),
      timeout_(this) {
  SetBackgroundColour(ToWxColour(context.skin.Colors()[kFriendTreeColor]));
  LoadPictures();
  // The tree is only lent the list; images_ keeps the ownership.
  ctrl_->SetImageList(images_.get());
  ctrl_->Attach(tree_);
  tree_.BuildTree();

  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    ctrl_->SetSize(GetClientSize());
    event.Skip();
  });
  ctrl_->Bind(EVT_SKIN_TREE_RIGHT_CLICK, &CMyvornPage::OnRightClick, this);
  // Each tick, 8000 ms after the last, gives the tree the present time, by which it finds the
  // friend lists that have not come.
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { tree_.CheckFriendListTimeouts(context_.clock.NowMs()); });
  timeout_.Start(kTimeoutTimerMs);
}

// The members go after this body, but the child windows go later still, in the wxWindow base.
// ctrl_ is therefore still valid here, and without Detach it would keep pointers to a destroyed
// tree_ and images_.
CMyvornPage::~CMyvornPage() {
  timeout_.Stop();
  // The tree window goes after the page's members: it keeps none of them.
  ctrl_->Detach();
}

// A picture's position in the list is its image number, so each pass of the loops must add exactly
// one picture. That is why a face that cannot be loaded and a number without a case both get a
// blank: leaving one out would shift all that follow.
void CMyvornPage::LoadPictures() {
  images_->RemoveAll();
  for (int i = 0; i <= kFaceImageLast; ++i) images_->Add(Face(context_.app.installDir, i));
  const SkinTreePictures& pictures = ctrl_->Pictures();
  for (int i = kFaceImageLast + 1; i < kPictureCount; ++i) {
    switch (i) {
      case kRootImage:
      case kGroupImage:
      case kBookmarkGroupImage:
        images_->Add(Centred(pictures.Branch()));
        break;
      case kUserImage:
        // Users have face 0 as their general picture.
        images_->Add(Face(context_.app.installDir, 0));
        break;
      case kBookmarkImage:
        images_->Add(Centred(pictures.Leaf()));
        break;
      default:
        images_->Add(Blank());
        break;
    }
  }
}

void CMyvornPage::ReloadSkin() {
  // The control reloads first, because LoadPictures takes the branch and leaf pictures from it.
  // The image list is refilled in place, so the tree need not be given it again.
  ctrl_->ReloadSkin(context_.skin);
  SetBackgroundColour(ToWxColour(context_.skin.Colors()[kFriendTreeColor]));
  LoadPictures();
  ctrl_->Refresh(false);
  Refresh(false);
}

void CMyvornPage::OnAddGroupCommand() {
  tree_.RefreshFriends();
  tree_.AddGroupCommand();
}

SkinPopupMenu* CMyvornPage::OpenContextMenu(const wxPoint& at) {
  const auto items = FriendTreeMenuItems(tree_.MenuForSelection());
  if (items.empty()) return nullptr;
  PopupMenuModel model;
  for (const auto& [id, text] : items) model.AddCommand(id, text);
  auto menu = std::make_shared<const PopupMenuModel>(std::move(model));
  // The page may be destroyed while the menu is open or the command is queued. The weak reference
  // then turns null, and it is tested at both points; a choice of 0 means that no command was
  // picked.
  wxWeakRef<CMyvornPage> self(this);
  return SkinPopupMenu::Open(this, context_.skin, menu, at, MenuColorsOf(context_.skin), [self](int chosen) {
    if (!self || chosen == 0) return;
    // The command may open a modal dialog: after the menu is gone.
    self->CallAfter([self, chosen] {
      if (self) self->tree_.RunCommand(chosen);
    });
  });
}

void CMyvornPage::OnSites(TreeBranch branch, const std::vector<UserInfoItem>& sites) {
  static const char* const kNames[] = {"neighbours", "independent sites", "good sites", "manager sites"};
  std::string ids;
  // Each id brings its own leading space, so the format has none after the colon: users 5 and 7
  // are logged as ": 5 7", an empty answer as a bare colon.
  for (const UserInfoItem& site : sites) ids += " " + ToString(site.uid);
  LogDebug("Vorn: user list %s:%s\n", kNames[static_cast<int>(branch) % 4], ids.c_str());
  tree_.OnSites(branch, sites);
}

// The mouse position is in screen coordinates, as OpenContextMenu expects. The menu is made for
// the selection, so the tree must have selected the pressed node before it sends this event.
void CMyvornPage::OnRightClick(wxCommandEvent&) { OpenContextMenu(wxGetMousePosition()); }

// ---- MyvornLink ----

void CMyvornPage::AskSites(TreeBranch branch) {
  BridgeBinding& bridge = context_.bridge;
  switch (branch) {
    case TreeBranch::kNeighbours:
      bridge.BridgeNeighbor(0);
      break;
    case TreeBranch::kIndependent:
      bridge.BridgePublicIpUser(0);
      break;
    case TreeBranch::kGood:
      bridge.BridgeGoodSite(0);
      break;
    case TreeBranch::kManagers:
      bridge.BridgeManagerSite(0);
      break;
    default:
      break;
  }
}

void CMyvornPage::AskDescription(UserId uid) { context_.bridge.BridgeReqDescribe(0, OwnUid(), uid); }

void CMyvornPage::AskFriendList(uint32_t sid, UserId uid) { context_.bridge.BridgeReqFriend(sid, OwnUid(), uid); }

void CMyvornPage::AskUserInfo(const std::vector<UserId>& uids) {
  // The page's own message handle goes with the request, so that the answer can be brought back to
  // this page.
  context_.bridge.BridgeRequestUserInfo(GetMessageHandle(), std::list<UserId>(uids.begin(), uids.end()));
}

// On the page's own queue: the next slice runs after the events posted meanwhile (clicks, paints,
// window messages), and not at all once the page is gone.
void CMyvornPage::ContinueUserInfo() {
  CallAfter([this] { tree_.PutUserInfoSlice(); });
}

bool CMyvornPage::LoadBookmarks(std::vector<BookmarkGroup>& groups) {
  return LoadBookmarkGroups(context_.remote.Get("BOOKMARKS"), groups);
}

void CMyvornPage::ShowBox(const std::string& caption, const std::string& text) {
  context_.boxes.ShowPlainBox(caption, text);
}

bool CMyvornPage::Confirm(const std::string& caption, const std::string& text) {
  // Only the result 1 counts as consent; any other refuses the action.
  return context_.boxes.Ask(caption, text, kBoxOkCancel) == 1;
}

void CMyvornPage::OpenSite(const std::string& uid) {
  LogDebug("Vorn: my-network page opens the site of %s\n", uid.c_str());
  context_.panes.OpenAddress(uid);
}

void CMyvornPage::OpenWebLink(const std::string& link) { OpenLinkAddress(link, LinkTarget::Web, context_.launch); }

void CMyvornPage::OpenHomePage(UserId uid) {
  // No slash is added, so webRoot3 has to end with one. For user 5 seen by user 7 the address ends
  // in "homepage.jsp?vornid=5&sbj=7".
  const std::string address =
      context_.remote.GetWebRoots().webRoot3 + "homepage.jsp?vornid=" + ToString(uid) + "&sbj=" + ToString(OwnUid());
  OpenLinkAddress(address, LinkTarget::Web, context_.launch);
}

void CMyvornPage::OpenChat(const PeerNodeInfo& peer) {
  ChatPeer chat;
  chat.uid = peer.uid;
  chat.name = peer.name;
  chat.address = peer.ip.empty() ? "0.0.0.0" : peer.ip;
  chat.level = peer.level;
  chat.face = peer.faceImage;
  LogDebug("Vorn: my-network page opens a chat with %u\n", peer.uid.value());
  // The page passes itself as the keeper of the open chat windows, through which an existing chat
  // with this peer can be found.
  OpenOrRaiseChat(context_, *this, chat);
}
