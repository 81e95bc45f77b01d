/*
 * Runs the user search dialog: a search empties the list, shows the waiting text and sends a
 * request over the bridge, and the answer comes back later through the registered receiver into
 * ShowUsers, which fills the list. The dialog's request id links the two halves, so it is
 * registered before anything else uses it. The commands on a found user start from the list's
 * selection and look up that row's record in users_, which shares the list's model.
 */
#include "ui/people/find_users_dlg.h"

#include "common/gbk_text.h"
#include "common/log.h"
#include "ui/core/dialog_units.h"
#include "ui/core/number_text.h"
#include "ui/core/web_helpers.h"
#include "ui/skin/wx_text.h"
#include "ui/views/dialog_controls.h"
#include "ui/views/pane_links.h"

namespace {

wxPoint At(int x, int y) { return wxPoint(DialogUnitsX(x), DialogUnitsY(y)); }
wxSize Units(int width, int height) { return wxSize(DialogUnitsX(width), DialogUnitsY(height)); }

// Held in dialog units in spite of the type's name; LayOutList converts it to pixels. The corners
// come out as 8, 50 and 318, 144.
const PixelRect kListUnits{8, 50, 8 + 310, 50 + 94};

}  // namespace

// The order matters: RequestId gives 0 until answers_ is registered, the buttons are placed by the
// sizes of pictures loaded first, and ChooseMode touches controls that MakeControls creates. The
// context is kept by reference and must outlive the dialog.
CFindUsersDlg::CFindUsersDlg(wxWindow* parent, const ViewContext& context, PeopleAnswers& answers, FriendAdder& friends)
    : CSkinDialog(parent, context.skin, Units(340, 247)),
      context_(context),
      friends_(friends),
      answers_(answers.Register(*this)) {
  SetCaption(GBK(" 查找在线用户/添加好友 "));
  SetCaptionStyle(false, false);
  const SkinContext& skin = context_.skin;
  skin.Load(findOut_, "buttons\\findFrdBtnOut.bmp");
  skin.Load(findIn_, "buttons\\findFrdBtnIn.bmp");
  skin.Load(addFriendOut_, "buttons\\longAddFrdBtnOut.bmp");
  skin.Load(addFriendIn_, "buttons\\longAddFrdBtnIn.bmp");
  skin.Load(randomOut_, "buttons\\ramFindBtnOut.bmp");
  skin.Load(randomIn_, "buttons\\ramFindBtnIn.bmp");
  skin.Load(cancelOut_, "buttons\\cancelBtnOut.bmp");
  skin.Load(cancelIn_, "buttons\\cancelBtnIn.bmp");
  MakeControls();
  ChooseMode(FindUsersMode::kNumber);
  // The main window hands the answers of user searches to this id while the dialog is open.
  context_.app.findUsersWindow = RequestId();
  CentreOnProgramWindow(*this);
}

CFindUsersDlg::~CFindUsersDlg() {
  // Cleared only while it still holds this dialog's id, so that an id another window has put there
  // since is not wiped out. answers_ is still alive here, as members are destroyed after this
  // body.
  if (context_.app.findUsersWindow == RequestId()) context_.app.findUsersWindow = 0;
}

