// The online report's form: every value URL-encoded, so no value can add or replace a field.

#include "ui/core/online_report.h"

#include <gtest/gtest.h>

#include "common/gbk_text.h"

namespace {

TEST(OnlineReport, ValuesAreEncodedSoNoneInjectsAField) {
  SelfStatusInfo own;
  own.nickname = "bob&UID=1&online=0";
  own.uid = UserId{4000000000};
  own.ip = "192.0.2.7";
  own.serverPort = 30701;
  own.level = 3;
  own.account = 4096;
  EXPECT_EQ(OnlineReportText(true, own, "OrvikVorn 2009.3.26"),
            "online=1&nick=bob%26UID%3D1%26online%3D0&UID=4000000000&IP=192%2E0%2E2%2E7&port=30701&level=3"
            "&account=4096&vorn_version=OrvikVorn+2009%2E3%2E26");
  own.nickname = GBK("张三");
  EXPECT_EQ(OnlineReportText(false, own, "v").substr(0, 26), "online=0&nick=%D5%C5%C8%FD");
}

}  // namespace
