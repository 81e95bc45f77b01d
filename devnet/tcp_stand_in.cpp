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
  thread_ = std::thread([this] { Run(); });
  return true;
}

void TcpStandIn::Stop() {
  {
    std::lock_guard<std::mutex> guard(clientLock_);
    stopping_ = true;
    if (client_) client_->SetStop();
  }
  listener_.SetStop();
  if (thread_.joinable()) thread_.join();
  listener_.Close();
}

void TcpStandIn::Run() {
  for (;;) {
    if (!WaitReadableInRealTime(listener_, 200)) {
      if (listener_.IsStopped()) return;
      continue;
    }
    std::unique_ptr<NetSocket> client = listener_.Accept();
    if (!client) {
      if (listener_.IsStopped()) return;
      continue;
    }
    {
      std::lock_guard<std::mutex> guard(clientLock_);
      if (stopping_) return;
      client_ = client.get();
    }
    client->SetTimeout(kClientTimeoutMs);
    Serve(*client);
    {
      std::lock_guard<std::mutex> guard(clientLock_);
      client_ = nullptr;
    }
    client->Close();
  }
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
