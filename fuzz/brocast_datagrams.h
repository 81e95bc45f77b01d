#pragma once
// A datagram that the broadcast library receives, read as its receive loop reads it: decoded,
// its kind and window number taken, the answer to a version question built from it and checked
// to read back, and the version exchange's bookkeeping run on its numbers. The input is taken as
// the payload, and as the plaintext of a well-formed payload. For the fuzz target and the test
// that replays its seeds.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "broadcast/brocast_datagram.h"
#include "broadcast/version_peers.h"
#include "common/keys.h"
#include "common/tagged_text.h"
#include "common/text_codec.h"
#include "common/text_numbers.h"
#include "fuzz/fuzz_check.h"

// What the receive loop does with one decoded plaintext.
inline void HandleBrocastPlaintext(const std::string& plaintext) {
  using namespace svcxml;
  FuzzCheck(plaintext.find(kBrocastMarker) != std::string::npos, "a taken plaintext holds the marker");
  const std::string type = XmlGetValue(plaintext, "PEERMSGTYPE");
  const std::string sidText = XmlGetValue(plaintext, "SID");
  const uint32_t sid = static_cast<uint32_t>(StringToInt(sidText));
  constexpr uint32_t kPeer = 0x0A000001;
  VersionPeers peers;
  FuzzCheck(!peers.Expects(sid, kPeer) && !peers.MayAnswer(kPeer, 0), "nobody asked yet");
  peers.Asked(sid, kPeer);
  FuzzCheck(peers.Expects(sid, kPeer) && !peers.Expects(sid, kPeer + 1), "only the address asked is expected");
  FuzzCheck(peers.MayAnswer(kPeer, 5000) && !peers.MayAnswer(kPeer, 5999) && peers.MayAnswer(kPeer, 6000),
            "one answer a second");
  if (type == "GETVERSION") {
    BrocastIdentity self;
    self.uid = 42;
    self.nickname = "alice";
    self.ip = "10.1.2.3";
    self.version = "OrvikVorn 2009.3.26";
    const TextCodec codec(DefaultKeys().codecKey);
    const std::string answer = EncodeBrocast(codec, BrocastVersionAnswer(self, sidText));
    if (answer.size() <= kMaxBrocastPayload) {
      const std::optional<std::string> back = DecodeBrocast(codec, answer.data(), answer.size());
      FuzzCheck(back && XmlGetValue(*back, "SID") == sidText && XmlGetValue(*back, "PEERMSGTYPE") == "MYVERSION",
                "the answer carries the window number back");
    }
  }
}

// How many of the two readings took a plaintext.
inline size_t FeedBrocastDatagram(const uint8_t* data, size_t size) {
  size_t taken = 0;
  const TextCodec codec(DefaultKeys().codecKey);
  const std::optional<std::string> plaintext = DecodeBrocast(codec, reinterpret_cast<const char*>(data), size);
  if (plaintext) {
    ++taken;
    HandleBrocastPlaintext(*plaintext);
  }
  // The input as the elements of a plaintext, up to its first zero byte, sent the way this
  // library sends.
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string sent = kBrocastMarker + input.substr(0, input.find('\0'));
  const std::string payload = EncodeBrocast(codec, sent);
  const std::optional<std::string> received = DecodeBrocast(codec, payload.data(), payload.size());
  FuzzCheck(received.has_value() == (payload.size() <= kMaxBrocastPayload), "a payload within the limit is taken");
  if (received) {
    ++taken;
    FuzzCheck(*received == sent, "a sent plaintext reads back as sent");
    HandleBrocastPlaintext(*received);
  }
  return taken;
}
