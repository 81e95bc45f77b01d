#pragma once
// Fetches one file over plain HTTP/1.0 into a local path, at most once per day (or period).

#include <cstdint>
#include <functional>
#include <string>

// Service form: true when the file was fetched and replaced; false when nothing changed (fresh
// file, unusable URL, socket, connection, status, length or file failure).
bool HttpGetToFile(const std::string& url, const std::string& path);

// Desktop program form: freshness period in hours; 0 fresh, 1 replaced, -1 not "http://",
// -2 no "/" after the host (or a port above 65535), -3 no socket, -4 no connection, -5 socket close failed, -6 the
// temporary file could not be opened, -7 a bad answer (status, length or empty body).
int HttpGetToFileUi(const std::string& url, const std::string& path, int periodHours);

// Fetches url from host:port (the URL's own host and port are not used) into path.new. When the
// answer is complete (status 200, a non-empty body matching any Content-Length, ended by the
// server's close) and accept(newPath) agrees, the new file replaces path; otherwise path is left
// as it was and the new file removed. No freshness check.
bool HttpGetToFileFrom(const std::string& url, const std::string& host, uint16_t port, const std::string& path,
                       const std::function<bool(const std::string& newPath)>& accept);

// Total time one download may take (default 60 s); tests shorten it.
void SetHttpGetDeadlineMs(int ms);
