/*
 * Passes the service's states, task ends and download requests on to the list window, and turns a
 * link into either a dialog or a task. An FTP or HTTP address goes through AskAboutWebSource,
 * which fills a request and hands it to the page dialogs. A peer link goes through
 * DownloadFromLink, which checks the file name and adds one task straight away. LayOut places the
 * children from what LayOutDownloadView computes; it runs again after a size or skin change,
 * because the picture sizes are part of its input.
 */
#include "ui/files/download_view.h"

#include <wx/toplevel.h>

#include "common/gbk_text.h"
#include "common/log.h"
#include "ui/core/download_paths.h"
#include "ui/files/core/download_view_layout.h"
#include "ui/core/gbk_scan.h"
#include "ui/views/core/right_pane_layout.h"
#include "ui/views/right_pane_edge.h"
#include "ui/skin/stretch_bitmap.h"
#include "ui/views/page_dialogs.h"

namespace {

// A negative extent becomes 0, so a width of -6 gives an empty rectangle. wxWidgets takes -1 in a
// size as "default", so a negative must not get through.
wxRect ToWxRect(const PixelRect& r) { return wxRect(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height())); }

}  // namespace

CDownloadView::CDownloadView(wxWindow* parent, ViewContext& context) : SkinView(parent, context) {
  // The pictures come first: the button is given two of them below, and LayOut reads their sizes.
  LoadPictures();
  list_ = new CDownloadListDlg(this, context);
  paneButton_ = new CColorButton(this, kPaneButtonId);
  paneButton_->SetButtonCursor(wxCURSOR_HAND);
  paneButton_->SetBitmaps(buttonIn_, 0, buttonOut_, 0);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    LayOut();
    event.Skip();
  });
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        MainFrameHost& frame = this->context().frame;
        frame.ShowLeftPane(!frame.IsLeftPaneShown());
      },
      kPaneButtonId);
  Bind(wxEVT_LEFT_DOWN, &CDownloadView::OnLeftDown, this);
  Bind(wxEVT_MOTION, &CDownloadView::OnMouseMove, this);
  LayOut();
}

CDownloadView::~CDownloadView() {
  // The button goes before the pictures it draws.
  paneButton_->Destroy();
  list_->Destroy();
}

void CDownloadView::LoadPictures() {
  skin().Load(right_, "frame\\right.bmp");
  skin().Load(buttonOut_, "buttons\\showLeftViewBtnOut.bmp");
  skin().Load(buttonIn_, "buttons\\showLeftViewBtnIn.bmp");
}

void CDownloadView::ReloadSkin() {
  SkinView::ReloadSkin();
  // The button is handed its pictures again and the layout is redone, since another skin's
  // pictures may differ in size.
  paneButton_->SetBitmaps(buttonIn_, 0, buttonOut_, 0);
  list_->ReloadSkin();
  LayOut();
}

void CDownloadView::Draw(wxDC& dc) {
  const wxSize size = GetClientSize();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ViewColour(colors()[kDldViewBkColor])));
  dc.DrawRectangle(0, 0, size.x, size.y);
  // Drawn after the background fill, which covers the whole view: the strip keeps its picture's
  // width and is stretched to the full height.
  StretchBitmap(right_, dc, wxRect(size.x - right_.GetSize().x, 0, right_.GetSize().x, size.y));
}

void CDownloadView::LayOut() {
  if (!list_ || !paneButton_) return;
  const wxSize size = GetClientSize();
  wxTopLevelWindow* frame = context().frame.GetFrameWindow();
  // Without the main window (a view on its own) the view stands for the panes under the top band.
  const int frameHeight = frame ? frame->GetClientSize().y : size.y + 108;
  // A view 400 high without a frame is laid out as if the frame were 508 high.
  const DownloadViewLayout layout = LayOutDownloadView(
      {size.x, size.y}, frameHeight, {buttonOut_.GetSize().x, buttonOut_.GetSize().y}, right_.GetSize().x);
  list_->SetSize(ToWxRect(layout.list));
  paneButton_->Show(layout.buttonShown);
  // A hidden button keeps its last rectangle until a layout shows it again.
  if (layout.buttonShown) paneButton_->SetSize(ToWxRect(layout.button));
  Refresh(false);
}

void CDownloadView::OnDownloadStates(const std::vector<DownloadStateItem>& states) {
  list_->Table().UpdateStates(states);
}

void CDownloadView::OnTaskOver(const TaskOverInfo& info) { list_->Table().OnTaskOver(info); }

void CDownloadView::RestartAllTasks() { list_->Table().RestartAll(); }

void CDownloadView::AddTask(const DownloadRequest& request) { list_->AddTask(request); }

void CDownloadView::DownloadByMd5(const std::string& md5, const std::string& localPath) {
  context().frame.ShowDownloadPane(true);
  list_->StartMd5Search(md5, localPath);
}

void CDownloadView::DownloadFtpUrl(const std::string& url, const std::string& saveFolder, const std::string& fileName) {
  AskAboutWebSource(url, saveFolder, fileName, GBK("FTP类型"));
}

void CDownloadView::DownloadHttpUrl(const std::string& url, const std::string& saveFolder,
                                    const std::string& fileName) {
  AskAboutWebSource(url, saveFolder, fileName, GBK("HTTP类型"));
}

void CDownloadView::AskAboutWebSource(const std::string& url, const std::string& saveFolder,
                                      const std::string& fileName, const std::string& kindText) {
  const VornAppState& app = context().app;
  DownloadPropertiesRequest request;
  request.origin = DownloadOrigin::kLink;
  request.fileName = fileName;
  // The folder is settled here, so the dialog already receives the one that stands in for an empty
  // choice.
  request.saveFolder = SaveFolderFor(saveFolder, app.config.pubRoot, app.programDir);
  // The kind of source stands where the size would: a web or FTP source tells none beforehand.
  request.sizeText = kindText;
  request.mirrorCount = 1;
  request.sources = {url};
  request.md5 = kNoMd5;
  LogDebug("Vorn: download dialog for %s\n", url.c_str());
  // This function adds no task itself; it ends with asking for the dialog.
  context().pageDialogs.ShowDownloadProperties(request);
}

void CDownloadView::DownloadPeerFile(const std::string& link, const std::string& saveFolder,
                                     const std::string& fileName) {
  // The service takes peer sources by their scheme written in lower case.
  std::string source = link;
  if (StartsWithNoCase(source, "vorn://")) source.replace(0, 7, "vorn://");
  DownloadFromLink(source, saveFolder, fileName);
}

void CDownloadView::DownloadFromLink(const std::string& source, const std::string& saveFolder,
                                     const std::string& fileName) {
  const VornAppState& app = context().app;
  const std::string folder = SaveFolderFor(saveFolder, app.config.pubRoot, app.programDir);
  // The folder and name are joined only through this check. Without a path the user gets the box,
  // no task is added and the pane is not opened.
  const std::optional<std::string> local = ConfinedChildPath(folder, fileName);
  if (!local) {
    context().boxes.ShowPlainBox(GBK("提示"), GBK("不能保存为这个文件名: ") + fileName);
    return;
  }
  LogDebug("Vorn: download of %s to %s\n", source.c_str(), local->c_str());
  DownloadRequest request;
  request.sources = {source};
  request.localPath = *local;
  AddTask(request);
  context().frame.ShowDownloadPane(true);
}

void CDownloadView::OnMouseMove(wxMouseEvent& event) { FollowRightPaneEdge(*this, context().frame, event); }

void CDownloadView::OnLeftDown(wxMouseEvent& event) { PressRightPaneEdge(*this, context().frame, event); }
