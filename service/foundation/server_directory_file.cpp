/*
 * Turns the tagged text of the server-directory file into lists of entries, and holds a built-in
 * copy of that text. A section is cut out with XmlGetValue first, because tags such as Url1 occur
 * in several sections. The reader then builds a SectionIndex over that section and asks it for
 * numbered tags until one is missing. Readers keep no state between calls and return copies, so
 * the section text may go once a reader has returned. ServerFileIsUsable runs two of the readers
 * to judge a whole file.
 */
#include "service/foundation/server_directory_file.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "common/tagged_text.h"
#include "common/text_numbers.h"

using namespace svcxml;

namespace {

// A port above 65535 reads as 0 (no usable port) rather than wrapping onto another port.
uint16_t PortOf(const std::string& text) {
  const uint32_t value = StringToUInt(text);
  // The text 65616 gives 0 here, where the bare cast would give 80.
  return value > 65535 ? 0 : static_cast<uint16_t>(value);
}

std::string Numbered(const char* tag, int i) { return tag + std::to_string(i); }

// Where the tags of a section stand, found in one walk over it: the first "<tag>", the first
// "</tag>" and whether "<tag/>" occurs. Reading an element is then a lookup that gives what
// XmlGetValue and XmlFindElement give, instead of a search of the whole section per element,
// which made a section of thousands of entries take minutes.
class SectionIndex {
 public:
  // The walk knows nothing of nesting: inner tags are recorded beside the element that holds them.
  // The text is kept by reference, so it must outlive the index and stay unchanged, or the stored
  // positions no longer fit it.
  explicit SectionIndex(const std::string& text) : text_(text) {
    size_t start = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '<') {
        start = i;  // a later "<" starts the tag that a ">" closes
      } else if (text[i] == '>' && start != std::string::npos) {
        std::string name = text.substr(start + 1, i - start - 1);
        if (!name.empty() && name[0] == '/') {
          // emplace leaves an existing key alone, so the first occurrence wins; overwriting would
          // pair the first opening tag with the end of a later element.
          close_.emplace(name.substr(1), start);
        } else if (!name.empty() && name.back() == '/') {
          name.pop_back();
          empty_.insert(std::move(name));
        } else {
          open_.emplace(std::move(name), start);
        }
        // Forgets the tag just closed, so a stray ">" inside a value is not taken for the end of
        // another tag.
        start = std::string::npos;
      }
    }
  }

  // As XmlFindElement.
  bool Has(const std::string& tag) const {
    // The self-closed form counts as present although Value finds no text for it.
    if (empty_.count(tag)) return true;
    const size_t open = Find(open_, tag);
    const size_t close = Find(close_, tag);
    if (open == std::string::npos || close == std::string::npos) return false;
    // For a Url1 element at position 0 that holds "abc", the value starts at 0 + 4 + 2 = 6 (the 2
    // are the angle brackets) and the end tag stands at 9. An element with nothing between its
    // tags gives 6 and 6, which the comparison below accepts; an end tag that comes before the
    // opening one fails it.
    const size_t value = open + tag.size() + 2;
    return value < text_.size() && value <= close;
  }

  // As XmlGetValue.
  std::string Value(const std::string& tag) const {
    const size_t open = Find(open_, tag);
    const size_t close = Find(close_, tag);
    if (open == std::string::npos || close == std::string::npos) return {};
    const size_t value = open + tag.size() + 2;
    // An empty element gives the same empty string as a missing one, so a caller that must tell
    // them apart asks Has.
    if (value >= text_.size() || value >= close) return {};
    return text_.substr(value, close - value);
  }

 private:
  static size_t Find(const std::unordered_map<std::string, size_t>& tags, const std::string& tag) {
    const auto found = tags.find(tag);
    return found == tags.end() ? std::string::npos : found->second;
  }

  const std::string& text_;
  std::unordered_map<std::string, size_t> open_;
  std::unordered_map<std::string, size_t> close_;
  std::unordered_set<std::string> empty_;
};

}  // namespace

