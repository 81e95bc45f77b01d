// The readers of a UPnP gateway's answers (discovery, description, external address) against their
// fuzz seeds, prefixes and random edits of them, and the seed corpus replayed.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/upnp_answers.h"
#include "tests/support/fuzz_replay.h"

namespace {

using testsupport::BytesOf;
using testsupport::FuzzSeed;

// Three seeds carry true: the full discovery, description and external address answers. The five
// others carry false: they name another gateway, lack a port, put the service ahead of its device,
// leave an element open or have no body.
std::vector<FuzzSeed> Seeds() {
  // The device type stands ahead of the service type and the control URL follows both, the order
  // FindControlUrl asks for. The seed description_service_first below swaps the two types.
  const std::string description =
      "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n\r\n<?xml version=\"1.0\"?><root><device><deviceList><device>"
      "<deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType><serviceList><service>"
      "<serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType>"
      "<controlURL>/upnp/control/WANIPConn1</controlURL></service></serviceList></device></deviceList></device></root>";
  // The address sits in a closed NewExternalIPAddress element. The seed
  // external_address_not_closed keeps just the opening tag and the address, so the text ends
  // before a closing tag is met.
  const std::string external =
      "HTTP/1.1 200 OK\r\nContent-Length: 300\r\n\r\n<?xml version=\"1.0\"?><s:Envelope><s:Body>"
      "<u:GetExternalIPAddressResponse xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\">"
      "<NewExternalIPAddress>203.0.113.7</NewExternalIPAddress></u:GetExternalIPAddressResponse></s:Body></s:Envelope>";
  return {
      {"discovery",
       BytesOf("HTTP/1.1 200 OK\r\nST: urn:schemas-upnp-org:service:WANIPConnection:1\r\n"
               "LOCATION: http://192.168.1.1:5431/dyndev/desc.xml\r\n\r\n"),
       true},
      {"discovery_of_another_gateway", BytesOf("HTTP/1.1 200 OK\r\nLOCATION: http://192.168.9.9:5431/d.xml\r\n\r\n"),
       false},
      {"discovery_without_port", BytesOf("HTTP/1.1 200 OK\r\nLOCATION: http://192.168.1.1/d.xml\r\n"), false},
      {"description", BytesOf(description), true},
      {"description_service_first",
       BytesOf("urn:schemas-upnp-org:service:WANIPConnection:1 urn:schemas-upnp-org:device:WANConnectionDevice:1"
               "<controlURL>/x</controlURL>"),
       false},
      {"external_address", BytesOf(external), true},
      {"external_address_not_closed", BytesOf("<NewExternalIPAddress>203.0.113.7"), false},
      {"mapping_added", BytesOf("HTTP/1.1 200 OK\r\n\r\n"), false},
  };
}

// Gives the replay macro a plain function of bytes and size; the value FeedUpnpAnswers returns
// goes through unchanged.
size_t Feed(const uint8_t* data, size_t size) { return FeedUpnpAnswers(data, size); }

VORN_FUZZ_REPLAY_TESTS(UpnpAnswersRobustnessTest, Feed, Seeds, "upnp_answers", 1000, 20240616)

}  // namespace
