#pragma once
// The service: the one object that owns every part of it. Start builds the parts in the order of
// what each needs (the node's identity and transport, the NAT checker, the server directory, the
// user-server client and the updater come before the node, which is handed them) and hands each
// part the references it needs; the steps anyone can observe (files read and written, sockets,
// servers asked) run in the start-up order: configuration and word filters, command server,
// server directory, log-in (or the wait for a user), file server, upload queue, shares, friends,
// peer node. Stop ends the threads in reverse start order, flushes, and destroys the parts in
// reverse creation order (the order ServiceParts declares them in).
//
// home is the program folder (ending in "/" or not), the one platform::ProgramDirNative() names:
// the parts find their files there.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "common/repeated_lines.h"
#include "platform/clock.h"
#include "platform/named_mutex.h"
#include "platform/network_adapters.h"
#include "service/app/service_parts.h"

class ServiceCommandLinks;

// The parts live in ServiceParts, a private base, so each is reached by its own name here.
class Service final : private ServiceParts {
 public:
  // The log file in the program folder that whoever starts the service appends its output to.
  static constexpr char kLogFileName[] = "VornSvr.log";

  enum class StartResult {
    kStarted,
    kStopped,         // a stop was asked for before start-up was through
    kAlreadyRunning,  // another service runs in the program folder: nothing was touched
    kUnusableFolder,  // the program folder cannot be used (reported on the console)
  };

  explicit Service(std::string home);
  // Stops.
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // The service program: the termination signals, Start, the wait for a stop request, Stop. The
  // exit code: 1 when the program folder cannot be used, else 0. Meanwhile the lines that peers can
  // repeat at will (LogCountedLine) are thinned out to one of each shape a minute and its count.
  int Run();

  // The start-up. Call Stop afterwards whatever it returned. From the hold of the program folder
  // until the stop, when standard output is the folder's log file (kLogFileName, as the run command
  // and the desktop program start the service), that file is kept under its bound (16 MiB, or
  // VORN_LOG_BYTES bytes): past it, it is moved aside to "VornSvr.log.1" and a new one is begun.
  StartResult Start();
  // Ends every wait of start-up and makes Run stop the service; safe from any thread. The
  // termination signals and the command server's "stop" requests end here.
  void RequestStop();
  // Stops the listeners, ends every thread in reverse start order, uploads the points not yet
  // registered, deletes the UPnP port mappings, then destroys the parts in reverse creation order
  // and gives back the program folder. Nothing of the parts is left; Start may run again. Never
  // called on a thread of a part (it joins them): those ask with RequestStop.
  void Stop();

  // Parts, between Start and Stop (tests).
  AdminServer& Admin() { return *admin_; }
  NodeIdentity& Identity() { return *identity_; }
  PeerNode& Node() { return *node_; }
  DownloadManager& Downloads() { return *downloads_; }
  MPeer2UserSvr& UserClient() { return *userClient_; }
  const CommandTable& Commands() const { return *commands_; }
  // The time source every part is handed; VORN_CLOCK_SCALE sets its speed when Run starts.
  platform::Clock& Clock() { return clock_; }

 private:
  // Logs in when the configuration names a user, else waits until one is stored (the log-in is
  // then the user interface's). False when a stop was asked for.
  bool LoginOrWaitForUser();
  // Registers the command groups and starts the command server, once every part exists.
  void StartCommandServer();
  // What a new command link sets off, and what the words STOPSERVICE and NewVersion reach.
  friend class ServiceCommandLinks;
  void BuildParts();
  void BuildSettingsAndStores();
  void BuildServerClients();
  void BuildNode();
  void BuildUploadSide();
  void BuildDownloadSide();
  void StopThreads();
  void Flush();
  void DestroyParts();

  const std::string home_;
  platform::Clock clock_;
  RepeatedLines lineCounts_{clock_};  // the counter of the counted lines while Run runs
  // The machine's network adapters, as the start-up wait, the NAT checker and the node read them.
  const platform::AdapterSource adapters_ = platform::ListAdapters;
  std::string homeGbk_;               // the program folder as GBK text, from Start on
  std::atomic<bool> running_{false};  // false once a stop is asked for; every long wait reads it
  std::mutex stateLock_;              // guards the two fields below
  std::condition_variable stopAsked_;
  bool stopRequested_ = false;
  std::mutex stopLock_;  // one Stop at a time
  bool started_ = false;
  platform::NamedMutex instance_;
  int previousFolder_ = -1;  // the working folder before Start (a descriptor)
};
