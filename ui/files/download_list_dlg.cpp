/*
 * Ties the task table, the folder downloads, the menu commands and the MD5 searches to one window,
 * and paints the four totals texts beside the list. A file request goes straight to the table; a
 * folder request goes to the directory downloads, whose listings come back through TakeListing and
 * end as tasks. The constructor builds the parts in order of need, since later ones are given
 * references to earlier ones, and the destructor undoes the searches and the observer link before
 * the members go. Work from other threads returns through CallAfter, so the table and folders are
 * touched on the UI thread.
 */
#include "ui/files/download_list_dlg.h"

#include <wx/dcbuffer.h>
#include <wx/toplevel.h>

#include "common/gbk_text.h"
#include "common/log.h"
#include "platform/file_system.h"
#include "platform/program_launcher.h"
#include "ui/core/download_paths.h"
#include "ui/files/core/download_view_layout.h"
#include "ui/core/file_category.h"
#include "ui/core/file_helpers.h"
#include "ui/core/upload_rate_text.h"
#include "ui/core/web_helpers.h"
#include "ui/files/md5_search.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/skin_popup_menu.h"
#include "ui/views/page_dialogs.h"
#include "ui/skin/wx_colour.h"
#include "ui/skin/wx_text.h"

namespace {

constexpr int kExpiryTimerMs = 1000;
constexpr int kRestartTimerMs = 1000;

// Negative sizes are cut to zero: in a window too small for its layout a rectangle of width -6
// becomes 0 wide instead of reaching wxWidgets as a negative size.
wxRect ToWxRect(const PixelRect& r) { return wxRect(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height())); }

// The list, telling its owner of a right click once the click has set the selection.
class DownloadListCtrl : public CSkinListCtrl {
 public:
  DownloadListCtrl(wxWindow* parent, ViewContext& context, std::function<void()> rightClicked)
      : CSkinListCtrl(parent, context.skin, context.clock), rightClicked_(std::move(rightClicked)) {}

 protected:
  void OnRowsRightClicked() override {
    // Calling an empty std::function throws std::bad_function_call, so an unset callback is
    // skipped.
    if (rightClicked_) rightClicked_();
  }

 private:
  std::function<void()> rightClicked_;
};

bool OpenLocal(const std::string& path, const platform::ProgramLauncher& launch) {
  std::string native;
  // The path must first convert to its native form; if that fails, the && stops here and nothing
  // is launched.
  return platform::NativePath(path, native) && platform::OpenWithDesktop(native, launch);
}

}  // namespace

bool CDownloadListDlg::BoxAsker::AskOkCancel(const std::string& caption, const std::string& text) {
  // Only the answer 1 counts as consent, so any other value the box returns is taken as a refusal.
  return boxes_.Ask(caption, text, kBoxOkCancel) == 1;
}

bool CDownloadListDlg::BoxAsker::AskYesNo(const std::string& caption, const std::string& text) {
  return boxes_.Ask(caption, text, kBoxYesNo) == 1;
}

void CDownloadListDlg::BoxAsker::Tell(const std::string& caption, const std::string& text) {
  boxes_.ShowPlainBox(caption, text);
}

