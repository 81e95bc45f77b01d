#include "ui/core/link_checks.h"

#include <ctime>
#include <iterator>
#include <random>

#include "common/tagged_text.h"
#include "common/text_numbers.h"

namespace {

const char kVornScheme[] = "vorn://";
constexpr uint16_t kDefaultVornPort = 30701;

bool IsEmailCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '@' || c == '.';
}

}  // namespace

bool IsDigitString(const std::string& text) {
  if (text.empty() || text.size() > 8) return false;
  return text.find_first_not_of("0123456789") == std::string::npos;
}

bool ParseVornLink(const std::string& link, uint32_t& uid, std::string& path) { return ParseVornUrl(link, uid, path); }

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

void TrimString(std::string& text, const std::string& chars) {
  const size_t first = text.find_first_not_of(chars);
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  const size_t last = text.find_last_not_of(chars);
  text = text.substr(first, last - first + 1);
}

void TrimListRandomly(std::list<std::string>& list, size_t limit) {
  std::minstd_rand random(static_cast<std::minstd_rand::result_type>(std::time(nullptr)));
  while (list.size() > limit) {
    auto victim = list.begin();
    std::advance(victim, random() % list.size());
    list.erase(victim);
  }
}

std::string GetErrElement(const std::string& reply) { return uixml::XmlGetValue(reply, "Err"); }
