/*
 * Checks the host queries by shape, since their values depend on the machine: an empty address is
 * accepted, any other must parse as dotted IPv4.
 */
#include "ui/core/system_info.h"

#include <arpa/inet.h>
#include <errno.h>

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(SystemInfoTest, HostNameAndAddress) {
  EXPECT_FALSE(GetLocalHostName().empty());
  const std::string address = GetLocalIpAddress();
  if (!address.empty()) {
    in_addr parsed{};
    EXPECT_EQ(inet_pton(AF_INET, address.c_str(), &parsed), 1) << address;
  }
}

TEST(SystemInfoTest, ErrorTexts) {
  EXPECT_EQ(GetSystemErrorText(ENOENT), "No such file or directory");
  EXPECT_FALSE(GetSystemErrorText(123456).empty());
}

}  // namespace
