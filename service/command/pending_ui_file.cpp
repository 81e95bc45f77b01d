/*
 * Turns a list of texts into the bytes of one file and back. Building escapes each text, wraps it
 * in an element on its own line and converts the line ends last; parsing goes the other way, line
 * ends first, then the search for elements, then the unescaping of each body. Escaping leaves no
 * "<" in a stored text, so the element marks found in a built file are the builder's own.
 */
#include "service/command/pending_ui_file.h"

#include <cstring>

#include "common/line_ends.h"
#include "platform/file_system.h"

namespace {

constexpr char kOpen[] = "<OffLineMsg>";
constexpr char kClose[] = "</OffLineMsg>";

struct Entity {
  char ch;
  const char* text;
};
// Both directions use this one table. "&" has to be in it: a text that already reads "&lt;" is
// stored as "&amp;lt;" and so is not mistaken for "<" later.
constexpr Entity kEntities[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'\r', "&#13;"}};

std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const char* entity = nullptr;
    for (const Entity& e : kEntities) {
      if (e.ch == c) entity = e.text;
    }
    if (entity) {
      out += entity;
    } else {
      out += c;
    }
  }
  return out;
}

// One pass, so "&amp;lt;" gives "&lt;" back; an "&" that starts no entity stays as it is.
std::string Unescape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const Entity& e : kEntities) {
        const size_t n = std::strlen(e.text);
        // Near the end of the text compare() looks at the characters that are left, so a cut-off
        // "&am" matches nothing and is copied as it stands.
        if (text.compare(i, n, e.text) == 0) {
          out += e.ch;
          i += n;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

std::string FilePath(const std::string& programDir) { return platform::JoinPath(programDir, kPendingUiFile); }

}  // namespace

std::string BuildPendingUiFile(const std::vector<std::string>& texts) {
  std::string file;
  for (const std::string& text : texts) {
    if (text.empty()) continue;
    file += kOpen + Escape(text) + kClose + "\n";
  }
  // Every CR of a text is stored as an entity, so the line ends are the only CR LF pairs.
  return LfToCrLf(file);
}

std::vector<std::string> ParsePendingUiFile(const std::string& bytes) {
  // Carriage returns that belong to a text are still entities here, so this changes the file's
  // line ends and leaves the texts alone.
  const std::string doc = CrLfToLf(bytes);
  std::vector<std::string> texts;
  const size_t openLength = std::strlen(kOpen);
  size_t pos = 0;
  for (;;) {
    const size_t open = doc.find(kOpen, pos);
    if (open == std::string::npos) break;
    const size_t start = open + openLength;
    const size_t close = doc.find(kClose, start);
    // An element without its end, as in a cut-off file, stops the reading; the texts gathered
    // before it are still returned.
    if (close == std::string::npos) break;
    if (close > start) texts.push_back(Unescape(doc.substr(start, close - start)));
    pos = close + std::strlen(kClose);
  }
  return texts;
}

std::vector<std::string> ReadPendingUiFile(const std::string& programDir) {
  std::string bytes;
  if (!platform::ReadWholeFile(FilePath(programDir), bytes)) return {};
  return ParsePendingUiFile(bytes);
}

bool WritePendingUiFile(const std::string& programDir, const std::vector<std::string>& texts) {
  // The result is not looked at; the write below alone decides what the caller is told.
  platform::MakeDirs(platform::JoinPath(programDir, "Chat"));
  // Chats and notices of the user: readable by the user only.
  return platform::WriteFileAtomic(FilePath(programDir), BuildPendingUiFile(texts), 0600);
}
