#include "ui/files/download_list_dlg.h"

#include <wx/dcbuffer.h>
#include <wx/toplevel.h>

#include "common/gbk_text.h"
#include "common/log.h"
#include "platform/file_system.h"
#include "ui/core/download_view_layout.h"
#include "ui/core/file_helpers.h"
#include "ui/core/upload_rate_text.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/wx_colour.h"
#include "ui/skin/wx_text.h"

namespace {

constexpr int kExpiryTimerMs = 1000;

wxRect ToWxRect(const PixelRect& r) { return wxRect(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height())); }

}  // namespace

CDownloadListDlg::CDownloadListDlg(wxWindow* parent, ViewContext& context)
    : wxWindow(parent, wxID_ANY),
      context_(context),
      service_(context.bridge),
      chooser_(context.skin, [&context] { return static_cast<wxWindow*>(context.frame.GetFrameWindow()); }),
      listings_(context.bridge, context.answers) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  table_ = std::make_unique<DownloadTaskTable>(
      DownloadTableLinks{service_, chooser_, context.sound, context.app.settings.options, context.app.programDir,
                         [](const std::string& path) { return FileExists(path); }});
  directories_ = std::make_unique<DirectoryDownloads>(DirectoryDownloadLinks{
      *table_, listings_, context.clock,
      [&context] { return context.app.selfStatus.uid != 0 ? context.app.selfStatus.uid : context.app.userId; },
      [](const std::string& folder) { return platform::MakeDirs(folder); },
      [this](const std::string& source, const std::string& why) { FolderFailed(source, why); }});
  listings_.SetAnswer([this](uint32_t id, const std::string& reply) { directories_->OnListing(id, reply); });

  list_ = new CSkinListCtrl(this, context.skin, context.clock);
  list_->SetFont(SkinFont(GBK("宋体"), 12));
  ListModel& model = list_->Model();
  for (const ListColumn& column : DownloadListColumns())
    model.InsertColumn(model.ColumnCount(), column.title, column.width, column.align);
  LoadStateImages();
  list_->SetImageList(&images_, false);
  list_->SetBkColor(context.skin.Colors()[kListBkColor]);
  list_->InitScrollBars();

  table_->SetObserver(this);
  strip_ = {table_->RateStripText(), table_->CountStripText(), UploadRateText({}), UploadCountText({})};

  Bind(wxEVT_PAINT, &CDownloadListDlg::OnPaint, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    LayOut();
    event.Skip();
  });
  expiry_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { directories_->ExpireOverdue(); });
  expiry_.Start(kExpiryTimerMs);
}

CDownloadListDlg::~CDownloadListDlg() {
  expiry_.Stop();
  table_->SetObserver(nullptr);
}

void CDownloadListDlg::AddTask(const DownloadRequest& request) {
  const DownloadListTask task = TaskOfRequest(request);
  if (request.directory)
    directories_->RequestDirectory(task);
  else
    table_->AddTask(task, request.quiet);
}

void CDownloadListDlg::SetStripText(int index, const std::string& text) {
  if (index < 0 || index >= static_cast<int>(strip_.size()) || strip_[static_cast<size_t>(index)] == text) return;
  strip_[static_cast<size_t>(index)] = text;
  Refresh(false);
}

void CDownloadListDlg::ReloadSkin() {
  const SkinContext& skin = context_.skin;
  list_->SetBkColor(skin.Colors()[kListBkColor]);
  list_->ReloadSkinBitmaps(skin);
  LoadStateImages();
  LayOut();
  list_->Refresh();
}

void CDownloadListDlg::LoadStateImages() {
  images_.RemoveAll();
  for (int i = 0; i < kDlImageCount; ++i) {
    CSkinBitmap picture;
    context_.skin.Load(picture, "dialog\\dllist" + std::to_string(i) + ".bmp");
    images_.Add(picture.GetBitmap());
  }
}

void CDownloadListDlg::OnRowInserted(int index) {
  const DownloadTaskRow& row = table_->Row(index);
  list_->Model().InsertRow(index, row.CellText(kDlColName), row.image);
  CopyRow(index);
}

void CDownloadListDlg::OnRowRemoved(int index) { list_->Model().DeleteRow(index); }

void CDownloadListDlg::OnRowChanged(int index) { CopyRow(index); }

void CDownloadListDlg::CopyRow(int index) {
  const DownloadTaskRow& row = table_->Row(index);
  ListModel& model = list_->Model();
  if (LogDebugEnabled() && (model.Text(index, kDlColProgress) != row.CellText(kDlColProgress) ||
                            model.Text(index, kDlColState) != row.CellText(kDlColState))) {
    LogDebug("Vorn: download %s %s %s %s\n", row.localPath.c_str(), row.CellText(kDlColProgress).c_str(),
             row.CellText(kDlColRate).c_str(), row.stateText.c_str());
  }
  for (int column = 0; column < kDlColumnCount; ++column) {
    const std::string text = row.CellText(column);
    if (model.Text(index, column) != text) model.SetText(index, column, text);
  }
  if (model.Image(index) != row.image) model.SetImage(index, row.image);
}

void CDownloadListDlg::OnTotalsChanged() {
  SetStripText(0, table_->RateStripText());
  SetStripText(1, table_->CountStripText());
}

void CDownloadListDlg::LayOut() {
  const wxSize size = GetClientSize();
  const DownloadListLayout layout =
      LayOutDownloadList({size.x, size.y}, list_->GetVScrollBarWidth(), list_->GetHScrollBarHeight());
  list_->SetSize(ToWxRect(layout.list));
  list_->PositionScrollBars();
  Refresh(false);
}

void CDownloadListDlg::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const SkinColorTable& colors = context_.skin.Colors();
  dc.SetBackground(wxBrush(ToWxColour(colors[kDldViewBkColor])));
  dc.Clear();
  const wxSize size = GetClientSize();
  const DownloadListLayout layout =
      LayOutDownloadList({size.x, size.y}, list_->GetVScrollBarWidth(), list_->GetHScrollBarHeight());
  dc.SetFont(SkinFont(GBK("宋体"), 12));
  dc.SetTextForeground(ToWxColour(colors[kTextColor]));
  for (size_t i = 0; i < strip_.size(); ++i) {
    const wxRect rect = ToWxRect(layout.texts[i]);
    wxDCClipper clip(dc, rect);
    const wxSize extent = dc.GetTextExtent(ToWx(strip_[i]));
    dc.DrawText(ToWx(strip_[i]), rect.x, rect.y + (rect.height - extent.y) / 2);
  }
}

void CDownloadListDlg::FolderFailed(const std::string& source, const std::string& why) {
  LogFormat("Vorn: folder %s not downloaded: %s\n", source.c_str(), why.c_str());
  // Told once the current call is over, so a timer or an answer never waits on the box.
  CallAfter([this, source, why] {
    if (!context_.app.closing.IsSet())
      context_.boxes.ShowPlainBox(GBK("提示"), GBK("目录 ") + source + GBK(" 无法下载：") + why);
  });
}
