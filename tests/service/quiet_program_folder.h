#pragma once
// A program folder whose service reaches nobody and takes no port of the system's own: every
// server that its configuration and its server directory name is a loopback port held by this
// object (silent for datagrams, refusing connections), the word lists are fresh so nothing is
// fetched, the peer port is one the system had free and the command port one the system picks.
// (ServiceProcess points the UPnP discovery at a silent port.)

#include <sys/socket.h>

#include <string>
#include <utility>
#include <vector>

#include "common/tagged_text.h"
#include "platform/file_system.h"
#include "service/foundation/config_store.h"
#include "tests/service/protected_list.h"
#include "tests/support/free_port.h"
#include "tests/support/held_port.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace servicetest {

class QuietProgramFolder {
 public:
  explicit QuietProgramFolder(const std::string& home) : home_(home) {
    const std::string host = "127.0.0.1";
    const std::string web = "http://" + host + ":" + closed_.Text();
    keys_ = {
        {"UserSvr", host},
        {"UserSvrPort", closed_.Text()},
        {"HeartSvr", host},
        {"HeartSvrCardPort", card_.Text()},
        {"HeartSvrFunPort", function_.Text()},
        {"VerSvr", host},
        {"VerSvrPort", closed_.Text()},
        {"DirSvr", host},
        {"DirSvrPort", closed_.Text()},
        {"StateSvr", host},
        {"StateSvrPort", closed_.Text()},
        {"SeedSvr", host},
        {"SeedSvrPort", closed_.Text()},
        {"NewLogSvr", host},
        {"NewLogSvrPort", closed_.Text()},
        {"FilterUrl", web + "/file/filter_fixs.en"},
        {"ForbidUrl", web + "/file/forbidden.en"},
        {"RankUrl", web + "/file/rank_10000"},
        {"WebEnUrl", web + "/file/web.en"},
        {"SearchCGI", web + "/cgi-bin/ftp_search.exe?"},
        {"Md5SearchCGI", web + "/cgi-bin/ftp_search.exe?"},
        {"AdminPort", "0"},
        {"VornPort", std::to_string(testsupport::FreePort(SOCK_DGRAM))},
    };
    std::string checkers;
    for (int i = 0; i < 4; ++i) {
      const std::string n = std::to_string(i + 1);
      const std::string checkerHost = i < 2 ? host : "127.0.0.2";
      keys_.emplace_back("CheckerIP" + n, checkerHost);
      keys_.emplace_back("CheckerPort" + n, checkers_[i].Text());
      checkers += svcxml::XmlMakeElement("Checker" + n, svcxml::XmlMakeElement("IP", checkerHost) +
                                                            svcxml::XmlMakeElement("Port", checkers_[i].Text()));
    }
    // Fresh today: neither the server directory nor the word lists are fetched.
    serverFile_ =
        svcxml::XmlMakeElement("UpdateSvr", svcxml::XmlMakeElement("Url1", web + "/file/vorn-svr.vrx") +
                                                svcxml::XmlMakeElement("Port1", closed_.Text())) +
        svcxml::XmlMakeElement("UserSvr",
                               svcxml::XmlMakeElement("Url1", host) + svcxml::XmlMakeElement("Port1", closed_.Text())) +
        svcxml::XmlMakeElement("NewLogSvr", svcxml::XmlMakeElement("Url", host) +
                                                svcxml::XmlMakeElement("Port", closed_.Text()) +
                                                svcxml::XmlMakeElement("Fun1", "FriendsLog") +
                                                svcxml::XmlMakeElement("Fun2", "DownloadsLog")) +
        svcxml::XmlMakeElement(
            "HbSvr", svcxml::XmlMakeElement("Url1", host) + svcxml::XmlMakeElement("CardPort1", card_.Text()) +
                         svcxml::XmlMakeElement("FunPort1", function_.Text()) +
                         svcxml::XmlMakeElement("DirUrl1", host) + svcxml::XmlMakeElement("DirPort1", closed_.Text()) +
                         svcxml::XmlMakeElement("LogSvrUrl1", host)) +
        svcxml::XmlMakeElement("Checker", checkers);
    ok_ = platform::MakeDirs(home + "/Doc") && platform::MakeDirs(home + "/data") &&
          platform::WriteFileAtomic(home + "/Doc/vorn-svr.vrx", serverFile_);
    testsupport::WriteProtectedList(home + "/data/forbidden.en", {"forbidden-sample"});
    testsupport::WriteProtectedList(home + "/data/msgfilt.en", {"rude-sample"});
    testsupport::ScopedEnv env("VORN_HOME", home);
    testsupport::LogSilencer quiet;
    ConfigStore config;
    for (const auto& [key, value] : keys_) ok_ = config.SetString(key, value) && ok_;
  }

  // The folder was written.
  bool Ready() const { return ok_; }
  // The configuration values written, which the service keeps.
  const std::vector<std::pair<std::string, std::string>>& Keys() const { return keys_; }

 private:
  std::string home_;
  testsupport::HeldPort closed_{SOCK_STREAM};
  testsupport::HeldPort card_{SOCK_DGRAM};
  testsupport::HeldPort function_{SOCK_DGRAM};
  testsupport::HeldPort checkers_[4] = {testsupport::HeldPort(SOCK_DGRAM), testsupport::HeldPort(SOCK_DGRAM),
                                        testsupport::HeldPort(SOCK_DGRAM, "127.0.0.2"),
                                        testsupport::HeldPort(SOCK_DGRAM, "127.0.0.2")};
  std::vector<std::pair<std::string, std::string>> keys_;
  std::string serverFile_;
  bool ok_ = false;
};

}  // namespace servicetest
