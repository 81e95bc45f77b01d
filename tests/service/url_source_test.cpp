// The place where HTTP and FTP downloaders take part in a task, with a scripted downloader: it
// takes the task's writer, fills it run by run and gives it back, or gives up with its reason.
// Each server is one source of the task, however many of its URLs the task names.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/gbk_text.h"
#include "service/transfer/block_writer.h"
#include "service/transfer/url_source.h"
#include "tests/service/download_fixture.h"
#include "tests/support/block_pattern.h"
#include "tests/support/file_bytes.h"

namespace {

using namespace downloadtest;

constexpr uint64_t kSize = 12 * kBlockSize + 99;

// Serves every request from its own thread; the server "bad" gives up on each.
class ScriptedUrlSource : public UrlSource {
 public:
  ScriptedUrlSource(std::string key, std::string failure, TransferSourceOwner& owner)
      : key_(std::move(key)), failure_(std::move(failure)), owner_(owner) {}
  ~ScriptedUrlSource() override { Stop(); }

  int AddRequest(const TransferRequest& request) override {
    std::lock_guard<std::mutex> guard(lock_);
    requests_.push_back(request);
    return started_ ? 2 : 0;
  }
  void Start() override {
    std::lock_guard<std::mutex> guard(lock_);
    started_ = true;
    thread_ = std::thread([this] { Run(); });
  }
  void StopTask(const std::string&) override {}
  bool Ended() override { return ended_.load(); }
  void Stop() override {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
  }

 private:
  void Run() {
    std::vector<TransferRequest> requests;
    {
      std::lock_guard<std::mutex> guard(lock_);
      requests = requests_;
    }
    for (const TransferRequest& request : requests) {
      if (!failure_.empty()) {
        owner_.ReportSourceError(request, key_, failure_, "");
        continue;
      }
      owner_.SourceReady(request, key_);
      std::shared_ptr<BlockWriter> writer = owner_.OpenWriter(request, static_cast<uint32_t>(kSize), 0);
      if (!writer) continue;
      uint32_t first = 0;
      uint32_t last = 0;
      while (writer->NextRange(first, last)) {
        for (uint32_t b = first; b <= last; ++b) {
          const std::vector<uint8_t> data = testsupport::PatternBlock(kSize, b);
          writer->WriteBlock({b, static_cast<uint32_t>(data.size()), data.data()});
        }
      }
      owner_.ReleaseWriter(request, true);
    }
    ended_ = true;
  }

  std::string key_;
  std::string failure_;
  TransferSourceOwner& owner_;
  std::mutex lock_;
  std::vector<TransferRequest> requests_;
  bool started_ = false;
  std::atomic<bool> ended_{false};
  std::thread thread_;
};

class ScriptedUrlSources : public UrlSourceFactory {
 public:
  std::shared_ptr<UrlSource> Make(UrlKind kind, const std::string& host, uint16_t, TransferSourceOwner& owner) override {
    ++made;
    const std::string key = kind == UrlKind::kHttp ? HttpSourceKey(host) : FtpSourceKey(host);
    return std::make_shared<ScriptedUrlSource>(key, host == "bad" ? GBK("服务器拒绝") : "", owner);
  }
  std::atomic<int> made{0};
};

class UrlSourceSeam : public DownloadFixture {
 protected:
  void SetUp() override {
    urlFactory = &scripted;
    Start();
  }
  ScriptedUrlSources scripted;
};

TEST_F(UrlSourceSeam, AServerSourceFillsTheWriterAndEndsTheTask) {
  for (const char* url : {"ftp://files/f.bin", "http://files:8080/f.bin"}) {
    const std::string target = dir / ("got-" + std::string(url[0] == 'f' ? "ftp" : "http"));
    Add({url}, target);
    const std::optional<TaskOverNotice> notice = WaitTaskOver(target);
    ASSERT_TRUE(notice) << url;
    EXPECT_EQ(notice->state, "1") << url;
    EXPECT_TRUE(testsupport::ReadBytes(target) == testsupport::PatternFile(kSize)) << url;
  }
}

TEST_F(UrlSourceSeam, ASourceThatGivesUpFailsTheTaskWithItsReason) {
  Add({"http://bad/f.bin"}, dir / "f");
  const std::optional<TaskOverNotice> notice = WaitTaskOver(dir / "f");
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->state, "0");
  EXPECT_EQ(notice->reason, GBK("服务器拒绝"));
}

TEST_F(UrlSourceSeam, AServerNamedTwiceIsOneSourceOfTheTask) {
  // Two files of one server: the server's one failure is all the task has to wait for.
  Add({"http://bad/a.bin", "http://bad/b.bin"}, dir / "twice");
  ASSERT_TRUE(WaitTaskOver(dir / "twice", 5000));
  EXPECT_EQ(scripted.made.load(), 1);
}

TEST_F(UrlSourceSeam, AnotherSourceCarriesTheTaskWhenAPeerFails) {
  Add({"vorn://9999/f.bin", "ftp://files/f.bin"}, dir / "mixed");
  const std::optional<TaskOverNotice> notice = WaitTaskOver(dir / "mixed");
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->state, "1");
  EXPECT_EQ(TaskOverCount(dir / "mixed"), 1u);
}

}  // namespace
