#pragma once
// The readers of the server-directory file "Doc\vorn-svr.vrx": its sections, their numbered
// entries, the checkers and the upload kinds, and the usability check a downloaded file must
// pass. The input is the file's text. For the fuzz target and the test that replays its seeds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "fuzz/fuzz_check.h"
#include "service/foundation/server_directory_file.h"

// The entries of a section as the element look-ups read them, one search per element: what the
// one-walk reader must give.
inline std::vector<ServerEntry> ServerEntriesByLookUp(const std::string& section) {
  using namespace svcxml;
  std::vector<ServerEntry> entries;
  for (int i = 1; XmlFindElement(section, "Url" + std::to_string(i)); ++i) {
    const uint32_t port = StringToUInt(XmlGetValue(section, "Port" + std::to_string(i)));
    entries.push_back(
        {XmlGetValue(section, "Url" + std::to_string(i)), static_cast<uint16_t>(port > 65535 ? 0 : port)});
  }
  return entries;
}

// Every reader on every section of the text and on the text taken as one section; the number of
// entries read.
inline size_t FeedServerDirectoryReaders(const uint8_t* data, size_t size) {
  using namespace svcxml;
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t read = 0;
  if (ServerFileIsUsable(text)) ++read;
  HeartbeatServerRecord defaults;
  defaults.dirHost = "127.0.0.1";
  defaults.dirPort = 30605;
  defaults.logHost = "127.0.0.1";
  defaults.logPort = 8197;
  for (const std::string& section :
       {XmlGetValue(text, "UpdateSvr"), XmlGetValue(text, "UserSvr"), XmlGetValue(text, "HbSvr"),
        XmlGetValue(text, "Checker"), XmlGetValue(text, "NewLogSvr"), text}) {
    const std::vector<ServerEntry> entries = ReadServerEntries(section);
    FuzzCheck(entries == ServerEntriesByLookUp(section), "the one-walk reader reads what the look-ups read");
    read += entries.size();
    for (const HeartbeatServerRecord& record : ReadHeartbeatServers(section, defaults)) {
      FuzzCheck(!record.dirHost.empty() && record.dirPort != 0 && !record.logHost.empty() && record.logPort != 0,
                "a heartbeat record takes the defaults where it names nothing");
      ++read;
    }
    const std::vector<ServerEntry> checkers = ReadCheckers(section);
    FuzzCheck(checkers.size() <= 4, "at most four checkers");
    read += checkers.size() + ReadUploadKinds(section).size();
  }
  return read;
}
