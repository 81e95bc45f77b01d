/*
 * Builds one "&"-separated form body in a fixed field order; the texts are URL-encoded, while the
 * numbers go in as they are.
 */
#include "ui/core/online_report.h"

#include "ui/core/web_helpers.h"

std::string OnlineReportText(bool online, const SelfStatusInfo& own, const std::string& version) {
  return std::string("online=") + (online ? "1" : "0") + "&nick=" + UrlEncode(own.nickname) +
         "&UID=" + ToString(own.uid) + "&IP=" + UrlEncode(own.ip) + "&port=" + std::to_string(own.serverPort) +
         "&level=" + std::to_string(own.level) + "&account=" + std::to_string(own.account) +
         "&vorn_version=" + UrlEncode(version);
}
