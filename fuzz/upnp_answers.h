#pragma once
// The readers of a UPnP gateway's answers: the SSDP answer to the discovery, the device
// description (the control URL) and the SOAP answer to GetExternalIPAddress. The input is one
// answer, read by each of them. For the fuzz target and the test that replays its seeds.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "service/node/upnp_mapper.h"

// The gateway the seeds' discovery answers name.
constexpr char kFuzzUpnpGateway[] = "192.168.1.1";

// How many of the readers found what they look for.
inline size_t FeedUpnpAnswers(const uint8_t* data, size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  size_t found = 0;
  UpnpMapper::Location location;
  const UpnpMapper::Answer discovery = UpnpMapper::ReadDiscoveryAnswer(answer, kFuzzUpnpGateway, location);
  if (discovery == UpnpMapper::Answer::Found) {
    FuzzCheck(location.host == kFuzzUpnpGateway, "a found gateway is the one asked for");
    ++found;
  }
  std::string url;
  // The mapper reads the description up to its first zero byte.
  if (UpnpMapper::FindControlUrl(answer.substr(0, answer.find('\0')), url)) {
    FuzzCheck(url.size() <= answer.size(), "the control URL is inside the description");
    ++found;
  }
  std::string address;
  if (UpnpMapper::ReadExternalAddress(answer, address)) {
    FuzzCheck(address.size() <= answer.size(), "the external address is inside the answer");
    ++found;
  }
  return found;
}
