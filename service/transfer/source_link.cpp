/*
 * Stands between one source and the transfer manager and adds what the source does not know: the
 * task id, the expected digest and the source's key. Track stores a ticket per local path, and
 * task reports look it up first and are dropped without one. The manager is called after lock_ is
 * released, on a copy of the ticket.
 */
#include "service/transfer/source_link.h"

#include "common/gbk_text.h"
#include "service/transfer/transfer_manager.h"

void SourceLink::Track(const std::string& localPath, uint64_t taskId, const std::string& md5) {
  std::lock_guard<std::mutex> guard(lock_);
  // A path has one ticket: tracking it again replaces the older task.
  tickets_[localPath] = Ticket{taskId, md5};
}

void SourceLink::Untrack(const std::string& localPath) {
  std::lock_guard<std::mutex> guard(lock_);
  tickets_.erase(localPath);
}

std::optional<SourceLink::Ticket> SourceLink::Find(const std::string& localPath) {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = tickets_.find(localPath);
  if (it == tickets_.end()) return std::nullopt;
  // Returned as a copy, so it stays valid when another thread untracks the path.
  return it->second;
}

uint64_t SourceLink::TaskOf(const std::string& localPath) {
  const std::optional<Ticket> ticket = Find(localPath);
  return ticket ? ticket->taskId : 0;
}

BlockWriter* SourceLink::OpenWriter(const std::string& localPath, uint32_t sizeLow, uint32_t sizeHigh,
                                    std::string& failure) {
  const std::optional<Ticket> ticket = Find(localPath);
  if (!ticket) {
    // Without a ticket the manager is not asked; the source gets an error text and no writer.
    failure = GBK("打开文件错误");
    return nullptr;
  }
  return manager_.OpenWriter(localPath, sizeLow, sizeHigh, ticket->md5, failure);
}

// No ticket is looked up, since a writer opened earlier must go back even after Untrack.
void SourceLink::ReleaseWriter(const std::string& localPath) { manager_.ReleaseWriter(localPath); }

void SourceLink::TaskDone(const std::string& localPath) {
  const std::optional<Ticket> ticket = Find(localPath);
  // Untracked before the manager hears of it; erasing afterwards could remove a ticket set during
  // the call.
  Untrack(localPath);
  if (ticket) manager_.TaskDone(localPath, ticket->taskId);
}

void SourceLink::SourceAnswered(const std::string& localPath) {
  // The ticket stays, as an answer does not end the task.
  if (const std::optional<Ticket> ticket = Find(localPath)) manager_.SourceAnswered(localPath, ticket->taskId, key_);
}

void SourceLink::SourceFailed(const std::string& localPath, const std::string& reason, const std::string& url) {
  const std::optional<Ticket> ticket = Find(localPath);
  Untrack(localPath);
  if (ticket) manager_.SourceFailed(localPath, ticket->taskId, key_, reason, url);
}

void SourceLink::Requeue(MTansferClient& source) { manager_.Requeue(source, *this); }

void SourceLink::AddReportSource(const std::string& localPath, const DownloadSource& source) {
  manager_.AddReportSource(localPath, source);
}
