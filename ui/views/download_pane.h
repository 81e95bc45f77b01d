#pragma once
// The download view as the rest of the program reaches it: the main frame hands it the service's
// download states, task ends and upload figures, the first log-in and the close; links and web
// pages hand it downloads by MD5, from one FTP or HTTP address or from a peer's file link; the
// pages that offer files hand it download requests. The files pages implement it (ui/files) and a
// DownloadPaneMaker builds it.

#include <string>
#include <vector>

#include "platform/window_messages.h"
#include "ui/core/download_request.h"
#include "ui/core/reply_records.h"

class wxWindow;
struct ViewContext;

class DownloadPane {
 public:
  virtual ~DownloadPane() = default;

  // The view's window, a pane of the main frame.
  virtual wxWindow* GetWindow() = 0;
  // The download list's window handle: a directory listing asked for with it as SID is routed
  // back to the list (0 while there is none).
  virtual platform::HWND GetListHwnd() const = 0;

  // The service's answers.
  virtual void OnDownloadStates(const std::vector<DownloadStateItem>& states) = 0;
  virtual void OnTaskOver(const TaskOverInfo& info) = 0;
  virtual void SetUploadRateText(const std::string& text) = 0;
  virtual void SetUploadCountText(const std::string& text) = 0;
  virtual void SetDownloadRateText(const std::string& text) = 0;
  virtual void SetDownloadCountText(const std::string& text) = 0;

  // At the first log-in: offer the tasks saved at the last exit; after a change of user or a
  // restarted service: start every task again.
  virtual void RestoreUnfinishedTasks() = 0;
  virtual void RestartAllTasks() = 0;
  // At close: offers to save the unfinished tasks; false when the user calls the close off.
  virtual bool SaveUnfinishedTasks() = 0;
  // At a close that cannot be called off (a signal, an update): saves them without asking.
  virtual void KeepUnfinishedTasks() {}

  // Every download enters here: a file (a task row) or a whole folder of a peer.
  virtual void AddTask(const DownloadRequest& request) = 0;

  // Downloads a file known by its MD5 into localPath (sources found by an MD5 search).
  virtual void DownloadByMd5(const std::string& md5, const std::string& localPath) = 0;
  // Opens the download dialog for a file with that one FTP or HTTP source.
  virtual void DownloadFtpUrl(const std::string& url, const std::string& saveFolder, const std::string& fileName) = 0;
  virtual void DownloadHttpUrl(const std::string& url, const std::string& saveFolder, const std::string& fileName) = 0;
  // Downloads a peer's file named by its link ("vorn://10002/music/a.mp3") as fileName.
  virtual void DownloadPeerFile(const std::string& link, const std::string& saveFolder,
                                const std::string& fileName) = 0;

  // Loads the view's pictures again from the current skin and repaints.
  virtual void ReloadSkin() = 0;
};

// Builds the download pane as a child of parent (the main window's inner splitter, which
// destroys it).
class DownloadPaneMaker {
 public:
  virtual ~DownloadPaneMaker() = default;
  virtual DownloadPane* MakeDownloadPane(wxWindow* parent, ViewContext& context) = 0;
};
