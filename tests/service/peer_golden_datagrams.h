#pragma once
// The golden datagrams of the peer kinds: describe, directory, file MD5, friends, chat, queue,
// passive connection and traversal, each in both forms.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/service/message_test_support.h"

const std::vector<GoldenDatagram>& PeerGoldenDatagrams();
// The golden datagram of that name (a test error when there is none), and its bytes.
const GoldenDatagram& PeerGolden(const std::string& name);
std::vector<uint8_t> PeerGoldenBytes(const std::string& name);

// The peer envelope as the kinds write it; tm empty leaves the Tm element out.
std::string PeerEnvelope(const std::string& src, const std::string& des, const std::string& reqNo,
                         const std::string& cnt, const std::string& tm, const std::string& msgTp);

// 2007-03-08 09:05:03 UTC in the two time stamp forms, and as a number.
inline const std::string kPeerCTime = "Thu Mar  8 09:05:03 2007";
inline const std::string kPeerWritten = "2007-03-08 09:05:03 ";