void CFindUsersDlg::MakeControls() {
  const SkinContext& skin = context_.skin;
  const COLORREF text = skin.Colors()[kTextColor];
  AddDialogLabel(this, GBK("在线服务器数："), At(14, 26), text);
  AddDialogLabel(this, GBK("正在下载人数："), At(220, 26), text);
  onlineServers_ = AddDialogLabel(this, OnlineServersText(context_.app.onlineServerCount), At(74, 26), text);
  // The program keeps no count of the users downloading.
  downloading_ = AddDialogLabel(this, GBK("未知"), At(280, 26), text);
  AddDialogLabel(this, GBK("(7级以上可看到IP地址前3个域，10级以上可以看到整个IP地址)"), At(13, 38), text);
  AddDialogLabel(this, GBK("查找方式："), At(15, 172), text);
  // The waiting text and the hint share one position, so at most one of them may be visible;
  // StartSearching and ShowUsers swap them.
  searching_ = AddDialogLabel(this, GBK("正在搜索中，请稍候..."), At(42, 160), text);
  hint_ = AddDialogLabel(this, GBK("双击选中用户可浏览对方目录,或者(评论快照)到其主页"), At(42, 160), text);
  searching_->Hide();
  hint_->Hide();

  const std::string numberText = GBK("按vorn号查找");
  const std::string nicknameText = GBK("按昵称查找");
  byNumber_ = new CSkinCheckBox(this, wxID_ANY, skin, ToWx(numberText), At(17, 186), Units(67, 14));
  byNickname_ = new CSkinCheckBox(this, wxID_ANY, skin, ToWx(nicknameText), At(17, 205), Units(59, 14));
  // The width can be worked out only once the box exists, so the width given at creation is
  // provisional; the height is kept.
  byNumber_->SetSize(wxSize(CheckBoxWidth(*byNumber_, skin, numberText), byNumber_->GetSize().y));
  byNickname_->SetSize(wxSize(CheckBoxWidth(*byNickname_, skin, nicknameText), byNickname_->GetSize().y));
  byNumber_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseMode(FindUsersMode::kNumber); });
  byNickname_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseMode(FindUsersMode::kNickname); });

  number_ = new CSkinEdit(this, wxID_ANY, skin, wxString(), At(94, 186), Units(61, 14), wxTE_DONTWRAP);
  AcceptDigitsOnly(number_, 10);
  nickname_ = new CSkinEdit(this, wxID_ANY, skin, wxString(), At(94, 205), Units(61, 16), wxTE_DONTWRAP);
  nickname_->GetTextCtrl()->SetMaxLength(64);

  // The find and random buttons keep their left and top edges, the other two their right and
  // top edges.
  find_ = AddPictureButton(this, wxID_ANY, findIn_, findOut_, At(182, 186));
  random_ = AddPictureButton(this, wxID_ANY, randomIn_, randomOut_, At(182, 205));
  const int right = DialogUnitsX(249 + 44);
  addFriend_ = AddPictureButton(this, wxID_ANY, addFriendIn_, addFriendOut_,
                                wxPoint(right - addFriendOut_.GetSize().x, DialogUnitsY(186)));
  cancel_ = AddPictureButton(this, wxID_CANCEL, cancelIn_, cancelOut_,
                             wxPoint(right - cancelOut_.GetSize().x, DialogUnitsY(205)));
  find_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Find(); });
  random_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FindRandomUsers(); });
  addFriend_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddSelectedFriend(); });
  cancel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); });
  // Enter in a search field searches.
  for (CSkinEdit* field : {number_, nickname_}) {
    // The hook sees the key before the text control does. Returning without Skip uses Enter up
    // here, while other keys must be skipped on or typing would stop working.
    field->GetTextCtrl()->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
      if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
        Find();
        return;
      }
      event.Skip();
    });
  }

  list_ = new CSkinListCtrl(this, skin, context_.clock);
  // The rows work on the list's model, so the list has to be created first.
  users_ = std::make_unique<FoundUserRows>(list_->Model(), FoundUserColumns(), FoundUserIdOf);
  list_->SetBkColor(skin.Colors()[kListBkColor]);
  list_->InitScrollBars();
  list_->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
    // Skipped first so that the list's own handling of the double click runs as well.
    event.Skip();
    OpenUserAt(event.GetPosition());
  });
  LayOutList();
}

// The scroll bars' width and height are taken off the area, so that list and bars together fill
// it. The steps depend on each other: the size is set before the client width is read to fit the
// columns, and the bars are positioned last, when the column widths are final.
void CFindUsersDlg::LayOutList() {
  const PixelRect area = DialogUnitRect(kListUnits.left, kListUnits.top, kListUnits.Width(), kListUnits.Height());
  list_->SetSize(area.left, area.top, area.Width() - list_->GetVScrollBarWidth(),
                 area.Height() - list_->GetHScrollBarHeight());
  // The columns' pixel widths overrun the list by a few pixels with this toolkit's fonts: the
  // nickname column gives them up, so that the last column ("内网") shows too.
  const std::vector<int> widths = FitFindUsersColumns(list_->GetClientSize().x);
  for (size_t column = 0; column < widths.size(); ++column)
    list_->Model().SetColumnWidth(static_cast<int>(column), widths[column]);
  list_->PositionScrollBars();
}

