/*
 * Turns friend command words into calls on one FriendList and sends back tagged answers. The
 * handlers that take a user id parse it before touching the list, build the answer as one string
 * in element order, and send it once after the work is done. The three reads share one handler
 * body driven by a table. The handlers hold the list by reference, so it must outlive the table
 * they are registered in.
 */
#include "service/command/friend_commands.h"

#include <cstdint>
#include <functional>
#include <string>

#include "common/command_words.h"
#include "common/gbk_text.h"
#include "common/link_fields.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "service/command/friend_list.h"
#include "service/command/user_id.h"

using namespace svcxml;

namespace {

std::string InvalidUid() { return XmlMakeElement(linkfield::kErr, GBK("用户UID不合法")); }

// One of the three read commands: the answer word, whether "UID" is echoed after "Cmd", the
// result element and the store's operation.
struct FriendQuery {
  const char* word;
  const char* answerWord;
  bool echoUid;
  const char* result;
  // A member pointer, so that one handler body can run any of the three reads through std::invoke.
  std::string (FriendList::*read)(uint32_t);
};

const FriendQuery kQueries[] = {
    {cmdword::kGetFriendDesc, cmdword::kGetFriendDesc, true, linkfield::kDescription, &FriendList::GetDescription},
    {cmdword::kGetFriendFriends, cmdword::kGetFriendFriends, false, linkfield::kFriends,
     &FriendList::GetFriendsOfFriend},
    {cmdword::kGetFriendName, cmdword::kGetFriendFriends, false, linkfield::kName, &FriendList::GetName},
};

}  // namespace

void RegisterFriendCommands(CommandTable& table, FriendList& friends) {
  table.Register(cmdword::kAddFriend, [&friends](const std::string& command, CommandReply& reply) {
    std::string answer = XmlMakeElement(linkfield::kCmd, cmdword::kAddFriend) + SentSidElement(command);
    uint32_t uid = 0;
    if (!ParseUserId(XmlGetValue(command, linkfield::kUid), uid)) {
      answer += InvalidUid();
    } else {
      // Refused only when no account is configured whose friend files could take the change.
      const bool added =
          friends.Add(uid, XmlGetValue(command, linkfield::kName), XmlGetValue(command, linkfield::kGroup));
      answer += OutcomeElement(added ? "" : GBK("添加好友失败"));
    }
    reply.Send(answer);
  });
  table.Register(cmdword::kDelFriend, [&friends](const std::string& command, CommandReply& reply) {
    // Kept as sent, because the answer echoes it even when it does not parse as a user id.
    const std::string uidText = XmlGetValue(command, linkfield::kUid);
    std::string answer = XmlMakeElement(linkfield::kCmd, cmdword::kDelFriend) + SentSidElement(command) +
                         XmlMakeElement(linkfield::kUid, uidText);
    uint32_t uid = 0;
    if (!ParseUserId(uidText, uid)) {
      answer += InvalidUid();
    } else {
      // An empty text is passed when the friend was deleted; false covers both an id the account's
      // list lacks and an unusable account.
      answer += OutcomeElement(friends.Delete(uid) ? "" : GBK("删除用户失败"));
    }
    reply.Send(answer);
  });
  // The desktop program has changed the groups of "Doc/Friends.txt"; nothing is answered.
  table.Register(cmdword::kSyncFriends, [&friends](const std::string&, CommandReply&) {
    if (!friends.Regroup()) LogDebug("SYNCFRIENDS: the friend list was not taken over\r\n");
  });
  for (const FriendQuery& query : kQueries) {
    // query refers to an element of kQueries, which has static storage, so the reference stays
    // valid after the loop ends. A captured reference to a loop-local copy would dangle.
    table.Register(query.word, [&friends, &query](const std::string& command, CommandReply& reply) {
      const std::string uidText = XmlGetValue(command, linkfield::kUid);
      std::string answer = XmlMakeElement(linkfield::kCmd, query.answerWord);
      if (query.echoUid) answer += XmlMakeElement(linkfield::kUid, uidText);
      answer += SentSidElement(command);
      uint32_t uid = 0;
      if (!ParseUserId(uidText, uid)) {
        answer += InvalidUid();
      } else {
        answer += XmlMakeElement(query.result, std::invoke(query.read, friends, uid));
      }
      reply.Send(answer);
    });
  }
}
