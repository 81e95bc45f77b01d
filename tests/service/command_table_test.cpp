// The dispatch of command words: exact words only, unknown and lower-case words dropped without
// an answer; STOPSERVICE asks for the ordered stop and NewVersion for the installation.

#include "service/command/command_table.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "service/command/service_commands.h"
#include "tests/service/command_test_support.h"

namespace {

// Feeds framed command texts to a CommandTable and checks which handlers ran, from the return
// value of the dispatch and from what the handlers recorded. The first test wires the service's
// own commands to a recording service; the second registers handlers that log their word, to tell
// the quick path from the plain one. Each test builds its own table, so no registration carries
// over.
TEST(CommandTable, RunsExactWordsAndDropsEveryOtherCommand) {
  CommandTable table;
  commandtest::RecordingService service;
  RegisterServiceCommands(table, service);
  // With GETINT registered, the "getint" row fails on letter case alone and not for want of a
  // handler.
  table.Register("GETINT", [](const std::string&, CommandReply& reply) { reply.Send("0"); });

  struct Case {
    const char* command;
    bool dispatched;
  };
  const Case cases[] = {
      {"<Cmd>stopservice</Cmd>\n", false},
      {"<Cmd>StopService</Cmd>\n", false},
      {"<Cmd>newversion</Cmd>\n", false},
      {"<Cmd>getint</Cmd>\n", false},
      {"<Cmd>DisableScreenSaveModel</Cmd>\n", false},
      {"<Cmd>SENDDIRSVR</Cmd>\n", false},
      {"<Cmd>UserInfo</Cmd>\n", false},
      {"<Cmd/>\n", false},
      {"<VALUE>STOPSERVICE</VALUE>\n", false},
      {"", false},
      {"<Cmd>STOPSERVICE</Cmd>\n", true},
      {"<Cmd>NewVersion</Cmd>\n<SID>3</SID>\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    commandtest::RecordingReply reply;
    EXPECT_EQ(table.Dispatch(c.command, reply), c.dispatched);
    EXPECT_TRUE(reply.answers.empty()) << "neither a dropped word nor these two is answered";
  }
  // The exact list also proves that no dropped row reached the service; its order is that of the
  // last two rows.
  EXPECT_EQ(service.Calls(), (std::vector<std::string>{"stop", "install"}));
  EXPECT_TRUE(table.Knows("STOPSERVICE"));
  EXPECT_FALSE(table.Knows("stopservice"));
}

// Only words registered as quick run on the reader; a later plain registration takes that back.
TEST(CommandTable, DispatchQuickRunsOnlyQuickWords) {
  CommandTable table;
  std::vector<std::string> ran;
  // The handler copies word, since the reference parameter may dangle once record returns; ran is
  // shared by reference.
  const auto record = [&ran](const std::string& word) {
    return [&ran, word](const std::string&, CommandReply&) { ran.push_back(word); };
  };
  table.RegisterQuick("GETSELFSTATUS", record("self"));
  table.Register("GETINT", record("int"));
  table.RegisterQuick("LATER", record("quick"));
  table.Register("LATER", record("plain"));

  commandtest::RecordingReply reply;
  EXPECT_TRUE(table.DispatchQuick("<Cmd>GETSELFSTATUS</Cmd>\n", reply));
  EXPECT_FALSE(table.DispatchQuick("<Cmd>GETINT</Cmd>\n", reply));
  EXPECT_FALSE(table.DispatchQuick("<Cmd>LATER</Cmd>\n", reply));
  EXPECT_FALSE(table.DispatchQuick("<Cmd>getselfstatus</Cmd>\n", reply));
  EXPECT_FALSE(table.DispatchQuick("<VALUE>GETSELFSTATUS</VALUE>\n", reply));
  EXPECT_TRUE(table.Dispatch("<Cmd>GETSELFSTATUS</Cmd>\n", reply)) << "a quick word is a word like any other";
  // One "self" comes from DispatchQuick and one from Dispatch; a refused word that still ran its
  // handler would add an entry.
  EXPECT_EQ(ran, (std::vector<std::string>{"self", "self"}));
}

}  // namespace
