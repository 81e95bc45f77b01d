/*
 * Runs the devnet servers in the lab's public namespace and a service process in each host's own,
 * then lets one host download another's file across the gateways. StartServers comes first: it
 * adds the accounts that StartService looks up and starts the heartbeat server on which a host
 * must appear online. Download needs both hosts in the peer map, which StartService fills. Most
 * failures return false with a reason, often with the output of the processes involved.
 */
#include "tests/service/gateway_peers.h"

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>

#include "devnet/devnet_log.h"
#include "platform/file_system.h"
#include "tests/service/command_test_support.h"
#include "tests/support/block_pattern.h"
#include "tests/support/log_capture.h"

namespace {

// Used for the file on disk and for its URL, so that the two agree.
std::string SharedPath(const std::string& host) { return "films/" + host + ".bin"; }

std::string FileUrl(const LabHost& uploader) {
  char uid[16];
  std::snprintf(uid, sizeof uid, "%06u", uploader.uid);
  return "vorn://" + std::string(uid) + "/" + SharedPath(uploader.name);
}

bool Fail(const std::string& reason, std::string& why) {
  why = reason;
  return false;
}

}  // namespace

GatewayPeers::GatewayPeers(GatewayNetwork& network) : network_(network) {
  // Drops the servers' log lines until the destructor resets the sink.
  SetDevnetLogSink([](const std::string&) {});
}

GatewayPeers::~GatewayPeers() {
  // The services go before the servers they talk to, and the sink is reset last, so lines logged
  // while the servers stop are still dropped.
  peers_.clear();  // each service is killed unless it ended
  devnet_.Stop();
  SetDevnetLogSink(nullptr);
}

bool GatewayPeers::StartServers(std::string& why) {
  for (const LabHost& host : GatewayNetwork::Hosts()) {
    // The uid must be the one in the host table, because StartService finds the account by it.
    devnet_.Accounts().Add({host.uid, host.name + "@vorn.test", host.name, host.name + "-pass", 2, 100});
  }
  devnet_.SetHosts(GatewayNetwork::kServerIp, GatewayNetwork::kSecondCheckerIp);
  // Nodes learn each other's addresses, and who sits behind a gateway, from the server's lists.
  devnet_.Heartbeat().SetAnnounceAddresses(true);
  bool started = false;
  // The servers' sockets are made inside the public namespace and stay there.
  const bool entered = testsupport::InNamespace(network_.Lab().Name("pub"), [&] { started = devnet_.Start({}); });
  if (!entered) return Fail("cannot enter the public namespace", why);
  if (!started) return Fail("the stand-in servers did not start on the public network", why);
  return true;
}

bool GatewayPeers::StartService(const std::string& name, const std::string& clockScale, std::string& why) {
  // name must be one of Hosts(): another one would run with the uid and port of p1.
  const LabHost& host = GatewayNetwork::Host(name);
  auto peer = std::make_unique<Peer>();
  const std::string home = peer->home.path();
  if (!platform::MakeDirs(home + "/share/films")) return Fail("cannot make the share of " + name, why);
  if (!testsupport::WritePatternFile(home + "/share/" + SharedPath(name), kFileSize)) {
    return Fail("cannot write the shared file of " + name, why);
  }
  ServiceFolderSettings settings;
  settings.peerPort = host.peerPort;
  // The same port serves every host, since each service listens on the loopback of its own
  // namespace.
  settings.adminPort = kAdminPort;
  settings.shareRoot = home + "/share";
  {
    testsupport::LogSilencer quiet;
    std::string error;
    // The account is dereferenced unchecked, so StartServers must have added it before.
    if (!devnet_.WriteServiceFolder(home, *devnet_.Accounts().FindByUid(host.uid), settings, error)) {
      return Fail(error, why);
    }
  }
  peer->process = std::make_unique<servicetest::ServiceProcess>(home, home + "/service.out", clockScale,
                                                                network_.Lab().Launcher(name));
  if (!peer->process->Started()) return Fail("the VornSvr of " + name + " did not start", why);
  servicetest::ServiceProcess& process = *peer->process;
  // Stored before the wait, so a service that does not come up can still be asked for its output
  // and is ended by the destructor. The reference above stays valid because only the owning
  // pointer moves.
  peers_[name] = std::move(peer);
  // Started: a node still starting takes in nothing it hears of others (their addresses among it).
  if (!servicetest::WaitUntil([&] {
        // Both signs are needed: the server has seen the host, and the service has finished
        // starting.
        return devnet_.Heartbeat().OnlineUsers().count(host.uid) == 1 &&
               process.Output().find("VornSvr started") != std::string::npos;
      })) {
    return Fail(name + " did not start and come online:\n" + process.Output(), why);
  }
  return true;
}

