// The user server stand-in's account commands.

#include <limits>
#include <map>
#include <optional>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_codec.h"
#include "common/text_numbers.h"
#include "devnet/card_check.h"
#include "devnet/user_server.h"
#include "platform/clock.h"

using namespace svcxml;

namespace {

std::string Answer(const std::string& cmd, const std::string& elements) {
  return XmlMakeElement("Cmd", cmd) + elements;
}

std::string Refuse(const std::string& cmd, const std::string& error, std::string& summary, const std::string& why) {
  // Every refusal gets two texts: why goes to the server's log, and error goes to the client.
  summary = "refused: " + why;
  return Answer(cmd, XmlMakeElement("Err", error));
}

// A nickname as a card holds it: 1 to 23 bytes, no markup.
bool UsableName(const std::string& name) {
  // The limit counts bytes, and a Chinese character takes two in GBK, so 11 of them (22 bytes) fit
  // and 12 don't. A "<" would break the tagged text the name is later put into. It can't be half
  // of a GBK character, whose second byte starts at 0x40, so the search gives no false hits.
  return !name.empty() && name.size() <= 23 && name.find('<') == std::string::npos;
}

bool UsableEmail(const std::string& email) {
  return !email.empty() && email.size() <= 127 && email.find('<') == std::string::npos;
}

// Case-insensitive ASCII comparison, as e-mail addresses are matched.
bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The cast is needed because tolower is undefined for negative values, which bytes above 127
    // become where char is signed.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// One account command's request, the book it reads and changes, and where its log line goes.
struct AccountCall {
  // The members are references, so a call object must not outlive the request it was made for.
  // Const methods can still write the summary through its reference.
  const std::string& cmd;
  const std::string& request;
  AccountBook& accounts;
  const platform::Clock& clock;
  std::string& summary;

