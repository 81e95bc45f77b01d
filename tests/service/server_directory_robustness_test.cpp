// The readers of the server-directory file against their fuzz seeds, prefixes and random edits of
// them, and the seed corpus replayed; the driver checks the one-walk reader against the element
// look-ups it stands for.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/server_directory_readers.h"
#include "tests/support/fuzz_replay.h"

namespace {

using testsupport::BytesOf;
using testsupport::FuzzSeed;

// The last field is true for the seeds with at least one section that has both its tags. It is
// false for the last two: one opens sections without closing them, the other is stray names and
// brackets.
std::vector<FuzzSeed> Seeds() {
  std::string many = "<UserSvr>";
  for (int i = 1; i <= 40; ++i) {
    many += "<Url" + std::to_string(i) + ">10.0.0." + std::to_string(i) + "</Url" + std::to_string(i) + "><Port" +
            std::to_string(i) + ">" + std::to_string(30000 + i) + "</Port" + std::to_string(i) + ">";
  }
  many += "</UserSvr>";
  // In empty_and_reversed_elements the first host is an empty form, its port exceeds 65535, and
  // Url2 closes before it opens. six_checkers leaves some checkers without an address, a port or
  // both.
  return {
      {"typical",
       BytesOf("<UpdateSvr>\n<Url1>http://u.example/file/vorn-svr.vrx</Url1><Port1>80</Port1>\n</UpdateSvr>\n"
               "<UserSvr>\n<Url1>10.0.0.1</Url1>\n<Port1>30604</Port1>\n<Url2>10.0.0.2</Url2>\n<Port2>30604</Port2>\n"
               "</UserSvr>\n<NewLogSvr>\n<Url>10.0.0.3</Url>\n<Port>8197</Port>\n<Fun1>FriendsLog</Fun1>\n"
               "</NewLogSvr>\n<HbSvr>\n<Url1>10.0.0.4</Url1><CardPort1>30610</CardPort1><FunPort1>30611</FunPort1>\n"
               "<SearchUrl1>http://s.example/cgi-bin/ftp_search.exe?</SearchUrl1>\n"
               "<DirUrl1>10.0.0.5</DirUrl1><DirPort1>30605</DirPort1>\n<LogSvrUrl1>10.0.0.3</LogSvrUrl1>\n"
               "</HbSvr>\n<Checker>\n\t<Checker1>\n\t\t<IP>10.0.1.1</IP>\n\t\t<Port>11111</Port>\n\t</Checker1>\n"
               "\t<Checker2>\n\t\t<IP>10.0.1.1</IP>\n\t\t<Port>22222</Port>\n\t</Checker2>\n</Checker>\n"),
       true},
      {"many_user_servers", BytesOf(many), true},
      {"heartbeat_without_its_servers",
       BytesOf("<HbSvr><Url1>h.example</Url1><CardPort1>1</CardPort1><FunPort1>2</FunPort1></HbSvr>"), true},
      {"empty_and_reversed_elements", BytesOf("<UserSvr><Url1/><Port1>99999</Port1></Url2>x<Url2></UserSvr>"), true},
      {"six_checkers",
       BytesOf("<Checker><Checker1><IP>a</IP><Port>1</Port></Checker1><Checker2/><Checker3><IP>c</IP></Checker3>"
               "<Checker4>x</Checker4><Checker5><IP>e</IP></Checker5><Checker6/></Checker>"),
       true},
      {"upload_kinds", BytesOf("<NewLogSvr><Url>l</Url><Port>8197</Port><Fun1>A</Fun1><Fun2>B</Fun2></NewLogSvr>"),
       true},
      {"unclosed_sections", BytesOf("<UserSvr><Url1>a<Url2>b</Url2><HbSvr><Url1>c"), false},
      {"no_sections", BytesOf("Url1 Port1 < > </> <//> <<>>"), false},
  };
}

// Gives the driver the plain function name that the macro below takes; the checks on the readers
// are made in the driver, not here.
size_t Feed(const uint8_t* data, size_t size) { return FeedServerDirectoryReaders(data, size); }

VORN_FUZZ_REPLAY_TESTS(ServerDirectoryRobustnessTest, Feed, Seeds, "server_directory", 300, 20240613)

}  // namespace
