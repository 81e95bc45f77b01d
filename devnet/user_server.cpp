/*
 * Takes one framed request from a connection, picks the answer by its "Cmd" element and sends one
 * frame back. Serve records the request and then hands it to AnswerLogin or, for any other word,
 * to AnswerAccountCommand, holding answerLock_ while the answer is worked out. Both fill a
 * summary, and that goes to the log in place of the answer. A log-in also stores a key time in the
 * account, which the next points upload is checked against.
 */
#include "devnet/user_server.h"

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "devnet/devnet_log.h"
#include "platform/clock.h"
#include "service/messages/length_frame.h"
#include "service/messages/signed_card.h"

using namespace svcxml;

namespace {

std::string Refusal(const std::string& cmd, const std::string& error) {
  return XmlMakeElement("Cmd", cmd) + XmlMakeElement("Err", error);
}

}  // namespace

std::vector<std::string> UserServer::Requests() const {
  std::lock_guard<std::mutex> guard(requestsLock_);
  return requests_;
}

std::string UserServer::AnswerLogin(const std::string& request, uint32_t peerIp, std::string& summary) const {
  const std::string uidText = XmlGetValue(request, "UID");
  const std::string email = XmlGetValue(request, "EmailAddr");
  const uint32_t uid = StringToUInt(uidText);
  // Id 0 stands for no id. A given but unknown id is refused without trying the e-mail address.
  std::optional<DevnetAccount> account = uid != 0 ? accounts_.FindByUid(uid) : accounts_.FindByEmail(email);
  if (!account) {
    summary = uid != 0 ? "unknown user " + std::to_string(uid) : "unknown e-mail address " + email;
    return Refusal("Login", GBK("用户不存在"));
  }

  SignedCard card;
  card.Clear();
  card.SetNickname(account->nickname);
  card.SetUserId(account->uid);
  card.SetEmail(account->email);
  card.SetIp(peerIp);
  // A gateway hides the peer port of a user behind it: an account marked so, or a node whose own
  // address ("MyIP") is not the one its connection came from. Nobody can reach it there directly.
  const std::string myIp = XmlGetValue(request, "MyIP");
  const bool behindGateway = account->behindGateway || (!myIp.empty() && StringToUInt(myIp) != peerIp);
  card.SetPort(behindGateway ? 0 : static_cast<uint16_t>(StringToUInt(XmlGetValue(request, "SvrPort"))));
  card.SetLevel(account->level);
  card.SetPoints(account->points);
  // Signing comes after all the fields are set and before the password step, which works on the
  // signed card.
  card.Sign(accounts_.Check(), clock_.WallSeconds());
  card.FromScrambledText(account->password);
  summary = "card issued to user " + std::to_string(account->uid);
  // The key time of the next points upload is handed out with every card.
  const uint32_t keyTime = static_cast<uint32_t>(clock_.WallSeconds());
  // The book must hold the same value that is sent below, since ChgAccount builds its check word
  // from it. A later log-in replaces it, and an upload prepared with the older key time then
  // fails.
  accounts_.Update(account->uid, [keyTime](DevnetAccount& a) { a.keyTime = keyTime; });
  std::string answer = XmlMakeElement("Cmd", "Login") + XmlMakeElement("Card", card.ToBase64()) +
                       XmlMakeElement("LastAccountTime", UIntToString(keyTime));
  if (account->administrator) answer += XmlMakeElement("Admin", "1");
  return answer;
}

void UserServer::Serve(NetSocket& client) {
  const std::string peer = NetAddress::ToText(client.GetPeerName());
  std::string request;
  if (!ReadRequestFrame(client, request)) return;
  {
    std::lock_guard<std::mutex> guard(requestsLock_);
    requests_.push_back(request);
  }
  const std::string cmd = XmlGetValue(request, "Cmd");
  std::string answer;
  std::string summary;
  if (cmd == "Login") {
    // Counted before the mute test, so LoginRequests() includes log-ins left unanswered.
    ++logins_;
    if (mute_) {
      DevnetLog(Name(), "Login from " + peer + " -> not answered (mute)");
      return;
    }
    // The answer methods don't take this lock themselves; their caller has to.
    std::lock_guard<std::mutex> guard(answerLock_);
    answer = AnswerLogin(request, client.GetPeerName().HostIp(), summary);
  } else {
    if (mute_) {
      DevnetLog(Name(), cmd + " from " + peer + " -> not answered (mute)");
      return;
    }
    std::lock_guard<std::mutex> guard(answerLock_);
    answer = AnswerAccountCommand(cmd, request, summary);
  }
  // The extra byte sends the text's closing zero: 20 bytes of text make a frame of 21.
  WriteFrame(client, answer.c_str(), static_cast<uint32_t>(answer.size() + 1));
  DevnetLog(Name(), (cmd.empty() ? std::string("?") : cmd) + " from " + peer + " -> " + summary);
}
