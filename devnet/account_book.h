#pragma once
// The user accounts the stand-in servers know, kept in memory. Accounts come from a small data
// file, from command-line options or from the built-in defaults.
//
// Account text (file line or option): uid, e-mail, nickname, password, level, points, separated
// by blanks in a file and by commas in an option. A file may hold blank lines and "#" comments;
// it is UTF-8, and nicknames are kept as GBK, as they travel.
//
// The book also holds the keys the stand-ins read passwords and check cards with.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/keys.h"
#include "common/text_codec.h"
#include "service/messages/signed_card.h"

struct DevnetAccount {
  uint32_t uid = 0;
  std::string email;
  std::string nickname;  // GBK
  std::string password;
  uint16_t level = 0;
  uint32_t points = 0;
  std::string question{};  // the security question and its answer, as registered
  std::string answer{};
  uint32_t keyTime = 0;  // the key time the last log-in or points upload handed out
  // The user sits behind a gateway: its card carries no port and the heartbeat server lists it
  // with "inGateway".
  bool behindGateway = false;
  // An administrator: the log-in answer says so ("Admin" 1), and the seed server lets the user
  // create, promote and delete seeds.
  bool administrator = false;
};

class AccountBook {
 public:
  // With the keys of the key file by default, the ones the service reads too.
  explicit AccountBook(const Keys& keys = LoadKeys()) : codec_(keys.codecKey), cardCheck_(keys.cardCheck) {}

  // The codec of passwords and word lists, and the check of cards and tickets.
  const TextCodec& Codec() const { return codec_; }
  const CardCheck& Check() const { return cardCheck_; }

  // Three accounts, so a fresh local network logs in out of the box.
  static std::vector<DevnetAccount> Defaults();

  // Reads one account from its fields; nullopt with the reason in error when a field is bad.
  static std::optional<DevnetAccount> Parse(const std::vector<std::string>& fields, std::string& error);
  // "uid,email,nickname,password,level,points".
  static std::optional<DevnetAccount> ParseOption(const std::string& text, std::string& error);
  // Adds every account of a file; false with "<path>:<line>: <reason>" in error on the first bad
  // line (nothing is added then) or a taken id or address (the accounts before it stay).
  bool LoadFile(const std::string& path, std::string& error);

  // False when the id or the e-mail address (in any case) is taken.
  bool Add(const DevnetAccount& account);
  std::optional<DevnetAccount> FindByUid(uint32_t uid) const;
  // E-mail addresses match without regard to case, as mail servers treat them.
  std::optional<DevnetAccount> FindByEmail(const std::string& email) const;
  std::vector<DevnetAccount> All() const;

  // Changes the account with that id in place; false when there is none.
  bool Update(uint32_t uid, const std::function<void(DevnetAccount&)>& change);
  // Adds a new account under the next free id (one above the highest); nullopt when the e-mail
  // address is taken.
  std::optional<DevnetAccount> AddWithNewId(DevnetAccount account);

 private:
  const TextCodec codec_;
  const CardCheck cardCheck_;
  mutable std::mutex lock_;
  std::vector<DevnetAccount> accounts_;
};
