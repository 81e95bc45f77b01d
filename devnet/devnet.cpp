/*
 * Runs a group of local servers as one unit and writes the texts that lead the client programs to
 * them. Start gives the servers their host, opens their ports and only then publishes files
 * through the web server, because the server file is built from the ports the servers report.
 * ServerFileText supplies both the published file and the copy WriteServiceFolder puts on disk.
 * That method also fills a configuration with the same hosts and ports, so it belongs after a
 * successful Start. accounts_ supplies the codec for the word lists and the stored password.
 */
#include "devnet/devnet.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <initializer_list>

#include "common/md5.h"
#include "common/tagged_text.h"
#include "common/text_codec.h"
#include "common/text_numbers.h"
#include "devnet/devnet_log.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "service/foundation/config_store.h"

using namespace svcxml;

// Start publishes under this path and ServerFileText names it in its UpdateSvr entry, so both must
// use this one constant.
const char kServerFilePath[] = "/file/vorn-svr.vrx";
const char kForbiddenListPath[] = "/file/forbidden.en";
const char kMessageListPath[] = "/file/msgflt.en";

namespace {

std::string WebUrl(const std::string& host, uint16_t port, const std::string& path) {
  return "http://" + host + ":" + std::to_string(port) + path;
}

// Points VORN_HOME at a folder for the life of the object, so the configuration store writes
// there, and puts the old value back.
class HomeFolder {
 public:
  // The old value is copied before setenv, which may invalidate the pointer getenv returned. had_
  // tells a variable that was unset from one that was set but empty, so the destructor can restore
  // either state.
  explicit HomeFolder(const std::string& folder) {
    if (const char* old = std::getenv("VORN_HOME")) old_ = old, had_ = true;
    ::setenv("VORN_HOME", folder.c_str(), 1);
  }
  ~HomeFolder() {
    if (had_)
      ::setenv("VORN_HOME", old_.c_str(), 1);
    else
      ::unsetenv("VORN_HOME");
  }
  HomeFolder(const HomeFolder&) = delete;
  HomeFolder& operator=(const HomeFolder&) = delete;

 private:
  std::string old_;
  bool had_ = false;
};

}  // namespace

std::string ProtectedWordList(const std::vector<std::string>& words, const TextCodec& codec) {
  std::string text;
  for (const std::string& word : words) text += word + "\n";
  const std::string body = codec.Encode(text);
  MD5Digest digest;
  // The digest is taken over the encoded body, not over the plain words, so a reader can check it
  // before decoding.
  digest.Compute(body.data(), body.size());
  // The result is the 16 raw digest bytes followed by the body. The length is passed explicitly
  // because a digest byte may be zero, which would end a C string early.
  return std::string(reinterpret_cast<const char*>(digest.bytes), sizeof digest.bytes) + body;
}

DevnetPorts Devnet::SystemPorts() {
  // The values go by position, in the order Ports() also uses: web, user, card, fun, seed,
  // version, dir. A field inserted among these in DevnetPorts would shift both lists.
  DevnetPorts ports{80, 30604, 30610, 30611, 30610, 30603, 30605};
  const uint16_t checkers[NatCheckerServers::kCount] = {11111, 22222, 33333, 44444};
  std::copy(std::begin(checkers), std::end(checkers), std::begin(ports.checkers));
  ports.log = 8197;
  return ports;
}

void Devnet::SetHosts(const std::string& host, const std::string& secondCheckerHost) {
  // Only stores the names. Start passes them to the servers, while the texts read them whenever
  // they are built, so a change after Start would alter the texts but not the running servers.
  host_ = host;
  secondCheckerHost_ = secondCheckerHost;
}

bool Devnet::Start(const DevnetPorts& ports) {
  if (running_) return true;
  for (TcpStandIn* server :
       std::initializer_list<TcpStandIn*>{&web_, &users_, &seeds_, &versions_, &directory_, &logServer_}) {
    server->SetHost(host_);
  }
  heartbeat_.SetHost(host_);
  // Connects the search server to the web server: requests for kSearchPath are answered by
  // search_, whose ok flag selects the status line.
  web_.SetRoute(kSearchPath, [this](const std::string& fields) {
    SearchServer::Answer answer = search_.Search(fields);
    return UpdateWebServer::RouteAnswer{answer.ok ? "200 OK" : "400 Bad Request", std::move(answer.body),
                                        std::move(answer.summary)};
  });
  // The chain stops at the first server that fails, and those after it are not tried. StopServers
  // then runs over the whole group, so each Stop has to cope with a server that was not started.
  if (!web_.Start(ports.web) || !users_.Start(ports.user) || !heartbeat_.Start(ports.card, ports.fun) ||
      !seeds_.Start(ports.seed) || !versions_.Start(ports.version) || !directory_.Start(ports.dir) ||
      !checkers_.Start(host_, secondCheckerHost_, ports.checkers) || !logServer_.Start(ports.log)) {
    StopServers();
    return false;
  }
  running_ = true;
  // Publishing waits until here because WebRoot and ServerFileText need the ports the servers now
  // hold.
  site_.Publish(web_, WebRoot());
  web_.SetFile(kServerFilePath, ServerFileText());
  web_.SetFile(kForbiddenListPath, ProtectedWordList({"forbidden-sample", "blocked-sample"}, accounts_.Codec()));
  web_.SetFile(kMessageListPath, ProtectedWordList({"rude-sample"}, accounts_.Codec()));
  return true;
}