CDownloadListDlg::CDownloadListDlg(wxWindow* parent, ViewContext& context)
    : wxWindow(parent, wxID_ANY),
      context_(context),
      service_(context.bridge),
      chooser_(context.skin, [&context] { return static_cast<wxWindow*>(context.frame.GetFrameWindow()); }),
      listings_(context.bridge, context.answers),
      asker_(context.boxes),
      parser_("vorn-folder-list", [this](std::function<void()> job) { CallAfter(std::move(job)); }) {
  // This style tells wxWidgets that OnPaint fills the whole window, so there is no separate erase
  // to flicker; wxAutoBufferedPaintDC in OnPaint requires it.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  list_ = new DownloadListCtrl(this, context, [this] { ShowMenu(wxGetMousePosition()); });
  list_->SetFont(SkinFont(GBK("宋体"), 12));
  // The table's rows are the list's: it puts its columns and its records into the list's model.
  table_ = std::make_unique<DownloadTaskTable>(
      DownloadTableLinks{service_, chooser_, context.sound, context.app.settings.options, context.app.programDir,
                         [](const std::string& path) { return FileExists(path); },
                         // The states of many tasks go in over turns of the loop, on the list's own
                         // queue (so not once the list is gone).
                         [this] { CallAfter([this] { table_->PutStateSlice(); }); }, &context.clock,
                         // The restart tick runs while a failed task waits to start again.
                         [this](bool needed) {
                           // Starting a wxTimer that already runs restarts it, so a repeated true
                           // puts the next tick a full interval away.
                           if (needed)
                             restarts_.Start(kRestartTimerMs);
                           else
                             restarts_.Stop();
                         }},
      list_->Model());
  // Needs table_ and listings_ to exist. The own uid is given as a lambda and not as a value, so a
  // log-in after construction is seen at the next call.
  directories_ = std::make_unique<DirectoryDownloads>(DirectoryDownloadLinks{
      *table_, listings_, context.clock,
      [&context] { return context.app.selfStatus.uid.IsSet() ? context.app.selfStatus.uid : context.app.userId; },
      [](const std::string& folder) { return platform::MakeDirs(folder); },
      [this](const std::string& source, const std::string& why) { FolderFailed(source, why); },
      // The expiry tick runs while a listing is asked for: an idle list wakes nobody.
      [this](bool needed) {
        if (needed)
          expiry_.Start(kExpiryTimerMs);
        else
          expiry_.Stop();
      },
      // The files of a large folder go in over turns of the loop, on the list's own queue.
      [this] { CallAfter([this] { directories_->PutTaskSlice(); }); }});
  // Both callbacks dereference directories_, so they are set only now that it exists. The request
  // id is what joins an answer to the folder that asked for it.
  listings_.SetAnswer([this](uint32_t id, std::string reply) { TakeListing(id, std::move(reply)); });
  listings_.SetBusy([this](uint32_t id) { directories_->OnBusy(id); });

  commands_ = std::make_unique<DownloadListCommands>(DownloadListCommandLinks{
      *table_, asker_, [](const std::string& path) { return FileExists(path); },
      [](const std::string& path) { return platform::RemoveFile(path); },
      [](const std::string& path) { return IsProgramFile(path); },
      [&context](const std::string& path) { return OpenLocal(path, context.launch); },
      [&context](const std::string& address) { return OpenWebAddress(address, context.launch); },
      [&context] { return context.remote.GetWebRoots().webRoot3; },
      [&context] { return context.app.selfStatus.uid.IsSet() ? context.app.selfStatus.uid : context.app.userId; }});
  // The search lambda runs on a worker and therefore captures the search service alone, not this
  // window; what it finds comes back through CallAfter.
  searches_ = std::make_unique<Md5SourceSearches>(
      [&search = context.search](const std::string& md5, const std::string& server) {
        return SearchSourcesByMd5(search, md5, server);
      },
      [this](std::function<void()> job) { CallAfter(std::move(job)); });
  unfinished_ = std::make_unique<UnfinishedTasks>(UnfinishedTaskLinks{
      *table_, asker_, *searches_, UnfinishedTaskFilePath(context.app.programDir), &UnfinishedTasks::WriteFile});

  LoadStateImages();
  // The list is given the address of the member, so LoadStateImages can later refill the same
  // object without setting it again.
  list_->SetImageList(&images_, false);
  list_->SetBkColor(context.skin.Colors()[kListBkColor]);
  list_->InitScrollBars();

  list_->SetRowToolTips([this](int row) {
    // The row is checked against the table before Row() is called; a row outside it gives an empty
    // tooltip.
    return row >= 0 && row < table_->RowCount() ? SourcesToolTip(table_->Row(row)) : std::string();
  });
  list_->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    // Other keys must be skipped, or the list would lose its own handling of them, such as moving
    // with the arrows.
    if (event.GetKeyCode() == WXK_DELETE || event.GetKeyCode() == WXK_NUMPAD_DELETE)
      RunCommand(kDlCmdDeleteSelected);
    else
      event.Skip();
  });
  list_->Bind(EVT_SKIN_LIST_ROW_ACTIVATED, [this](wxCommandEvent& event) { OnActivated(event.GetInt()); });

  table_->SetObserver(this);
  // Filled once by hand, because the observer reports later changes only. OnTotalsChanged renews
  // the first two texts; the upload pair waits for callers of SetStripText.
  strip_ = {table_->RateStripText(), table_->CountStripText(), UploadRateText({}), UploadCountText({})};

  Bind(wxEVT_PAINT, &CDownloadListDlg::OnPaint, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    LayOut();
    event.Skip();
  });
  expiry_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { directories_->ExpireOverdue(); });
  restarts_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { table_->RestartDue(); });
}

