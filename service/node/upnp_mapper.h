#pragma once
// Maps ports on a UPnP Internet gateway device: SSDP discovery, the device description (control
// URL of the WANIPConnection:1 service), GetExternalIPAddress, AddPortMapping and
// DeletePortMapping as SOAP requests. Mappings carry a finite lease, which the owner renews by
// adding them again. Every answer is read with a time limit and a size limit.
//
// The fields are guarded by one lock; each request opens its own socket, so several threads may
// map and unmap at once.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/network_adapters.h"
#include "service/messages/net_address.h"

constexpr int kUpnpUdp = 1;  // protocol selector; any other value means TCP

class UpnpMapper {
 public:
  static constexpr uint32_t kLeaseSeconds = 3600;
  static constexpr int kReadTimeoutMs = 5000;
  static constexpr size_t kMaxAnswerBytes = 102400;
  static constexpr size_t kMaxRequestField = 1024;

  // The gateway and the client address of a mapping come from the first adapter of adapters with
  // a gateway.
  explicit UpnpMapper(platform::AdapterSource adapters);

  // Discovery goes to target (the multicast group 239.255.255.250:1900 unless set) and must be
  // answered by gatewayText (the first adapter's gateway unless set).
  void SetDiscovery(const NetAddress& target, const std::string& gatewayText);
  // Bounds for every answer read (tests shorten the time).
  void SetReadLimits(int timeoutMs, size_t maxBytes);

  // While set, every wait ends at once and requests fail (an orderly stop in progress).
  void SetAborted(bool aborted) { keepRunning_.store(!aborted); }

  bool Discover();
  bool GetDescription();
  bool GetExternalIPAddress();
  bool AddPortMapping(uint16_t port, int protocol, const std::string& description);
  bool DeletePortMapping(uint16_t port, int protocol);
  // UDP then TCP; true only when both were added and the external address is known.
  bool MapPort(uint16_t port);

  std::string Host() const;
  uint16_t Port() const;
  std::string ControlUrl() const;
  std::string DescriptionPath() const;
  std::string ExternalAddress() const;

  // The texts sent.
  static std::string DiscoveryRequest();
  static std::string DescriptionRequest(const std::string& path, const std::string& host, int port);
  static std::string SoapHead(const std::string& controlUrl, const std::string& host, int port, size_t bodyLength,
                              const std::string& action);
  static std::string ExternalIpBody();
  static std::string AddPortMappingBody(uint16_t port, const std::string& protocol, const std::string& client,
                                        const std::string& description, uint32_t lease);
  static std::string DeletePortMappingBody(uint16_t port, const std::string& protocol);

  // One discovery answer read against the gateway text.
  enum class Answer { Skip, Fail, Found };
  struct Location {
    std::string host;
    uint16_t port = 0;
    std::string path;
  };
  static Answer ReadDiscoveryAnswer(const std::string& answer, const std::string& gateway, Location& location);
  // The control URL of WANIPConnection:1 inside a WANConnectionDevice:1, in that order.
  static bool FindControlUrl(const std::string& description, std::string& url);
  // The value of "NewExternalIPAddress" in an answer to GetExternalIPAddress; false without one.
  static bool ReadExternalAddress(const std::string& answer, std::string& address);

 private:
  // Sends one request to host:port and reads the answer until the gateway closes, the time is
  // up or the size limit is reached; false when no connection could be made.
  bool Exchange(const std::string& request, std::string& answer);
  bool SoapAction(const std::string& action, const std::string& body, std::string& answer);

  const platform::AdapterSource adapters_;
  std::atomic<bool> keepRunning_{true};  // false while aborted
  mutable std::mutex lock_;
  NetAddress discoveryTarget_;
  bool discoverySet_ = false;
  std::string gatewayText_;
  int readTimeoutMs_ = kReadTimeoutMs;
  size_t maxAnswerBytes_ = kMaxAnswerBytes;
  std::string externalAddress_;
  std::string host_;
  uint16_t port_ = 0;
  std::string controlUrl_;
  std::string descriptionPath_;
};
