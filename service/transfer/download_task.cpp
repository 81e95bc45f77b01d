/*
 * Keeps the source statuses of one download and derives from them when and why it ends. Each
 * status change goes through SetSource, which recounts the queueing and failed sources into the
 * record; AllFailed and EndReason then rest on those counts. FailSource also sorts reasons into
 * lasting and passing ones. The free functions build source keys, message texts and peer URLs.
 * Nothing here locks, so callers must guard a shared task themselves.
 */
#include "service/transfer/download_task.h"

#include "common/answer_words.h"
#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/file_system.h"

using namespace svcxml;

namespace {

constexpr size_t kRecordTextMax = 259;

// The text cut to at most max bytes, never inside a double-byte GBK character.
std::string CutGbk(const std::string& text, size_t max) {
  if (text.size() <= max) return text;
  size_t end = 0;
  // Walks whole characters from the start, since a lone byte does not tell whether it begins or
  // ends a pair. With max 3, two ASCII letters and a double-byte character keep 2 bytes, because 2
  // + 2 exceeds 3.
  while (end < max) {
    const unsigned char byte = static_cast<unsigned char>(text[end]);
    const size_t width = (byte >= 0x81 && byte <= 0xFE) ? 2 : 1;
    if (end + width > max) break;
    end += width;
  }
  return text.substr(0, end);
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

DownloadTask::DownloadTask(uint64_t id, const std::string& localPath, const std::string& md5,
                           const std::string& seedName)
    : id(id), localPath(localPath), md5(md5), seedName(seedName) {
  record.state = TaskState::kNew;
  record.bestQueuePosition = kNoQueuePosition;
  record.localPath = CutGbk(localPath, kRecordTextMax);
  record.md5 = CutGbk(md5, kRecordTextMax);
  record.seedName = CutGbk(seedName, kRecordTextMax);
  record.changed = true;
}

bool DownloadTask::Ended() const {
  return record.state == TaskState::kEnded || record.state == TaskState::kComplete ||
         record.state == TaskState::kFailed;
}

bool DownloadTask::SetSource(const std::string& key, SourceStatus status) {
  auto it = sources.find(key);
  // Failure is final and a repeated status changes nothing; both return before the recount. An
  // unknown key passes and is added as a new source.
  if (it != sources.end() && (it->second == SourceStatus::kFailed || it->second == status)) return false;
  sources[key] = status;
  Recount();
  record.changed = true;
  return true;
}

bool DownloadTask::FailSource(const std::string& key, const std::string& reason) {
  const bool counted = SetSource(key, SourceStatus::kFailed);
  if (reason.empty()) return counted;
  lastFailure = reason;
  if (!IsLastingFailure(reason)) {
    passingFailure = reason;
  } else if (counted) {
    // Counted once per source, so this stays comparable with record.failedSources even when a
    // source reports failure twice.
    ++lastingFailures;
  }
  return counted;
}

std::string DownloadTask::EndReason(const std::string& fallback) const {
  if (lastFailure.empty()) return fallback;
  // Example: one source times out, then another reports a missing file. One lasting failure
  // against two failed sources gives the timeout as the reason. Had both been lasting, 2 < 2 is
  // false and the last reason stands.
  if (IsLastingFailure(lastFailure) && lastingFailures < record.failedSources) {
    return passingFailure.empty() ? GBK("无法连接！") : passingFailure;
  }
  return lastFailure;
}

SourceStatus DownloadTask::Source(const std::string& key) const {
  auto it = sources.find(key);
  return it == sources.end() ? SourceStatus::kFailed : it->second;
}

// Without sources 0 >= 0 holds, so setUp must be true before an empty or half-filled task can
// count as failed.
bool DownloadTask::AllFailed() const { return setUp && record.failedSources >= sources.size(); }

void DownloadTask::Recount() {
  uint32_t queueing = 0;
  uint32_t failed = 0;
  for (const auto& [key, status] : sources) {
    if (status == SourceStatus::kQueueing) ++queueing;
    if (status == SourceStatus::kFailed) ++failed;
  }
  record.sourcesQueueing = queueing;
  record.failedSources = failed;
}

const std::string& RangeRefusedText() { return GBK("服务器不支持续传"); }

const std::string& FileChangedText() { return GBK("文件已改变"); }

const std::string& TimedOutText() { return GBK("下载超时"); }

bool IsLastingFailure(const std::string& reason) {
  return reason == GBK("没有这个文件") || reason == RangeRefusedText() || reason == FileChangedText();
}

std::string PeerSourceKey(uint32_t uid) { return "vorn:" + std::to_string(uid); }

std::string HttpSourceKey(const std::string& host, uint16_t port) {
  return "http:" + host + ":" + std::to_string(port);
}

std::string FtpSourceKey(const std::string& host, uint16_t port) { return "ftp:" + host + ":" + std::to_string(port); }

SortedUrls SortUrls(const std::vector<std::string>& urls) {
  SortedUrls sorted;
  for (const std::string& url : urls) {
    if (StartsWith(url, "ftp://")) {
      sorted.ftp.push_back(url);
    } else if (StartsWith(url, "http://")) {
      sorted.http.push_back(url);
    } else if (StartsWith(url, "vorn://")) {
      sorted.peers.push_back(url);
    }
  }
  return sorted;
}

std::string ReqQueueText(uint16_t level) {
  return "<Fun>ReqQueue</Fun>" + XmlMakeElement("Lev", UIntToString(level)) + "<Lock/>";
}

std::string ReqFileMd5Text(uint32_t sid, const std::string& remotePath) {
  return XmlMakeElement("Fun", "ReqFileMd5") + XmlMakeElement("SID", UIntToString(sid)) +
         XmlMakeElement("Path", remotePath);
}

std::string TaskOverText(const std::string& localPath, TaskState state, const std::string& reason) {
  return XmlMakeElement(answerfield::kCmd, answerword::kTaskOver) + XmlMakeElement("LOCALPATH", localPath) +
         XmlMakeElement("STATE", state == TaskState::kComplete ? "1" : "0") + XmlMakeElement("REASON", reason);
}

std::string SeedUrlFor(const std::string& pubRoot, const std::string& localPath, uint32_t uid) {
  if (pubRoot.empty()) return {};
  std::string root = platform::GbkToSlashes(pubRoot);
  // The closing slash keeps a sibling folder out: with root D:/Pub/, the path D:/Public/a.txt does
  // not match, while D:/Pub/a.txt yields a.txt below the user id.
  if (root.back() != '/') root += '/';
  const std::string path = platform::GbkToSlashes(localPath);
  if (path.size() <= root.size() || path.compare(0, root.size(), root) != 0) return {};
  return "vorn://" + UIntToPaddedString(uid) + "/" + path.substr(root.size());
}
