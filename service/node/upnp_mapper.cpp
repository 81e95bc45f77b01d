/*
 * Finds the network's gateway by a UPnP search, reads its device description for a control URL and
 * posts SOAP requests there to open or close ports. The calls build on each other: Discover stores
 * host, port and path, GetDescription turns these into the control URL, and the SOAP actions need
 * all but the path. MapPort also needs an external address that GetExternalIPAddress has stored
 * before. The shared fields are copied in and out under the lock, which is not held during network
 * waits, and clearing the run flag cuts those waits short.
 */
#include "service/node/upnp_mapper.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "common/net/net_io.h"
#include "common/process_utils.h"
#include "common/text_numbers.h"

namespace {

// FindControlUrl matches these texts exactly. The request builders below spell the service type
// out again, so a change here has to be made there too.
const char kServiceType[] = "urn:schemas-upnp-org:service:WANIPConnection:1";
const char kDeviceType[] = "urn:schemas-upnp-org:device:WANConnectionDevice:1";

// Every value other than kUpnpUdp counts as TCP.
const char* ProtocolName(int protocol) { return protocol == kUpnpUdp ? "UDP" : "TCP"; }

}  // namespace

// An empty gateway text makes Discover take the gateway from the network adapters instead.
void UpnpMapper::SetDiscovery(const NetAddress& target, const std::string& gatewayText) {
  std::lock_guard<std::mutex> guard(lock_);
  discoveryTarget_ = target;
  discoverySet_ = true;
  gatewayText_ = gatewayText;
}

void UpnpMapper::SetReadLimits(int timeoutMs, size_t maxBytes) {
  std::lock_guard<std::mutex> guard(lock_);
  readTimeoutMs_ = timeoutMs;
  maxAnswerBytes_ = maxBytes;
}

// The HOST line names the standard multicast group even when SetDiscovery directs the datagram
// elsewhere.
std::string UpnpMapper::DiscoveryRequest() {
  return "M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMan: \"ssdp:discover\"\r\nMX: 6\r\nST: "
         "urn:schemas-upnp-org:service:WANIPConnection:1\r\n\r\n";
}

// The slash is added here because ReadDiscoveryAnswer stores the path without it: "igd.xml"
// becomes "GET /igd.xml".
std::string UpnpMapper::DescriptionRequest(const std::string& path, const std::string& host, int port) {
  return "GET /" + path + " HTTP/1.1\r\nHost: " + host + ":" + std::to_string(port) + "\r\n\r\n";
}

// Unlike the description path, the control URL goes in unchanged, so it brings its own leading
// slash. The body length must be the exact byte count of the body that SoapAction appends after
// the blank line.
std::string UpnpMapper::SoapHead(const std::string& controlUrl, const std::string& host, int port, size_t bodyLength,
                                 const std::string& action) {
  return "POST " + controlUrl + " HTTP/1.1\r\nHOST: " + host + ":" + std::to_string(port) +
         "\r\nContent-Length: " + std::to_string(bodyLength) +
         "\r\nContent-Type: text/xml; charset=\"utf-8\"\r\nSOAPAction: "
         "\"urn:schemas-upnp-org:service:WANIPConnection:1#" +
         action + "\"\r\n\r\n";
}

std::string UpnpMapper::ExternalIpBody() {
  return "<?xml version=\"1.0\"?>\r\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
         "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\r\n<s:Body><u:GetExternalIPAddress "
         "xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\"></u:GetExternalIPAddress></s:Body>\r\n"
         "</s:Envelope>";
}

// One port number serves as both the external and the internal port. The empty remote host means
// that any remote host may connect.
std::string UpnpMapper::AddPortMappingBody(uint16_t port, const std::string& protocol, const std::string& client,
                                           const std::string& description, uint32_t lease) {
  return "<?xml version=\"1.0\"?>\r\n<s:Envelope\r\nxmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
         "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\r\n<s:Body>\r\n<u:AddPortMapping "
         "xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\">\r\n<NewRemoteHost></NewRemoteHost>"
         "<NewExternalPort>" +
         std::to_string(port) + "</NewExternalPort><NewProtocol>" + protocol + "</NewProtocol><NewInternalPort>" +
         std::to_string(port) + "</NewInternalPort><NewInternalClient>" + client +
         "</NewInternalClient><NewEnabled>1</NewEnabled><NewPortMappingDescription>" + description +
         "</NewPortMappingDescription><NewLeaseDuration>" + std::to_string(lease) +
         "</NewLeaseDuration></u:AddPortMapping>\r\n</s:Body>\r\n</s:Envelope>";
}