const std::string& BuiltInServerFile() {
  // Built on the first call and kept, so the returned reference stays valid for later callers.
  static const std::string text =
      "<UpdateSvr>\n"
      "<Url1>http://127.0.0.1/file/vorn-svr.vrx</Url1><Port1>80</Port1>\n"
      "<Url2>http://127.0.0.1/file/vorn-svr.vrx</Url2><Port2>80</Port2>\n"
      "<Url3>http://127.0.0.1/file/vorn-svr.vrx</Url3><Port3>80</Port3>\n"
      "</UpdateSvr>\n"
      "<UserSvr>\n"
      "<Url1>127.0.0.1</Url1>\n"
      "<Port1>30604</Port1>\n"
      "<Url2>127.0.0.1</Url2>\n"
      "<Port2>30604</Port2>\n"
      "<Url3>127.0.0.1</Url3>\n"
      "<Port3>30604</Port3>\n"
      "</UserSvr>\n"
      "<NewLogSvr>\n"
      "<Url>127.0.0.1</Url>\n"
      "<Port>8197</Port>\n"
      "<Fun1>FriendsLog</Fun1>\n"
      "<Fun2>DownloadsLog</Fun2>\n"
      "</NewLogSvr>\n"
      "<HbSvr>\n"
      "<Url1>127.0.0.1</Url1><CardPort1>30610</CardPort1><FunPort1>30611</FunPort1>\n"
      "<SearchUrl1>http://127.0.0.1/cgi-bin/ftp_search.exe?</SearchUrl1>\n"
      "<Md5SearchUrl1>http://127.0.0.1/cgi-bin/ftp_search.exe?</Md5SearchUrl1>\n"
      "<DirUrl1>127.0.0.1</DirUrl1><DirPort1>30605</DirPort1>\n"
      "<LogSvrUrl1>127.0.0.1</LogSvrUrl1>\n"
      "<Url2>127.0.0.1</Url2><CardPort2>30610</CardPort2><FunPort2>30611</FunPort2>\n"
      "<SearchUrl2>http://127.0.0.1/cgi-bin/ftp_search.exe?</SearchUrl2>\n"
      "<Md5SearchUrl2>http://127.0.0.1/cgi-bin/ftp_search.exe?</Md5SearchUrl2>\n"
      "<DirUrl2>127.0.0.1</DirUrl2><DirPort2>30605</DirPort2>\n"
      "<LogSvrUrl2>127.0.0.1</LogSvrUrl2>\n"
      "<Url3>127.0.0.1</Url3><CardPort3>30610</CardPort3><FunPort3>30611</FunPort3>\n"
      "<DirUrl3>127.0.0.1</DirUrl3><DirPort3>30605</DirPort3>\n"
      "<LogSvrUrl3>127.0.0.1</LogSvrUrl3>\n"
      "<SearchUrl3>http://127.0.0.1/cgi-bin/ftp_search.exe?</SearchUrl3>\n"
      "<Md5SearchUrl3>http://127.0.0.1/cgi-bin/ftp_search.exe?</Md5SearchUrl3>\n"
      "</HbSvr>\n"
      "<Checker>\n"
      "\t<Checker1>\n\t\t<IP>127.0.0.1</IP>\n\t\t<Port>11111</Port>\n\t</Checker1>\n"
      "\t<Checker2>\n\t\t<IP>127.0.0.1</IP>\n\t\t<Port>22222</Port>\n\t</Checker2>\n"
      "\t<Checker3>\n\t\t<IP>127.0.0.2</IP>\n\t\t<Port>33333</Port>\n\t</Checker3>\n"
      "\t<Checker4>\n\t\t<IP>127.0.0.2</IP>\n\t\t<Port>44444</Port>\n\t</Checker4>\n"
      "</Checker>\n";
  return text;
}