void Devnet::Stop() {
  if (!running_) return;
  running_ = false;
  StopServers();
}

void Devnet::StopServers() {
  web_.Stop();
  users_.Stop();
  heartbeat_.Stop();
  seeds_.Stop();
  versions_.Stop();
  directory_.Stop();
  checkers_.Stop();
  logServer_.Stop();
}

DevnetPorts Devnet::Ports() const {
  DevnetPorts ports{web_.Port(),   users_.Port(),    heartbeat_.CardPort(), heartbeat_.FunPort(),
                    seeds_.Port(), versions_.Port(), directory_.Port()};
  // Checkers are numbered from 1 but the array starts at 0, so checker 1 goes to checkers[0].
  for (int n = 1; n <= NatCheckerServers::kCount; ++n) ports.checkers[n - 1] = checkers_.Port(n);
  ports.log = logServer_.Port();
  return ports;
}

std::string Devnet::ServerFileText() const {
  const DevnetPorts p = Ports();
  const std::string& host = host_;
  const std::string search = SearchUrl();
  std::string text;
  text += "<UpdateSvr>\n" + XmlMakeElement("Url1", "http://" + host + kServerFilePath) +
          XmlMakeElement("Port1", std::to_string(p.web)) + "</UpdateSvr>\n";
  text +=
      "<UserSvr>\n" + XmlMakeElement("Url1", host) + XmlMakeElement("Port1", std::to_string(p.user)) + "</UserSvr>\n";
  text += "<NewLogSvr>\n" + XmlMakeElement("Url", host) + XmlMakeElement("Port", std::to_string(p.log)) +
          XmlMakeElement("Fun1", "FriendsLog") + XmlMakeElement("Fun2", "DownloadsLog") +
          XmlMakeElement("Fun3", "NatLog") + "</NewLogSvr>\n";
  text += "<HbSvr>\n" + XmlMakeElement("Url1", host) + XmlMakeElement("CardPort1", std::to_string(p.card)) +
          XmlMakeElement("FunPort1", std::to_string(p.fun)) + XmlMakeElement("SearchUrl1", search) +
          XmlMakeElement("Md5SearchUrl1", search) + XmlMakeElement("DirUrl1", host) +
          XmlMakeElement("DirPort1", std::to_string(p.dir)) + XmlMakeElement("LogSvrUrl1", host) + "</HbSvr>\n";
  // The desktop program's keyword and MD5 search lists (its result pages and download windows).
  text += XmlMakeElement("SearchURLsNum", "1") + XmlMakeElement("SearchURLs", XmlMakeElement("SearchURL1", search)) +
          XmlMakeElement("MD5SearchURLsNum", "1") +
          XmlMakeElement("MD5SearchURLs", XmlMakeElement("MD5SearchURL1", search));
  text += "<Checker>\n";
  for (int i = 0; i < NatCheckerServers::kCount; ++i) {
    const std::string tag = "Checker" + std::to_string(i + 1);
    // Checkers 3 and 4 stand on a second host.
    const std::string checkerHost = i < 2 ? host : secondCheckerHost_;
    text += "\t<" + tag + ">\n\t\t" + XmlMakeElement("IP", checkerHost) + "\t\t" +
            XmlMakeElement("Port", std::to_string(p.checkers[i])) + "\t</" + tag + ">\n";
  }
  text += "</Checker>\n";
  // Added text comes last, after the generated sections, and is included each time the file is
  // rebuilt.
  return text + extraServerText_;
}

std::string Devnet::WebRoot() const {
  return web_.Port() == 80 ? "http://" + host_ + "/" : WebUrl(host_, web_.Port(), "/");
}

// Ends in "?" so that the query fields can follow directly.
std::string Devnet::SearchUrl() const { return WebUrl(host_, web_.Port(), std::string(kSearchPath) + "?"); }

