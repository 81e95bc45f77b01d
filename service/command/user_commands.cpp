/*
 * Answers the desktop program's user lists, user records and user searches. The list commands
 * share one handler shape, driven by a table that pairs each command word with a kind. A record
 * request first asks the network for fresh data in batches and then builds its answer from the
 * records the network object knows. A search is only queued here, so its handler sends a reply
 * itself just when the request is refused.
 */
#include "service/command/user_commands.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "common/command_words.h"
#include "common/gbk_text.h"
#include "common/link_fields.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"

using namespace svcxml;

namespace {

// One row makes one command: the word is used both to register the handler and to name the answer,
// and kind is what FindUsers is asked for.
struct SiteList {
  const char* command;
  const char* kind;
};

constexpr SiteList kSiteLists[] = {
    {cmdword::kFindUsers, "FindUser"},          {cmdword::kFindPublicIpUser, "PublicIpUser"},
    {cmdword::kFindManagerSite, "ManagerSite"}, {cmdword::kFindGoodSite, "GoodSite"},
    {cmdword::kFindNeighbor, "Neighbor"},
};

// The ids of the children of "UIDS", in order and with repeats; 0 and texts that are not numbers
// are left out.
std::vector<uint32_t> RequestedIds(const std::string& command) {
  const std::string children = XmlGetValue(command, linkfield::kUids);
  std::vector<uint32_t> ids;
  std::string tag;
  std::string value;
  // XmlSplitChildren moves pos past each child it returns, which is why the loop has no step of
  // its own. The children's tags are not looked at.
  for (size_t pos = 0; XmlSplitChildren(children, tag, value, pos);) {
    const uint32_t uid = StringToUInt(value);
    if (uid != 0) ids.push_back(uid);
  }
  return ids;
}

// Each id once, at most kUserInfoBatch to a request.
void AskInBatches(PeerNetwork& network, const std::vector<uint32_t>& ids) {
  // A linear search keeps the order of first appearance: 7, 5, 7 becomes 7, 5. Only the requests
  // lose repeats; the answer is built from the caller's full list.
  std::vector<uint32_t> distinct;
  for (uint32_t uid : ids) {
    if (std::find(distinct.begin(), distinct.end(), uid) == distinct.end()) distinct.push_back(uid);
  }
  for (size_t first = 0; first < distinct.size(); first += kUserInfoBatch) {
    // Cuts the last batch to what is left, so the iterators stay inside the vector. One id more
    // than kUserInfoBatch makes two requests, the second with a single id.
    const size_t last = std::min(distinct.size(), first + kUserInfoBatch);
    network.RequestUserInfo(std::vector<uint32_t>(distinct.begin() + first, distinct.begin() + last));
  }
}

std::string UserElement(uint32_t uid, const std::optional<KnownUser>& user) {
  const std::string tag = UIntToString(uid);
  // An unknown user still gets an element, so the receiver can tell which id has no record.
  if (!user) return XmlMakeElement(tag, "");
  std::string value =
      XmlMakeElement(linkfield::kUserName, user->name) + XmlMakeElement(linkfield::kIp, UIntToString(user->ip));
  // A user in a gateway gets an empty marker element in place of the port; an item holds one or
  // the other.
  value += user->inGateway ? XmlMakeElement(linkfield::kInGateway, "")
                           : XmlMakeElement(linkfield::kPort, UIntToString(user->port));
  value += XmlMakeElement(linkfield::kUserState, UIntToString(user->state)) +
           XmlMakeElement(linkfield::kLevel, UIntToString(user->level));
  return XmlMakeElement(tag, value);
}

void AnswerUserInfo(PeerNetwork& network, const std::string& command, CommandReply& reply) {
  std::string answer = XmlMakeElement(linkfield::kCmd, cmdword::kRequestUserInfo) + SidElement(command);
  const std::vector<uint32_t> ids = RequestedIds(command);
  // By now the answer already holds the command word and session id, so the error text goes out
  // with both.
  if (ids.empty()) {
    reply.Send(answer + XmlMakeElement(linkfield::kErr, GBK("没有UID")));
    return;
  }
  AskInBatches(network, ids);
  std::string users;
  for (uint32_t uid : ids) {
    // The try block sits inside the loop so that one failing record costs only its own element.
    // Such a user is left out altogether, unlike one without a record, who appears empty.
    try {
      users += UserElement(uid, network.FindKnownUser(uid));
    } catch (const std::exception& e) {
      LogPrintf("AdminSession: the record of user %u was skipped: %s", uid, e.what());
    }
  }
  reply.Send(answer + XmlMakeElement(linkfield::kInfoList, users));
}

}  // namespace

void RegisterUserCommands(CommandTable& table, PeerNetwork& network, UserServerRequests& requests) {
  for (const SiteList& list : kSiteLists) {
    // The row is captured by copy, so each handler keeps its own word and kind; network is
    // captured by reference and must outlive the table's use of it.
    table.Register(list.command, [&network, list](const std::string& command, CommandReply& reply) {
      reply.Send(SentSidElement(command) + network.FindUsers(list.kind) +
                 XmlMakeElement(linkfield::kCmd, list.command));
    });
  }
  table.Register(cmdword::kRequestUserInfo, [&network](const std::string& command, CommandReply& reply) {
    AnswerUserInfo(network, command, reply);
  });
  table.Register(cmdword::kFindUser, [&requests](const std::string& command, CommandReply& reply) {
    const std::string name = XmlGetValue(command, linkfield::kUserName);
    const std::string uid = XmlGetValue(command, linkfield::kUid);
    const std::string email = XmlGetValue(command, linkfield::kEmailAddr);
    // One filled field is enough; the texts are passed on unparsed, the user id included.
    if (name.empty() && uid.empty() && email.empty()) {
      reply.Send(XmlMakeElement(linkfield::kCmd, cmdword::kFindUser) + SidElement(command) +
                 XmlMakeElement(linkfield::kErr, GBK("用户名、UID 和Email 都为空")));
      return;
    }
    // The session id travels with the queued search, because no reply is sent from this handler.
    requests.QueueFindUser(XmlGetValue(command, linkfield::kSid), name, uid, email);
  });
}
