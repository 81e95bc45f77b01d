// UPnP port mapping: the discovery answer rules, the description order rule, the exact requests,
// and the whole mapping against the stand-in gateway (found by unicast on 127.0.0.1), with its
// lease renewed and removed on stop.

#include <gtest/gtest.h>

#include <chrono>

#include "devnet/upnp_gateway.h"
#include "platform/clock.h"
#include "platform/network_adapters.h"
#include "service/node/nat_checker.h"
#include "service/node/upnp_mapper.h"
#include "tests/service/peer_node_test_support.h"
#include "tests/support/fake_adapters.h"

using nodetest::Eventually;
using nodetest::MapConfig;

namespace {

// Skip is expected when the answer is not a 200 OK or does not name the gateway, Fail when it is a
// 200 OK of this gateway but its location cannot be used.
TEST(UpnpDiscovery, AnswerRules) {
  const std::string located =
      "HTTP/1.1 200 OK\r\nST: urn:schemas-upnp-org:service:WANIPConnection:1\r\n"
      "LOCATION: http://192.168.1.1:5431/dyndev/desc.xml\r\n\r\n";
  struct Case {
    const char* name;
    std::string answer;
    std::string gateway;
    UpnpMapper::Answer expected;
    // What the location must hold after the call, on Skip and Fail too; {} means still as default
    // constructed.
    UpnpMapper::Location location;
  };
  // In the last case the length 52 is passed because a string built from the literal alone would
  // stop at the zero byte, after 17 bytes. The gateway's address then lies behind that byte, and
  // the expected result is still Fail, not Skip.
  const Case cases[] = {
      {"gateway matches", located, "192.168.1.1", UpnpMapper::Answer::Found, {"192.168.1.1", 5431, "dyndev/desc.xml"}},
      {"another gateway", located, "192.168.1.254", UpnpMapper::Answer::Skip, {}},
      {"no 200 OK",
       "HTTP/1.1 404 Not Found\r\nLOCATION: http://192.168.1.1:1/x\r\n",
       "192.168.1.1",
       UpnpMapper::Answer::Skip,
       {}},
      {"200 OK at the very start", "200 OK http://192.168.1.1:1/x", "192.168.1.1", UpnpMapper::Answer::Skip, {}},
      {"no http://",
       "HTTP/1.1 200 OK\r\nLOCATION: ftp://192.168.1.1:1/x\r\n",
       "192.168.1.1",
       UpnpMapper::Answer::Fail,
       {}},
      {"no port",
       "HTTP/1.1 200 OK\r\nLOCATION: http://192.168.1.1/desc.xml\r\n",
       "192.168.1.1",
       UpnpMapper::Answer::Fail,
       {"", 0, "desc.xml"}},
      {"no path",
       "HTTP/1.1 200 OK\r\nLOCATION: http://192.168.1.1:80\r\n",
       "192.168.1.1",
       UpnpMapper::Answer::Fail,
       {}},
      {"port above 65535 (it would wrap to 4464)",
       "HTTP/1.1 200 OK\r\nLOCATION: http://192.168.1.1:70000/x\r\n",
       "192.168.1.1",
       UpnpMapper::Answer::Fail,
       {}},
      {"port 0",
       "HTTP/1.1 200 OK\r\nLOCATION: http://192.168.1.1:0/x\r\n",
       "192.168.1.1",
       UpnpMapper::Answer::Fail,
       {}},
      {"text ends at a zero byte",
       std::string("HTTP/1.1 200 OK\r\n\0LOCATION: http://192.168.1.1:1/x\r\n", 52),
       "192.168.1.1",
       UpnpMapper::Answer::Fail,
       {}},
  };
  for (const Case& c : cases) {
    // A fresh location for each case, so that a field filled by an earlier case cannot pass for a
    // result of this one.
    UpnpMapper::Location location;
    EXPECT_EQ(UpnpMapper::ReadDiscoveryAnswer(c.answer, c.gateway, location), c.expected) << c.name;
    EXPECT_EQ(location.host, c.location.host) << c.name;
    EXPECT_EQ(location.port, c.location.port) << c.name;
    // The path can be set although the call failed: without a port, "desc.xml" is filled in while
    // host and port stay empty and 0. A location is therefore complete only after Found.
    EXPECT_EQ(location.path, c.location.path) << c.name;
  }
}

// The texts are bare fragments without a root element, so the result rests on the order of the two
// type names and on a closed controlURL element after them.
TEST(UpnpDescription, ServiceMustFollowItsDevice) {
  const std::string device = "urn:schemas-upnp-org:device:WANConnectionDevice:1";
  const std::string service = "urn:schemas-upnp-org:service:WANIPConnection:1";
  std::string url;
  EXPECT_TRUE(UpnpMapper::FindControlUrl(device + service + "<controlURL>/ctl/IPConn</controlURL>", url));
  EXPECT_EQ(url, "/ctl/IPConn");
  EXPECT_FALSE(UpnpMapper::FindControlUrl(service + device + "<controlURL>/ctl/IPConn</controlURL>", url));
  EXPECT_FALSE(UpnpMapper::FindControlUrl(device + service + "<controlURL>/ctl/IPConn", url));
  // A control URL behind the device alone is not enough; the WANIPConnection service has to be
  // named as well.
  EXPECT_FALSE(UpnpMapper::FindControlUrl(device + "<controlURL>/x</controlURL>", url));
}

// A SOAP request to the stand-in gateway's control URL, head and body, as the bytes written out.
std::string SoapRequest(const std::string& port, const std::string& action, const std::string& body) {
  // Content-Length is taken from the body given, so an expected body that differs in length also
  // changes the expected head. The comparison is byte for byte, down to the upper case HOST, which
  // the GET for the description writes as Host.
  return "POST /ctl/IPConn HTTP/1.1\r\nHOST: 127.0.0.1:" + port + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nContent-Type: text/xml; charset=\"utf-8\"\r\nSOAPAction: "
         "\"urn:schemas-upnp-org:service:WANIPConnection:1#" +
         action + "\"\r\n\r\n" + body;
}

class UpnpGatewayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::AdapterInfo adapter;
    adapter.name = "test0";
    adapter.ip = 0x0A000005;
    adapter.ipText = "10.0.0.5";
    adapter.gateway = 0x7F000001;
    adapter.gatewayText = "127.0.0.1";
    adapter.up = true;
    adapters_.Set({adapter});
    // Has to come before SetDiscovery, which needs the search port of the running gateway. If it
    // fails, the test body is skipped but TearDown still runs.
    ASSERT_TRUE(gateway_.StartAll(0, 0));
    // Discovery by unicast to the stand-in; the gateway text comes from the adapter.
    mapper_.SetDiscovery(NetAddress::SetHostOrder(0x7F000001, gateway_.SsdpPort()), "");
  }
  void TearDown() override { gateway_.StopAll(); }

  // The order matters: the search yields host, port and description path, the description yields
  // the control URL, and the external address is asked for at that URL. The first step that fails
  // ends the chain.
  bool Prepare() { return mapper_.Discover() && mapper_.GetDescription() && mapper_.GetExternalIPAddress(); }

  testsupport::FakeAdapters adapters_;
  UpnpGateway gateway_;
  // Declared after adapters_, since members are built in this order and the mapper is given its
  // source.
  UpnpMapper mapper_{adapters_.Source()};
  platform::Clock clock_;  // the node's, for the tests that make one
};

