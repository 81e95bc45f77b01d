#pragma once
// The download list's commands apart from any window: the right-click menu with the entries that
// do not fit the selection grayed, what each entry does to the task table, the Delete key, the
// double click (a row's comment page, or its file), the tooltip of a row's sources and the open
// save folder. The questions go to a DownloadListAsker; files are looked at and removed, and
// outside programs started, through the links, so tests run without a display or a desktop.
//
// A double click never runs a downloaded file: an executable or a script shows its folder
// instead. The comment pages are built only on the configured web root, every parameter
// percent-encoded.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/user_id.h"
#include "platform/program_launcher.h"
#include "ui/core/download_properties_request.h"
#include "ui/files/core/download_task_table.h"
#include "ui/core/popup_menu_model.h"

// The commands of the download list's menu.
enum DownloadListCommand : int {
  kDlCmdStopSelected = 32845,
  kDlCmdRestartSelected = 32846,
  kDlCmdDeleteSelected = 32847,
  kDlCmdTaskProperties = 32848,
  kDlCmdOpenSaveFolder = 32849,
  kDlCmdRestartStopped = 32850,
  kDlCmdRestartFailed = 32851,
  kDlCmdDeleteCompleted = 32852,
  kDlCmdDeleteFailed = 32853,
  kDlCmdStopAll = 32854,
  kDlCmdDeleteAll = 32855,
};

// The menu for the selected rows (by id): with one row, "停止当前选中任务" is gray for a failed, complete
// or stopped task and "重启当前选中任务" for any other; with none, the five commands that need a
// row are gray; with several, nothing is.
PopupMenuModel DownloadListMenu(const DownloadTaskTable& table, const std::vector<DownloadRowId>& selected);

// The questions and notes of the commands (the program's message box).
class DownloadListAsker {
 public:
  virtual ~DownloadListAsker() = default;
  // OK and Cancel: true for OK.
  virtual bool AskOkCancel(const std::string& caption, const std::string& text) = 0;
  // Yes and No: true for Yes.
  virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;
  virtual void Tell(const std::string& caption, const std::string& text) = 0;
};

struct DownloadListCommandLinks {
  DownloadTaskTable& table;
  DownloadListAsker& asker;
  std::function<bool(const std::string&)> fileExists;  // GBK path
  std::function<bool(const std::string&)> removeFile;  // GBK path
  // Whether the file would run as a program (an executable or a script).
  std::function<bool(const std::string&)> isProgram;
  // Opens a local file or folder (GBK path) with the desktop's opener.
  std::function<bool(const std::string&)> openLocal;
  // Opens a web address in the browser.
  std::function<bool(const std::string&)> openWeb;
  // The portal web root ("WEBROOTURL3" of the remote settings) and the user's own id, read when used.
  std::function<std::string()> webRoot;
  std::function<UserId()> ownUid;
};

// The file name of a local path followed by ".blk" and ".map": the service's block files of a
// task not yet complete.
std::vector<std::string> PartialFilesOf(const std::string& localPath);

// The comment page of a row: on a task without an MD5 the publisher's home page, else the file's
// comment page; "" when the web root is not a web address.
std::string CommentPageAddress(const std::string& webRoot, const DownloadTaskRow& row, UserId ownUid);

// The tooltip of a row: its sources, one a line.
std::string SourcesToolTip(const DownloadTaskRow& row);

// The download-properties request of a row ("任务属性"): the row's name, its size (the exact
// number, and the size column's text to show), its sources (those known by its path, else its
// own), its MD5 and kind; confirming restarts the row in place. The save folder is the caller's.
DownloadPropertiesRequest TaskPropertiesRequest(const DownloadTaskTable& table, const DownloadTaskRow& row);

// Whether a file name reads as a program or a script by its extension (Windows and Linux ones).
bool HasProgramExtension(const std::string& path);
// HasProgramExtension, or a file with an execute permission.
bool IsProgramFile(const std::string& gbkPath);

class DownloadListCommands {
 public:
  explicit DownloadListCommands(DownloadListCommandLinks links) : links_(std::move(links)) {}

  // Runs a menu command on the selected rows (their ids, top to bottom); a row gone since is
  // passed over. The task properties are not run here.
  void Run(int command, const std::vector<DownloadRowId>& selected);

  // The stops pass over the complete rows: a file that is whole stays "下载完成".
  void StopSelected(const std::vector<DownloadRowId>& selected);
  void RestartSelected(const std::vector<DownloadRowId>& selected);
  void DeleteSelected(const std::vector<DownloadRowId>& selected);
  void StopAll();
  void RestartStopped();
  void RestartFailed();
  void DeleteCompleted();
  void DeleteFailed();
  void DeleteAll();
  void OpenSaveFolder(const std::vector<DownloadRowId>& selected);
  // A double click on a row (kNoDownloadRow: none) at a column (-1: none).
  void DoubleClick(DownloadRowId id, int column);

 private:
  // Deletes the row; the partial files as answered once for the whole command.
  void DeleteWithPartials(DownloadRowId id, int& answer);
  bool HasPartialFiles(const std::string& localPath) const;
  void RemovePartialFiles(const std::string& localPath);
  void DeleteWhere(const std::function<bool(const DownloadTaskRow&)>& match);
  void RestartWhere(const std::function<bool(const DownloadTaskRow&)>& match);

  DownloadListCommandLinks links_;
};
