/*
 * Plays an Internet gateway on the loopback address with two listeners: the HTTP side calls Serve
 * for a connection, and SsdpThread answers searches on a UDP socket. A client's path runs from a
 * search answer, which names the HTTP port, to the description, which names the control path, to
 * the SOAP actions that change the mapping list. Serve collects and records one request, Answer
 * turns it into a response, and both threads share the recorded state under lock_. StartAll brings
 * HTTP up before SSDP because search answers need the HTTP port, and StopAll ends them in the
 * opposite order.
 */
#include "devnet/upnp_gateway.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include "common/net/net_io.h"
#include "common/text_numbers.h"
#include "devnet/devnet_log.h"

namespace {

// Bounds what one connection can make Serve collect. The size is tested before a read, so a
// request can pass the limit by less than one 4096-byte buffer.
constexpr size_t kMaxRequest = 65536;

// The value between <tag> and </tag>; empty when missing.
std::string Element(const std::string& text, const std::string& tag) {
  // Only a bare tag matches, so one written with attributes counts as missing. The first match
  // wins.
  const size_t open = text.find("<" + tag + ">");
  if (open == std::string::npos) return {};
  // The 2 counts the angle brackets: "NewProtocol" has 11 characters, so its value starts 13 after
  // the opening bracket.
  const size_t start = open + tag.size() + 2;
  const size_t close = text.find("</" + tag + ">", start);
  return close == std::string::npos ? std::string() : text.substr(start, close - start);
}

std::string HttpAnswer(int status, const std::string& body) {
  // Any status other than 200 and 404 gets the 500 wording; SOAP faults travel under that status.
  const std::string reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Internal Server Error";
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Type: text/xml; charset=\"utf-8\"\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

std::string SoapAnswer(const std::string& action, const std::string& inner) {
  // The response element is the action's name plus "Response", so "AddPortMapping" is answered by
  // "AddPortMappingResponse". The inner text goes in unescaped and must already be valid XML.
  return "<?xml version=\"1.0\"?>\r\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><u:" +
         action + "Response xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\">" + inner + "</u:" + action +
         "Response></s:Body></s:Envelope>\r\n";
}

std::string SoapFault(int code, const std::string& text) {
  // The code here is the UPnP error, such as 718, which is separate from the HTTP status around
  // it.
  return "<?xml version=\"1.0\"?>\r\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
         "<s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring><detail><UPnPError "
         "xmlns=\"urn:schemas-upnp-org:control-1-0\"><errorCode>" +
         std::to_string(code) + "</errorCode><errorDescription>" + text +
         "</errorDescription></UPnPError></detail></s:Fault></s:Body></s:Envelope>\r\n";
}

}  // namespace

bool UpnpGateway::StartAll(uint16_t httpPort, uint16_t ssdpPort) {
  // HTTP must be up first: Port() goes into every search answer.
  if (!Start(httpPort)) return false;
  ssdpSocket_ = net::OpenSocket(SOCK_DGRAM, true);
  const int fd = ssdpSocket_.Get();
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(ssdpPort);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // getsockname overwrites the address with the port really bound, which is how a request for port
  // 0 ends up with a usable number in ssdpPort_.
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    DevnetLog(Name(), "cannot bind SSDP port " + std::to_string(ssdpPort));
    ssdpSocket_.Close();
    // Undoes the HTTP start, so a failed StartAll leaves neither half running.
    Stop();
    return false;
  }
  ssdpPort_ = ntohs(address.sin_port);
  // Set before the thread exists; otherwise its loop could see false and end at once.
  ssdpRunning_.store(true);
  ssdpThread_ = std::thread([this] { SsdpThread(); });
  return true;
}

void UpnpGateway::StopAll() {
  ssdpRunning_.store(false);
  // The join comes before the close because the thread uses the descriptor until it returns. The
  // joinable test lets StopAll run without a started thread, or a second time from the destructor.
  if (ssdpThread_.joinable()) ssdpThread_.join();
  ssdpSocket_.Close();
  Stop();
}