TEST_F(UpnpGatewayTest, FindsTheGatewayAndSendsExactRequests) {
  ASSERT_TRUE(Prepare());
  EXPECT_EQ(mapper_.Host(), "127.0.0.1");
  EXPECT_EQ(mapper_.Port(), gateway_.Port());
  // The description path is kept without its leading slash, which the GET puts back, while the
  // control URL keeps the slash it has in the description.
  EXPECT_EQ(mapper_.DescriptionPath(), "rootDesc.xml");
  EXPECT_EQ(mapper_.ControlUrl(), "/ctl/IPConn");
  EXPECT_EQ(mapper_.ExternalAddress(), "203.0.113.7");
  ASSERT_EQ(gateway_.Searches().size(), 1u);
  const std::string search =
      "M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMan: \"ssdp:discover\"\r\nMX: 6\r\nST: "
      "urn:schemas-upnp-org:service:WANIPConnection:1\r\n\r\n";
  // The search goes out with a closing zero byte: 132 characters of text and 1 byte make 133. It
  // is appended as a counted string because the literal "\0" would add nothing.
  EXPECT_EQ(gateway_.Searches()[0], search + std::string(1, '\0'));
  EXPECT_EQ(gateway_.Searches()[0].size(), 133u);

  // One port serves as external and internal port, and the client in the request is the adapter's
  // own address.
  ASSERT_TRUE(mapper_.AddPortMapping(30701, kUpnpUdp, "vornsvr(udp)"));
  const std::string port = std::to_string(gateway_.Port());
  const std::string body =
      "<?xml version=\"1.0\"?>\r\n<s:Envelope\r\nxmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
      "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\r\n<s:Body>\r\n<u:AddPortMapping "
      "xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\">\r\n<NewRemoteHost></NewRemoteHost>"
      "<NewExternalPort>30701</NewExternalPort><NewProtocol>UDP</NewProtocol><NewInternalPort>30701</NewInternalPort>"
      "<NewInternalClient>10.0.0.5</NewInternalClient><NewEnabled>1</NewEnabled>"
      "<NewPortMappingDescription>vornsvr(udp)</NewPortMappingDescription><NewLeaseDuration>3600</NewLeaseDuration>"
      "</u:AddPortMapping>\r\n</s:Body>\r\n</s:Envelope>";
  const std::string expected = SoapRequest(port, "AddPortMapping", body);
  // A copy of what has arrived so far: the description, the external address and the new mapping,
  // in that order. The search is not among them; it is counted by Searches.
  const std::vector<std::string> requests = gateway_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0], "GET /rootDesc.xml HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n\r\n");
  // This envelope has a space after s:Envelope and no line break after s:Body, where the one for
  // AddPortMapping has line breaks in both places, so the two texts cannot share a common head.
  const std::string externalBody =
      "<?xml version=\"1.0\"?>\r\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
      "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\r\n<s:Body><u:GetExternalIPAddress "
      "xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\"></u:GetExternalIPAddress></s:Body>\r\n"
      "</s:Envelope>";
  EXPECT_EQ(requests[1], SoapRequest(port, "GetExternalIPAddress", externalBody));
  EXPECT_EQ(requests[2], expected);

  ASSERT_TRUE(mapper_.DeletePortMapping(30701, kUpnpUdp));
  const std::string deleteBody =
      "<?xml version=\"1.0\"?>\r\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
      "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\r\n<s:Body><u:DeletePortMapping "
      "xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\"><NewRemoteHost></NewRemoteHost>"
      "<NewExternalPort>30701</NewExternalPort><NewProtocol>UDP</NewProtocol></u:DeletePortMapping>\r\n</s:Body>\r\n"
      "</s:Envelope>";
  // Asked for anew, because the copy taken above ends before the delete.
  ASSERT_EQ(gateway_.Requests().size(), 4u);
  EXPECT_EQ(gateway_.Requests()[3], SoapRequest(port, "DeletePortMapping", deleteBody));
  EXPECT_TRUE(gateway_.Mappings().empty());
}