void CDownloadListDlg::TakeListing(uint32_t requestId, std::string reply) {
  // An answer of 65535 bytes is read here at once; one of 65536 goes to the parser.
  if (reply.size() < kParseAsideBytes) {
    directories_->OnListing(requestId, reply);
    return;
  }
  // Read aside (the answer's text handed over, not copied); what it holds goes in here.
  parser_.Run([this, requestId, reply = std::move(reply)]() -> std::function<void()> {
    // This part runs on the parser's thread and touches no member of the window. The shared_ptr
    // lets copies of the returned std::function share one listing instead of duplicating it.
    auto listing = std::make_shared<FolderListing>(DirectoryDownloads::ReadListing(reply));
    // Runs on the UI thread. The listing is moved out, so this function can deliver it once.
    return [this, requestId, listing] { directories_->OnListing(requestId, std::move(*listing)); };
  });
}

CDownloadListDlg::~CDownloadListDlg() {
  // Ticks stop first, since their handlers use directories_ and table_.
  expiry_.Stop();
  restarts_.Stop();
  // No search hands anything over once the list starts to go.
  unfinished_.reset();
  // unfinished_ was given *searches_, so it had to go before it.
  searches_.reset();
  // The table outlives this body and is destroyed with the members; without this it could still
  // call OnTotalsChanged on a window half gone.
  table_->SetObserver(nullptr);
}

void CDownloadListDlg::AddTask(const DownloadRequest& request) {
  const DownloadListTask task = TaskOfRequest(request);
  // The quiet flag is handed on for a file only; a folder request goes without it.
  if (request.directory)
    directories_->RequestDirectory(task);
  else
    table_->AddTask(task, request.quiet);
}

void CDownloadListDlg::SetStripText(int index, const std::string& text) {
  // An index outside 0 to 3 is dropped. An unchanged text returns before Refresh, so frequent
  // totals cost no repaint.
  if (index < 0 || index >= static_cast<int>(strip_.size()) || strip_[static_cast<size_t>(index)] == text) return;
  strip_[static_cast<size_t>(index)] = text;
  Refresh(false);
}

void CDownloadListDlg::ReloadSkin() {
  const SkinContext& skin = context_.skin;
  list_->SetBkColor(skin.Colors()[kListBkColor]);
  // The bars take their new pictures before LayOut, which reads their width and height from the
  // list.
  list_->ReloadSkinBitmaps(skin);
  LoadStateImages();
  LayOut();
  list_->Refresh();
}

void CDownloadListDlg::LoadStateImages() {
  // Emptied first so that picture i keeps index i; otherwise a skin change would add the new
  // pictures behind the old ones and the rows would go on showing the old.
  images_.RemoveAll();
  for (int i = 0; i < kDlImageCount; ++i) {
    CSkinBitmap picture;
    context_.skin.Load(picture, "dialog\\dllist" + std::to_string(i) + ".bmp");
    images_.Add(picture.GetBitmap());
  }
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
  // Follows SetSize, so the bars are placed against the list's new rectangle.
  list_->PositionScrollBars();
  Refresh(false);
}

