#include "ui/files/core/list_link_paths.h"

#include <cstdint>

#include "common/text_numbers.h"
#include "ui/core/link_checks.h"

namespace {

constexpr const char kScheme[] = "vorn://";
constexpr size_t kSchemeLength = 7;

// ASCII letters only: the bytes of a GBK character stay as they are.
bool StartsWithSchemeInAnyCase(const std::string& text) {
  if (text.size() < kSchemeLength) return false;
  for (size_t i = 0; i < kSchemeLength; ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kScheme[i]) return false;
  }
  return true;
}

}  // namespace

std::string NormalizeVornLink(const std::string& link) {
  std::string text = link;
  if (!text.empty() && text.back() == '/') text.pop_back();
  if (StartsWithSchemeInAnyCase(text)) text.replace(0, kSchemeLength, kScheme);
  // "/" is never the second byte of a GBK character, so a byte search finds only real slashes.
  const size_t last = text.rfind('/');
  if (last == std::string::npos) return {};
  if (last == kSchemeLength - 1 && text.compare(0, kSchemeLength, kScheme) == 0) return link;
  return text.substr(0, last + 1);
}

bool ParseLinkPath(const std::string& link, std::string& peer, std::string& folder) {
  UserId uid;
  std::string path;
  const bool ok = ParseVornLink(link, uid, path);
  peer = ToString(uid);
  const size_t last = path.rfind('/');
  folder = last == std::string::npos ? path : path.substr(0, last);
  if (folder.empty()) folder = "/";
  return ok;
}

std::string NormalFolderPath(std::string path) {
  if (path.empty() || path[0] != '/') path.insert(0, "/");
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}
