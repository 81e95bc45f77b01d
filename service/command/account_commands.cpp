/*
 * Handles the account commands of the command table. Log-in and registration first write the
 * account's fields to the store and then start the work that depends on them; the other commands
 * only take fields out of the command text and queue a request. Replies are sent here just for
 * input refused on the spot, so a handler that returns silently has handed the work on, not
 * finished it.
 */
#include "service/command/account_commands.h"

#include <cstdint>
#include <string>

#include "common/command_words.h"
#include "common/gbk_text.h"
#include "common/link_fields.h"
#include "common/tagged_text.h"
#include "common/text_codec.h"
#include "common/text_numbers.h"

using namespace svcxml;

namespace {

constexpr uint32_t kMaxUid = 30000000;

// A refused UID returns before anything is booked or stored, so the current account stays as it
// was. An empty UID skips the check and is stored empty, next to the e-mail address given.
void Login(StoredAccount& account, AccountLogin& login, UserServerRequests& requests, const TextCodec& codec,
           const std::string& command, CommandReply& reply) {
  const std::string uidText = XmlGetValue(command, linkfield::kUid);
  const std::string password = XmlGetValue(command, linkfield::kPassword);
  const std::string email = XmlGetValue(command, linkfield::kEmailAddr);
  std::string uid;
  if (!uidText.empty()) {
    const uint32_t number = StringToUInt(uidText);
    // 30000000 still passes, while 0 and 30000001 are refused.
    if (number == 0 || number > kMaxUid) {
      reply.Send(XmlMakeElement(linkfield::kCmd, cmdword::kLogin) +
                 XmlMakeElement(linkfield::kErr, GBK("输入的UID不合法")));
      return;
    }
    // The stored text is made from the checked number, not copied from the raw field.
    uid = UIntToString(number);
  }
  // The points earned so far stay with the account logged in until now.
  requests.BookPointsBeforeSwitch();
  account.Reload();
  // All four fields are overwritten, even with empty text, so none keeps a value of the previous
  // account. LoginAll has to follow the last of them.
  account.SetString("Card", "");
  account.SetString("UID", uid);
  account.SetString("Email", email);
  account.SetString("Pwd", codec.Encode(password));
  login.LoginAll();
}

// QueueRegister receives only the Sid, so the name, password, question, answer and e-mail have to
// be in the store before it is called.
void Register(StoredAccount& account, UserServerRequests& requests, const TextCodec& codec,
              const std::string& command) {
  account.Reload();
  account.SetString("NickName", XmlGetValue(command, linkfield::kNickname));
  account.SetString("Pwd", codec.Encode(XmlGetValue(command, linkfield::kPassword)));
  account.SetString("Q", XmlGetValue(command, linkfield::kQ));
  account.SetString("A", XmlGetValue(command, linkfield::kA));
  account.SetString("Email", XmlGetValue(command, linkfield::kEmail));
  requests.QueueRegister(XmlGetValue(command, linkfield::kSid));
}

// The refusal of a question request without a user id; true when it was sent.
bool RefusedWithoutUid(const std::string& command, CommandReply& reply) {
  if (!XmlGetValue(command, linkfield::kUid).empty()) return false;
  // Both commands that use this refusal answer under kFindUser, not under their own command word.
  reply.Send(XmlMakeElement(linkfield::kCmd, cmdword::kFindUser) + SidElement(command) +
             XmlMakeElement(linkfield::kErr, GBK("用户UID为空")));
  return true;
}

uint32_t RequestUid(const std::string& command) { return StringToUInt(XmlGetValue(command, linkfield::kUid)); }

}  // namespace

// The handlers keep references to account, login, requests and codec, so none of them may run once
// one of these objects is gone.
void RegisterAccountCommands(CommandTable& table, StoredAccount& account, AccountLogin& login,
                             UserServerRequests& requests, const TextCodec& codec) {
  table.Register(cmdword::kLogin,
                 [&account, &login, &requests, &codec](const std::string& command, CommandReply& reply) {
                   Login(account, login, requests, codec, command, reply);
                 });
  table.Register(cmdword::kRegister, [&account, &requests, &codec](const std::string& command, CommandReply&) {
    Register(account, requests, codec, command);
  });
  table.Register(cmdword::kGetQuestion, [&requests](const std::string& command, CommandReply& reply) {
    // A refusal has already been answered, so the handler ends here and nothing is queued.
    if (RefusedWithoutUid(command, reply)) return;
    requests.QueueGetQuestion(XmlGetValue(command, linkfield::kSid), RequestUid(command));
  });
  table.Register(cmdword::kGetPassword, [&requests](const std::string& command, CommandReply& reply) {
    if (RefusedWithoutUid(command, reply)) return;
    requests.QueueGetPassword(XmlGetValue(command, linkfield::kSid), RequestUid(command),
                              XmlGetValue(command, linkfield::kAnswer));
  });
  table.Register(cmdword::kUpdateQa, [&requests](const std::string& command, CommandReply&) {
    requests.QueueUpdateQA(XmlGetValue(command, linkfield::kSid), XmlGetValue(command, linkfield::kQuestion),
                           XmlGetValue(command, linkfield::kAnswer));
  });
  table.Register(cmdword::kChangeMyPassword, [&requests](const std::string& command, CommandReply&) {
    requests.QueueChangeMyPassword(XmlGetValue(command, linkfield::kSid), XmlGetValue(command, linkfield::kOldPassword),
                                   XmlGetValue(command, linkfield::kNewPassword));
  });
  table.Register(cmdword::kChangeMyName, [&requests](const std::string& command, CommandReply&) {
    requests.QueueChangeMyName(XmlGetValue(command, linkfield::kSid), XmlGetValue(command, linkfield::kNewName));
  });
}
