#include "ui/people/peer_info_dlg.h"

#include <utility>

#include <wx/weakref.h>

#include "common/gbk_text.h"
#include "ui/core/dialog_units.h"
#include "ui/core/people_dialog_rules.h"
#include "ui/people/friend_controls.h"
#include "ui/skin/wx_text.h"
#include "ui/views/dialog_controls.h"

CPeerInfoDlg::CPeerInfoDlg(const PeopleContext& view, PeopleLink& link, const std::string& caption,
                           const std::string& notice)
    : CSkinDialog(nullptr, view.skin, wxSize(DialogUnitsX(198), DialogUnitsY(124))),
      view_(view),
      link_(link),
      peerId_(PeerIdOfNotice(notice)),
      ticket_(view.answers.Register(*this)) {
  SetCaption(caption);
  SetCaptionStyle(false, false);
  // The window's own title, as the task bar shows it; the frame draws the caption.
  SetTitle(ToWx(GBK("系统消息")));
  const SkinContext& skin = view_.skin;
  skin.Load(okOut_, "buttons\\OKBtnOut.bmp");
  skin.Load(okIn_, "buttons\\OKBtnIn.bmp");
  skin.Load(addOut_, "buttons\\longAddFrdBtnOut.bmp");
  skin.Load(addIn_, "buttons\\longAddFrdBtnIn.bmp");
  skin.Load(infoOut_, "buttons\\infoBtnOut.bmp");
  skin.Load(infoIn_, "buttons\\infoBtnIn.bmp");

  const COLORREF colour = skin.Colors()[kTextColor];
  const wxSize client = GetClientSize();
  AddBoxedText(this, notice, wxRect(DialogUnitsX(23), DialogUnitsY(31), DialogUnitsX(153), DialogUnitsY(32)), colour,
               false);
  // One row, tops 50 pixels above the bottom: OK 20 pixels from the right edge, add-friend 10
  // pixels left of it, information 10 pixels left of that.
  const int top = client.y - 50;
  const int okLeft = client.x - 20 - okOut_.GetSize().x;
  const int addLeft = okLeft - 10 - addOut_.GetSize().x;
  const int infoLeft = addLeft - 10 - infoOut_.GetSize().x;
  ok_ = AddDefaultPictureButton(this, wxID_ANY, okIn_, okOut_, wxPoint(okLeft, top));
  add_ = AddPictureButton(this, wxID_ANY, addIn_, addOut_, wxPoint(addLeft, top));
  info_ = AddPictureButton(this, wxID_ANY, infoIn_, infoOut_, wxPoint(infoLeft, top));
  wait_ = AddDialogLabel(this, GBK("请稍候..."), wxPoint(infoLeft, top - 22), colour);
  wait_->Hide();

  ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
  add_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); });
  info_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInfo(); });
  // Modeless: closing destroys it; no answer reaches it from then on.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    ticket_.Reset();
    Destroy();
  });
}

CPeerInfoDlg* CPeerInfoDlg::Open(const PeopleContext& view, PeopleLink& link, const std::string& caption,
                                 const std::string& notice) {
  auto* popup = new CPeerInfoDlg(view, link, caption, notice);
  CentreOnProgramWindow(*popup);
  popup->Show();
  return popup;
}

void CPeerInfoDlg::OnAdd() {
  if (peerId_.IsSet()) link_.AddFriend(peerId_, GBK("新添好友"), "");
  Close();
}

void CPeerInfoDlg::OnInfo() {
  wait_->Show();
  const bool sent = ticket_ && link_.Bridge().BridgeRequestUserInfo(ticket_.Id(), {peerId_});
  // Nothing will answer a request that did not go out.
  if (!sent) wait_->Hide();
}

void CPeerInfoDlg::ShowInformation(const std::vector<UserInfoItem>& users) {
  wait_->Hide();
  if (view_.app.closing.IsSet() || users.empty()) return;
  const PeerInfoBox box = MakePeerInfoBox(users.front());
  // Shown once the answer's handler has returned: the link that brought it goes on meanwhile.
  CallAfter([this, box] {
    if (view_.app.closing.IsSet()) return;
    // The pop-up may be closed while the box is open.
    const wxWeakRef<CPeerInfoDlg> self(this);
    view_.boxes.ShowPlainBox(box.caption, box.text);
    if (self) Raise();
  });
}
