#include "service/transfer/url_source.h"

#include <gtest/gtest.h>

#include <string>

#include "service/transfer/ftp_client.h"
#include "service/transfer/http_downloader.h"
#include "tests/service/url_source_fixture.h"
#include "tests/support/scripted_http_server.h"
#include "tests/support/wait_until.h"

namespace {

using testsupport::ReadBytes;

// An HTTP and an FTP source of the same file fill one writer together; each server is slowed
// down so that neither delivers the whole file before the other has begun.
TEST_F(UrlSourceTest, AnHttpAndAnFtpSourceOfOneFileWriteItTogether) {
  testsupport::NginxServer nginx;
  START_OR_SKIP(nginx, Served(""), Work(), "limit_rate 1m;");
  testsupport::VsftpdServer vsftpd;
  testsupport::VsftpdServer::Options options;
  options.maxRate = 1000000;
  START_OR_SKIP(vsftpd, Served(""), Work(), options);
  const std::string bytes = Serve("f.bin", 40 * 60000 + 123);
  const std::string target = Target("f.bin");

  CHTTPDOwnloader http(task_, "127.0.0.1", nginx.Port(), clock_);
  FtpClient ftp(task_, "127.0.0.1", vsftpd.Port(), clock_);
  http.AddRequest(Request(nginx.Url("/f.bin"), target));
  ftp.AddRequest(Request(vsftpd.Url(Served("f.bin")), target));
  http.Start();
  ftp.Start();
  ASSERT_TRUE(WaitDone(target, 2));
  EXPECT_EQ(ReadBytes(target), bytes);
  EXPECT_TRUE(task_.Failures().empty());
  EXPECT_EQ(task_.MaxUsers(target), 2u);
  EXPECT_EQ(task_.Done().size(), 2u) << "each source found the file complete";
  EXPECT_NE(nginx.AccessLog().find("GET /f.bin \"bytes="), std::string::npos);
  EXPECT_NE(vsftpd.ProtocolLog().find("RETR " + Served("f.bin")), std::string::npos);
}

// A host that stops a task on its source from within the source's report, as the download
// manager does when a task ends.
class StoppingTask : public testsupport::FakeDownloadTask {
 public:
  UrlSource* source = nullptr;
  void TaskDone(const std::string& localPath) override {
    FakeDownloadTask::TaskDone(localPath);
    source->StopTask(localPath);
  }
  void SourceFailed(const std::string& localPath, const std::string& reason, const std::string& url) override {
    FakeDownloadTask::SourceFailed(localPath, reason, url);
    source->StopTask(localPath);
    source->Start();  // the thread runs: nothing happens
  }
};

TEST_F(UrlSourceTest, AHostThatStopsTheTaskFromWithinAReportDoesNotHoldTheSourceUp) {
  const std::string bytes = testsupport::PatternFile(130000);
  testsupport::ScriptedHttpServer server({bytes});
  StoppingTask host;
  CHTTPDOwnloader source(host, "127.0.0.1", server.Port(), clock_, 5000);
  host.source = &source;
  source.AddRequest({"/a.bin\r\n", Target("a.bin"), server.Url("/a.bin"), false});  // fails at once
  source.AddRequest(Request(server.Url("/b.bin"), Target("b.bin")));
  source.AddRequest(Request(server.Url("/c.bin"), Target("c.bin")));
  source.Start();
  ASSERT_TRUE(host.WaitFor([&] {
    return host.End(Target("b.bin")) == BlockWriter::EndState::kComplete &&
           host.End(Target("c.bin")) == BlockWriter::EndState::kComplete;
  }));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return source.State() == UrlSource::kIdle; }));
  EXPECT_EQ(ReadBytes(Target("c.bin")), bytes);
  EXPECT_EQ(host.Failures().size(), 1u);
  EXPECT_EQ(host.Done().size(), 2u);
}

}  // namespace
