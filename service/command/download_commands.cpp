/*
 * Turns the three download commands into calls on the download manager's interface and its results
 * into answer texts. Each handler reads its fields straight from the command text, calls the
 * interface on the dispatching thread and, where an answer is due, sends it as one text. The
 * handlers keep no state of their own.
 */
#include "service/command/download_commands.h"

#include <string>
#include <vector>

#include "common/answer_words.h"
#include "common/command_words.h"
#include "common/gbk_text.h"
#include "common/link_fields.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"

using namespace svcxml;

namespace {

// The values of the children of "URLS", in order, whatever their tag.
std::vector<std::string> UrlList(const std::string& urls) {
  std::vector<std::string> list;
  std::string tag;
  std::string value;
  // XmlSplitChildren moves pos past each child it returns, so the loop goes through the text once.
  size_t pos = 0;
  while (XmlSplitChildren(urls, tag, value, pos)) list.push_back(value);
  return list;
}

std::string Number(uint32_t value) { return UIntToString(value); }

// Builds the content of one task's element. Numbers go out as decimal text, the state as its enum
// value, and a task without peer sources still gets its host list element, only empty.
std::string OneState(const DownloadStateRecord& record) {
  std::string hosts;
  for (uint32_t uid : record.peerSources) hosts += XmlMakeElement(linkfield::kHostUid, Number(uid));
  // Counts FTP and HTTP sources together: 2 and 3 give 5. Peer sources are left out here, as they
  // are listed by uid in hosts.
  const auto notVorn = static_cast<uint32_t>(record.ftpSources.size() + record.httpSources.size());
  return XmlMakeElement(linkfield::kState, Number(static_cast<uint32_t>(record.state))) +
         XmlMakeElement(linkfield::kQueueNumber, Number(record.bestQueuePosition)) +
         XmlMakeElement(linkfield::kQueueLength, Number(record.queueLength)) +
         XmlMakeElement(linkfield::kQueueRemainTime, Number(record.queueRemainingTime)) +
         XmlMakeElement(linkfield::kDownloadLeftTime, Number(record.leftTime)) +
         XmlMakeElement(linkfield::kDownloadElapsedTime, Number(record.elapsedTime)) +
         XmlMakeElement(linkfield::kDownloadedSize, Number(record.downloadedSize)) +
         XmlMakeElement(linkfield::kTotalSize, Number(record.totalSize)) +
         XmlMakeElement(linkfield::kDownloadSpeed, Number(record.speed)) +
         XmlMakeElement(linkfield::kLocalPath, record.localPath) + XmlMakeElement(linkfield::kMd5, record.md5) +
         XmlMakeElement(linkfield::kSeedName, record.seedName) + XmlMakeElement(linkfield::kHostUidList, hosts) +
         XmlMakeElement(linkfield::kHostsDownloading, Number(record.sourcesDownloading)) +
         XmlMakeElement(linkfield::kHostsQueueing, Number(record.sourcesQueueing)) +
         XmlMakeElement(linkfield::kHostsFailed, Number(record.failedSources)) +
         XmlMakeElement(linkfield::kNotVornSites, Number(notVorn));
}

}  // namespace

// The handlers capture downloads by reference, so it must outlive the table.
void RegisterDownloadCommands(CommandTable& table, DownloadControl& downloads) {
  table.Register(cmdword::kDownloadFile, [&downloads](const std::string& command, CommandReply&) {
    PushedDownload request;
    request.localPath = XmlGetValue(command, linkfield::kLocalPath);
    const std::string urls = XmlGetValue(command, linkfield::kUrls);
    // Without a path or a source list the command is dropped silently, before the manager hears of
    // it.
    if (request.localPath.empty() || urls.empty()) return;
    request.urls = UrlList(urls);
    request.seedName = XmlGetValue(command, linkfield::kSeedName);
    request.md5 = XmlGetValue(command, linkfield::kMd5);
    // Only the element's presence counts, not its value: an empty one, or one holding 0, also asks
    // for a preview.
    request.preview = XmlFindElement(command, linkfield::kPreview);
    downloads.AddTask(request);
  });
  table.Register(cmdword::kStopDownload, [&downloads](const std::string& command, CommandReply& reply) {
    const std::string localPath = XmlGetValue(command, linkfield::kLocalPath);
    // The delete wish is also read from the element's presence alone.
    const bool stopped = downloads.StopTask(localPath, XmlFindElement(command, linkfield::kDelete));
    std::string answer = XmlMakeElement(linkfield::kCmd, cmdword::kStopDownload);
    answer += SentSidElement(command);
    // The path is echoed so that the receiver can tell which task is meant. An empty error text
    // becomes "Success"; the other text says that there is no such download task.
    answer += XmlMakeElement(linkfield::kLocalPath, localPath) + OutcomeElement(stopped ? "" : GBK("没有这个下载任务"));
    reply.Send(answer);
  });
  table.Register(cmdword::kGetDownloadState, [&downloads](const std::string&, CommandReply& reply) {
    std::string states;
    // The records are used only inside the callback, where they are turned into text; the answer
    // is sent after ReadSnapshot has returned. An empty snapshot still gets an answer, with an
    // empty list.
    downloads.ReadSnapshot([&states](const std::vector<DownloadStateRecord>& records) {
      for (const DownloadStateRecord& record : records)
        states += XmlMakeElement(linkfield::kOneState, OneState(record));
    });
    reply.Send(XmlMakeElement(answerfield::kCmd, answerword::kDownloadState) +
               XmlMakeElement(linkfield::kDownloadStates, states));
  });
}
