/*
 * Creates, stores, reads back and checks a shared secret of 16 random bytes written as 32
 * lowercase hex digits. One side stores it in a file, a reader wraps it in a frame, and the
 * checking side rebuilds that frame from its own copy and compares. Failing to make or read the
 * cookie yields an empty string, which the check refuses.
 */
#include "common/admin_cookie.h"

#include <sys/random.h>

#include <cstdint>

#include "platform/file_system.h"

namespace {

bool IsCookie(const std::string& text) {
  if (text.size() != 32) return false;
  for (char c : text) {
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    if (!hex) return false;
  }
  return true;
}

}  // namespace

std::string CreateAdminCookie(const std::string& programDirGbk) {
  uint8_t raw[16];
  size_t got = 0;
  // getrandom may return fewer bytes than asked, so each round fills what is left.
  while (got < sizeof raw) {
    ssize_t n = ::getrandom(raw + got, sizeof raw - got, 0);
    if (n <= 0) return "";
    got += static_cast<size_t>(n);
  }
  static const char kHex[] = "0123456789abcdef";
  std::string cookie;
  for (uint8_t b : raw) {
    cookie += kHex[b >> 4];
    cookie += kHex[b & 15];
  }
  std::string path = platform::JoinPath(programDirGbk, kAdminCookieFile);
  std::string folder = path.substr(0, path.find_last_of('/'));
  platform::MakeDirs(folder);
  if (!platform::WriteSecretFileAtomic(path, cookie)) return "";
  return cookie;
}

std::string ReadAdminCookie(const std::string& programDirGbk) {
  std::string bytes;
  if (!platform::ReadWholeFile(platform::JoinPath(programDirGbk, kAdminCookieFile), bytes)) return "";
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
  return IsCookie(bytes) ? bytes : "";
}

std::string AdminCookieFrame(const std::string& cookie) {
  std::string text = "<Cmd>AUTH</Cmd>\n<Cookie>" + cookie + "</Cookie>\n";
  text.push_back('\0');
  return text;
}

bool CheckAdminCookieFrame(const std::string& payload, const std::string& cookie) {
  if (!IsCookie(cookie)) return false;
  std::string expected = AdminCookieFrame(cookie);
  if (payload.size() != expected.size()) return false;
  // Differences are gathered with OR and tested after the loop, so the position of a mismatch does
  // not end it early.
  unsigned char diff = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    diff |= static_cast<unsigned char>(payload[i] ^ expected[i]);
  }
  return diff == 0;
}