bool GatewayPeers::StopService(const std::string& name) {
  auto it = peers_.find(name);
  if (it == peers_.end() || !it->second->process) return false;
  it->second->process->Signal(SIGTERM);
  const std::optional<int> status = it->second->process->WaitForExit();
  // True only for a normal exit with code 0; a death by signal or no exit in time gives false. The
  // entry stays in the map, so the output can still be read.
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

std::string GatewayPeers::Output(const std::string& name) {
  auto it = peers_.find(name);
  return it == peers_.end() || !it->second->process ? std::string() : it->second->process->Output();
}

bool GatewayPeers::WaitForOutput(const std::string& name, const std::string& text, int timeoutMs) {
  // The output is searched from its start, so text printed before the call counts as well.
  return servicetest::WaitUntil([&] { return Output(name).find(text) != std::string::npos; }, timeoutMs);
}

bool GatewayPeers::Download(const std::string& downloader, const std::string& uploader, int timeoutMs,
                            std::string& why) {
  auto it = peers_.find(downloader);
  if (it == peers_.end() || peers_.count(uploader) == 0) return Fail("both services must run", why);
  const std::string home = it->second->home.path();
  const std::string target = home + "/downloads/" + uploader + ".bin";
  // The link below authenticates with this cookie, so the file has to exist first.
  if (!servicetest::WaitUntil([&] { return platform::FileExists(home + "/Doc/admin.cookie"); })) {
    return Fail(downloader + " has no command cookie", why);
  }
  // The command link is on the downloader's loopback, inside its namespace.
  commandtest::LinkClient link;
  bool attached = false;
  // A socket belongs to the namespace it was made in, so the command can be sent later from
  // outside.
  testsupport::InNamespace(network_.Lab().Name(downloader),
                           [&] { attached = link.Connect(kAdminPort) && link.SendCookie(home); });
  if (!attached) return Fail("no command link to " + downloader, why);
  const std::string command = "<Cmd>DOWNLOADFILE</Cmd>\n<URLS><URL>" + FileUrl(GatewayNetwork::Host(uploader)) +
                              "</URL>\n</URLS>\n<LOCALPATH>" + target + "</LOCALPATH>\n";
  if (!link.SendCommand(command)) return Fail("the download command did not reach " + downloader, why);

  const std::string expected = testsupport::PatternFile(kFileSize);
  const bool done = servicetest::WaitUntil(
      [&] {
        // The full size alone does not prove the end: the .blk and .map files beside the target
        // must be gone too. Before the download begins neither exists, and then the size check
        // keeps the wait going.
        return !platform::FileExists(target + ".blk") && !platform::FileExists(target + ".map") &&
               testsupport::ReadBytes(target).size() == kFileSize;
      },
      timeoutMs);
  if (!done) {
    return Fail(downloader + " did not get " + uploader + "'s file:\n--- " + downloader + "\n" + Output(downloader) +
                    "\n--- " + uploader + "\n" + Output(uploader),
                why);
  }
  // Compared apart from the wait, so a complete but wrong copy gets its own message instead of a
  // timeout.
  if (testsupport::ReadBytes(target) != expected) return Fail(downloader + "'s copy differs from the file", why);
  return true;
}

std::vector<std::string> GatewayPeers::NatLogs() { return devnet_.LogServer().Received(); }
