#pragma once
// Fetches one file over plain HTTP/1.0 into a local path, at most once per day (or period).

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

// What one fetch may take: the most its file may hold (a longer body or Content-Length is a bad
// answer, and the old file stays), and the moment the caller stops waiting, which every try of
// one group of tries shares (a try that would begin after it is not made). Each try also ends
// after its own time-out, tryTimeoutMs.
struct HttpGetLimits {
  uint64_t maxBytes = 16 << 20;
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  int64_t tryTimeoutMs = 60000;
};

// Limits of maxBytes whose deadline lies budget from now.
HttpGetLimits HttpGetLimitsFor(uint64_t maxBytes, std::chrono::milliseconds budget);

// Service form: true when the file was fetched and replaced; false when nothing changed (fresh
// file, unusable URL, socket, connection, status, length or file failure). now: wall-clock
// seconds, against which a file changed the same day counts as fresh.
bool HttpGetToFile(const std::string& url, const std::string& path, time_t now, const HttpGetLimits& limits = {});

// Desktop program form: freshness period in hours; 0 fresh, 1 replaced, -1 not "http://",
// -2 no "/" after the host (or a port above 65535), -3 no socket, -4 no connection, -5 socket
// close failed, -6 the temporary file could not be opened, -7 a bad answer (status, length or
// empty body). now: wall-clock seconds.
int HttpGetToFileUi(const std::string& url, const std::string& path, int periodHours, time_t now,
                    const HttpGetLimits& limits = {});

// How HttpGetToFileFrom ended.
enum class HttpFetchResult {
  kReplaced,
  kNoConnection,  // no socket, no connection, the request not sent, or the deadline already past
  kNoFile,        // the new file could not be made
  kBadAnswer,     // the download failed: a bad, too long, cut or refused answer, or the time ran out
};

// Fetches url from host:port (the URL's own host and port are not used) into path.new. When the
// answer is complete (status 200, a non-empty body matching any Content-Length, ended by the
// server's close) and accept(newPath) agrees, the new file replaces path; otherwise path is left
// as it was and the new file removed. No freshness check.
HttpFetchResult HttpGetToFileFrom(const std::string& url, const std::string& host, uint16_t port,
                                  const std::string& path,
                                  const std::function<bool(const std::string& newPath)>& accept,
                                  const HttpGetLimits& limits = {});
