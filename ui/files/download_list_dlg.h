#pragma once
// CDownloadListDlg: the download list's window inside the download view: the skinned list that
// draws the task table (DownloadTaskTable, ui/files/core) with the state pictures, and the totals strip
// under it (download rate, downloads under way, upload rate, uploads). It owns the table and the
// folder downloads and joins them to the bridge: the service's calls, the folder listings (one
// receiver per request, ListingReceivers), the choose-mirrors dialog; once a second it asks again
// for the folder listings that are overdue, or gives them up, and while a failed task waits to
// start again by itself, it starts those whose wait is over.
//
// The list draws the table's model: the table keeps its typed records in the list's rows
// (RecordList) and writes a record's cells as it changes (only the cells whose text changed), so
// the list repaints only what is in view. The commands take the selected rows by their ids.
//
// A large folder listing is read on a thread of its own and its files go into the table a slice
// at a time over turns of the event loop (DirectoryDownloads), so the list stays responsive.
//
// Its commands (DownloadListCommands): the right-click menu, the Delete key, the double click on a
// row (its comment page on the second column, else its file) and the tooltip of a row's sources;
// the task properties open the download-properties dialog of the page dialogs for the row. It
// keeps the unfinished-task file (UnfinishedTasks) and runs the MD5 searches of resumed tasks and
// of files known by their MD5 on a small pool of workers (Md5SourceSearches).

#include <array>
#include <memory>
#include <vector>
#include <string>

#include <wx/imaglist.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "ui/files/core/directory_downloads.h"
#include "ui/files/core/download_list_commands.h"
#include "ui/files/core/download_task_table.h"
#include "ui/files/core/md5_source_search.h"
#include "ui/files/core/off_thread_work.h"
#include "ui/files/core/unfinished_tasks.h"
#include "ui/files/bridge_download_service.h"
#include "ui/files/choose_mirrors_dlg.h"
#include "ui/files/listing_receivers.h"
#include "ui/skin/skin_bitmap.h"
#include "ui/skin/skin_popup_menu.h"
#include "ui/skin/skin_list_ctrl.h"
#include "ui/views/view_context.h"

class CDownloadListDlg : public wxWindow, private DownloadTableObserver {
 public:
  CDownloadListDlg(wxWindow* parent, ViewContext& context);
  ~CDownloadListDlg() override;

  DownloadTaskTable& Table() { return *table_; }
  DirectoryDownloads& Directories() { return *directories_; }
  CSkinListCtrl* List() const { return list_; }

  // A file task (quiet: the list's own request again), or a folder of a peer.
  void AddTask(const DownloadRequest& request);
  // A folder listing of a request (its answer, as the answer registry hands it over), read here
  // or, when large, aside.
  void TakeListing(uint32_t requestId, std::string reply);

  // A folder listing of at least this size is read aside.
  static constexpr size_t kParseAsideBytes = 64 * 1024;

  // The totals strip: 0 download rate, 1 download count, 2 upload rate, 3 upload count.
  void SetStripText(int index, const std::string& text);
  const std::string& StripText(int index) const { return strip_[static_cast<size_t>(index)]; }

  // Colours, bars and state pictures of the current skin.
  void ReloadSkin();

  // The unfinished-task file: at close (false: the user called the close off) and at log-in.
  bool SaveUnfinishedTasks() { return unfinished_->Save(); }
  void KeepUnfinishedTasks() { unfinished_->Save(false); }
  void RestoreUnfinishedTasks() { unfinished_->Restore(); }
  // Downloads the file of md5 into localPath with the sources an MD5 search finds.
  void StartMd5Search(const std::string& md5, const std::string& localPath) {
    unfinished_->StartMd5Search(md5, localPath);
  }

  // The right-click menu at a screen point for the selected rows (none on an empty list).
  SkinPopupMenu* ShowMenu(const wxPoint& at);
  // A menu command on the selected rows.
  void RunCommand(int command);
  // The task properties of the first selected row.
  void ShowTaskProperties();
  // The rows selected now, ascending; their ids, top to bottom.
  std::vector<int> SelectedRows() const;
  std::vector<DownloadRowId> SelectedIds() const;
  DownloadListCommands& Commands() { return *commands_; }
  UnfinishedTasks& Unfinished() { return *unfinished_; }

 private:
  // The commands' questions and notes in the program's message boxes.
  class BoxAsker : public DownloadListAsker {
   public:
    explicit BoxAsker(MessageBoxSink& boxes) : boxes_(boxes) {}
    bool AskOkCancel(const std::string& caption, const std::string& text) override;
    bool AskYesNo(const std::string& caption, const std::string& text) override;
    void Tell(const std::string& caption, const std::string& text) override;

   private:
    MessageBoxSink& boxes_;
  };

  void OnTotalsChanged() override;
  void LoadStateImages();
  void LayOut();
  void OnPaint(wxPaintEvent& event);
  void FolderFailed(const std::string& source, const std::string& why);
  void OnActivated(int row);

  ViewContext& context_;
  CSkinListCtrl* list_ = nullptr;
  wxImageList images_{12, 12, true};
  std::array<std::string, 4> strip_;
  BridgeDownloadService service_;
  DialogMirrorChooser chooser_;
  ListingReceivers listings_;
  std::unique_ptr<DownloadTaskTable> table_;
  std::unique_ptr<DirectoryDownloads> directories_;  // after the table and the listings it uses
  BoxAsker asker_;
  std::unique_ptr<DownloadListCommands> commands_;
  std::unique_ptr<Md5SourceSearches> searches_;
  std::unique_ptr<UnfinishedTasks> unfinished_;
  wxTimer expiry_;
  wxTimer restarts_;      // while a failed task waits to start again
  OffThreadWork parser_;  // last: gone first, so no listing it read reaches the folders afterwards
};
