#pragma once
// One HTTP/1.0 GET whose answer body is read into memory: the connection, the request and the
// answer share one real-time deadline, and a body longer than the bound is refused. Used by the
// search library to ask its server; a server that cannot be reached, stalls or answers anything
// but a whole 200 answer gives a failure, never a wait without end.

#include <cstddef>
#include <cstdint>
#include <string>

enum class HttpTextResult {
  kOk,
  kBadUrl,        // not "http://host[:port]/..." or too long for a request line
  kNoConnection,  // the host is unknown or the connection failed
  kTimedOut,      // the deadline passed before the answer was whole
  kBadAnswer,     // not status 200, a broken head, a body too long, cut or empty
};

struct HttpTextLimits {
  int64_t timeoutMs = 15000;       // the whole exchange
  size_t maxBodyBytes = 16 << 20;  // longer bodies are refused
};

// Fetches url and puts the answer's body into body (only on kOk).
HttpTextResult HttpGetText(const std::string& url, const HttpTextLimits& limits, std::string& body);

const char* HttpTextResultName(HttpTextResult result);
