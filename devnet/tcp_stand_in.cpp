/*
 * Runs one listening thread that accepts clients and looks after their connections, and one
 * further thread for each connection. Run alternates between Tend, which collects ended
 * connections and cuts late ones, and a wait for the next client, which Admit enters in the list.
 * A connection's own thread marks it done as its last act; the entry is removed afterwards by Tend
 * or Stop, which join the thread first. Threads are joined with the connection lock free, since a
 * connection's thread needs that lock to finish.
 */
#include "devnet/tcp_stand_in.h"

#include <algorithm>
#include <system_error>

#include "devnet/devnet_log.h"
#include "devnet/real_time_wait.h"
#include "platform/thread_name.h"
#include "service/messages/length_frame.h"

namespace {

// The listener looks at the connections' deadlines at least this often.
constexpr int kTendMs = 100;

// The number of the connection a thread serves.
thread_local uint64_t servedConnection = 0;

}  // namespace

// By now the derived part is gone, and Serve with it, so a derived class has to call Stop in its
// own destructor; this call then finds nothing left to join.
TcpStandIn::~TcpStandIn() { Stop(); }

bool TcpStandIn::Start(uint16_t port) {
  if (!listener_.CreateTcp() || listener_.Bind(port, host_.c_str()) != 0 || listener_.Listen(64) != 0) {
    DevnetLog(name_, "cannot listen on " + host_ + ":" + std::to_string(port));
    listener_.Close();
    return false;
  }
  listener_.SetTimeout(100);
  // Read back before the thread starts, so that with port 0 Port() gives the port the system
  // picked as soon as Start returns.
  port_ = listener_.GetSockName().HostPort();
  thread_ = std::thread([this] { Run(); });
  return true;
}

void TcpStandIn::Stop() {
  {
    std::lock_guard<std::mutex> guard(connectionLock_);
    // Set under the same lock as the cuts: a client is either in the list already and cut here, or
    // reaches Admit later and is turned away.
    stopping_ = true;
    for (Connection& connection : connections_) Cut(connection);
  }
  listener_.SetStop();
  if (thread_.joinable()) thread_.join();
  // Nobody adds a connection any more.
  for (Connection& connection : connections_) {
    if (connection.thread.joinable()) connection.thread.join();
  }
  connections_.clear();
  listener_.Close();
}

void TcpStandIn::Run() {
  // The threads of the connections inherit the name from their birth on, so that a test of the
  // program's own threads can tell every stand-in thread apart, even one that has just begun.
  platform::NameThisThread(kThreadName);
  for (;;) {
    // Tend's result is the longest wait, so a deadline nearer than the usual interval is still met
    // on time.
    const int wait = Tend(kTendMs);
    if (!WaitReadableInRealTime(listener_, wait)) {
      if (listener_.IsStopped()) return;
      continue;
    }
    std::unique_ptr<NetSocket> client = listener_.Accept();
    if (!client) {
      if (listener_.IsStopped()) return;
      continue;
    }
    client->SetTimeout(kClientTimeoutMs);
    Admit(std::move(client));
  }
}

void TcpStandIn::Admit(std::unique_ptr<NetSocket> client) {
  const std::string peer = NetAddress::ToText(client->GetPeerName());
  std::lock_guard<std::mutex> guard(connectionLock_);
  if (stopping_) return;
  // Connections cut for newer ones end soon; until they have, their threads count too.
  if (connections_.size() >= 2 * limit_) {
    DevnetLog(name_, "connection from " + peer + " closed: too many connections still ending");
    return;
  }
  const auto live = [](const Connection& connection) { return !connection.cut; };
  if (static_cast<size_t>(std::count_if(connections_.begin(), connections_.end(), live)) >= limit_) {
    // New entries go to the back, so the first one not cut is the oldest. The limit is at least 1,
    // so there is one to find.
    Connection& oldest = *std::find_if(connections_.begin(), connections_.end(), live);
    DevnetLog(name_, "connection from " + oldest.peer + " cut: " + std::to_string(limit_) +
                         " are served at most, and one from " + peer + " came");
    Cut(oldest);
  }
  // A list keeps its elements in place while others come and go, so the new thread can hold this
  // reference. Socket and number must be set before the thread starts, as it reads them without
  // the lock.
  Connection& connection = connections_.emplace_back();
  connection.socket = std::move(client);
  connection.peer = peer;
  connection.number = ++accepted_;
  connection.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs_);
  try {
    connection.thread = std::thread([this, &connection] { ServeAndClose(connection); });
  } catch (const std::system_error&) {
    DevnetLog(name_, "connection from " + peer + " closed: no thread to serve it");
    // Without a thread nobody would mark the entry done, and Tend would keep it for good.
    connections_.pop_back();
  }
}

uint64_t TcpStandIn::ConnectionNumber() { return servedConnection; }

void TcpStandIn::ServeAndClose(Connection& connection) {
  servedConnection = connection.number;
  Serve(*connection.socket);
  connection.socket->Close();
  std::lock_guard<std::mutex> guard(connectionLock_);
  // Set last: once the lock is free, Tend may join this thread and destroy the connection.
  connection.done = true;
}

int TcpStandIn::Tend(int limitMs) {
  // Filled under the lock and joined after it is released.
  std::list<Connection> ended;
  const Instant now = std::chrono::steady_clock::now();
  Instant next = now + std::chrono::milliseconds(limitMs);
  {
    std::lock_guard<std::mutex> guard(connectionLock_);
    for (auto it = connections_.begin(); it != connections_.end();) {
      auto here = it++;
      if (here->done) {
        // Moves the list node itself, so the address the ending thread uses stays the same.
        ended.splice(ended.end(), connections_, here);
        continue;
      }
      if (here->cut) continue;
      if (here->deadline <= now) {
        DevnetLog(name_, "connection from " + here->peer + " cut at its deadline");
        Cut(*here);
      } else {
        next = std::min(next, here->deadline);
      }
    }
  }
  for (Connection& connection : ended) connection.thread.join();
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
  // A deadline 40 ms away gives 40. One less than a millisecond away rounds down to 0 and is
  // raised to 1, so the wait is not empty.
  return static_cast<int>(std::clamp<int64_t>(left, 1, limitMs));
}

bool TcpStandIn::ReadRequestFrame(NetSocket& client, std::string& request) {
  std::unique_ptr<char[]> frame;
  if (ReadFrame(client, frame) <= 0) {
    DevnetLog(name_, "no request from " + NetAddress::ToText(client.GetPeerName()));
    return false;
  }
  // Copied as a C string: the request ends at the first null byte.
  request = frame.get();
  return true;
}
