#pragma once
// CDownloadListDlg: the download list's window inside the download view: the skinned list that
// draws the task table (DownloadTaskTable, ui/core) with the state pictures, and the totals strip
// under it (download rate, downloads under way, upload rate, uploads). It owns the table and the
// folder downloads and joins them to the bridge: the service's calls, the folder listings (one
// receiver per request, ListingReceivers), the choose-mirrors dialog; once a second it gives up
// the folder listings that are overdue.
//
// The list shows the table's rows in the table's order; every change of the table is copied into
// the list's cells as it happens (only the cells whose text changed), so the list repaints only
// what is in view.

#include <array>
#include <memory>
#include <string>

#include <wx/imaglist.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "ui/core/directory_downloads.h"
#include "ui/core/download_task_table.h"
#include "ui/files/bridge_download_service.h"
#include "ui/files/choose_mirrors_dlg.h"
#include "ui/files/listing_receivers.h"
#include "ui/skin/skin_bitmap.h"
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

  // The totals strip: 0 download rate, 1 download count, 2 upload rate, 3 upload count.
  void SetStripText(int index, const std::string& text);
  const std::string& StripText(int index) const { return strip_[static_cast<size_t>(index)]; }

  // Colours, bars and state pictures of the current skin.
  void ReloadSkin();

 private:
  void OnRowInserted(int index) override;
  void OnRowRemoved(int index) override;
  void OnRowChanged(int index) override;
  void OnTotalsChanged() override;
  void CopyRow(int index);
  void LoadStateImages();
  void LayOut();
  void OnPaint(wxPaintEvent& event);
  void FolderFailed(const std::string& source, const std::string& why);

  ViewContext& context_;
  CSkinListCtrl* list_ = nullptr;
  wxImageList images_{12, 12, true};
  std::array<std::string, 4> strip_;
  BridgeDownloadService service_;
  DialogMirrorChooser chooser_;
  ListingReceivers listings_;
  std::unique_ptr<DownloadTaskTable> table_;
  std::unique_ptr<DirectoryDownloads> directories_;  // after the table and the listings it uses
  wxTimer expiry_;
};
