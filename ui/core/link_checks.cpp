/*
 * Checks digit strings, links and e-mail addresses, compares download sources, and trims strings
 * and lists. Sources share one notion of sameness: PeerOf reads the user id out of a peer link,
 * SameSource compares by it, and AddSourceOnce and DistinctSources rely on that to keep the first
 * of equal sources in its place.
 */
#include "ui/core/link_checks.h"

#include <algorithm>
#include <ctime>
#include <iterator>
#include <optional>
#include <random>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "ui/core/gbk_scan.h"

namespace {

const char kVornScheme[] = "vorn://";
constexpr uint16_t kDefaultVornPort = 30701;

bool IsEmailCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '@' || c == '.';
}

// The user id of a peer source, the scheme written in any case; none for another source.
std::optional<UserId> PeerOf(const std::string& source) {
  const std::string scheme = kVornScheme;
  if (!StartsWithNoCase(source, scheme)) return std::nullopt;
  UserId uid;
  std::string path;
  if (!ParseVornLink(scheme + source.substr(scheme.size()), uid, path)) return std::nullopt;
  return uid;
}

}  // namespace

bool IsDigitString(const std::string& text) {
  if (text.empty() || text.size() > 8) return false;
  return text.find_first_not_of("0123456789") == std::string::npos;
}

bool ParseVornLink(const std::string& link, UserId& uid, std::string& path) {
  // The text's number as the service reads it, the id made of it.
  uint32_t number = uid.value();
  const bool parsed = ParseVornUrl(link, number, path);
  // Assigned even when parsing failed, so callers must go by the result before they use uid.
  uid = UserId{number};
  return parsed;
}

bool ParseVornHostLink(const std::string& link, std::string& host, std::string& path, uint16_t& port) {
  return ParseHostUrl(link, kVornScheme, kDefaultVornPort, host, port, path);
}

bool IsValidEmail(const std::string& text) {
  if (text.size() <= 7) return false;
  for (char c : text) {
    if (!IsEmailCharacter(c)) return false;
  }
  const size_t at = text.find('@');
  if (at == std::string::npos || at < 2) return false;
  if (text.find('.') < at) return false;
  const std::string domain = text.substr(at + 1);
  if (domain.find('@') != std::string::npos) return false;
  const size_t dot = domain.find('.');
  if (dot == std::string::npos || dot == 0) return false;
  return domain.find("..") == std::string::npos;
}

bool SameSource(const std::string& a, const std::string& b) {
  const std::optional<UserId> peerA = PeerOf(a);
  const std::optional<UserId> peerB = PeerOf(b);
  // A peer and a non-peer source compare unequal here, and two peers compare by user id alone,
  // whatever their paths. The plain texts count when neither is a peer.
  if (peerA || peerB) return peerA == peerB;
  return a == b;
}

bool AddSourceOnce(std::list<std::string>& sources, const std::string& source) {
  if (std::any_of(sources.begin(), sources.end(), [&](const std::string& had) { return SameSource(had, source); }))
    return false;
  sources.push_back(source);
  return true;
}

std::list<std::string> DistinctSources(const std::list<std::string>& sources) {
  std::list<std::string> distinct;
  for (const std::string& source : sources) AddSourceOnce(distinct, source);
  return distinct;
}

void TrimString(std::string& text, const std::string& chars) {
  const size_t first = text.find_first_not_of(chars);
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  // A character outside chars was found above, so last exists too: "  ab " trimmed of blanks has
  // first 2 and last 3, and substr takes 2 characters.
  const size_t last = text.find_last_not_of(chars);
  text = text.substr(first, last - first + 1);
}

void TrimListRandomly(std::list<std::string>& list, size_t limit) {
  // Seeded with the time in seconds, so calls within the same second draw the same sequence.
  std::minstd_rand random(static_cast<std::minstd_rand::result_type>(std::time(nullptr)));
  // The size is above limit here, hence at least 1, and the modulo is defined; a limit of 0
  // empties the list. The entries that stay keep their order.
  while (list.size() > limit) {
    auto victim = list.begin();
    std::advance(victim, random() % list.size());
    list.erase(victim);
  }
}

std::string GetErrElement(const std::string& reply) { return uixml::XmlGetValue(reply, "Err"); }
