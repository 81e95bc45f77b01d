#include "service/command/admin_server.h"

#include <thread>

#include <gtest/gtest.h>

namespace {

TEST(AdminServer, CommandsCanWaitUntilTheManagersExist) {
  AdminServer admin;
  ASSERT_FALSE(admin.ManagersCreated());
  EXPECT_FALSE(admin.WaitManagersCreated(10)) << "before start-up has made them, a wait times out";
  std::thread startup([&] { admin.MarkManagersCreated(); });
  EXPECT_TRUE(admin.WaitManagersCreated(60000));
  startup.join();
  EXPECT_TRUE(admin.ManagersCreated());
}

}  // namespace
