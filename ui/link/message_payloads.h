#pragma once
// Reading what wParam and lParam of a registered message point to. A payload lives on the
// sender's side for the one call: a handler reads it in place and copies what it keeps. A zero
// parameter reads as an empty payload.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_messages.h"
#include "ui/core/reply_records.h"

// The SID wParam points to; 0 when wParam is 0.
uint32_t SidOf(platform::WPARAM wParam);
// The answer text lParam points to.
const std::string& ReplyTextOf(platform::LPARAM lParam);
// The success byte lParam points to.
bool FlagOf(platform::LPARAM lParam);
const RegisterReply& RegisterReplyOf(platform::LPARAM lParam);
const LoginReply& LoginReplyOf(platform::LPARAM lParam);
// "OnGetUserInfo": the parsed list the main frame hands on.
const std::vector<UserInfoItem>& UserInfoListOf(platform::LPARAM lParam);

// The parameters for a payload the caller holds for the length of its send.
platform::WPARAM SidParam(const uint32_t& sid);
platform::LPARAM PayloadParam(const void* payload);
