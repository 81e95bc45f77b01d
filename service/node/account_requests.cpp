// The seven account requests of the user interface, each one exchange with the user server and
// one answer ("Cmd", "SID", outcome) for the user interface.

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_codec.h"
#include "common/text_numbers.h"
#include "service/foundation/installed_version.h"
#include "service/node/m_peer2_user_svr.h"
#include "service/node/machine_id.h"
#include "service/node/user_svr_link.h"

using namespace svcxml;

namespace {

const std::string& NoServerText() { return GBK("无法连接用户管理服务器"); }

std::string ErrElement(const std::string& text) { return XmlMakeElement("Err", text); }

// The outcome element for a failed exchange or a refusal; empty when the answer is no refusal.
std::string FailureOf(UserSvrOutcome outcome, const std::string& answer) {
  if (outcome != UserSvrOutcome::kAnswered) return ErrElement(NoServerText());
  if (XmlFindElement(answer, "Err")) return ErrElement(XmlGetValue(answer, "Err"));
  return {};
}

}  // namespace

std::string MPeer2UserSvr::CardAndVersion() {
  return XmlMakeElement("Card", config_.GetString("Card")) + XmlMakeElement("Version", InstalledVersion());
}

void MPeer2UserSvr::FindUser(const std::string& sid, const std::string& name, const std::string& uid,
                             const std::string& email) {
  std::string request = XmlMakeElement("Cmd", "FindUser");
  if (!name.empty()) request += XmlMakeElement("Name", name);
  if (!email.empty()) request += XmlMakeElement("EmailAddr", email);
  if (!uid.empty()) request += XmlMakeElement("UID", uid);
  std::string answer;
  const UserSvrOutcome outcome = ExchangeWithUserServer(request, answer);
  std::string failure = FailureOf(outcome, answer);
  AnswerUserInterface("FINDUSER", sid, failure.empty() ? XmlMakeElement("USERS", answer) : failure);
}

std::string MPeer2UserSvr::GetQuestion(const std::string& sid, uint32_t uid) {
  const std::string request =
      XmlMakeElement("Cmd", "GetQuestion") + XmlMakeElement("UID", FormatUInt(static_cast<int32_t>(uid)));
  std::string answer;
  const UserSvrOutcome outcome = ExchangeWithUserServer(request, answer);
  if (std::string failure = FailureOf(outcome, answer); !failure.empty()) {
    AnswerUserInterface("GETQUESTION", sid, failure);
    return {};
  }
  const std::string question = XmlGetValue(answer, "Question");
  AnswerUserInterface("GETQUESTION", sid, XmlMakeElement("QUESTION", question));
  return question;
}

std::string MPeer2UserSvr::GetPassword(const std::string& sid, uint32_t uid, const std::string& answerText) {
  const std::string request = XmlMakeElement("Cmd", "GetPassword") +
                              XmlMakeElement("UID", FormatUInt(static_cast<int32_t>(uid))) +
                              XmlMakeElement("Answer", answerText);
  std::string answer;
  const UserSvrOutcome outcome = ExchangeWithUserServer(request, answer);
  if (std::string failure = FailureOf(outcome, answer); !failure.empty()) {
    AnswerUserInterface("GETPASSWORD", sid, failure);
    return {};
  }
  const std::string password = XmlGetValue(answer, "Password");
  // A recovered password waits for an absent user interface in memory only.
  AnswerUserInterface("GETPASSWORD", sid, XmlMakeElement("PASSWORD", password), true, UiKeeping::MemoryOnly);
  return password;
}

bool MPeer2UserSvr::UpdateQA(const std::string& sid, const std::string& question, const std::string& answerText) {
  const std::string request = XmlMakeElement("Cmd", "UpdateQA") + CardAndVersion() + XmlMakeElement("Q", question) +
                              XmlMakeElement("A", answerText);
  std::string answer;
  const UserSvrOutcome outcome = ExchangeWithUserServer(request, answer);
  if (outcome == UserSvrOutcome::kNoConnection) LogPrintf("%s", GBK("无法连接用户服务器!").c_str());
  if (std::string failure = FailureOf(outcome, answer); !failure.empty()) {
    AnswerUserInterface("UPDATEQA", sid, failure);
    return false;
  }
  config_.SetString("Q", question);
  AnswerUserInterface("UPDATEQA", sid, XmlMakeElement("Success", ""));
  return true;
}