// A router identifies a mapping by remote host, external port and protocol, so these three must
// match what AddPortMappingBody sent.
std::string UpnpMapper::DeletePortMappingBody(uint16_t port, const std::string& protocol) {
  return "<?xml version=\"1.0\"?>\r\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
         "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\r\n<s:Body><u:DeletePortMapping "
         "xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\"><NewRemoteHost></NewRemoteHost>"
         "<NewExternalPort>" +
         std::to_string(port) + "</NewExternalPort><NewProtocol>" + protocol +
         "</NewProtocol></u:DeletePortMapping>\r\n</s:Body>\r\n</s:Envelope>";
}

UpnpMapper::UpnpMapper(platform::AdapterSource adapters) : adapters_(std::move(adapters)) {}

// Skip tells Discover to wait for another datagram, while Fail ends the search. For example,
// "gw:5431/igd.xml" after the scheme gives host "gw", port 5431 and path "igd.xml", and is Found
// only if the gateway text is also "gw".
UpnpMapper::Answer UpnpMapper::ReadDiscoveryAnswer(const std::string& answer, const std::string& gateway,
                                                   Location& location) {
  const std::string text = answer.substr(0, answer.find('\0'));
  const size_t ok = text.find("200 OK");
  // The status has to follow the protocol version, so a text that begins with "200 OK" is skipped
  // as well.
  if (ok == std::string::npos || ok == 0) return Answer::Skip;
  const size_t scheme = text.find("http://");
  if (scheme == std::string::npos) return Answer::Fail;
  const size_t end = text.find("\r\n", scheme);
  const std::string url = text.substr(scheme, end == std::string::npos ? std::string::npos : end - scheme);
  const size_t slash = url.find('/', 7);
  if (slash == std::string::npos) return Answer::Fail;
  const std::string hostPort = url.substr(7, slash - 7);
  const std::string path = url.substr(slash + 1);
  const size_t colon = hostPort.find(':');
  if (colon == std::string::npos) {
    location.path = path;
    return Answer::Fail;
  }
  const std::string host = hostPort.substr(0, colon);
  // Other devices on the network may answer the multicast too; their answers are passed over so
  // that the gateway's can still arrive.
  if (host != gateway) return Answer::Skip;
  // A port above 65535 names no port (it is not cut to 16 bits, which would name another one).
  const uint32_t port = StringToUInt(hostPort.substr(colon + 1));
  if (port == 0 || port > 65535) return Answer::Fail;
  location.host = host;
  location.port = static_cast<uint16_t>(port);
  location.path = path;
  return Answer::Found;
}

// Each search starts where the previous one matched, so the control URL comes from the wanted
// service inside the wanted device and not from a service listed earlier. The url is left
// untouched on failure.
bool UpnpMapper::FindControlUrl(const std::string& description, std::string& url) {
  const size_t device = description.find(kDeviceType);
  if (device == std::string::npos) return false;
  const size_t service = description.find(kServiceType, device);
  if (service == std::string::npos) return false;
  const size_t open = description.find("<controlURL>", service);
  if (open == std::string::npos) return false;
  const size_t close = description.find("</controlURL>", open);
  if (close == std::string::npos) return false;
  // 12 is the length of the opening tag.
  url = description.substr(open + 12, close - open - 12);
  return true;
}

// The tag name is matched without its closing bracket, so attributes on the element do no harm. A
// missing piece passes npos along to the single test below. An empty element counts as read and
// gives an empty address.
bool UpnpMapper::ReadExternalAddress(const std::string& answer, std::string& address) {
  const size_t tag = answer.find("<NewExternalIPAddress");
  const size_t open = tag == std::string::npos ? tag : answer.find('>', tag);
  const size_t close = open == std::string::npos ? open : answer.find("</", open);
  if (close == std::string::npos) return false;
  address = answer.substr(open + 1, close - open - 1);
  return true;
}

