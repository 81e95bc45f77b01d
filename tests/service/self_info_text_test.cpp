/*
 * Checks the exact status text built from an online state, a log-in card and two search addresses:
 * first with an empty card, then with a filled one, then with the administrator mark added at the
 * end.
 */
#include "service/node/self_info_text.h"

#include <gtest/gtest.h>

#include "common/gbk_text.h"

namespace {

TEST(SelfInfoText, WithoutCardAndWithOne) {
  EXPECT_EQ(MakeSelfInfoText(256, SignedCard(), "", ""),
            "<ONLINESTATE>256</ONLINESTATE>\n<NICKNAME/>\n<UID>0</UID>\n<IP>0</IP>\n<SERVERPORT>0</SERVERPORT>\n"
            "<LEVEL>0</LEVEL>\n<ACCOUNT>0</ACCOUNT>\n<SearchCGI/>\n<Md5SearchCGI/>\n");

  SignedCard card;
  card.SetNickname(GBK("小明"));
  card.SetUserId(123456);
  card.SetIp(0xC0A80001);
  card.SetPort(30701);
  card.SetLevel(3);
  // Above 2147483647, the largest signed 32-bit value, so printing it as signed would show a
  // negative number.
  card.SetPoints(4000000000u);
  EXPECT_EQ(MakeSelfInfoText(128, card, "http://s/search", "http://s/md5"),
            "<ONLINESTATE>128</ONLINESTATE>\n<NICKNAME>" + GBK("小明") +
                "</NICKNAME>\n<UID>123456</UID>\n<IP>3232235521</IP>\n<SERVERPORT>30701</SERVERPORT>\n"
                "<LEVEL>3</LEVEL>\n<ACCOUNT>4000000000</ACCOUNT>\n<SearchCGI>http://s/search</SearchCGI>\n"
                "<Md5SearchCGI>http://s/md5</Md5SearchCGI>\n");
  // An administrator's status says so at its end.
  EXPECT_EQ(MakeSelfInfoText(128, card, "", "", true).substr(MakeSelfInfoText(128, card, "", "").size()),
            "<ADMIN>1</ADMIN>\n");
}

}  // namespace
