#include "service/foundation/server_directory_file.h"

#include <algorithm>

#include "common/tagged_text.h"
#include "common/text_numbers.h"

using namespace svcxml;

namespace {

uint16_t PortOf(const std::string& text) { return static_cast<uint16_t>(StringToUInt(text)); }

std::string Numbered(const char* tag, int i) { return tag + std::to_string(i); }

}  // namespace

const std::string& BuiltInServerFile() {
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
  std::vector<ServerEntry> entries;
  for (int i = 1; XmlFindElement(section, Numbered("Url", i)); ++i) {
    entries.push_back({XmlGetValue(section, Numbered("Url", i)), PortOf(XmlGetValue(section, Numbered("Port", i)))});
  }
  return entries;
}

std::vector<HeartbeatServerRecord> ReadHeartbeatServers(const std::string& section,
                                                        const HeartbeatServerRecord& defaults) {
  std::vector<HeartbeatServerRecord> records;
  for (int i = 1; XmlFindElement(section, Numbered("Url", i)); ++i) {
    HeartbeatServerRecord r;
    r.host = XmlGetValue(section, Numbered("Url", i));
    r.cardPort = PortOf(XmlGetValue(section, Numbered("CardPort", i)));
    r.funPort = PortOf(XmlGetValue(section, Numbered("FunPort", i)));
    r.dirHost = XmlGetValue(section, Numbered("DirUrl", i));
    r.dirPort = PortOf(XmlGetValue(section, Numbered("DirPort", i)));
    r.searchUrl = XmlGetValue(section, Numbered("SearchUrl", i));
    r.md5SearchUrl = XmlGetValue(section, Numbered("Md5SearchUrl", i));
    r.logHost = XmlGetValue(section, Numbered("LogSvrUrl", i));
    r.logPort = PortOf(XmlGetValue(section, Numbered("LogSvrPort", i)));
    if (r.dirHost.empty()) r.dirHost = defaults.dirHost;
    if (r.dirPort == 0) r.dirPort = defaults.dirPort;
    if (r.logHost.empty()) r.logHost = defaults.logHost;
    if (r.logPort == 0) r.logPort = defaults.logPort;
    records.push_back(std::move(r));
  }
  return records;
}

std::vector<ServerEntry> ReadCheckers(const std::string& section) {
  std::vector<ServerEntry> checkers;
  for (int i = 1; i <= 4 && XmlFindElement(section, Numbered("Checker", i)); ++i) {
    const std::string block = XmlGetValue(section, Numbered("Checker", i));
    checkers.push_back({XmlGetValue(block, "IP"), PortOf(XmlGetValue(block, "Port"))});
  }
  return checkers;
}

std::vector<std::string> ReadUploadKinds(const std::string& section) {
  std::vector<std::string> kinds;
  for (int i = 1; XmlFindElement(section, Numbered("Fun", i)); ++i) kinds.push_back(XmlGetValue(section, Numbered("Fun", i)));
  return kinds;
}

bool ServerFileIsUsable(const std::string& text) {
  const auto named = [](const auto& entry) { return !entry.host.empty(); };
  const std::vector<ServerEntry> users = ReadServerEntries(XmlGetValue(text, "UserSvr"));
  const std::vector<HeartbeatServerRecord> hearts = ReadHeartbeatServers(XmlGetValue(text, "HbSvr"), {});
  return std::any_of(users.begin(), users.end(), named) && std::any_of(hearts.begin(), hearts.end(), named);
}
