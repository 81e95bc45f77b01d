/*
 * Carries out what the user picks for rows of the download list and builds the texts and requests
 * made from a row. Run turns a command id into one method, and these work on the task table
 * through links_, mostly naming a row by id and finding it again when it is needed. The single and
 * the bulk deletions with questions both remove the row first and look for its partial files
 * afterwards, so the local path must be copied before the row goes. The "where" helpers take a
 * predicate, which lets the stopped, failed and complete variants share one walk or one table
 * call.
 */
#include "ui/files/core/download_list_commands.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "common/gbk_text.h"
#include "platform/file_system.h"
#include "ui/core/download_paths.h"
#include "ui/core/download_request.h"
#include "ui/core/link_checks.h"
#include "ui/core/size_time_text.h"
#include "ui/core/web_helpers.h"

namespace {

// The answer to the partial-file question of a command that deletes several rows.
enum PartialAnswer : int { kNotAsked = 0, kKeep = 1, kRemove = 2 };

// An MD5 is missing either as an empty string or as the placeholder kNoMd5; both must be tested.
bool NoMd5(const std::string& md5) { return md5.empty() || md5 == kNoMd5; }

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // GBK bytes above 0x7F become where char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

PopupMenuModel DownloadListMenu(const DownloadTaskTable& table, const std::vector<DownloadRowId>& selected) {
  PopupMenuModel menu;
  menu.AddCommand(kDlCmdStopSelected, GBK("停止当前选中任务"))
      .AddCommand(kDlCmdRestartSelected, GBK("重启当前选中任务"))
      .AddCommand(kDlCmdDeleteSelected, GBK("删除当前选中任务"))
      .AddSeparator()
      .AddCommand(kDlCmdStopAll, GBK("停止所有任务"))
      .AddCommand(kDlCmdRestartStopped, GBK("重启所有停止的任务"))
      .AddCommand(kDlCmdRestartFailed, GBK("重启所有失败的任务"))
      .AddSeparator()
      .AddCommand(kDlCmdDeleteCompleted, GBK("删除所有完成的任务"))
      .AddCommand(kDlCmdDeleteFailed, GBK("删除所有失败的任务"))
      .AddCommand(kDlCmdDeleteAll, GBK("删除所有任务"))
      .AddSeparator()
      .AddCommand(kDlCmdOpenSaveFolder, GBK("打开本地保存文件夹"))
      .AddCommand(kDlCmdTaskProperties, GBK("任务属性"));
  // Only a single selection is looked up. If its id is no longer in the table, one is null while
  // selected is not empty, so neither branch below runs and all entries stay enabled.
  const DownloadTaskRow* one = selected.size() == 1 ? table.Find(selected[0]) : nullptr;
  if (one) {
    const bool halted = one->IsFailed() || one->IsComplete() || one->IsStopped();
    // Stop and restart exclude each other for one row: a failed, complete or stopped task can only
    // be restarted, a task in another state only stopped.
    menu.SetEnabled(halted ? kDlCmdStopSelected : kDlCmdRestartSelected, false);
  } else if (selected.empty()) {
    for (int id :
         {kDlCmdStopSelected, kDlCmdRestartSelected, kDlCmdDeleteSelected, kDlCmdTaskProperties, kDlCmdOpenSaveFolder})
      menu.SetEnabled(id, false);
  }
  return menu;
}

std::vector<std::string> PartialFilesOf(const std::string& localPath) {
  return {localPath + ".blk", localPath + ".map"};
}

std::string CommentPageAddress(const std::string& webRoot, const DownloadTaskRow& row, UserId ownUid) {
  if (!IsWebAddress(webRoot)) return {};
  const std::string name = row.FileName();
  if (NoMd5(row.md5)) {
    // Ends as the peer of the first source that parses as a vorn link; without one it stays a
    // default UserId, which still goes into the address.
    UserId peer;
    for (const std::string& source : row.sources) {
      std::string path;
      if (source.compare(0, 7, "vorn://") == 0 && ParseVornLink(source, peer, path)) break;
      // A failed parse may have written part of an id, so the peer is cleared before the next
      // source is tried.
      peer = UserId();
    }
    return webRoot + "homepage.jsp?vornid=" + ToString(peer) + "&sbj=" + ToString(ownUid) + "&obj=" + UrlEncode(name);
  }
  // The page name is joined straight to webRoot, so the root has to end with its slash.
  return webRoot + "filenote.jsp?obj=" + UrlEncode(name) + "&md5=" + UrlEncode(row.md5) + "&uid=" + ToString(ownUid);
}

std::string SourcesToolTip(const DownloadTaskRow& row) {
  std::string text;
  for (const std::string& source : row.sources) {
    // A source holding the column's separator showed it as a line break too.
    std::string line = source;
    std::replace(line.begin(), line.end(), '|', '\n');
    // Each source adds its own line break, and the loop below strips them from the end, so the
    // text closes without a blank line even when the last source is empty.
    text += line + '\n';
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

DownloadPropertiesRequest TaskPropertiesRequest(const DownloadTaskTable& table, const DownloadTaskRow& row) {
  DownloadPropertiesRequest request;
  request.origin = DownloadOrigin::kDownloadList;
  request.fileName = row.FileName();
  request.sizeText = FormatFileSize(row.size);
  // The exact number travels beside the text: DownloadPropertiesModel::MakeRequest takes it when
  // it fits 32 bits and parses the text otherwise.
  request.exactSize = row.size;
  request.mirrorCount = static_cast<int>(row.mirrors);
  if (const std::list<std::string>* sources = table.SourcesOf(row.localPath)) request.sources = *sources;
  request.md5 = row.md5;
  request.directory = row.directory;
  request.quiet = true;
  return request;
}

bool HasProgramExtension(const std::string& path) {
  static const std::vector<std::string> extensions = {
      "exe",  "com", "bat", "cmd", "msi",      "scr",     "pif",     "vbs", "vbe",    "js",
      "jse",  "wsf", "wsh", "ps1", "lnk",      "reg",     "cpl",     "hta", "jar",    "sh",
      "bash", "zsh", "csh", "py",  "pl",       "rb",      "php",     "run", "bin",    "elf",
      "so",   "out", "deb", "rpm", "appimage", "desktop", "command", "apk", "action", "workflow"};
  // The search for the dot is limited to the file name, so a dot in a folder name cannot pass for
  // an extension.
  const std::string name = LocalFileName(path);
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  // Only the part after the last dot counts, without case: "notes.txt.EXE" gives "exe" and
  // matches. A name ending in a dot gives an empty extension, which is not in the list.
  const std::string extension = Lower(name.substr(dot + 1));
  return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

bool IsProgramFile(const std::string& gbkPath) {
  if (HasProgramExtension(gbkPath)) return true;
  std::string native;
  if (!platform::NativePath(gbkPath, native)) return true;  // unknown: never run it
  // Directories are excluded first because their execute bit means permission to enter, not to
  // run. For a file that does not exist access fails, so the answer is false.
  return !platform::IsDirectory(gbkPath) && ::access(native.c_str(), X_OK) == 0;
}

void DownloadListCommands::Run(int command, const std::vector<DownloadRowId>& selected) {
  switch (command) {
    case kDlCmdStopSelected:
      StopSelected(selected);
      break;
    case kDlCmdRestartSelected:
      RestartSelected(selected);
      break;
    case kDlCmdDeleteSelected:
      DeleteSelected(selected);
      break;
    case kDlCmdStopAll:
      StopAll();
      break;
    case kDlCmdRestartStopped:
      RestartStopped();
      break;
    case kDlCmdRestartFailed:
      RestartFailed();
      break;
    case kDlCmdDeleteCompleted:
      DeleteCompleted();
      break;
    case kDlCmdDeleteFailed:
      DeleteFailed();
      break;
    case kDlCmdDeleteAll:
      DeleteAll();
      break;
    case kDlCmdOpenSaveFolder:
      OpenSaveFolder(selected);
      break;
    // An id without a case, kDlCmdTaskProperties among them, changes nothing.
    default:
      break;
  }
}

void DownloadListCommands::StopSelected(const std::vector<DownloadRowId>& selected) {
  for (DownloadRowId id : selected) {
    const DownloadTaskRow* row = links_.table.Find(id);
    if (row && !row->IsComplete()) links_.table.Stop(id);
  }
}

void DownloadListCommands::RestartSelected(const std::vector<DownloadRowId>& selected) {
  for (DownloadRowId id : selected) {
    // The retry count is refilled before the restart, so the task already has its full count when
    // it starts again.
    links_.table.SetRetries(id, DownloadTaskTable::kRetries);
    links_.table.Restart(id, true);
  }
}

bool DownloadListCommands::HasPartialFiles(const std::string& localPath) const {
  for (const std::string& file : PartialFilesOf(localPath))
    if (links_.fileExists(file)) return true;
  return false;
}

void DownloadListCommands::RemovePartialFiles(const std::string& localPath) {
  for (const std::string& file : PartialFilesOf(localPath))
    if (links_.fileExists(file)) links_.removeFile(file);
}

// The answer is shared by the caller's whole loop and changes only at the first row that has
// partial files. With three rows of which the last two have such files, the first returns early,
// the second asks and stores the reply, and the third reuses it without a box.
void DownloadListCommands::DeleteWithPartials(DownloadRowId id, int& answer) {
  const DownloadTaskRow* row = links_.table.Find(id);
  if (!row) return;
  // A copy, because row must not be used once Delete has removed it, and the path is still needed
  // for the partial files.
  const std::string path = row->localPath;
  links_.table.Delete(id);
  if (!HasPartialFiles(path)) return;
  if (answer == kNotAsked) {
    answer =
        links_.asker.AskYesNo(GBK("提示"), GBK("您的硬盘上有未下载完全的文件，您要将它们都删除吗？")) ? kRemove : kKeep;
  }
  if (answer == kRemove) RemovePartialFiles(path);
}

void DownloadListCommands::DeleteSelected(const std::vector<DownloadRowId>& selected) {
  DownloadTaskTable& table = links_.table;
  // One row gets its own wording and its own questions: an unfinished task is confirmed by name,
  // while a complete one goes without that question.
  if (selected.size() == 1) {
    const DownloadRowId id = selected[0];
    const DownloadTaskRow* row = table.Find(id);
    if (!row) return;
    // The question's box runs the event loop: the row is looked for again after it.
    if (!row->IsComplete() &&
        !links_.asker.AskOkCancel(GBK("温馨提示"), GBK("您确实要删除任务 ") + row->FileName() + GBK(" 吗?")))
      return;
    row = table.Find(id);
    if (!row) return;
    const std::string path = row->localPath;
    table.Delete(id);
    if (HasPartialFiles(path) &&
        links_.asker.AskYesNo(GBK("提示"), GBK("您的硬盘上有未下载完全的文件，您要将它删除吗?")))
      RemovePartialFiles(path);
    return;
  }
  // Several rows are confirmed once together, and DeleteWithPartials then asks at most once about
  // their partial files.
  if (!links_.asker.AskOkCancel(GBK("温馨提示"), GBK("您确实要删除这些任务? \n"))) return;
  int answer = kNotAsked;
  for (DownloadRowId id : selected) DeleteWithPartials(id, answer);
}

void DownloadListCommands::DeleteAll() {
  if (!links_.asker.AskOkCancel(GBK("温馨提示"), GBK("您确实要删除所有任务? \n"))) return;
  // Row 0 is taken until the table is empty, because a deletion moves the later rows up. The count
  // is read again on each turn, and the loop relies on Delete really shortening the table.
  int answer = kNotAsked;
  while (links_.table.RowCount() > 0) DeleteWithPartials(links_.table.Row(0).id, answer);
}

void DownloadListCommands::StopAll() {
  for (int index = 0; index < links_.table.RowCount(); ++index) {
    if (!links_.table.Row(index).IsComplete()) links_.table.Stop(links_.table.Row(index).id);
  }
}

void DownloadListCommands::RestartWhere(const std::function<bool(const DownloadTaskRow&)>& match) {
  for (int index = 0; index < links_.table.RowCount(); ++index) {
    const DownloadTaskRow& row = links_.table.Row(index);
    if (!match(row)) continue;
    // The id is copied out of the reference before the table is changed, so the two calls below do
    // not depend on row staying valid.
    const DownloadRowId id = row.id;
    links_.table.SetRetries(id, DownloadTaskTable::kRetries);
    links_.table.Restart(id, false);
  }
}

void DownloadListCommands::RestartStopped() {
  RestartWhere([](const DownloadTaskRow& row) { return row.IsStopped(); });
}

void DownloadListCommands::RestartFailed() {
  RestartWhere([](const DownloadTaskRow& row) { return row.IsFailed(); });
}

// The table does the whole removal in one call; unlike DeleteSelected and DeleteAll, no question
// is asked and no partial files are looked for here.
void DownloadListCommands::DeleteWhere(const std::function<bool(const DownloadTaskRow&)>& match) {
  links_.table.DeleteWhere(match);
}

void DownloadListCommands::DeleteCompleted() {
  DeleteWhere([](const DownloadTaskRow& row) { return row.IsComplete(); });
}

void DownloadListCommands::DeleteFailed() {
  DeleteWhere([](const DownloadTaskRow& row) { return row.IsFailed(); });
}

void DownloadListCommands::OpenSaveFolder(const std::vector<DownloadRowId>& selected) {
  // With several rows selected, only the first one's folder is opened.
  const DownloadTaskRow* row = selected.empty() ? nullptr : links_.table.Find(selected[0]);
  if (!row) return;
  const std::string folder = LocalFolderOf(row->localPath);
  if (!folder.empty()) links_.openLocal(folder);
}

void DownloadListCommands::DoubleClick(DownloadRowId id, int column) {
  const DownloadTaskRow* found = links_.table.Find(id);
  if (!found) return;
  const DownloadTaskRow& task = *found;
  // The comment column is handled before the file is looked at, so the page opens for a task whose
  // file does not exist yet.
  if (column == kDlColComment) {
    const std::string address = CommentPageAddress(links_.webRoot(), task, links_.ownUid());
    if (!address.empty()) links_.openWeb(address);
    return;
  }
  const std::string path = task.localPath;
  if (!links_.fileExists(path)) {
    links_.asker.Tell(GBK("提示"), GBK("无法打开该文件，可能还没有下载完成"));
    return;
  }
  // This test must stay ahead of the last openLocal, which hands the file itself to the desktop.
  if (links_.isProgram(path)) {
    // A downloaded program is never started by a click: its folder opens instead.
    const std::string folder = LocalFolderOf(path);
    if (!folder.empty()) links_.openLocal(folder);
    return;
  }
  links_.openLocal(path);
}