  std::string Refuse(const std::string& error, const std::string& why) const {
    // The leading :: reaches the free function; without it the name would find this member, which
    // takes other arguments.
    return ::Refuse(cmd, error, summary, why);
  }
  std::string Value(const char* name) const { return XmlGetValue(request, name); }
};

// The owner of the request's card; nullopt, with the refusal in refusal, when the card is not good.
std::optional<DevnetAccount> CardOwner(const AccountCall& call, std::string& refusal) {
  std::string why;
  std::optional<DevnetAccount> owner = AccountOfCard(call.accounts, call.Value("Card"), call.clock, why);
  // The exact reason stays in the log, and the client gets the same general message for every bad
  // card.
  if (!owner) refusal = call.Refuse(GBK("身份验证失败"), why);
  return owner;
}

std::string AnswerFindUser(const AccountCall& call) {
  const std::string name = call.Value("Name");
  const std::string email = call.Value("EmailAddr");
  const std::string uid = call.Value("UID");
  // An empty criterion is skipped in the loop below, so without this test an empty request would
  // list every account.
  if (name.empty() && email.empty() && uid.empty()) return call.Refuse(GBK("请输入查找条件"), "no criteria");
  // Each user found is an "Item" beside "Cmd": the service hands the whole answer on, and the
  // program reads the "Item" children of it. Where a user is online only the heartbeat server
  // knows, so no state or address is told.
  std::string users;
  int found = 0;
  for (const DevnetAccount& a : call.accounts.All()) {
    // The criteria add up: a user must match each one given. Names match exactly, e-mail addresses
    // without regard to case, and ids as text, so "012" doesn't find user 12.
    if (!name.empty() && a.nickname != name) continue;
    if (!email.empty() && !SameText(a.email, email)) continue;
    if (!uid.empty() && std::to_string(a.uid) != uid) continue;
    users += XmlMakeElement("Item", XmlMakeElement("UID", std::to_string(a.uid)) + XmlMakeElement("Name", a.nickname) +
                                        XmlMakeElement("Level", std::to_string(a.level)));
    ++found;
  }
  if (found == 0) return call.Refuse(GBK("用户不存在"), "no user found");
  call.summary = std::to_string(found) + " user(s) found";
  return Answer(call.cmd, users);
}

// The account the request's "UID" names, when it has a recovery question; nullopt, with the
// refusal in refusal, otherwise.
std::optional<DevnetAccount> AccountWithQuestion(const AccountCall& call, std::string& refusal) {
  std::optional<DevnetAccount> account = call.accounts.FindByUid(StringToUInt(call.Value("UID")));
  if (!account) {
    refusal = call.Refuse(GBK("用户不存在"), "unknown user");
  } else if (account->question.empty()) {
    refusal = call.Refuse(GBK("该用户没有设置密码提示问题"), "no question");
    // Callers test only whether an account came back, so it is cleared here to make them return
    // the refusal.
    account.reset();
  }
  return account;
}

std::string AnswerGetQuestion(const AccountCall& call) {
  std::string refusal;
  const std::optional<DevnetAccount> account = AccountWithQuestion(call, refusal);
  if (!account) return refusal;
  call.summary = "question of user " + std::to_string(account->uid);
  return Answer(call.cmd, XmlMakeElement("Question", account->question));
}

std::string AnswerGetPassword(const AccountCall& call) {
  std::string refusal;
  const std::optional<DevnetAccount> account = AccountWithQuestion(call, refusal);
  if (!account) return refusal;
  // The empty test is essential: with no stored answer, a request without "Answer" would compare
  // equal and be given the password.
  if (account->answer.empty() || call.Value("Answer") != account->answer) {
    return call.Refuse(GBK("答案错误"), "wrong answer for user " + std::to_string(account->uid));
  }
  // Goes to the log, so it names the user and not the password.
  call.summary = "password of user " + std::to_string(account->uid) + " recovered";
  return Answer(call.cmd, XmlMakeElement("Password", account->password));
}

std::string AnswerRegister(const AccountCall& call) {
  DevnetAccount account;
  account.nickname = call.Value("Name");
  // Decoded before the checks, so the empty test below looks at the real password and not its
  // encoded form.
  account.password = call.accounts.Codec().Decode(call.Value("Pwd"));
  account.email = call.Value("EmailAddr");
  // Question and answer may be empty. Such an account is registered, but GetQuestion and
  // GetPassword refuse it until UpdateQA sets them.
  account.question = call.Value("Q");
  account.answer = call.Value("A");
  if (!UsableName(account.nickname)) return call.Refuse(GBK("昵称不合法"), "bad nickname");
  if (account.password.empty()) return call.Refuse(GBK("密码不能为空"), "no password");
  if (!UsableEmail(account.email)) return call.Refuse(GBK("邮件地址不合法"), "bad e-mail address");
  // Nothing reaches the book before this point, so a refused registration leaves no trace there.
  // The new id is in the returned account, not in the one passed in.
  const std::optional<DevnetAccount> added = call.accounts.AddWithNewId(account);
  if (!added) return call.Refuse(GBK("该邮件地址已被注册"), "e-mail address taken");
  call.summary = "registered user " + std::to_string(added->uid);
  return Answer(call.cmd, XmlMakeElement("UID", std::to_string(added->uid)));
}

std::string AnswerUpdateQA(const AccountCall& call) {
  std::string refusal;
  const std::optional<DevnetAccount> owner = CardOwner(call, refusal);
  if (!owner) return refusal;
  const std::string question = call.Value("Q");
  const std::string answer = call.Value("A");
  // Both are required, as GetPassword can't succeed without a stored answer and a question.
  if (question.empty() || answer.empty()) return call.Refuse(GBK("问题和答案不能为空"), "empty question");
  // One Update changes both, so the new question is never stored with the old answer.
  call.accounts.Update(owner->uid, [&](DevnetAccount& a) { a.question = question, a.answer = answer; });
  call.summary = "question of user " + std::to_string(owner->uid) + " changed";
  return Answer(call.cmd, "");
}

std::string AnswerChgPwd(const AccountCall& call) {
  std::string refusal;
  const std::optional<DevnetAccount> owner = CardOwner(call, refusal);
  // The card alone isn't enough here: it shows whose account this is, and the old password is
  // still checked below.
  if (!owner) return refusal;
  const std::string oldPassword = call.Value("OldPwd");
  const std::string newPassword = call.accounts.Codec().Decode(call.Value("NewPwd"));
  // The old password as the user typed it, or in its encoded form.
  if (oldPassword != owner->password && call.accounts.Codec().Decode(oldPassword) != owner->password) {
    return call.Refuse(GBK("原密码错误"), "wrong old password of user " + std::to_string(owner->uid));
  }
  // Tested after decoding, which keeps the rule Register applies: no account gets an empty
  // password through these commands.
  if (newPassword.empty()) return call.Refuse(GBK("密码不能为空"), "empty new password");
  call.accounts.Update(owner->uid, [&](DevnetAccount& a) { a.password = newPassword; });
  call.summary = "password of user " + std::to_string(owner->uid) + " changed";
  return Answer(call.cmd, XmlMakeElement("Success", ""));
}

std::string AnswerChgName(const AccountCall& call) {
  std::string refusal;
  const std::optional<DevnetAccount> owner = CardOwner(call, refusal);
  if (!owner) return refusal;
  const std::string name = call.Value("NewName");
  // The same limit as at registration, since the next card has to hold the new name.
  if (!UsableName(name)) return call.Refuse(GBK("昵称不合法"), "bad nickname");
  call.accounts.Update(owner->uid, [&](DevnetAccount& a) { a.nickname = name; });
  call.summary = "nickname of user " + std::to_string(owner->uid) + " changed";
  return Answer(call.cmd, XmlMakeElement("Success", ""));
}

// A points upload: the amount, earned ("Svr") or spent, with its check word (user id + amount +
// sign, scrambled with the key time handed out last); the answer hands out the next key time.
std::string AnswerChgAccount(const AccountCall& call) {
  std::string refusal;
  const std::optional<DevnetAccount> owner = CardOwner(call, refusal);
  if (!owner) return refusal;
  const std::string moneyText = call.Value("Money");
  // Digits only, and at most 10 of them, keep stoull from throwing: the largest amount let
  // through, 9999999999, fits easily in 64 bits.
  if (moneyText.empty() || moneyText.find_first_not_of("0123456789") != std::string::npos || moneyText.size() > 10) {
    return call.Refuse(GBK("积点数据错误"), "bad amount");
  }
  const uint64_t money = std::stoull(moneyText);
  const bool earned = XmlFindElement(call.request, "Svr");
  const std::string keyText = UIntToString(owner->keyTime);
  // For user 1000 an amount of 50 gives 1051 when earned and 1050 when spent, before scrambling.
  // The added 1 ties the direction to the check word, so an upload can't be turned from spent to
  // earned without a new word.
  const uint32_t expected =
      ScrambleWordWithTextKey(owner->uid + static_cast<uint32_t>(money) + (earned ? 1u : 0u), keyText);
  // Amounts above 2147483647 are refused whatever their check word says, so the cast to 32 bits
  // above never shortens an amount that is accepted.
  if (money > std::numeric_limits<int32_t>::max() || call.Value("Serial") != UIntToString(expected)) {
    return call.Refuse(GBK("积点校验错误"), "wrong check word from user " + std::to_string(owner->uid));
  }
  // The total stops at the ends of its range and doesn't wrap. The sum is made in 64 bits, so
  // 4294967290 plus 10 gives 4294967295, and spending 50 out of 30 leaves 0.
  uint32_t points = owner->points;
  if (earned)
    points = points + money > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(points + money);
  else
    points = money > points ? 0 : static_cast<uint32_t>(points - money);
  const uint32_t now = static_cast<uint32_t>(call.clock.WallSeconds());
  // The next key time is always later than the last, even within one second: with both now and the
  // stored time at 1000 it becomes 1001. If it could stay the same, the upload just accepted would
  // pass its check again.
  const uint32_t nextKey = now > owner->keyTime ? now : owner->keyTime + 1;
  // Points and key time change together, so the check word just used stops fitting as soon as the
  // points count.
  call.accounts.Update(owner->uid, [&](DevnetAccount& a) { a.points = points, a.keyTime = nextKey; });
  call.summary = "points of user " + std::to_string(owner->uid) + " now " + std::to_string(points);
  // keyText is still the old key time, which the client has from its log-in or its previous
  // upload, so it can recover the next one. Scrambling with the new key would leave it nothing to
  // start from.
  return Answer(call.cmd, XmlMakeElement("LastTime", UIntToString(ScrambleWordWithTextKey(nextKey, keyText))) +
                              XmlMakeElement("Account", std::to_string(points)));
}

using AccountHandler = std::string (*)(const AccountCall& call);

// Every account command by its word; the last four change the account of the card's owner.
const std::map<std::string, AccountHandler>& AccountHandlers() {
  // Built once, on the first call; C++ makes that safe for connections served side by side. A new
  // command needs its handler entered here to be reachable.
  static const std::map<std::string, AccountHandler> handlers = {
      {"FindUser", AnswerFindUser}, {"GetQuestion", AnswerGetQuestion}, {"GetPassword", AnswerGetPassword},
      {"Register", AnswerRegister}, {"UpdateQA", AnswerUpdateQA},       {"ChgPwd", AnswerChgPwd},
      {"ChgName", AnswerChgName},   {"ChgAccount", AnswerChgAccount},
  };
  return handlers;
}

}  // namespace

std::string UserServer::AnswerAccountCommand(const std::string& cmd, const std::string& request, std::string& summary) {
  const auto handler = AccountHandlers().find(cmd);
  // Covers an empty command word too, so a request without "Cmd" still gets an answer and a log
  // line.
  if (handler == AccountHandlers().end()) return Refuse(cmd, "unknown command", summary, "unknown command");
  // The caller must hold answerLock_: handlers such as ChgAccount read an account, decide, and
  // only then update it. The temporary call object lives until the handler returns, so its
  // references stay valid.
  return handler->second(AccountCall{cmd, request, accounts_, clock_, summary});
}
