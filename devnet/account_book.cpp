/*
 * Turns account texts into checked records and keeps them in one list that several threads may
 * use. Parse does the field checks for both sources: ParseOption splits at commas, LoadFile at
 * blanks, and both hand it the six fields in the same order. The list is read and changed only
 * under lock_, and lookups return copies, so a caller's record does not follow later changes.
 * Changes to a stored account go through Update.
 */
#include "devnet/account_book.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/text_encoding.h"

namespace {

// A whole decimal number no larger than limit.
bool ReadNumber(const std::string& text, uint64_t limit, uint64_t& value) {
  // Ten digits are enough for 4294967295 and keep stoull far from overflow, so it cannot throw
  // here. "4294967296" passes this test and is refused by the limit below, with value already
  // written.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stoull(text);
  return value <= limit;
}

bool SameAddress(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts matter: tolower is undefined for negative values, which a plain char above 0x7F
    // can be.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> fields;
  std::stringstream in(text);
  std::string field;
  while (std::getline(in, field, separator)) fields.push_back(field);
  // getline yields no empty field after a final separator, so it is added here. "7,a@b,n,p,1,"
  // thus has six fields, and Parse complains of the points rather than of the number of fields.
  if (!text.empty() && text.back() == separator) fields.emplace_back();
  return fields;
}

}  // namespace

std::vector<DevnetAccount> AccountBook::Defaults() {
  return {
      {10001, "alice@vorn.test", "alice", "alice-pass", 3, 120},
      {10002, "bob@vorn.test", "bob", "bob-pass", 1, 40},
      {10003, "carol@vorn.test", "carol", "carol-pass", 5, 900},
  };
}

std::optional<DevnetAccount> AccountBook::Parse(const std::vector<std::string>& fields, std::string& error) {
  if (fields.size() != 6) {
    error = "an account has six fields: uid, e-mail, nickname, password, level, points";
    return std::nullopt;
  }
  DevnetAccount account;
  uint64_t number = 0;
  if (!ReadNumber(fields[0], 0xFFFFFFFFu, number) || number == 0) {
    error = "the user id must be a number from 1 to 4294967295";
    return std::nullopt;
  }
  account.uid = static_cast<uint32_t>(number);
  account.email = fields[1];
  if (account.email.empty() || account.email.size() > 127 || account.email.find('<') != std::string::npos) {
    error = "the e-mail address must have 1 to 127 characters and no '<'";
    return std::nullopt;
  }
  // The length is measured after the conversion, in GBK bytes: eleven two-byte characters make 22
  // and fit, twelve make 24 and are refused.
  if (!platform::Utf8ToGbk(fields[2], account.nickname) || account.nickname.empty() || account.nickname.size() > 23 ||
      account.nickname.find('<') != std::string::npos) {
    error = "the nickname must be 1 to 23 bytes in GBK, without '<'";
    return std::nullopt;
  }
  account.password = fields[3];
  if (account.password.empty()) {
    error = "the password must not be empty";
    return std::nullopt;
  }
  if (!ReadNumber(fields[4], 0xFFFF, number)) {
    error = "the level must be a number from 0 to 65535";
    return std::nullopt;
  }
  account.level = static_cast<uint16_t>(number);
  if (!ReadNumber(fields[5], 0xFFFFFFFFu, number)) {
    error = "the points must be a number from 0 to 4294967295";
    return std::nullopt;
  }
  account.points = static_cast<uint32_t>(number);
  return account;
}

std::optional<DevnetAccount> AccountBook::ParseOption(const std::string& text, std::string& error) {
  return Parse(Split(text, ','), error);
}

bool AccountBook::LoadFile(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  // Accounts are collected here first and added only after the last line has parsed, so a bad line
  // leaves the book unchanged.
  std::vector<DevnetAccount> read;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // The "#" cuts the line wherever it stands, even inside a word, so no field of a file can
    // contain one. A line left with no words is skipped but still counted, which keeps the
    // reported line numbers right.
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::stringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    if (fields.empty()) continue;
    std::string reason;
    std::optional<DevnetAccount> account = Parse(fields, reason);
    if (!account) {
      error = path + ":" + std::to_string(number) + ": " + reason;
      return false;
    }
    read.push_back(*account);
  }
  for (const DevnetAccount& account : read) {
    if (!Add(account)) {
      error = path + ": user " + std::to_string(account.uid) + " or its e-mail address is listed twice";
      return false;
    }
  }
  return true;
}

bool AccountBook::Add(const DevnetAccount& account) {
  // One lock covers the search and the insertion, so two threads cannot both find the same id or
  // address free.
  std::lock_guard<std::mutex> guard(lock_);
  for (const DevnetAccount& known : accounts_) {
    if (known.uid == account.uid || SameAddress(known.email, account.email)) return false;
  }
  accounts_.push_back(account);
  return true;
}

std::optional<DevnetAccount> AccountBook::FindByUid(uint32_t uid) const {
  std::lock_guard<std::mutex> guard(lock_);
  for (const DevnetAccount& account : accounts_) {
    if (account.uid == uid) return account;
  }
  return std::nullopt;
}

std::optional<DevnetAccount> AccountBook::FindByEmail(const std::string& email) const {
  std::lock_guard<std::mutex> guard(lock_);
  for (const DevnetAccount& account : accounts_) {
    if (SameAddress(account.email, email)) return account;
  }
  return std::nullopt;
}

std::vector<DevnetAccount> AccountBook::All() const {
  std::lock_guard<std::mutex> guard(lock_);
  return accounts_;
}

bool AccountBook::Update(uint32_t uid, const std::function<void(DevnetAccount&)>& change) {
  std::lock_guard<std::mutex> guard(lock_);
  for (DevnetAccount& account : accounts_) {
    if (account.uid == uid) {
      // The callback runs with lock_ held, and the mutex is not recursive: calling any locking
      // method of this book from it would deadlock. A uid or e-mail address changed here is not
      // compared with the other accounts.
      change(account);
      return true;
    }
  }
  return false;
}

std::optional<DevnetAccount> AccountBook::AddWithNewId(DevnetAccount account) {
  std::lock_guard<std::mutex> guard(lock_);
  // Starting from 10000 gives the first account of an empty book id 10001; after 10001 to 10003
  // the next is 10004. Gaps are not filled, and an id the caller put in account is overwritten.
  uint32_t highest = 10000;
  for (const DevnetAccount& known : accounts_) {
    if (SameAddress(known.email, account.email)) return std::nullopt;
    if (known.uid > highest) highest = known.uid;
  }
  // One more than the highest 32-bit id would wrap to 0, which Parse refuses as an id.
  if (highest == 0xFFFFFFFFu) return std::nullopt;
  account.uid = highest + 1;
  accounts_.push_back(account);
  return account;
}
