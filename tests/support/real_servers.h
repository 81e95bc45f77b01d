#pragma once
// Real web and FTP servers from the system's packages (nginx, vsftpd), started by a test on
// 127.0.0.1 with a configuration generated in the test's folder, on a port picked free at run
// time, as the test's own user. Each runs under timeout(1), so a test that dies leaves no server
// behind for long; stopping one ends its whole process group (vsftpd forks per connection).

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/spawn_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/free_port.h"
#include "tests/support/wait_until.h"

namespace testsupport {

// The installed program of that name in the system folders; "" when it is not installed.
inline std::string FindSystemProgram(const std::string& name) {
  for (const char* folder : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/", "/usr/local/sbin/", "/usr/local/bin/"}) {
    const std::string path = folder + name;
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

class RealServer {
 public:
  RealServer() = default;
  ~RealServer() { Stop(); }
  RealServer(const RealServer&) = delete;
  RealServer& operator=(const RealServer&) = delete;

  uint16_t Port() const { return port_; }

  void Stop() {
    if (pid_ <= 0) return;
    // timeout(1) passes the signal on to its process group: the server and its children.
    ::kill(pid_, SIGTERM);
    if (!Reaped(5000)) {
      ::kill(-pid_, SIGKILL);
      ::kill(pid_, SIGKILL);
      Reaped(5000);
    }
    pid_ = -1;
  }

 protected:
  // Starts the server that makeArgv builds for a port, on a free port (a few ports are tried, in
  // case another program takes one first), and waits until it accepts connections. False with
  // why when the program is missing or does not start.
  template <typename MakeArgv>
  bool Launch(const std::string& program, MakeArgv makeArgv, std::string& why) {
    if (program.empty()) {
      why = "not installed (scripts/setup.sh installs it)";
      return false;
    }
    const std::string timeout = FindSystemProgram("timeout");
    for (int attempt = 0; attempt < 5; ++attempt) {
      port_ = FreePort(SOCK_STREAM);
      std::vector<std::string> argv = makeArgv(port_);
      if (!timeout.empty()) argv.insert(argv.begin(), {timeout, "600"});
      pid_ = platform::SpawnProcess(argv, {false, true});
      if (pid_ <= 0) {
        why = "could not be started";
        return false;
      }
      if (WaitAccepting()) return true;
      Stop();
    }
    why = "did not start listening (see its log in the test folder)";
    return false;
  }

 private:
  bool Reaped(int timeoutMs) {
    return WaitUntil(
        [this] {
          int status = 0;
          const pid_t done = ::waitpid(pid_, &status, WNOHANG);
          return done == pid_ || done < 0;
        },
        timeoutMs);
  }

  // True once the port takes connections; false when the server ended or did not listen in time.
  bool WaitAccepting() {
    bool up = false;
    WaitUntil([&] {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return true;
      }
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const sockaddr_in address = LoopbackAddress(port_);
      up = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
      ::close(fd);
      return up;
    });
    return up;
  }

  pid_t pid_ = -1;
  uint16_t port_ = 0;
};

// nginx serving a folder; each request is logged as "METHOD URI RANGE STATUS" in access.log.
class NginxServer : public RealServer {
 public:
  // root: the folder served; work: a folder of the test for configuration, logs and temporary
  // files; serverLines: further lines of the server block (such as "limit_rate 500k;").
  bool Start(const std::string& root, const std::string& work, const std::string& serverLines, std::string& why) {
    work_ = work;
    return Launch(
        FindSystemProgram("nginx"),
        [&](uint16_t port) {
          const std::string config = work + "/nginx.conf";
          std::ofstream out(config);
          out << "daemon off;\nmaster_process off;\npid " << work << "/nginx.pid;\n"
              << "error_log " << work << "/error.log;\n"
              << "events { worker_connections 64; }\n"
              << "http {\n"
              << "  log_format ranges '$request_method $uri \"$http_range\" $status \"$http_if_range\"';\n"
              << "  access_log " << work << "/access.log ranges;\n"
              << "  client_body_temp_path " << work << "/body;\n  proxy_temp_path " << work << "/proxy;\n"
              << "  fastcgi_temp_path " << work << "/fastcgi;\n  uwsgi_temp_path " << work << "/uwsgi;\n"
              << "  scgi_temp_path " << work << "/scgi;\n"
              << "  server {\n    listen 127.0.0.1:" << port << ";\n    root " << root << ";\n"
              << "    " << serverLines << "\n  }\n}\n";
          return std::vector<std::string>{
              FindSystemProgram("nginx"), "-e", work + "/error.log", "-p", work, "-c", config};
        },
        why);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(Port()) + path; }
  std::string AccessLog() const { return ReadBytes(work_ + "/access.log"); }

 private:
  std::string work_;
};

// vsftpd with anonymous read access. It runs as the test's user and does not change its root,
// so a file is named by its absolute path (Url takes that path).
class VsftpdServer : public RealServer {
 public:
  struct Options {
    bool askPassword = false;              // USER is answered 331 and PASS follows
    std::vector<std::string> bannerLines;  // a multi-line greeting
    int maxRate = 0;                       // bytes per second, 0: no limit
  };

  bool Start(const std::string& root, const std::string& work, const Options& options, std::string& why) {
    work_ = work;
    return Launch(
        FindSystemProgram("vsftpd"),
        [&](uint16_t port) {
          const std::string config = work + "/vsftpd.conf";
          std::ofstream out(config);
          out << "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" << port << "\n"
              << "background=NO\nrun_as_launching_user=YES\nseccomp_sandbox=NO\n"
              << "anonymous_enable=YES\nlocal_enable=NO\nwrite_enable=NO\nanon_root=" << root << "\n"
              << "no_anon_password=" << (options.askPassword ? "NO" : "YES") << "\n"
              << "pasv_enable=YES\nconnect_from_port_20=NO\n"
              << "syslog_enable=NO\nxferlog_enable=YES\nxferlog_std_format=NO\nlog_ftp_protocol=YES\n"
              << "vsftpd_log_file=" << work << "/vsftpd.log\n";
          if (options.maxRate > 0) out << "anon_max_rate=" << options.maxRate << "\n";
          if (!options.bannerLines.empty()) {
            std::ofstream banner(work + "/banner.txt");
            for (const std::string& line : options.bannerLines) banner << line << "\n";
            out << "banner_file=" << work << "/banner.txt\n";
          }
          return std::vector<std::string>{FindSystemProgram("vsftpd"), config};
        },
        why);
  }
  std::string Url(const std::string& absolutePath) const {
    return "ftp://127.0.0.1:" + std::to_string(Port()) + absolutePath;
  }
  // The commands and answers of every session, one line each.
  std::string ProtocolLog() const { return ReadBytes(work_ + "/vsftpd.log"); }

 private:
  std::string work_;
};

}  // namespace testsupport
