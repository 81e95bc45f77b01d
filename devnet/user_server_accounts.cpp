// The user server stand-in's account commands.

#include <limits>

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
  summary = "refused: " + why;
  return Answer(cmd, XmlMakeElement("Err", error));
}

// A nickname as a card holds it: 1 to 23 bytes, no markup.
bool UsableName(const std::string& name) {
  return !name.empty() && name.size() <= 23 && name.find('<') == std::string::npos;
}

bool UsableEmail(const std::string& email) {
  return !email.empty() && email.size() <= 127 && email.find('<') == std::string::npos;
}

// Case-insensitive ASCII comparison, as e-mail addresses are matched.
bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::string UserServer::AnswerAccountCommand(const std::string& cmd, const std::string& request, std::string& summary) {
  const std::string& noUser = GBK("用户不存在");
  if (cmd == "FindUser") {
    const std::string name = XmlGetValue(request, "Name");
    const std::string email = XmlGetValue(request, "EmailAddr");
    const std::string uid = XmlGetValue(request, "UID");
    if (name.empty() && email.empty() && uid.empty()) return Refuse(cmd, GBK("请输入查找条件"), summary, "no criteria");
    // Each user found is an "Item" beside "Cmd": the service hands the whole answer on, and the
    // program reads the "Item" children of it. Where a user is online only the heartbeat server
    // knows, so no state or address is told.
    std::string users;
    int found = 0;
    for (const DevnetAccount& a : accounts_.All()) {
      if (!name.empty() && a.nickname != name) continue;
      if (!email.empty() && !SameText(a.email, email)) continue;
      if (!uid.empty() && std::to_string(a.uid) != uid) continue;
      users +=
          XmlMakeElement("Item", XmlMakeElement("UID", std::to_string(a.uid)) + XmlMakeElement("Name", a.nickname) +
                                     XmlMakeElement("Level", std::to_string(a.level)));
      ++found;
    }
    if (found == 0) return Refuse(cmd, noUser, summary, "no user found");
    summary = std::to_string(found) + " user(s) found";
    return Answer(cmd, users);
  }
  if (cmd == "GetQuestion" || cmd == "GetPassword") {
    const std::optional<DevnetAccount> account = accounts_.FindByUid(StringToUInt(XmlGetValue(request, "UID")));
    if (!account) return Refuse(cmd, noUser, summary, "unknown user");
    if (account->question.empty()) return Refuse(cmd, GBK("该用户没有设置密码提示问题"), summary, "no question");
    if (cmd == "GetQuestion") {
      summary = "question of user " + std::to_string(account->uid);
      return Answer(cmd, XmlMakeElement("Question", account->question));
    }
    if (account->answer.empty() || XmlGetValue(request, "Answer") != account->answer) {
      return Refuse(cmd, GBK("答案错误"), summary, "wrong answer for user " + std::to_string(account->uid));
    }
    summary = "password of user " + std::to_string(account->uid) + " recovered";
    return Answer(cmd, XmlMakeElement("Password", account->password));
  }
  if (cmd == "Register") {
    DevnetAccount account;
    account.nickname = XmlGetValue(request, "Name");
    account.password = accounts_.Codec().Decode(XmlGetValue(request, "Pwd"));
    account.email = XmlGetValue(request, "EmailAddr");
    account.question = XmlGetValue(request, "Q");
    account.answer = XmlGetValue(request, "A");
    if (!UsableName(account.nickname)) return Refuse(cmd, GBK("昵称不合法"), summary, "bad nickname");
    if (account.password.empty()) return Refuse(cmd, GBK("密码不能为空"), summary, "no password");
    if (!UsableEmail(account.email)) return Refuse(cmd, GBK("邮件地址不合法"), summary, "bad e-mail address");
    const std::optional<DevnetAccount> added = accounts_.AddWithNewId(account);
    if (!added) return Refuse(cmd, GBK("该邮件地址已被注册"), summary, "e-mail address taken");
    summary = "registered user " + std::to_string(added->uid);
    return Answer(cmd, XmlMakeElement("UID", std::to_string(added->uid)));
  }

  // The remaining commands change the account of the card's owner.
  std::string why;
  const std::optional<DevnetAccount> owner = AccountOfCard(accounts_, XmlGetValue(request, "Card"), clock_, why);
  if (cmd != "UpdateQA" && cmd != "ChgPwd" && cmd != "ChgName" && cmd != "ChgAccount") {
    return Refuse(cmd, "unknown command", summary, "unknown command");
  }
  if (!owner) return Refuse(cmd, GBK("身份验证失败"), summary, why);
  const uint32_t uid = owner->uid;
  if (cmd == "UpdateQA") {
    const std::string question = XmlGetValue(request, "Q");
    const std::string answer = XmlGetValue(request, "A");
    if (question.empty() || answer.empty()) return Refuse(cmd, GBK("问题和答案不能为空"), summary, "empty question");
    accounts_.Update(uid, [&](DevnetAccount& a) { a.question = question, a.answer = answer; });
    summary = "question of user " + std::to_string(uid) + " changed";
    return Answer(cmd, "");
  }
  if (cmd == "ChgPwd") {
    const std::string oldPassword = XmlGetValue(request, "OldPwd");
    const std::string newPassword = accounts_.Codec().Decode(XmlGetValue(request, "NewPwd"));
    // The old password as the user typed it, or in its encoded form.
    if (oldPassword != owner->password && accounts_.Codec().Decode(oldPassword) != owner->password) {
      return Refuse(cmd, GBK("原密码错误"), summary, "wrong old password of user " + std::to_string(uid));
    }
    if (newPassword.empty()) return Refuse(cmd, GBK("密码不能为空"), summary, "empty new password");
    accounts_.Update(uid, [&](DevnetAccount& a) { a.password = newPassword; });
    summary = "password of user " + std::to_string(uid) + " changed";
    return Answer(cmd, XmlMakeElement("Success", ""));
  }
  if (cmd == "ChgName") {
    const std::string name = XmlGetValue(request, "NewName");
    if (!UsableName(name)) return Refuse(cmd, GBK("昵称不合法"), summary, "bad nickname");
    accounts_.Update(uid, [&](DevnetAccount& a) { a.nickname = name; });
    summary = "nickname of user " + std::to_string(uid) + " changed";
    return Answer(cmd, XmlMakeElement("Success", ""));
  }
  return AnswerChgAccount(request, summary);
}