void UpnpGateway::SsdpThread() {
  char buffer[4096];
  while (ssdpRunning_.load()) {
    pollfd ready{ssdpSocket_.Get(), POLLIN, 0};
    // The 50 ms limit is what lets the loop notice a cleared ssdpRunning_ when no datagram
    // arrives, so StopAll waits about that long at worst.
    if (::poll(&ready, 1, 50) <= 0) continue;
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const ssize_t got =
        ::recvfrom(ssdpSocket_.Get(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (got <= 0) continue;
    const std::string search(buffer, static_cast<size_t>(got));
    {
      std::lock_guard<std::mutex> guard(lock_);
      // Recorded before the checks below, so Searches() also shows datagrams that get no answer.
      searches_.push_back(search);
    }
    // "M-SEARCH" must open the datagram, while "ssdp:discover" may stand anywhere in it. The
    // search target isn't compared, so a search for another service type gets this same answer.
    if (search.find("M-SEARCH") != 0 || search.find("ssdp:discover") == std::string::npos) continue;
    const std::string answer =
        "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=120\r\nST: urn:schemas-upnp-org:service:WANIPConnection:1\r\n"
        "USN: uuid:vorn-devnet-gateway::urn:schemas-upnp-org:service:WANIPConnection:1\r\nEXT:\r\n"
        "SERVER: vorn-devnet UPnP/1.0\r\nLOCATION: http://127.0.0.1:" +
        std::to_string(Port()) + "/" + kDescriptionPath + "\r\n\r\n";
    ::sendto(ssdpSocket_.Get(), answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
    DevnetLog(Name(), "search answered");
  }
}

std::string UpnpGateway::Description() {
  // Takes lock_, which isn't recursive, so a caller must not hold it already. Answer calls this
  // before taking its own guard.
  std::lock_guard<std::mutex> guard(lock_);
  // An empty description_ selects the built-in document below.
  if (!description_.empty()) return description_;
  return std::string(
             "<?xml version=\"1.0\"?>\r\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device>"
             "<deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType><deviceList><device>"
             "<deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType><deviceList><device>"
             "<deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType><serviceList><service>"
             "<serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType>"
             "<serviceId>urn:upnp-org:serviceId:WANIPConn1</serviceId><controlURL>") +
         kControlPath +
         "</controlURL><SCPDURL>/WANIPCn.xml</SCPDURL></service></serviceList></device></deviceList></device>"
         "</deviceList></device></root>\r\n";
}

std::string UpnpGateway::Answer(const std::string& request) {
  if (request.rfind("GET /", 0) == 0) {
    // The trailing space ends the path, so "GET /rootDesc.xml HTTP/1.1" matches and "GET
    // /rootDesc.xml2 HTTP/1.1" gets 404.
    const bool known = request.find(std::string("GET /") + kDescriptionPath + " ") == 0;
    return known ? HttpAnswer(200, Description()) : HttpAnswer(404, "");
  }
  const size_t actionAt = request.find("WANIPConnection:1#");
  // A missing action name passes npos on, so the one test below covers a missing name and a
  // missing closing quote alike.
  const size_t actionEnd = actionAt == std::string::npos ? actionAt : request.find('"', actionAt);
  if (request.rfind("POST ", 0) != 0 || actionEnd == std::string::npos)
    return HttpAnswer(500, SoapFault(401, "Invalid Action"));
  // 18 is the length of "WANIPConnection:1#". What follows it up to the quote is the bare action
  // name, such as AddPortMapping.
  const std::string action = request.substr(actionAt + 18, actionEnd - actionAt - 18);
  // Held to the end of the method, so looking up a mapping and changing the list is one step for
  // connections served side by side.
  std::lock_guard<std::mutex> guard(lock_);
  if (action == "GetExternalIPAddress") {
    actions_.push_back(action);
    return HttpAnswer(200, SoapAnswer(action, "<NewExternalIPAddress>" + externalAddress_ + "</NewExternalIPAddress>"));
  }
  const std::string protocol = Element(request, "NewProtocol");
  const uint16_t port = static_cast<uint16_t>(StringToUInt(Element(request, "NewExternalPort")));
  if (action == "AddPortMapping") {
    // refused_ starts empty, so adds that name a protocol pass until RefuseAdds sets one. The
    // comparison is exact, including case.
    if (protocol == refused_) {
      actions_.push_back("Add " + protocol + " " + std::to_string(port) + " refused");
      return HttpAnswer(500, SoapFault(718, "ConflictInMappingEntry"));
    }
    actions_.push_back("Add " + protocol + " " + std::to_string(port));
    UpnpMapping mapping{protocol, port, Element(request, "NewInternalClient"),
                        Element(request, "NewPortMappingDescription"),
                        StringToUInt(Element(request, "NewLeaseDuration"))};
    // Protocol and port together identify a mapping. Adding UDP 30701 twice leaves one entry with
    // the newer client, description and lease, while TCP 30701 becomes a second entry. The lease
    // is only stored; no timer removes a mapping.
    for (UpnpMapping& existing : mappings_) {
      if (existing.protocol == protocol && existing.port == port) {
        existing = mapping;  // the same mapping again renews it
        return HttpAnswer(200, SoapAnswer(action, ""));
      }
    }
    mappings_.push_back(mapping);
    return HttpAnswer(200, SoapAnswer(action, ""));
  }
  if (action == "DeletePortMapping") {
    // Noted before the search, so Actions() also shows a delete that ends in error 714.
    actions_.push_back("Delete " + protocol + " " + std::to_string(port));
    for (auto it = mappings_.begin(); it != mappings_.end(); ++it) {
      if (it->protocol == protocol && it->port == port) {
        mappings_.erase(it);
        // Returning at once matters, as erase has made the iterator invalid for the loop.
        return HttpAnswer(200, SoapAnswer(action, ""));
      }
    }
    return HttpAnswer(500, SoapFault(714, "NoSuchEntryInArray"));
  }
  return HttpAnswer(500, SoapFault(401, "Invalid Action"));
}

void UpnpGateway::Serve(NetSocket& client) {
  std::string request;
  char buffer[4096];
  size_t bodyStart = std::string::npos;
  size_t wanted = 0;
  while (request.size() < kMaxRequest) {
    // Runs until the blank line ending the headers is found, then never again for this request.
    if (bodyStart == std::string::npos) {
      const size_t end = request.find("\r\n\r\n");
      if (end != std::string::npos) {
        bodyStart = end + 4;
        // The field must lie before the blank line, so the same words inside a body don't count.
        // Without the field the body length is 0.
        const size_t field = request.find("Content-Length: ");
        wanted = field != std::string::npos && field < end ? StringToUInt(request.substr(field + 16, 10)) : 0;
      }
    }
    // Tested before the next read, because a client that has sent everything waits for the answer
    // and would send nothing more. With headers ending at 200 and a length of 300, bodyStart is
    // 204 and 504 bytes complete the request.
    if (bodyStart != std::string::npos && request.size() >= bodyStart + wanted) break;
    const int got = client.Receive(buffer, sizeof buffer);
    // A client that closes or fails before its request is complete gets no answer, and nothing is
    // recorded.
    if (got <= 0) return;
    request.append(buffer, static_cast<size_t>(got));
  }
  {
    // Recorded before the answer goes out, so a client that has its answer can already find the
    // request in Requests(). The guard ends here because Answer takes lock_ itself.
    std::lock_guard<std::mutex> guard(lock_);
    requests_.push_back(request);
  }
  const std::string answer = Answer(request);
  client.SendAll(answer.data(), static_cast<int>(answer.size()));
  std::string action;
  if (request.rfind("POST ", 0) == 0) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!actions_.empty()) action = ": " + actions_.back();
  }
  DevnetLog(Name(), request.substr(0, request.find("\r\n")) + action);
  // A gateway that keeps the connection open after its answer: wait for the client to close.
  while (keepOpen_.load() && client.Receive(buffer, sizeof buffer) > 0) {
  }
}

std::vector<UpnpMapping> UpnpGateway::Mappings() {
  // The result is a copy made under the lock, so the caller can go through it while connections
  // are still being served. The three getters below work the same way.
  std::lock_guard<std::mutex> guard(lock_);
  return mappings_;
}
std::vector<std::string> UpnpGateway::Actions() {
  std::lock_guard<std::mutex> guard(lock_);
  return actions_;
}
std::vector<std::string> UpnpGateway::Requests() {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}
std::vector<std::string> UpnpGateway::Searches() {
  std::lock_guard<std::mutex> guard(lock_);
  return searches_;
}
void UpnpGateway::SetExternalAddress(const std::string& address) {
  std::lock_guard<std::mutex> guard(lock_);
  externalAddress_ = address;
}
void UpnpGateway::RefuseAdds(const std::string& protocol) {
  std::lock_guard<std::mutex> guard(lock_);
  // Holds one protocol at a time, so a second call replaces the first. Mappings already added
  // stay.
  refused_ = protocol;
}
void UpnpGateway::SetDescription(const std::string& text) {
  std::lock_guard<std::mutex> guard(lock_);
  // An empty text brings back the built-in description.
  description_ = text;
}