std::vector<std::string> BuiltInUpdateUrls() {
  std::vector<std::string> urls;
  for (const ServerEntry& entry : ReadServerEntries(XmlGetValue(BuiltInServerFile(), "UpdateSvr"))) {
    urls.push_back(entry.host);
  }
  return urls;
}

std::vector<ServerEntry> ReadServerEntries(const std::string& section) {
  const SectionIndex index(section);
  std::vector<ServerEntry> entries;
  // The first gap ends the list: with Url1, Url2 and Url4 present, two entries come back. A Url
  // that is present but empty does not end it and yields an entry with an empty host.
  for (int i = 1; index.Has(Numbered("Url", i)); ++i) {
    entries.push_back({index.Value(Numbered("Url", i)), PortOf(index.Value(Numbered("Port", i)))});
  }
  return entries;
}

std::vector<HeartbeatServerRecord> ReadHeartbeatServers(const std::string& section,
                                                        const HeartbeatServerRecord& defaults) {
  const SectionIndex index(section);
  std::vector<HeartbeatServerRecord> records;
  for (int i = 1; index.Has(Numbered("Url", i)); ++i) {
    HeartbeatServerRecord r;
    r.host = index.Value(Numbered("Url", i));
    r.cardPort = PortOf(index.Value(Numbered("CardPort", i)));
    r.funPort = PortOf(index.Value(Numbered("FunPort", i)));
    r.dirHost = index.Value(Numbered("DirUrl", i));
    r.dirPort = PortOf(index.Value(Numbered("DirPort", i)));
    r.searchUrl = index.Value(Numbered("SearchUrl", i));
    r.md5SearchUrl = index.Value(Numbered("Md5SearchUrl", i));
    r.logHost = index.Value(Numbered("LogSvrUrl", i));
    r.logPort = PortOf(index.Value(Numbered("LogSvrPort", i)));
    // Only the directory and log servers fall back on the defaults; the host, card and fun ports
    // and search URLs stay as read, even when empty or 0. A port of 70000 has already become 0 in
    // PortOf, so it takes the default too. The built-in HbSvr section has no LogSvrPort elements.
    if (r.dirHost.empty()) r.dirHost = defaults.dirHost;
    if (r.dirPort == 0) r.dirPort = defaults.dirPort;
    if (r.logHost.empty()) r.logHost = defaults.logHost;
    if (r.logPort == 0) r.logPort = defaults.logPort;
    records.push_back(std::move(r));
  }
  return records;
}

std::vector<ServerEntry> ReadCheckers(const std::string& section) {
  const SectionIndex index(section);
  std::vector<ServerEntry> checkers;
  // A fifth checker is ignored even when the numbering goes on.
  for (int i = 1; i <= 4 && index.Has(Numbered("Checker", i)); ++i) {
    // IP and Port carry no number, so they are looked up inside the checker's own block; in the
    // index of the whole section each would be known only by its first place.
    const std::string block = index.Value(Numbered("Checker", i));
    checkers.push_back({XmlGetValue(block, "IP"), PortOf(XmlGetValue(block, "Port"))});
  }
  return checkers;
}

std::vector<std::string> ReadUploadKinds(const std::string& section) {
  const SectionIndex index(section);
  std::vector<std::string> kinds;
  for (int i = 1; index.Has(Numbered("Fun", i)); ++i) kinds.push_back(index.Value(Numbered("Fun", i)));
  return kinds;
}

// The named entry may stand anywhere in its list, since one with an empty host is passed over
// rather than failing the file. Ports are not considered. Empty defaults are enough here, because
// they never fill in the host that is tested.
bool ServerFileIsUsable(const std::string& text) {
  const auto named = [](const auto& entry) { return !entry.host.empty(); };
  const std::vector<ServerEntry> users = ReadServerEntries(XmlGetValue(text, "UserSvr"));
  const std::vector<HeartbeatServerRecord> hearts = ReadHeartbeatServers(XmlGetValue(text, "HbSvr"), {});
  return std::any_of(users.begin(), users.end(), named) && std::any_of(hearts.begin(), hearts.end(), named);
}