// MapPort handles UDP first, then TCP. A refused UDP add is followed by a delete of the same port
// and protocol, and TCP is tried all the same.
TEST_F(UpnpGatewayTest, RefusedUdpAddIsFollowedByADelete) {
  ASSERT_TRUE(Prepare());
  gateway_.RefuseAdds("UDP");
  // False here does not mean that nothing was mapped: the TCP mapping stays at the gateway, as the
  // checks below show.
  EXPECT_FALSE(mapper_.MapPort(40000));
  const std::vector<std::string> expected = {"GetExternalIPAddress", "Add UDP 40000 refused", "Delete UDP 40000",
                                             "Add TCP 40000"};
  EXPECT_EQ(gateway_.Actions(), expected);
  ASSERT_EQ(gateway_.Mappings().size(), 1u);
  EXPECT_EQ(gateway_.Mappings()[0].protocol, "TCP");
}

TEST_F(UpnpGatewayTest, EmptyExternalAddressMeansNoMapping) {
  gateway_.SetExternalAddress("");
  // The steps are called one by one instead of through Prepare, to show that only the last of them
  // fails.
  EXPECT_TRUE(mapper_.Discover());
  EXPECT_TRUE(mapper_.GetDescription());
  EXPECT_FALSE(mapper_.GetExternalIPAddress());
  EXPECT_FALSE(mapper_.MapPort(40001));  // both adds succeed, but no external address
  EXPECT_EQ(gateway_.Mappings().size(), 2u);
}

