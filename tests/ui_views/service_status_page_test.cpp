// The service status page, the example list page: the service's status answers reach it through
// the answer registry while it shows, each refreshing its rows in place, so a row the user
// selected and a sort by a header click hold through refreshes; a closed page gets nothing.

#include "ui/views/service_status_page.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "tests/ui_views/view_host.h"
#include "ui/skin/list_header_ctrl.h"

namespace viewtest {
namespace {

// The ids as their numbers, in their order.
std::vector<uint32_t> Numbers(const std::vector<UserId>& ids) {
  std::vector<uint32_t> numbers;
  for (UserId id : ids) numbers.push_back(id.value());
  return numbers;
}

UploadItem Item(uint32_t uid, const std::string& speed) {
  UploadItem item;
  item.uid = UserId{uid};
  item.ip = "127.0.0.1";
  item.fileName = "f" + std::to_string(uid) + ".bin";
  item.speed = speed;
  item.uploaded = "1K";
  return item;
}

class ServiceStatusPageTest : public ViewWindowTest {
 protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    if (IsSkipped()) return;
    page_ = new CServiceStatusPage(host_->Right(), host_->Context());
    page_->SetSize(0, 0, 600, 300);
    ASSERT_TRUE(driver_.RunUntil([this] { return page_->IsShownOnScreen(); }));
    driver_.Settle();
  }
  std::vector<uint32_t> Uids() const { return Numbers(page_->GetList()->Rows().AllUids()); }
  // The middle of a row's first cell.
  wxPoint RowPoint(int row) const {
    const PixelRect r = page_->GetList()->CurrentLayout().ItemRect(row);
    return wxPoint(r.left + 30, (r.top + r.bottom) / 2);
  }

  CServiceStatusPage* page_ = nullptr;
};

TEST_F(ServiceStatusPageTest, StatusAnswersRefreshTheRowsAndTheSelectionAndSortHold) {
  AnswerRegistry& answers = host_->Context().answers;
  const ListModel& rows = page_->GetList()->Model();
  answers.DeliverServiceStatus({Item(30, "1K/S"), Item(200, "2K/S"), Item(4, "3K/S")}, 0);
  answers.DeliverServiceStatus({Item(9, "0K/S")}, 1);
  ASSERT_EQ(Uids(), (std::vector<uint32_t>{30, 200, 4, 9}));
  EXPECT_EQ(rows.Text(3, 0), GBK("排队"));

  // The user picks a row; a header click sorts the ids (as text).
  ClickAt(page_->GetList(), RowPoint(1));
  ASSERT_TRUE(
      driver_.RunUntil([&] { return page_->GetList()->Rows().SelectedUids() == std::vector<UserId>{UserId{200}}; }));
  CListHeaderCtrl* header = page_->GetList()->GetHeaderCtrl();
  ClickAt(header, wxPoint(70 + 30, header->GetClientSize().y / 2));
  ASSERT_TRUE(driver_.RunUntil([&] { return Uids() == std::vector<uint32_t>{200, 30, 4, 9}; }));
  EXPECT_TRUE(host_->Context().listSort.descending) << "the application's sort state turned";

  // Refreshes: a new peer goes where the sort wants it, a gone one leaves, the selected row stays
  // selected where it now stands.
  answers.DeliverServiceStatus({Item(4, "5K/S"), Item(200, "9K/S"), Item(1000, "1K/S")}, 0);
  EXPECT_EQ(Uids(), (std::vector<uint32_t>{1000, 200, 4, 9}));
  EXPECT_EQ(Numbers(page_->GetList()->Rows().SelectedUids()), std::vector<uint32_t>{200});
  EXPECT_EQ(rows.Text(1, 6), "9K/S");

  // A hidden page takes no answer; a closed one is no longer registered.
  page_->Hide();
  answers.DeliverServiceStatus({}, 0);
  EXPECT_EQ(Uids().size(), 4u);
  const size_t before = answers.Count();
  const uint32_t id = page_->AnswerId();
  page_->Destroy();
  page_ = nullptr;
  driver_.Settle();
  EXPECT_EQ(answers.Count(), before - 1);
  EXPECT_FALSE(answers.IsLive(id));
  answers.DeliverServiceStatus({Item(5, "1K/S")}, 1);
}

}  // namespace
}  // namespace viewtest
