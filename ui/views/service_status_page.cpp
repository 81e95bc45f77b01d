#include "ui/views/service_status_page.h"

#include <algorithm>

#include <wx/dcbuffer.h>

#include "common/gbk_text.h"
#include "common/log.h"
#include "ui/core/file_helpers.h"
#include "ui/skin/skin_menu_window.h"
#include "ui/skin/skin_popup_menu.h"
#include "ui/skin/wx_colour.h"
#include "ui/views/deny_peer_dlg.h"
#include "ui/views/dialog_opener.h"
#include "ui/views/left_pages.h"
#include "ui/views/page_dialogs.h"
#include "ui/views/pane_links.h"
#include "ui/views/people_opener.h"

CUploadListCtrl::CUploadListCtrl(wxWindow* parent, ViewContext& context, CServiceStatusPage& page)
    : CStyledListCtrl(parent, context.skin, context.clock, context.listSort), page_(page), rows_(Model()) {}

void CUploadListCtrl::ShowPopupMenu() { page_.ShowContextMenu(); }

CServiceStatusPage::CServiceStatusPage(wxWindow* page, ViewContext& context)
    : wxWindow(page, wxID_ANY, wxPoint(0, 0), page->GetClientSize(), wxBORDER_NONE), context_(context) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  list_ = new CUploadListCtrl(this, context_, *this);
  list_->InitScrollBars();
  ReloadSkin();
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(ToWxColour(context_.skin.Colors()[kListBkColor])));
    dc.Clear();
  });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    LayOut();
    event.Skip();
  });
  LayOut();
  // Registered last: no answer comes before the list is whole.
  ticket_ = context_.answers.Register(*this, AnswerRegistry::kServiceStatus);
}

void CServiceStatusPage::LayOut() {
  // The list leaves the strips its bars stand in, at its right and below it.
  const wxSize size = GetClientSize();
  list_->SetSize(0, 0, std::max(0, size.x - list_->GetVScrollBarWidth()),
                 std::max(0, size.y - list_->GetHScrollBarHeight()));
  list_->PositionScrollBars();
}

void CServiceStatusPage::Refresh() {
  context_.bridge.BridgeGetFtpStatus();
  context_.bridge.BridgeGetQueStatus();
}

void CServiceStatusPage::ReloadSkin() {
  list_->SetBkColor(context_.skin.Colors()[kListBkColor]);
  list_->ReloadSkinBitmaps(context_.skin);
  LayOut();
  wxWindow::Refresh(false);
}

void CServiceStatusPage::OnServiceStatus(const std::vector<UploadItem>& items, int kind) {
  // The status lists go to the page while it shows (the tab strip's page in front).
  if (!IsShownOnScreen()) return;
  list_->Rows().Update(items, kind);
  // Who the page shows now ("下载 10001"), told when it changes; nothing is gathered for it
  // without the debug lines (the status comes every second).
  if (!LogDebugEnabled()) return;
  const UploadRows::Rows& rows = list_->Rows().Records();
  std::string shown;
  for (int row = 0; row < rows.Model().RowCount(); ++row) {
    const UploadRow& record = *rows.RecordAt(row);
    shown += " " + UploadRows::KindText(record.kind) + " " + ToString(record.item.uid) + ";";
  }
  if (shown == shownRows_) return;
  shownRows_ = shown;
  LogDebug("Vorn: upload list:%s\n", shown.c_str());
}

void CServiceStatusPage::ShowContextMenu() {
  const UploadRows& rows = list_->Rows();
  auto menu = std::make_shared<const PopupMenuModel>(
      UploadRows::ContextMenu(!rows.SelectedUids().empty(), rows.Records().Size() != 0));
  const wxWeakRef<CServiceStatusPage> self(this);
  SkinPopupMenu::Open(list_, context_.skin, menu, wxGetMousePosition(), MenuColorsOf(context_.skin), [self](int id) {
    if (self && id != 0) self->RunCommand(id);
  });
}

void CServiceStatusPage::RunCommand(int id) {
  // The peers of the rows selected now, read by their ids (a refresh may have moved the rows).
  const std::vector<UserId> selected = list_->Rows().SelectedUids();
  BridgeBinding& bridge = context_.bridge;
  switch (id) {
    case UploadRows::kMessageAll:
      context_.pageDialogs.RunMassMessage(nullptr, list_->Rows().AllUids());
      break;
    case UploadRows::kSendMessage:
      // A chat window open with the peer comes forward; a new one is kept with the friends page,
      // which hands it the peer's messages.
      for (const UserId uid : selected) OpenChatWithPeer(context_, uid);
      break;
    case UploadRows::kBrowseSite:
      for (const UserId uid : selected) context_.panes.OpenAddress(ToString(uid));
      break;
    case UploadRows::kAddFriend:
      for (const UserId uid : selected) context_.people.AddFriend(uid);
      break;
    case UploadRows::kLimitSpeed:
      if (!selected.empty()) context_.dialogs.OpenLimitSpeed(nullptr, selected);
      break;
    case UploadRows::kKillConnection:
      for (const UserId uid : selected) bridge.BridgeKillUser(uid, 60);
      break;
    case UploadRows::kDenyUser:
      if (!selected.empty()) {
        CDenyPeerDlg dialog(context_.frame.GetFrameWindow(), context_, selected);
        dialog.ShowModal();
      }
      break;
    case UploadRows::kKillAll:
      for (const UserId uid : list_->Rows().AllUids()) bridge.BridgeKillUser(uid, 60);
      break;
    case UploadRows::kQueueKick:
      for (const UserId uid : selected) bridge.BridgeQueueKick(uid);
      break;
    case UploadRows::kQueueUp:
      for (const UserId uid : selected) bridge.BridgeQueueUp(uid);
      break;
    case UploadRows::kQueueDown:
      for (const UserId uid : selected) bridge.BridgeQueueDown(uid);
      break;
    case UploadRows::kServedLog:
      context_.panes.ShowTextPage(GBK("被下载日志"), ReadTextFile(context_.app.programDir + "report.txt"));
      break;
    case UploadRows::kServiceSettings:
      context_.dialogs.OpenServiceSettings(nullptr);
      break;
    case UploadRows::kRefreshStatus:
      Refresh();
      break;
    default:
      break;
  }
}
