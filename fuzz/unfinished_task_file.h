#pragma once
// The unfinished-task file "Doc\unFinishedTask.vrx" as the download list reads it at log-in:
// every task read has a local path, and written back as the list writes a row it reads the same
// (path, sources, MD5). For the fuzz target and the test that replays its seeds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "ui/files/core/unfinished_tasks.h"

// How many tasks the file held.
inline size_t FeedUnfinishedTaskFile(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<DownloadListTask> tasks = ParseUnfinishedTasks(text);
  std::string written;
  for (const DownloadListTask& task : tasks) {
    FuzzCheck(!task.localPath.empty(), "a task has a local path");
    DownloadTaskRow row;
    row.localPath = task.localPath;
    row.md5 = task.md5;
    row.size = task.size;
    written += MakeUnfinishedTaskElement(row, task.sources);
  }
  const std::vector<DownloadListTask> again = ParseUnfinishedTasks(written);
  FuzzCheck(again.size() == tasks.size(), "every task written reads back");
  for (size_t i = 0; i < tasks.size() && i < again.size(); ++i) {
    FuzzCheck(again[i].localPath == tasks[i].localPath, "a local path reads back as written");
    FuzzCheck(again[i].sources == tasks[i].sources, "sources read back as written");
    FuzzCheck(again[i].md5 == tasks[i].md5, "an MD5 reads back as written");
  }
  return tasks.size();
}
