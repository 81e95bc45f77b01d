#pragma once
// The online report: the form the program posts to the product's web site when the user comes
// online for the first time in a run and when the program closes. Every value is URL-encoded, so
// a nickname holding "&UID=" stays one value.

#include <string>

#include "ui/core/reply_records.h"

// "online=" 1 or 0, then "&nick=", "&UID=", "&IP=", "&port=", "&level=", "&account=" of the own
// status and "&vorn_version=" with the program's version text.
std::string OnlineReportText(bool online, const SelfStatusInfo& own, const std::string& version);