void CDownloadListDlg::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const SkinColorTable& colors = context_.skin.Colors();
  dc.SetBackground(wxBrush(ToWxColour(colors[kDldViewBkColor])));
  dc.Clear();
  const wxSize size = GetClientSize();
  // Computed from the same inputs as in LayOut, so the texts fall where the list leaves room for
  // them.
  const DownloadListLayout layout =
      LayOutDownloadList({size.x, size.y}, list_->GetVScrollBarWidth(), list_->GetHScrollBarHeight());
  dc.SetFont(SkinFont(GBK("宋体"), 12));
  dc.SetTextForeground(ToWxColour(colors[kTextColor]));
  for (size_t i = 0; i < strip_.size(); ++i) {
    const wxRect rect = ToWxRect(layout.texts[i]);
    // Keeps a long text inside its own field; the clipper ends with each pass, so the next field
    // starts unclipped.
    wxDCClipper clip(dc, rect);
    const wxSize extent = dc.GetTextExtent(ToWx(strip_[i]));
    // Centred vertically: a text 12 high in a field 20 high starts 4 pixels down.
    dc.DrawText(ToWx(strip_[i]), rect.x, rect.y + (rect.height - extent.y) / 2);
  }
}

void CDownloadListDlg::FolderFailed(const std::string& source, const std::string& why) {
  LogFormat("Vorn: folder %s not downloaded: %s\n", source.c_str(), why.c_str());
  // Told once the current call is over, so a timer or an answer never waits on the box.
  CallAfter([this, source, why] {
    // Tested when the posted call runs, not when the folder failed, as the program may have begun
    // to close in between.
    if (!context_.app.closing.IsSet())
      context_.boxes.ShowPlainBox(GBK("提示"), GBK("目录 ") + source + GBK(" 无法下载：") + why);
  });
}

std::vector<int> CDownloadListDlg::SelectedRows() const { return list_->Model().SelectedRows(); }

std::vector<DownloadRowId> CDownloadListDlg::SelectedIds() const { return table_->Records().SelectedIds(); }

SkinPopupMenu* CDownloadListDlg::ShowMenu(const wxPoint& at) {
  if (table_->RowCount() == 0) return nullptr;
  auto menu = std::make_shared<const PopupMenuModel>(DownloadListMenu(*table_, SelectedIds()));
  // The window can be destroyed while the menu is open; the weak reference then turns null, and it
  // is tested again in the posted call.
  wxWeakRef<CDownloadListDlg> self(this);
  return SkinPopupMenu::Open(this, context_.skin, menu, at, MenuColorsOf(context_.skin), [self](int chosen) {
    if (!self || chosen == 0) return;
    // Run once the menu is down, so a question of the command is not under it.
    self->CallAfter([self, chosen] {
      if (self) self->RunCommand(chosen);
    });
  });
}

void CDownloadListDlg::RunCommand(int command) {
  if (command == kDlCmdTaskProperties) {
    ShowTaskProperties();
    return;
  }
  // The ids are read when the command runs, so it acts on the selection of that moment and not on
  // the one the menu opened with.
  commands_->Run(command, SelectedIds());
}

void CDownloadListDlg::ShowTaskProperties() {
  const std::vector<DownloadRowId> selected = SelectedIds();
  const DownloadTaskRow* row = selected.empty() ? nullptr : table_->Find(selected[0]);
  // Covers both an empty selection and an id the table no longer finds.
  if (!row) return;
  const VornAppState& app = context_.app;
  DownloadPropertiesRequest request = TaskPropertiesRequest(*table_, *row);
  // A remembered folder wins; without one the file's type name picks a folder under pubRoot.
  request.saveFolder =
      !app.savePath.empty() ? app.savePath : platform::JoinPath(app.config.pubRoot, GetFileTypeName(request.fileName));
  context_.pageDialogs.ShowDownloadProperties(request);
}

void CDownloadListDlg::OnActivated(int row) {
  // A double click names the column under the pointer; Enter opens the row's file.
  const wxPoint at = list_->ScreenToClient(wxGetMousePosition());
  // With Enter the pointer may be anywhere, so a column counts only when the pointer is on the
  // activated row; otherwise it is -1.
  const int column = list_->HitTest(at) == row ? list_->HitTestColumn(at) : -1;
  const std::optional<DownloadRowId> id = table_->Records().IdAt(row);
  commands_->DoubleClick(id.value_or(kNoDownloadRow), column);
}
