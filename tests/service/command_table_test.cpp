// The dispatch of command words: exact words only, unknown and lower-case words dropped without
// an answer; STOPSERVICE asks for the ordered stop and NewVersion for the installation.

#include "service/command/command_table.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "service/command/service_commands.h"
#include "tests/service/command_test_support.h"

namespace {

TEST(CommandTable, RunsExactWordsAndDropsEveryOtherCommand) {
  CommandTable table;
  commandtest::RecordingService service;
  RegisterServiceCommands(table, service);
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
  EXPECT_EQ(service.Calls(), (std::vector<std::string>{"stop", "install"}));
  EXPECT_TRUE(table.Knows("STOPSERVICE"));
  EXPECT_FALSE(table.Knows("stopservice"));
}

}  // namespace