void Devnet::AddServerFileText(const std::string& text) {
  extraServerText_ += text;
  // While running, the published file is replaced at once. Before Start the text is only
  // collected, and Start includes it.
  if (running_) web_.SetFile(kServerFilePath, ServerFileText());
}

bool Devnet::WriteServiceFolder(const std::string& folder, const DevnetAccount& account, uint16_t peerPort,
                                std::string& error) const {
  // Settings other than the peer port keep their defaults.
  ServiceFolderSettings settings;
  settings.peerPort = peerPort;
  return WriteServiceFolder(folder, account, settings, error);
}

bool Devnet::WriteServiceFolder(const std::string& folder, const DevnetAccount& account,
                                const ServiceFolderSettings& settings, std::string& error) const {
  const uint16_t peerPort = settings.peerPort;
  // The folder has to exist first, as the two files below are written into it.
  if (!platform::MakeDirs(platform::JoinPath(folder, "Doc"))) {
    error = "cannot create " + platform::JoinPath(folder, "Doc");
    return false;
  }
  if (!platform::WriteFileAtomic(platform::JoinPath(folder, "Doc/vorn-svr.vrx"), ServerFileText())) {
    error = "cannot write the server directory in " + folder;
    return false;
  }
  if (!platform::WriteFileAtomic(platform::JoinPath(folder, "Doc/configInfo8.vrx"),
                                 LocalWebSite::RemoteSettingsText(WebRoot()))) {
    error = "cannot write the remote settings in " + folder;
    return false;
  }
  const DevnetPorts p = Ports();
  // Must stand before config, so that loading and writing use this folder, and so that the old
  // value returns only after config is gone. The variable belongs to the whole process, so two of
  // these calls must not overlap.
  HomeFolder home(folder);
  ConfigStore config;
  config.Load();
  // Values are stored as text, and the password goes in encoded with the account book's codec
  // rather than plain.
  const std::vector<std::pair<std::string, std::string>> keys = {
      {"UID", std::to_string(account.uid)},
      {"Email", account.email},
      {"Pwd", accounts_.Codec().Encode(account.password)},
      {"UserSvr", host_},
      {"UserSvrPort", std::to_string(p.user)},
      {"HeartSvr", host_},
      {"HeartSvrCardPort", std::to_string(p.card)},
      {"HeartSvrFunPort", std::to_string(p.fun)},
      {"ForbidUrl", WebUrl(host_, p.web, kForbiddenListPath)},
      {"MsgFltUrl", WebUrl(host_, p.web, kMessageListPath)},
      {"FilterUrl", WebUrl(host_, p.web, "/file/filter_fixs.en")},
      {"RankUrl", WebUrl(host_, p.web, "/file/rank_10000")},
      {"WebEnUrl", WebUrl(host_, p.web, "/file/web.en")},
      {"SearchCGI", SearchUrl()},
      {"Md5SearchCGI", SearchUrl()},
      {"NewLogSvr", host_},
      {"NewLogSvrPort", std::to_string(p.log)},
      {"VornPort", std::to_string(peerPort)},
      {"AdminPort", std::to_string(settings.adminPort)},
      {"SeedSvr", host_},
      {"SeedSvrPort", std::to_string(p.seed)},
      {"VerSvr", host_},
      {"VerSvrPort", std::to_string(p.version)},
      // The local network's updates are signed by its own version server's key.
      {"VerSvrPubKey", versions_.PublicKey()},
      {"DirSvr", host_},
      {"DirSvrPort", std::to_string(p.dir)},
      // The desktop program of a prepared folder leaves the user's autostart entry and link
      // handler alone: they belong to the user's own installation.
      {"DesktopEntries", "0"},
  };
  // The optional share root is placed ahead of the fixed keys. With an empty shareRoot no PubRoot
  // is written, and a root that GBK cannot express ends the call before any key is set, though the
  // files in Doc are already written by then.
  std::vector<std::pair<std::string, std::string>> extra;
  if (!settings.shareRoot.empty()) {
    std::string root;
    if (!platform::Utf8ToGbk(settings.shareRoot, root)) {
      error = "the share root cannot be written in GBK: " + settings.shareRoot;
      return false;
    }
    extra.emplace_back("PubRoot", root);
  }
  for (const auto& [key, value] : keys) extra.emplace_back(key, value);
  for (const auto& [key, value] : extra) {
    if (!config.SetString(key, value)) {
      error = "cannot write config.xml in " + folder;
      return false;
    }
  }
  return true;
}

bool Devnet::AddAdministrator(uint32_t uid) {
  // The seed server keeps its own record of administrators, so it is told as well as the account
  // book. The result says only whether the book has an account with that uid.
  seeds_.AddAdministrator(uid);
  return accounts_.Update(uid, [](DevnetAccount& account) { account.administrator = true; });
}