bool UpnpMapper::Discover() {
  NetAddress target;
  std::string gateway;
  {
    std::lock_guard<std::mutex> guard(lock_);
    target = discoverySet_ ? discoveryTarget_ : NetAddress::SetHostOrder(0xEFFFFFFAu, 1900);
    gateway = gatewayText_;
  }
  if (gateway.empty()) {
    std::optional<platform::AdapterInfo> adapter = FindAdapterWithGateway(adapters_);
    if (adapter) gateway = adapter->gatewayText;
  }
  net::UniqueFd fd = net::OpenSocket(SOCK_DGRAM, true);
  if (!fd.IsValid()) return false;
  int size = 65536;
  ::setsockopt(fd.Get(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  ::setsockopt(fd.Get(), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  const std::string request = DiscoveryRequest();
  const sockaddr_in to = target.ToSockaddr();
  // Sending stops at the first success; the datagram includes the text's terminating zero byte.
  for (int tries = 0; tries < 10; ++tries) {
    if (::sendto(fd.Get(), request.c_str(), request.size() + 1, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) >=
        0) {
      break;
    }
  }
  // Larger than any UDP datagram can be, so an answer is not cut.
  std::string buffer(102400, '\0');
  // Ten waits of up to 1 second with nine pauses of 100 ms make about 10.9 seconds at most. A
  // skipped answer uses up one of the ten attempts, just as a silent wait does.
  for (int attempt = 0; attempt < 10 && keepRunning_.load(); ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const ssize_t got =
        net::ReceiveWithDeadline(fd.Get(), buffer.data(), buffer.size(), net::Deadline::RealTime(1000), &keepRunning_);
    if (got <= 0) continue;
    Location location;
    const Answer answer = ReadDiscoveryAnswer(buffer.substr(0, static_cast<size_t>(got)), gateway, location);
    if (answer == Answer::Skip) continue;
    std::lock_guard<std::mutex> guard(lock_);
    // The path is stored for a failing answer too, whereas host and port keep their earlier values
    // then.
    descriptionPath_ = location.path;
    if (answer == Answer::Fail) return false;
    host_ = location.host;
    port_ = location.port;
    return true;
  }
  return false;
}

// True means the request was sent in full; the answer may still be empty or cut short, so callers
// have to check its content.
bool UpnpMapper::Exchange(const std::string& request, std::string& answer) {
  std::string host;
  uint16_t port = 0;
  int timeoutMs = 0;
  size_t maxBytes = 0;
  {
    std::lock_guard<std::mutex> guard(lock_);
    host = host_;
    port = port_;
    timeoutMs = readTimeoutMs_;
    maxBytes = maxAnswerBytes_;
  }
  answer.clear();
  in_addr ip{};
  // inet_aton accepts numeric addresses only, so no name lookup can block here.
  if (host.empty() || port == 0 || ::inet_aton(host.c_str(), &ip) == 0) return false;
  net::UniqueFd fd = net::OpenSocket(SOCK_STREAM, false);
  if (!fd.IsValid()) return false;
  // One deadline covers connecting, sending and all reads together, so an answer trickling in
  // cannot extend the wait.
  const net::Deadline deadline = net::Deadline::RealTime(timeoutMs);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr = ip;
  if (!net::ConnectWithDeadline(fd.Get(), to, deadline, &keepRunning_) ||
      !net::SendAll(fd.Get(), request.data(), request.size(), deadline, &keepRunning_)) {
    return false;
  }
  char chunk[4096];
  // Reading ends when the peer closes, the deadline passes or the limit is reached. With a limit
  // of 10,000 bytes, full chunks of 4,096 and 4,096 leave at most 1,808 for the third. What
  // arrived before the end is kept.
  while (answer.size() < maxBytes) {
    const ssize_t n = net::ReceiveWithDeadline(fd.Get(), chunk, std::min(sizeof chunk, maxBytes - answer.size()),
                                               deadline, &keepRunning_);
    if (n <= 0) break;
    answer.append(chunk, static_cast<size_t>(n));
  }
  return true;
}

bool UpnpMapper::GetDescription() {
  std::string request;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (host_.empty() || port_ == 0 || descriptionPath_.size() > kMaxRequestField) return false;
    request = DescriptionRequest(descriptionPath_, host_, port_);
  }
  std::string answer;
  // The result can be ignored: a failed exchange leaves the answer empty, and the search below
  // then finds no control URL. An earlier control URL stays in place in that case.
  Exchange(request, answer);
  std::string url;
  if (!FindControlUrl(answer.substr(0, answer.find('\0')), url) || url.empty() || url.size() > kMaxRequestField) {
    return false;
  }
  std::lock_guard<std::mutex> guard(lock_);
  controlUrl_ = url;
  return true;
}

// The head is built in its own scope because Exchange takes the same lock; calling it with the
// lock held would deadlock.
bool UpnpMapper::SoapAction(const std::string& action, const std::string& body, std::string& answer) {
  std::string head;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (host_.empty() || port_ == 0 || controlUrl_.empty()) return false;
    head = SoapHead(controlUrl_, host_, port_, body.size(), action);
  }
  return Exchange(head + body, answer);
}

bool UpnpMapper::GetExternalIPAddress() {
  std::string answer;
  std::string address;
  if (SoapAction("GetExternalIPAddress", ExternalIpBody(), answer) && ReadExternalAddress(answer, address)) {
    std::lock_guard<std::mutex> guard(lock_);
    externalAddress_ = address;
  }
  // A failed request keeps the address learned before, so the result tells whether an address is
  // known, not whether this request succeeded.
  return !ExternalAddress().empty();
}

bool UpnpMapper::AddPortMapping(uint16_t port, int protocol, const std::string& description) {
  std::string client;
  GetLocalAdapterIp(adapters_, client);
  std::string answer;
  // A completed exchange is not enough: the router must also answer with exactly this status text,
  // so a SOAP error sent with status 500 counts as a refusal.
  return SoapAction("AddPortMapping",
                    AddPortMappingBody(port, ProtocolName(protocol), client, description, kLeaseSeconds), answer) &&
         answer.find("HTTP/1.1 200 OK") != std::string::npos;
}

bool UpnpMapper::DeletePortMapping(uint16_t port, int protocol) {
  std::string answer;
  return SoapAction("DeletePortMapping", DeletePortMappingBody(port, ProtocolName(protocol)), answer) &&
         answer.find("HTTP/1.1 200 OK") != std::string::npos;
}

// UDP and TCP are tried independently, and both must succeed. A refused mapping is followed by a
// delete for the same port and protocol, but the add is not repeated. If the router accepts a
// mapping while no external address is known, the result is false although the mapping stays on
// the router.
bool UpnpMapper::MapPort(uint16_t port) {
  bool udp = AddPortMapping(port, kUpnpUdp, "vornsvr(udp)");
  if (!udp)
    DeletePortMapping(port, kUpnpUdp);
  else
    udp = !ExternalAddress().empty();
  bool tcp = AddPortMapping(port, 0, "vornsvr(tcp)");
  if (!tcp)
    DeletePortMapping(port, 0);
  else
    tcp = !ExternalAddress().empty();
  return udp && tcp;
}

// This and the getters below return copies made under the lock, since another thread may be
// replacing the fields.
std::string UpnpMapper::Host() const {
  std::lock_guard<std::mutex> guard(lock_);
  return host_;
}
uint16_t UpnpMapper::Port() const {
  std::lock_guard<std::mutex> guard(lock_);
  return port_;
}
std::string UpnpMapper::ControlUrl() const {
  std::lock_guard<std::mutex> guard(lock_);
  return controlUrl_;
}
std::string UpnpMapper::DescriptionPath() const {
  std::lock_guard<std::mutex> guard(lock_);
  return descriptionPath_;
}
std::string UpnpMapper::ExternalAddress() const {
  std::lock_guard<std::mutex> guard(lock_);
  return externalAddress_;
}
