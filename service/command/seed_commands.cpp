/*
 * Each handler takes its fields from the command, makes one call to the seed service and sends one
 * reply, made of a common head and a result part. Deleting and hot-marking differ only in the call
 * and the failure text, so they share one template. The handlers hold the service by reference, so
 * it must outlive the table's use of them.
 */
#include "service/command/seed_commands.h"

#include <string>
#include <vector>

#include "common/command_words.h"
#include "common/gbk_text.h"
#include "common/link_fields.h"
#include "common/tagged_text.h"

using namespace svcxml;

namespace {

// Starts all four replies, which keeps the command word and the echoed session element in the same
// order everywhere.
std::string Head(const char* word, const std::string& command) {
  return XmlMakeElement(linkfield::kCmd, word) + SentSidElement(command);
}

// DELSEED and HOTSEED: one operation on the seed "SEEDNUM".
template <typename Operation>
void OnSeedNumber(const char* word, const std::string& failure, const std::string& command, CommandReply& reply,
                  Operation operation) {
  const std::string seedNum = XmlGetValue(command, linkfield::kSeedNumber);
  std::string error;
  // The operation runs only with a number that is not empty. An error left empty stands for
  // success when the outcome element is built.
  if (seedNum.empty()) {
    error = GBK("种子编号不能为空");
  } else if (!operation(seedNum)) {
    error = failure;
  }
  reply.Send(Head(word, command) + OutcomeElement(error));
}

SeedRecord NewSeedRecord(const std::string& command) {
  SeedRecord seed;
  seed.FileName = XmlGetValue(command, linkfield::kFileName);
  seed.FileSize = XmlGetValue(command, linkfield::kFileSize);
  seed.MD5 = XmlGetValue(command, linkfield::kMd5);
  seed.URLS = XmlGetValue(command, linkfield::kUrls);
  // Set by the element being found, not by its content, unlike the other fields, which are copied
  // as text without any conversion or check here.
  seed.directory = XmlFindElement(command, linkfield::kDirectory);
  seed.Describe = XmlGetValue(command, linkfield::kDescribe);
  return seed;
}

}  // namespace

void RegisterSeedCommands(CommandTable& table, SeedRequests& seeds) {
  table.Register(cmdword::kNewSeed, [&seeds](const std::string& command, CommandReply& reply) {
    const bool created = seeds.NewSeed(NewSeedRecord(command));
    reply.Send(Head(cmdword::kNewSeed, command) + OutcomeElement(created ? std::string() : GBK("创建种子失败")));
  });
  table.Register(cmdword::kDelSeed, [&seeds](const std::string& command, CommandReply& reply) {
    OnSeedNumber(cmdword::kDelSeed, GBK("删除种子失败"), command, reply,
                 [&seeds](const std::string& seedNum) { return seeds.DelSeed(seedNum); });
  });
  table.Register(cmdword::kHotSeed, [&seeds](const std::string& command, CommandReply& reply) {
    OnSeedNumber(cmdword::kHotSeed, GBK("设置热门种子失败"), command, reply,
                 [&seeds](const std::string& seedNum) { return seeds.MoveHot(seedNum); });
  });
  table.Register(cmdword::kGetSeedInfo, [&seeds](const std::string& command, CommandReply& reply) {
    std::string publisher, fileName, md5, fileSize, describe;
    bool directory = false;
    // One call fills six values out of the seed text, but only the file name and MD5 are used to
    // ask for the URLs; the others are there because the call requires them.
    MPeer2SeedSvr::ReadSeedInfo(XmlGetValue(command, linkfield::kSeedInfo), publisher, fileName, md5, fileSize,
                                directory, describe);
    std::vector<std::string> urls;
    // A failed call may have left some entries behind; clearing them makes the reply carry an
    // empty list instead of a partial one.
    if (!seeds.GetURL(fileName, md5, urls)) urls.clear();
    std::string list;
    // Each URL gets its own element, and the whole run of them becomes the content of the one list
    // element in the reply.
    for (const std::string& url : urls) list += XmlMakeElement(linkfield::kUrl, url);
    reply.Send(Head(cmdword::kGetSeedInfo, command) + XmlMakeElement(linkfield::kUrls, list));
  });
}