// Sets both boxes and both fields on each call, so exactly one pair is active. A click on the box
// already chosen therefore leaves it checked instead of switching it off.
void CFindUsersDlg::ChooseMode(FindUsersMode mode) {
  mode_ = mode;
  const bool byNumber = mode == FindUsersMode::kNumber;
  byNumber_->SetCheck(byNumber ? 1 : 0);
  byNickname_->SetCheck(byNumber ? 0 : 1);
  byNumber_->SetCheckedLook(context_.skin, byNumber);
  byNickname_->SetCheckedLook(context_.skin, !byNumber);
  number_->Enable(byNumber);
  nickname_->Enable(!byNumber);
  (byNumber ? number_ : nickname_)->GetTextCtrl()->SetFocus();
}

void CFindUsersDlg::StartSearching() {
  hint_->Hide();
  searching_->Show();
  users_->Clear();
}

// The old rows go before the input is checked, so a refused search leaves an empty list too.
void CFindUsersDlg::Find() {
  StartSearching();
  std::string numberText;
  std::string nicknameText;
  FieldText(number_, numberText);
  // A nickname that FieldText cannot deliver is treated as an empty one, and DecideFindUsers
  // judges it as such.
  if (!FieldText(nickname_, nicknameText)) nicknameText.clear();
  const FindUsersSearch search = DecideFindUsers(mode_, numberText, nicknameText);
  if (!search.send) {
    context_.boxes.ShowPlainBox(search.caption, search.message);
    searching_->Hide();
    return;
  }
  // The id goes along with the request so that the answer can be led back to this dialog.
  context_.bridge.BridgeFindUser(RequestId(), search.uid, search.email, search.name);
}

void CFindUsersDlg::FindRandomUsers() {
  StartSearching();
  // Unlike the request in Find, this one carries no id; the dialog's id stands in findUsersWindow
  // meanwhile.
  context_.bridge.BridgeFindRandomUsers();
}

void CFindUsersDlg::ShowUsers(const std::vector<UserInfoItem>& users) {
  // An answer can still arrive while the program shuts down; it is dropped before any control is
  // touched.
  if (context_.app.closing.IsSet()) return;
  searching_->Hide();
  hint_->Show();
  LogDebug("Vorn: find users shows %zu users\n", users.size());
  if (users.empty()) {
    // Shown once the answer's handler has returned: the thread that brought it goes on.
    CallAfter([this] { context_.boxes.ShowPlainBox(NoUsersFoundCaption(), NoUsersFoundText()); });
    return;
  }
  // A new answer replaces the rows of the one before, as two answers may come without a search
  // between them. The user's own level goes in because it decides how much of an address is shown.
  users_->Clear();
  users_->Put(FoundUserRecords(users, context_.app.selfStatus.level));
}

void CFindUsersDlg::AddSelectedFriend() {
  const std::vector<int> selected = list_->Model().SelectedRows();
  if (selected.empty()) {
    context_.boxes.ShowPlainBox(GBK("提示"), ChooseAUserText());
    return;
  }
  // With several rows selected only the first is used.
  const UserInfoItem& user = users_->RecordAt(selected.front())->user;
  friends_.AddFriend(user.uid, user.name, user.name);
}

// Walks the columns from the left edge of the scrolled content. With a scroll of 30 and widths of
// 100 and 60, the first column covers -30 to 69 and the second 70 to 129, so x = 70 gives 1 and x
// = 130 gives -1. A column owns its left edge but not its right one, so neighbours never both
// match.
int CFindUsersDlg::ColumnAt(int x) const {
  const ListModel& model = list_->Model();
  int left = -list_->ScrollPositionX();
  for (int column = 0; column < model.ColumnCount(); ++column) {
    const int width = model.Column(column).width;
    if (x >= left && x < left + width) return column;
    left += width;
  }
  return -1;
}

// The user comes from the selection and only the column from the point. A point beyond the last
// column gives -1 and so opens the shared folders, like the columns other than the home page one.
void CFindUsersDlg::OpenUserAt(const wxPoint& point) {
  const std::vector<int> selected = list_->Model().SelectedRows();
  if (selected.empty()) return;
  const UserId uid = users_->RecordAt(selected.front())->user.uid;
  const std::string uidText = ToString(uid);
  if (ColumnAt(point.x) == kFindUsersHomePageColumn) {
    // Until a status with the user's own id has been reported, the id held by the application is
    // used.
    const UserId own = context_.app.selfStatus.uid.IsSet() ? context_.app.selfStatus.uid : context_.app.userId;
    const std::string address = UserHomePageAddress(context_.remote.GetWebRoots().webRoot3, uid, own);
    OpenLinkAddress(address, LinkTarget::Web, context_.launch);
    return;
  }
  context_.panes.OpenAddress(uidText);
}