bool MPeer2UserSvr::ChangeMyPassword(const std::string& sid, const std::string& oldPassword,
                                     const std::string& newPassword) {
  if (newPassword.empty()) {
    LogPrintf("%s", GBK("密码不能为空").c_str());
    return false;
  }
  const std::string encoded = codec_.Encode(newPassword);
  const std::string request = XmlMakeElement("Cmd", "ChgPwd") + CardAndVersion() + XmlMakeElement("NewPwd", encoded) +
                              XmlMakeElement("OldPwd", oldPassword);
  std::string answer;
  const UserSvrOutcome outcome = ExchangeWithUserServer(request, answer);
  if (outcome != UserSvrOutcome::kAnswered) {
    if (outcome == UserSvrOutcome::kNoConnection) LogPrintf("%s", GBK("无法连接用户服务器!").c_str());
    AnswerUserInterface("CHANGEMYPASSWORD", sid, ErrElement(NoServerText()));
    return false;
  }
  if (!XmlFindElement(answer, "Success")) {
    AnswerUserInterface("CHANGEMYPASSWORD", sid, ErrElement(XmlGetValue(answer, "Err")));
    return false;
  }
  config_.SetString("Pwd", encoded);
  AnswerUserInterface("CHANGEMYPASSWORD", sid, XmlMakeElement("Success", ""));
  directory_.LoginUserServer();
  return true;
}

bool MPeer2UserSvr::ChangeMyName(const std::string& sid, const std::string& newName) {
  if (config_.GetString("UserSvr").empty()) {
    LogPrintf("%s", GBK("缺少UserSvr的配置!").c_str());
    return false;
  }
  const std::string request = XmlMakeElement("Cmd", "ChgName") + CardAndVersion() + XmlMakeElement("NewName", newName);
  std::string answer;
  const UserSvrOutcome outcome = ExchangeWithUserServer(request, answer);
  if (outcome == UserSvrOutcome::kNoConnection) LogPrintf("%s", GBK("无法连接用户服务器!").c_str());
  if (std::string failure = FailureOf(outcome, answer); !failure.empty()) {
    AnswerUserInterface("CHANGEMYNAME", sid, failure);
    return false;
  }
  config_.SetString("NickName", newName);
  AnswerUserInterface("CHANGEMYNAME", sid, XmlMakeElement("Success", ""));
  directory_.LoginUserServer();
  return true;
}

bool MPeer2UserSvr::Register(const std::string& sid) {
  const std::string machineId = MachineIdText(ReadMachineSerial());
  // The stored password in its encoded form, the form the server keeps and the log-in proves.
  // A registration without a password is refused: a password made from the machine id, sent in
  // the same request, would protect nothing.
  const std::string password = config_.GetString("Pwd");
  if (password.empty()) {
    AnswerUserInterface("REGISTER", sid, ErrElement(GBK("密码不能为空")));
    return false;
  }
  std::string nickname = config_.GetString("NickName");
  if (nickname.empty()) nickname = ComputerName();
  config_.SetString("NickName", nickname);
  const std::string email = config_.GetString("Email");
  const uint16_t port = static_cast<uint16_t>(config_.GetInt("UserSvrPort"));

  const std::string request = XmlMakeElement("Cmd", "Register") + XmlMakeElement("Name", nickname) +
                              XmlMakeElement("Pwd", password) + XmlMakeElement("EmailAddr", email) +
                              XmlMakeElement("MachineID", machineId) + XmlMakeElement("Q", config_.GetString("Q")) +
                              XmlMakeElement("A", config_.GetString("A"));
  std::string answer;
  // The user server the log-ins reach first: the reload of a registration command put the
  // built-in port back in the settings, which need not be where this network's user server
  // listens. Then the built-in hosts.
  const ServerEntry inUse = directory_.UserServerInUse();
  UserSvrOutcome outcome = UserSvrOutcome::kNoConnection;
  if (!inUse.host.empty() && inUse.port != 0)
    outcome = ExchangeWithUserServerAt(inUse.host, inUse.port, request, answer, clock_);
  if (outcome == UserSvrOutcome::kNoConnection)
    outcome = ExchangeWithUserServerAt(hosts_.FirstHost(), port, request, answer, clock_);
  if (outcome == UserSvrOutcome::kNoConnection) {
    LogPrintf("%s", GBK("无法连接首选用户服务器...").c_str());
    outcome = ExchangeWithUserServerAt(hosts_.SecondHost(), port, request, answer, clock_);
    if (outcome == UserSvrOutcome::kNoConnection) {
      AnswerUserInterface("REGISTER", sid, ErrElement(GBK("无法连接用户服务器...")), false);
      return false;
    }
  }
  if (std::string failure = FailureOf(outcome, answer); !failure.empty()) {
    AnswerUserInterface("REGISTER", sid, failure);
    return false;
  }
  const std::string uid = XmlGetValue(answer, "UID");
  if (StringToUInt(uid) == 0) {
    AnswerUserInterface("REGISTER", sid, ErrElement(GBK("用户服务器返回的注册UID不正确")));
    return false;
  }
  // The points earned so far are the account's the service ran as: registered with its card
  // before that goes (or, when the server cannot take them now, kept for that account).
  ChgAccount(0, "", true);
  config_.SetString("UID", uid);
  // The stored card names the user the service ran as: it goes, and the running service logs in
  // as the new user everywhere (its card, the heartbeat server, the peers' admissions).
  config_.SetString("Card", "");
  AnswerUserInterface("REGISTER", sid, XmlMakeElement("UID", uid));
  directory_.LoginAll();
  return true;
}
