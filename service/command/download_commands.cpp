#include "service/command/download_commands.h"

#include <string>
#include <vector>

#include "common/answer_words.h"
#include "common/command_words.h"
#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"

using namespace svcxml;

namespace {

// The values of the children of "URLS", in order, whatever their tag.
std::vector<std::string> UrlList(const std::string& urls) {
  std::vector<std::string> list;
  std::string tag;
  std::string value;
  size_t pos = 0;
  while (XmlSplitChildren(urls, tag, value, pos)) list.push_back(value);
  return list;
}

std::string Number(uint32_t value) { return UIntToString(value); }

std::string OneState(const DownloadStateRecord& record) {
  std::string hosts;
  for (uint32_t uid : record.peerSources) hosts += XmlMakeElement("HOSTUID", Number(uid));
  const auto notVorn = static_cast<uint32_t>(record.ftpSources.size() + record.httpSources.size());
  return XmlMakeElement("STATE", Number(static_cast<uint32_t>(record.state))) +
         XmlMakeElement("QUEUENUM", Number(record.bestQueuePosition)) +
         XmlMakeElement("QUEUELEN", Number(record.queueLength)) +
         XmlMakeElement("QUEUEREMAINTIME", Number(record.queueRemainingTime)) +
         XmlMakeElement("DOWNLOADLEFTTIME", Number(record.leftTime)) +
         XmlMakeElement("DOWNLOADELAPSEDTIME", Number(record.elapsedTime)) +
         XmlMakeElement("DOWNLOADEDSIZE", Number(record.downloadedSize)) +
         XmlMakeElement("TOTALSIZE", Number(record.totalSize)) + XmlMakeElement("DOWNLOADSPEED", Number(record.speed)) +
         XmlMakeElement("LOCALPATH", record.localPath) + XmlMakeElement("MD5", record.md5) +
         XmlMakeElement("SEEDNAME", record.seedName) + XmlMakeElement("HOSTUIDLIST", hosts) +
         XmlMakeElement("NUMOFHOSTDOWNLOADING", Number(record.sourcesDownloading)) +
         XmlMakeElement("NUMOFHOSTQUEUEING", Number(record.sourcesQueueing)) +
         XmlMakeElement("NUMOFHOSTERROR", Number(record.failedSources)) +
         XmlMakeElement("NUMOFNOTVORNSITE", Number(notVorn));
}

}  // namespace

void RegisterDownloadCommands(CommandTable& table, DownloadControl& downloads) {
  table.Register(cmdword::kDownloadFile, [&downloads](const std::string& command, CommandReply&) {
    PushedDownload request;
    request.localPath = XmlGetValue(command, "LOCALPATH");
    const std::string urls = XmlGetValue(command, "URLS");
    if (request.localPath.empty() || urls.empty()) return;
    request.urls = UrlList(urls);
    request.seedName = XmlGetValue(command, "SEEDNAME");
    request.md5 = XmlGetValue(command, "MD5");
    request.preview = XmlFindElement(command, "PREVIEW");
    downloads.AddTask(request);
  });
  table.Register(cmdword::kStopDownload, [&downloads](const std::string& command, CommandReply& reply) {
    const std::string localPath = XmlGetValue(command, "LOCALPATH");
    const bool stopped = downloads.StopTask(localPath, XmlFindElement(command, "DELETE"));
    std::string answer = XmlMakeElement("Cmd", cmdword::kStopDownload);
    answer += SentSidElement(command);
    answer += XmlMakeElement("LOCALPATH", localPath) + OutcomeElement(stopped ? "" : GBK("没有这个下载任务"));
    reply.Send(answer);
  });
  table.Register(cmdword::kGetDownloadState, [&downloads](const std::string&, CommandReply& reply) {
    std::string states;
    downloads.ReadSnapshot([&states](const std::vector<DownloadStateRecord>& records) {
      for (const DownloadStateRecord& record : records) states += XmlMakeElement("ONESTATE", OneState(record));
    });
    reply.Send(XmlMakeElement(answerfield::kCmd, answerword::kDownloadState) + XmlMakeElement("DSTATES", states));
  });
}
