// The vorn-devnet program: start-up, the program folder it prepares, and a clean stop.

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/tagged_text.h"
#include "common/text_codec.h"
#include "devnet/update_signing.h"
#include "tests/support/default_keys.h"
#include "tests/support/devnet_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

using namespace svcxml;

namespace {

using testsupport::DevnetProcess;
using testsupport::ReadBytes;

// Runs the vorn-devnet program as a child process and judges it from outside: by its output, the
// program folders it writes and its exit status. Runs begin with the shared list of free ports, to
// which a test adds its own options. The good runs wait for "ready;" before they read the folders,
// then stop the program by a signal. The bad ones send no signal and expect the program to end by
// itself.
const std::vector<std::string>& kEphemeralPorts = testsupport::EphemeralDevnetPorts();

TEST(DevnetProgram, PreparesAProgramFolderAndStopsCleanlyOnEitherSignal) {
  for (const int sig : {SIGINT, SIGTERM}) {
    // A new folder for each signal, so the second run can't pass on files or output left by the
    // first.
    testsupport::TempDir dir;
    std::vector<std::string> args = kEphemeralPorts;
    // No --as is given, so the folder must log in as the one account there is: user 501.
    args.insert(args.end(), {"--account", "501,zoe@vorn.test,zoe,zoe-pass,2,5", "--write-config", dir / "home",
                             "--peer-port", "31555"});
    DevnetProcess devnet(args, dir / "out");
    ASSERT_TRUE(devnet.WaitFor("ready;")) << devnet.Output();

    const std::string config = ReadBytes(dir / "home/config.xml");
    EXPECT_EQ(XmlGetValue(config, "UID"), "501");
    EXPECT_EQ(XmlGetValue(config, "Email"), "zoe@vorn.test");
    // The password is stored encoded; decoding it with the default codec must give back the one
    // from the command line.
    EXPECT_EQ(testsupport::DefaultCodec().Decode(XmlGetValue(config, "Pwd")), "zoe-pass");
    EXPECT_EQ(XmlGetValue(config, "VornPort"), "31555");
    // The ports are drawn at start, so no fixed number can be expected. The test takes the port
    // from the written file and looks for it in the program's output, which shows that the two
    // agree.
    const std::string versionPort = XmlGetValue(config, "VerSvrPort");
    EXPECT_NE(devnet.Output().find("version server 127.0.0.1:" + versionPort), std::string::npos) << versionPort;
    const std::string dirPort = XmlGetValue(config, "DirSvrPort");
    EXPECT_NE(devnet.Output().find("directory server 127.0.0.1:" + dirPort), std::string::npos) << dirPort;
    const std::string serverFile = ReadBytes(dir / "home/Doc/vorn-svr.vrx");
    EXPECT_EQ(XmlGetValue(serverFile, "DirPort1"), dirPort);
    // The checkers and the log server the folder names are the ones this program runs.
    const std::string checker1 = XmlGetValue(XmlGetValue(serverFile, "Checker1"), "Port");
    // The value of Checker3 is itself tagged text, so the port takes two reads: first the
    // checker's element, then Port inside it.
    const std::string checker3 = XmlGetValue(XmlGetValue(serverFile, "Checker3"), "Port");
    const std::string logPort = XmlGetValue(XmlGetValue(serverFile, "NewLogSvr"), "Port");
    // The slash ends the port in the searched text: without it a port of 3100 would also match
    // 31005.
    EXPECT_NE(devnet.Output().find("NAT checkers 127.0.0.1:" + checker1 + "/"), std::string::npos) << serverFile;
    EXPECT_NE(devnet.Output().find(" and 127.0.0.2:" + checker3 + "/"), std::string::npos) << serverFile;
    EXPECT_NE(devnet.Output().find("log server 127.0.0.1:" + logPort), std::string::npos) << serverFile;
    EXPECT_EQ(XmlGetValue(config, "NewLogSvrPort"), logPort);
    // The log server takes every log the service uploads, the NAT log too.
    EXPECT_EQ(XmlGetValue(XmlGetValue(serverFile, "NewLogSvr"), "Fun3"), "NatLog") << serverFile;
    EXPECT_EQ(XmlGetValue(config, "AdminPort"), "30706") << "the command port the desktop program looks for";
    EXPECT_NE(XmlGetValue(ReadBytes(dir / "home/Doc/vorn-svr.vrx"), "HbSvr"), "");
    EXPECT_NE(devnet.Output().find("broadcast server 127.0.0.1:"), std::string::npos) << devnet.Output();
    EXPECT_EQ(devnet.Output().find("zoe-pass"), std::string::npos) << "no password in the log";
    EXPECT_EQ(devnet.Output().find("account 10001"), std::string::npos) << "given accounts replace the defaults";

    devnet.Signal(sig);
    const std::optional<int> status = devnet.Ended(10000);
    ASSERT_TRUE(status) << "still running after the signal";
    // The status is the raw one from wait. WIFEXITED is false for a program killed by the signal,
    // so this holds only if the program caught the signal and left with 0.
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_NE(devnet.Output().find(sig == SIGINT ? "stopping on SIGINT" : "stopping on SIGTERM"), std::string::npos);
  }
}

// Options such as --as, --peer-port and --share belong to the --write-config before them. Alice's
// folder has none and must show the defaults, user 10001, port 30701 and no shared folder, though
// bob's options follow on the same command line.
TEST(DevnetProgram, PreparesTwoProgramFoldersTheSecondSharingAFolder) {
  testsupport::TempDir dir;
  std::vector<std::string> args = kEphemeralPorts;
  args.insert(args.end(), {"--write-config", dir / "alice", "--write-config", dir / "bob", "--as", "10002",
                           "--peer-port", "30702", "--admin-port", "30707", "--share", dir / "shared"});
  DevnetProcess devnet(args, dir / "out");
  ASSERT_TRUE(devnet.WaitFor("ready;")) << devnet.Output();
  const std::string alice = ReadBytes(dir / "alice/config.xml");
  const std::string bob = ReadBytes(dir / "bob/config.xml");
  EXPECT_EQ(XmlGetValue(alice, "UID"), "10001");
  EXPECT_EQ(XmlGetValue(alice, "VornPort"), "30701");
  EXPECT_EQ(XmlGetValue(alice, "PubRoot"), "");
  EXPECT_EQ(XmlGetValue(bob, "UID"), "10002");
  EXPECT_EQ(XmlGetValue(bob, "VornPort"), "30702");
  EXPECT_EQ(XmlGetValue(bob, "AdminPort"), "30707");
  EXPECT_EQ(XmlGetValue(bob, "PubRoot"), dir / "shared");
  // A service takes no update without the version server's key: both folders name the stand-in's.
  for (const std::string& config : {alice, bob}) {
    EXPECT_EQ(XmlGetValue(config, "VerSvrPubKey"), UpdatePublicKeyOf(kStandInVersionKey));
  }
  devnet.Signal(SIGTERM);
  EXPECT_TRUE(devnet.Ended(10000));
}

// A peer or command port of 0 is a free port drawn for the folder, so two local networks with
// their services can run side by side; the log names the ports.
TEST(DevnetProgram, AFoldersPortOfZeroIsAFreePortDrawnForIt) {
  testsupport::TempDir dir;
  std::vector<std::string> args = kEphemeralPorts;
  // The zeros are given once per folder, as a port option counts only for the folder named before
  // it.
  args.insert(args.end(), {"--write-config", dir / "alice", "--peer-port", "0", "--admin-port", "0", "--write-config",
                           dir / "bob", "--as", "10002", "--peer-port", "0", "--admin-port", "0"});
  DevnetProcess devnet(args, dir / "out");
  ASSERT_TRUE(devnet.WaitFor("ready;")) << devnet.Output();
  std::vector<std::string> ports;
  for (const char* folder : {"alice", "bob"}) {
    // The slash binds tighter than the plus, so the folder's path is joined first and the file
    // name added to it.
    const std::string config = ReadBytes(dir / folder + "/config.xml");
    const std::string peer = XmlGetValue(config, "VornPort"), command = XmlGetValue(config, "AdminPort");
    for (const std::string& port : {peer, command}) {
      // atoi gives 0 for empty text, so a missing element fails here just as an undrawn port does.
      EXPECT_GT(std::atoi(port.c_str()), 0) << folder;
      EXPECT_LT(std::atoi(port.c_str()), 65536) << folder;
      ports.push_back(port);
    }
    // The whole phrase is compared, which ties both ports to the right folder and user and not
    // merely to some place in the output.
    EXPECT_NE(devnet.Output().find("program folder " + dir / folder + " logs in as " +
                                   (std::string(folder) == "alice" ? "10001" : "10002") + " (peer port " + peer +
                                   ", command port " + command + ")"),
              std::string::npos)
        << devnet.Output();
  }
  // unique only drops equal neighbours, so the ports are sorted first; if it then returns the old
  // end, no port occurs twice.
  std::sort(ports.begin(), ports.end());
  EXPECT_EQ(std::unique(ports.begin(), ports.end()), ports.end()) << "four different ports";
  devnet.Signal(SIGTERM);
  EXPECT_TRUE(devnet.Ended(10000));
}

TEST(DevnetProgram, BadArgumentsAreRefused) {
  testsupport::TempDir dir;
  // The line has three fields, where the account given in the first test has six.
  std::ofstream(dir / "accounts") << "1 a@b.c a\n";
  // Each entry is wrong in its own way. 70000 is above the highest port, 65535; the checker ports
  // are refused when there are three, five or four with an empty one; 424242 is no known account;
  // an update version needs a file that exists; and the presence time must be a whole number above
  // 0. The last entry leaves out the value altogether.
  const std::vector<std::vector<std::string>> cases = {
      {"--web-port", "70000"},
      {"--broadcast-port", "x"},
      {"--dir-port", "-1"},
      {"--checker-ports", "1,2,3"},
      {"--checker-ports", "1,2,3,4,5"},
      {"--checker-ports", "1,,3,4"},
      {"--bogus", "1"},
      {"--account", "1,a@b.c"},
      {"--accounts", dir / "accounts"},
      {"--write-config", dir / "home", "--as", "424242"},
      {"--write-config", dir / "home", "--admin-port", "x"},
      {"--update-version", "900"},
      {"--update-version", "900", "--update-file", dir / "missing.tar.gz"},
      {"--presence-seconds", "0"},
      {"--presence-seconds", "-5"},
      {"--presence-seconds", "12s"},
      {"--presence-seconds"},
  };
  for (const auto& c : cases) {
    // The bad options follow a set that the other tests start with, so a refusal can only come
    // from them.
    std::vector<std::string> args = kEphemeralPorts;
    args.insert(args.end(), c.begin(), c.end());
    DevnetProcess devnet(args, dir / "out");
    const std::optional<int> status = devnet.Ended(20000);
    // A program that accepted the options would go on running and leave no status after 20
    // seconds.
    ASSERT_TRUE(status) << c[0];
    // Status 2 sets a refusal apart from the 0 of a normal stop and from a crash, for which
    // WIFEXITED is false.
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2) << c[0] << ": " << devnet.Output();
  }
}

}  // namespace