std::string UserServer::AnswerChgAccount(const std::string& request, std::string& summary) {
  const std::string cmd = "ChgAccount";
  std::string why;
  const std::optional<DevnetAccount> owner = AccountOfCard(accounts_, XmlGetValue(request, "Card"), clock_, why);
  if (!owner) return Refuse(cmd, GBK("身份验证失败"), summary, why);
  const std::string moneyText = XmlGetValue(request, "Money");
  if (moneyText.empty() || moneyText.find_first_not_of("0123456789") != std::string::npos || moneyText.size() > 10) {
    return Refuse(cmd, GBK("积点数据错误"), summary, "bad amount");
  }
  const uint64_t money = std::stoull(moneyText);
  const bool earned = XmlFindElement(request, "Svr");
  // The check word: user id + amount + sign, scrambled with the key time handed out last.
  const std::string keyText = UIntToString(owner->keyTime);
  const uint32_t expected =
      ScrambleWordWithTextKey(owner->uid + static_cast<uint32_t>(money) + (earned ? 1u : 0u), keyText);
  if (money > std::numeric_limits<int32_t>::max() || XmlGetValue(request, "Serial") != UIntToString(expected)) {
    return Refuse(cmd, GBK("积点校验错误"), summary, "wrong check word from user " + std::to_string(owner->uid));
  }
  uint32_t points = owner->points;
  if (earned)
    points = points + money > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(points + money);
  else
    points = money > points ? 0 : static_cast<uint32_t>(points - money);
  const uint32_t now = static_cast<uint32_t>(clock_.WallSeconds());
  const uint32_t nextKey = now > owner->keyTime ? now : owner->keyTime + 1;
  accounts_.Update(owner->uid, [&](DevnetAccount& a) { a.points = points, a.keyTime = nextKey; });
  summary = "points of user " + std::to_string(owner->uid) + " now " + std::to_string(points);
  return Answer(cmd, XmlMakeElement("LastTime", UIntToString(ScrambleWordWithTextKey(nextKey, keyText))) +
                         XmlMakeElement("Account", std::to_string(points)));
}
