#pragma once
// The unfinished-task file "Doc\unFinishedTask.vrx" and the searches that bring tasks back.
//
// At close the download list writes every task not yet at 100 % as one "TASK" element (file name,
// progress, size, local path, sources "a|<line end>b|<line end>", retries, MD5, folder flag, seed
// name) and stops the tasks; at the first log-in it offers to resume them. A resumed task first
// asks the MD5 search servers again for its file's sources (a fingerprint query, on the pool of
// Md5SourceSearches) and joins what they found to the sources it had; then it gets its row.
//
// The file is replaced atomically (written beside, synced, renamed), so a failed write leaves the
// old file as it was; the failure is told and the user may call the close off. Values are
// escaped ("&", "<", ">" and "|" as entities), so a source or a name holding them reads back as
// it was written. Declining the offer leaves the file alone: the next close writes it again. Each
// task is searched for by itself (tasks of one MD5, web and FTP tasks with 32 zeros, stay apart);
// a task without an MD5 comes back at once with its saved sources.
//
// Also the download list's fingerprint search (StartMd5Search): a file known only by its MD5
// gets the sources the servers find. User-interface thread only, except the searches.

#include <functional>
#include <string>
#include <vector>

#include "ui/files/core/download_list_commands.h"
#include "ui/core/download_request.h"
#include "ui/files/core/download_task_table.h"
#include "ui/files/core/md5_source_search.h"

// The file below the program folder (GBK, ending with a separator).
std::string UnfinishedTaskFilePath(const std::string& programDir);

// A row that is saved: progress 0 to 99 %.
bool IsUnfinishedRow(const DownloadTaskRow& row);
// One "TASK" element of a row, followed by a line end (LF in memory).
std::string MakeUnfinishedTaskElement(const DownloadTaskRow& row, const std::list<std::string>& sources);
// The tasks of the file's text: every top-level element with a value, whatever its tag.
std::vector<DownloadListTask> ParseUnfinishedTasks(const std::string& text);

// The escaping of the file's values, and back.
std::string EscapeTaskValue(const std::string& value);
std::string UnescapeTaskValue(const std::string& value);

struct UnfinishedTaskLinks {
  DownloadTaskTable& table;
  DownloadListAsker& asker;
  Md5SourceSearches& searches;
  std::string filePath;  // the unfinished-task file
  // Replaces the file with the text (LF in memory); false when it could not be written.
  std::function<bool(const std::string& path, const std::string& text)> write;
};

class UnfinishedTasks {
 public:
  explicit UnfinishedTasks(UnfinishedTaskLinks links);

  // At close: true when the program may close, false when the user called the close off. Without
  // ask (a close that cannot be called off) nothing is asked and the answer is true.
  bool Save(bool ask = true);
  // At the first log-in: read the file and offer to resume.
  void Restore();
  // Searches the sources of md5 for a file to be saved at localPath.
  void StartMd5Search(const std::string& md5, const std::string& localPath);

  // Resumed tasks whose search has not come back yet.
  size_t Waiting() const { return waiting_; }

  // The default writer: atomically, CR LF on disk.
  static bool WriteFile(const std::string& path, const std::string& text);

 private:
  void Resume(DownloadListTask task);
  void AddRefreshed(DownloadListTask task);

  UnfinishedTaskLinks links_;
  size_t waiting_ = 0;
};
