#include "devnet/tcp_stand_in.h"

#include "devnet/devnet_log.h"
#include "devnet/real_time_wait.h"
#include "service/messages/length_frame.h"

TcpStandIn::~TcpStandIn() { Stop(); }

bool TcpStandIn::Start(uint16_t port) {
  if (!listener_.CreateTcp() || listener_.Bind(port, host_.c_str()) != 0 || listener_.Listen(16) != 0) {
    DevnetLog(name_, "cannot listen on " + host_ + ":" + std::to_string(port));
    listener_.Close();
    return false;
  }
  listener_.SetTimeout(100);
  port_ = listener_.GetSockName().HostPort();
  if (limit_ > 1) {
    for (size_t i = 0; i < limit_; ++i) connectionThreads_.emplace_back([this] { RunConnections(); });
  }
  thread_ = std::thread([this] { Run(); });
  return true;
}

void TcpStandIn::Stop() {
  {
    std::lock_guard<std::mutex> guard(clientLock_);
    stopping_ = true;
    for (NetSocket* client : clients_) client->SetStop();
  }
  ready_.notify_all();
  listener_.SetStop();
  if (thread_.joinable()) thread_.join();
  for (std::thread& thread : connectionThreads_) thread.join();
  connectionThreads_.clear();
  {
    std::lock_guard<std::mutex> guard(clientLock_);
    waiting_.clear();
  }
  listener_.Close();
}

void TcpStandIn::Run() {
  for (;;) {
    if (limit_ > 1) {
      // Takes the next client only when a connection thread can serve it.
      std::unique_lock<std::mutex> lock(clientLock_);
      ready_.wait(lock, [this] { return stopping_ || busy_ < limit_; });
      if (stopping_) return;
    }
    if (!WaitReadableInRealTime(listener_, 200)) {
      if (listener_.IsStopped()) return;
      continue;
    }
    std::unique_ptr<NetSocket> client = listener_.Accept();
    if (!client) {
      if (listener_.IsStopped()) return;
      continue;
    }
    client->SetTimeout(kClientTimeoutMs);
    if (limit_ == 1) {
      ServeAndClose(*client);
      continue;
    }
    {
      std::lock_guard<std::mutex> guard(clientLock_);
      if (stopping_) return;
      waiting_.push_back(std::move(client));
      ++busy_;
    }
    ready_.notify_all();
  }
}

void TcpStandIn::RunConnections() {
  for (;;) {
    std::unique_ptr<NetSocket> client;
    {
      std::unique_lock<std::mutex> lock(clientLock_);
      ready_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      client = std::move(waiting_.front());
      waiting_.pop_front();
    }
    ServeAndClose(*client);
    {
      std::lock_guard<std::mutex> guard(clientLock_);
      --busy_;
    }
    ready_.notify_all();
  }
}

void TcpStandIn::ServeAndClose(NetSocket& client) {
  {
    std::lock_guard<std::mutex> guard(clientLock_);
    if (stopping_) return;
    clients_.insert(&client);
  }
  Serve(client);
  {
    std::lock_guard<std::mutex> guard(clientLock_);
    clients_.erase(&client);
  }
  client.Close();
}

bool TcpStandIn::ReadRequestFrame(NetSocket& client, std::string& request) {
  std::unique_ptr<char[]> frame;
  if (ReadFrame(client, frame) <= 0) {
    DevnetLog(name_, "no request from " + NetAddress::ToText(client.GetPeerName()));
    return false;
  }
  request = frame.get();
  return true;
}
