#pragma once
// What an HTTP or FTP source needs of the download tasks it serves. The transfer side of the
// download manager implements it and hands it to every source it creates. A source calls it from
// its own thread, never while it holds a lock of its own, so the host may call back into the
// source (StopTask) from these calls.

#include <cstdint>
#include <string>

class BlockWriter;

class DownloadSourceHost {
 public:
  virtual ~DownloadSourceHost() = default;

  // The writer of the task at localPath for a file of that size, with this source counted as
  // one more of its users; null when the task has none to give (the task is gone, the size
  // differs from the one its writer has, or its files cannot be opened). The source uses it
  // until it gives it back with ReleaseWriter. Without a writer, failure holds the reason the
  // task fails with (GBK).
  virtual BlockWriter* OpenWriter(const std::string& localPath, uint32_t sizeLow, uint32_t sizeHigh,
                                  std::string& failure) = 0;
  // The source no longer uses the writer it opened for localPath (the last user closes it).
  virtual void ReleaseWriter(const std::string& localPath) = 0;

  // The source found every block of the task's file written; it has given its writer back.
  virtual void TaskDone(const std::string& localPath) = 0;
  // The source has reached the server and learned the file's size: it no longer counts as a
  // source being started. Once per file the source serves.
  virtual void SourceAnswered(const std::string& localPath) = 0;
  // The source gives the task up for good: reason (GBK) says why, url is the source as the task
  // named it. Called exactly once for each task that the source leaves unfinished, and never for
  // a task that was stopped through StopTask or that the source reported done.
  virtual void SourceFailed(const std::string& localPath, const std::string& reason, const std::string& url) = 0;
};
