/*
 * Lets tests run commands without a network or servers: a test sets the public answer fields, runs
 * a command and compares the lines collected through Add. User records pass through two tables,
 * from serverKnows into table when a command asks for them, and only table is read back. Plain
 * reads such as FindKnownUser and GetSelfInfo leave no line. The account fake stores nothing, and
 * the seed fake's replies hang on one switch.
 */
#pragma once
// Recording stand-ins for what the peer relay, user, account and seed commands steer: the peer
// node, the own status, the stored account, the user-server queue and the seed server. Every call
// is recorded as one line.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/text_numbers.h"
#include "service/command/user_command_links.h"
#include "service/transfer/transfer_controls.h"
#include "tests/service/command_test_support.h"

namespace commandtest {

// Joins without spaces: 7 and 9 give "7,9", and an empty list gives an empty text.
inline std::string JoinIds(const std::vector<uint32_t>& ids) {
  std::string text;
  for (uint32_t uid : ids) text += (text.empty() ? "" : ",") + std::to_string(uid);
  return text;
}

class RecordingNetwork final : public PeerNetwork, public BadFileCount, public CallLog {
 public:
  // EnsurePeerInfo and RequestUserInfo put these users into the table (the heartbeat server's
  // answer).
  std::map<uint32_t, KnownUser> serverKnows;
  // What FindKnownUser answers from; a test may fill it directly for users known from the start.
  std::map<uint32_t, KnownUser> table;
  std::map<std::string, std::string> sites;  // FindUsers answers by kind
  std::vector<std::vector<uint32_t>> userInfoRequests;
  std::string selfInfo;
  std::string badFiles;

  void EnsurePeerInfo(uint32_t uid) override {
    Add("ensure " + std::to_string(uid));
    // The record is there as soon as the call returns, with no wait for a server.
    Learn(uid);
  }
  // Returns true even when serverKnows lacks some of the users; those simply stay unknown.
  bool RequestUserInfo(const std::vector<uint32_t>& uids) override {
    Add("userinfo " + JoinIds(uids));
    userInfoRequests.push_back(uids);
    for (uint32_t uid : uids) Learn(uid);
    return true;
  }
  std::optional<KnownUser> FindKnownUser(uint32_t uid) override {
    const auto found = table.find(uid);
    if (found == table.end()) return std::nullopt;
    return found->second;
  }
  void SendToUser(uint32_t uid, const std::string& message, const std::string& msgType) override {
    // The line has the message type ahead of the message, the reverse of the parameters.
    Add("send " + std::to_string(uid) + " " + msgType + " " + message);
  }
  bool SendPunish(const std::string& who, int32_t days, int32_t type, const std::string& why) override {
    Add("punish " + who + " " + std::to_string(days) + " " + std::to_string(type) + " " + why);
    return true;
  }
  std::string FindUsers(const std::string& kind) override {
    Add("sites " + kind);
    // A kind without an entry gives an empty text, and the lookup adds that empty entry to sites.
    return sites[kind];
  }
  std::string GetSelfInfo() override { return selfInfo; }
  std::string BadFileNumText() override { return badFiles; }

 private:
  void Learn(uint32_t uid) {
    const auto known = serverKnows.find(uid);
    // Replaces a record already in table; a user missing from serverKnows leaves table as it was.
    if (known != serverKnows.end()) table[uid] = known->second;
  }
};

// Account, login and queue calls share one log, so a test can check their order, for example that
// points are booked before a reload.
class RecordingAccount final : public StoredAccount, public AccountLogin, public UserServerRequests, public CallLog {
 public:
  void Reload() override { Add("reload"); }
  bool SetString(const std::string& key, const std::string& value) override {
    Add("set " + key + "=" + value);
    return true;
  }
  bool LoginAll() override {
    Add("login");
    return true;
  }

  void QueueFindUser(const std::string& sid, const std::string& name, const std::string& uid,
                     const std::string& email) override {
    // The bars keep empty fields visible: sid 21 and name bob alone give "finduser 21|bob||".
    Add("finduser " + sid + "|" + name + "|" + uid + "|" + email);
  }
  void QueueGetQuestion(const std::string& sid, uint32_t uid) override {
    Add("question " + sid + "|" + std::to_string(uid));
  }
  void QueueGetPassword(const std::string& sid, uint32_t uid, const std::string& answer) override {
    Add("password " + sid + "|" + std::to_string(uid) + "|" + answer);
  }
  void QueueUpdateQA(const std::string& sid, const std::string& question, const std::string& answer) override {
    Add("updateqa " + sid + "|" + question + "|" + answer);
  }
  void QueueChangeMyPassword(const std::string& sid, const std::string& oldPassword,
                             const std::string& newPassword) override {
    Add("chgpwd " + sid + "|" + oldPassword + "|" + newPassword);
  }
  void QueueChangeMyName(const std::string& sid, const std::string& newName) override {
    Add("chgname " + sid + "|" + newName);
  }
  void QueueRegister(const std::string& sid) override { Add("register " + sid); }
  void BookPointsBeforeSwitch() override { Add("book points"); }
};

class RecordingSeeds final : public SeedRequests, public CallLog {
 public:
  // The result of each request; a refused one is still recorded.
  bool accept = true;
  std::vector<std::string> urls;
  std::vector<SeedRecord> created;

  bool NewSeed(const SeedRecord& seed) override {
    // The whole record is kept, as the line shows only its file name.
    created.push_back(seed);
    Add("new " + seed.FileName);
    return accept;
  }
  bool DelSeed(const std::string& seedNum) override {
    Add("del " + seedNum);
    return accept;
  }
  bool MoveHot(const std::string& seedNum) override {
    Add("hot " + seedNum);
    return accept;
  }
  bool GetURL(const std::string& fileName, const std::string& md5, std::vector<std::string>& out) override {
    Add("geturl " + fileName + "|" + md5);
    if (!accept) return false;
    // Appends to what the caller already has in out; a refusal returns earlier and leaves out
    // untouched.
    out.insert(out.end(), urls.begin(), urls.end());
    return true;
  }
};

}  // namespace commandtest