TEST_F(UpnpGatewayTest, ReadsAreBoundedInTimeAndSize) {
  ASSERT_TRUE(Prepare());
  // A gateway that keeps the connection open: the answer is still read, within the time limit.
  gateway_.SetKeepOpen(true);
  // Only the time limit is made short here; the size limit stays at the mapper's own maximum.
  mapper_.SetReadLimits(300, UpnpMapper::kMaxAnswerBytes);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(mapper_.AddPortMapping(40002, 0, "vornsvr(tcp)"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // Closing connections again keeps the next read from ending on time, so that the size limit
  // alone decides.
  gateway_.SetKeepOpen(false);
  // A description whose control URL lies beyond the size limit is not taken.
  mapper_.SetReadLimits(2000, 4096);
  // The 8000 spaces push both type names and the URL past the 4096 bytes that are read.
  gateway_.SetDescription(std::string(8000, ' ') +
                          "urn:schemas-upnp-org:device:WANConnectionDevice:1"
                          "urn:schemas-upnp-org:service:WANIPConnection:1<controlURL>/far</controlURL>");
  EXPECT_FALSE(mapper_.GetDescription());
  // A failed read leaves the control URL found by Prepare in place.
  EXPECT_EQ(mapper_.ControlUrl(), "/ctl/IPConn");
}

TEST_F(UpnpGatewayTest, NodeMapsItsPortRenewsTheLeaseAndRemovesItOnStop) {
  MapConfig config;
  config.Set("VornPort", "30777");
  // The checkers are this machine's closed ports: the probes reach nobody.
  for (int n = 1; n <= 4; ++n) {
    config.Set("CheckerIP" + std::to_string(n), "127.0.0.1");
    config.Set("CheckerPort" + std::to_string(n), "9");
  }
  // Reports each datagram as sent in full without sending it.
  nodetest::FunctionPort port(
      [](const NetAddress&, const uint8_t*, size_t length) { return static_cast<int>(length); });
  NatChecker checker(config, port, clock_, adapters_.Source());
  checker.EnableUpnp(true);
  checker.SetUpnpDiscovery(NetAddress::SetHostOrder(0x7F000001, gateway_.SsdpPort()), "127.0.0.1");
  checker.LoadCheckers();
  checker.Run();
  ASSERT_TRUE(checker.WaitUpnpAttempt(10000));
  EXPECT_TRUE(checker.Info().upnp);
  std::vector<UpnpMapping> mappings = gateway_.Mappings();
  ASSERT_EQ(mappings.size(), 2u);
  EXPECT_EQ(mappings[0].protocol, "UDP");
  EXPECT_EQ(mappings[0].description, "vornsvr(udp)");
  EXPECT_EQ(mappings[1].protocol, "TCP");
  EXPECT_EQ(mappings[1].port, 30777);
  EXPECT_EQ(mappings[1].lease, UpnpMapper::kLeaseSeconds);
  EXPECT_EQ(mappings[1].client, "10.0.0.5");

  // Half a lease later the mappings are added again.
  clock_.SetScale(0);
  auto adds = [&] {
    int count = 0;
    // Counts the actions that begin with "Add"; rfind with position 0 looks at the start only, so
    // deletes and address queries are left out.
    for (const std::string& action : gateway_.Actions()) count += action.rfind("Add", 0) == 0;
    return count;
  };
  ASSERT_TRUE(Eventually([&] {
    // Half a lease in milliseconds: 3600 * 500 is 1800000, or 1800 seconds. Each poll steps the
    // clock once more, so further renewals may follow.
    clock_.Step(UpnpMapper::kLeaseSeconds * 500LL);
    // Two adds from the first mapping and two from its renewal.
    return adds() >= 4;
  }));

  checker.StopUpnp();
  EXPECT_TRUE(gateway_.Mappings().empty());
  const std::vector<std::string> actions = gateway_.Actions();
  ASSERT_GE(actions.size(), 2u);
  // The mappings are removed in the reverse of the order they were added in. Only the last two
  // actions are looked at, since the number of renewals before them varies.
  EXPECT_EQ(actions[actions.size() - 2], "Delete TCP 30777");
  EXPECT_EQ(actions.back(), "Delete UDP 30777");
  EXPECT_FALSE(checker.Info().upnp);

  // Without mappings held, unmapping sends nothing.
  const size_t before = gateway_.Requests().size();
  checker.UnmapPort(30777);
  EXPECT_EQ(gateway_.Requests().size(), before);
}

TEST(UpnpStop, EndsADiscoveryNobodyAnswers) {
  MapConfig config;
  config.Set("VornPort", "30778");
  for (int n = 1; n <= 4; ++n) config.Set("CheckerPort" + std::to_string(n), "9");
  nodetest::UdpEndpoint silent;  // takes the search and never answers
  nodetest::FunctionPort port(
      [](const NetAddress&, const uint8_t*, size_t length) { return static_cast<int>(length); });
  platform::Clock clock;
  NatChecker checker(config, port, clock, platform::ListAdapters);
  checker.EnableUpnp(true);
  checker.SetUpnpDiscovery(silent.Address(), "127.0.0.1");
  checker.LoadCheckers();
  checker.Run();
  // Waits until the search has gone out, so that StopUpnp meets a discovery already waiting for
  // its answer.
  ASSERT_TRUE(silent.Receive(2000).has_value());
  const auto start = std::chrono::steady_clock::now();
  checker.StopUpnp();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_FALSE(checker.Info().upnp);
}

}  // namespace
