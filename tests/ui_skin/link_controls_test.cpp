// The link label and the rich text with links under real input: a click on a link run sends
// its code, the label opens only a web address, and appending to a long text trims its head.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "common/gbk_text.h"
#include "tests/ui_skin/ui_driver.h"
#include "ui/skin/core/link_text.h"
#include "ui/skin/link_rich_edit.h"
#include "ui/skin/link_static.h"

namespace {

using skintest::UiDriver;

wxString Lines(char c, int count) {
  wxString text;
  for (int i = 0; i < count; ++i) text += wxString(c, 99) + "\n";
  return text;
}

class LinkControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TOOLKIT();
    frame_ = new wxFrame(nullptr, wxID_ANY, "links", wxPoint(100, 100), wxSize(460, 300), wxBORDER_NONE);
    frame_->Bind(wxEVT_SIZE, [](wxSizeEvent&) {});  // children keep their places
    edit_ = new CLinkRichEdit(frame_, wxID_ANY, wxPoint(10, 10), wxSize(440, 120));
    label_ = new CLinkStatic(frame_, wxID_ANY, GBK("欢迎使用Orvikvorn"), wxPoint(10, 150), wxSize(200, 20));
    label_->SetLauncher([this](const std::vector<std::string>& argv) {
      started_.push_back(argv.back());
      return true;
    });
    frame_->Bind(LINK_RUN_CLICKED, [this](wxCommandEvent& e) { codes_.push_back(e.GetInt()); });
    frame_->Show();
    ASSERT_TRUE(driver_.RunUntil([this] { return frame_->IsShownOnScreen(); }));
    ASSERT_TRUE(driver_.MoveTo(frame_, wxPoint(400, 250)));
  }
  void TearDown() override {
    if (frame_) frame_->Destroy();
    driver_.Settle();
  }

  wxFrame* frame_ = nullptr;
  CLinkRichEdit* edit_ = nullptr;
  CLinkStatic* label_ = nullptr;
  UiDriver driver_;
  std::vector<int> codes_;
  std::vector<std::string> started_;
};

TEST_F(LinkControlsTest, AClickOnALinkRunSendsItsCode) {
  edit_->SetLinkText("go to <%$alpha$#5#%> or <%$beta$#7#%> now");
  EXPECT_EQ(edit_->GetValue(), "go to  alpha or  beta now");
  driver_.Settle();
  edit_->RefreshLinkRects();
  ASSERT_EQ(edit_->Runs().size(), 2u);
  const PixelRect beta = edit_->Runs()[1].rect;
  ASSERT_FALSE(beta.IsEmpty());
  EXPECT_GT(beta.left, edit_->Runs()[0].rect.right);
  ASSERT_TRUE(driver_.MoveTo(edit_, wxPoint(beta.left + beta.Width() / 2, beta.top + beta.Height() / 2)));
  driver_.Input().MouseClick();
  ASSERT_TRUE(driver_.RunUntil([this] { return !codes_.empty(); }));
  EXPECT_EQ(codes_, std::vector<int>{7});
  // The plain text at the start sends nothing; the caret goes to the end after a click.
  ASSERT_TRUE(driver_.MoveTo(edit_, wxPoint(6, beta.top + beta.Height() / 2)));
  driver_.Input().MouseClick();
  ASSERT_TRUE(driver_.RunUntil([this] { return edit_->GetInsertionPoint() == edit_->GetLastPosition(); }));
  driver_.Settle();
  EXPECT_EQ(codes_, std::vector<int>{7});
  // A token replaced shows again with its link.
  EXPECT_EQ(edit_->GetLinkToken(0), "$alpha$");
  edit_->ReplaceLinkText(0, "gamma");
  EXPECT_EQ(edit_->GetValue(), "go to  gamma or  beta now");
}

TEST_F(LinkControlsTest, AppendingToALongTextDropsItsHead) {
  // Lines of 100 characters (the field lays out lines, not one endless line).
  edit_->ChangeValue(Lines('a', 500) + Lines('b', 800));
  edit_->AppendText(std::string("tail"));
  EXPECT_EQ(edit_->GetLastPosition(), 80004);
  const wxString text = edit_->GetValue();
  EXPECT_EQ(text.substr(0, 3), "bbb");
  EXPECT_EQ(text.Freq('a'), 1);  // the one of "tail"
  EXPECT_EQ(text.substr(text.length() - 4), "tail");
  // A short text keeps everything.
  edit_->ChangeValue("short");
  edit_->AppendText(std::string(" more"));
  EXPECT_EQ(edit_->GetValue(), "short more");
}

// A peer's chat of one endless word is shown with places to break its lines (laying it out
// without them held the window for 180 ms a chat); what is shown reads as it was sent.
TEST_F(LinkControlsTest, AnAppendedEndlessWordGetsPlacesToBreakItsLines) {
  edit_->ChangeValue("");
  const std::string word(6800, 'x');
  edit_->AppendText(word);
  wxString shown = edit_->GetValue();
  EXPECT_GT(shown.Freq(wxUniChar(kLineBreakChance)), 200);
  shown.Replace(wxString(wxUniChar(kLineBreakChance)), "");
  EXPECT_EQ(shown, wxString(word));
}

TEST_F(LinkControlsTest, TheLabelTurnsRedUnderTheMouseAndOpensOnlyWebAddresses) {
  label_->SetUrl("file:///etc/passwd");
  ASSERT_TRUE(driver_.MoveTo(label_, wxPoint(20, 10)));
  ASSERT_TRUE(driver_.RunUntil([this] { return label_->IsHover(); }));
  driver_.Input().MouseClick();
  driver_.Settle();
  EXPECT_TRUE(started_.empty());
  label_->SetUrl("http://vorn.test/");
  driver_.Input().MouseClick();
  ASSERT_TRUE(driver_.MoveTo(frame_, wxPoint(400, 250)));
  ASSERT_TRUE(driver_.RunUntil([this] { return !label_->IsHover(); }));
  ASSERT_TRUE(driver_.MoveTo(label_, wxPoint(20, 10)));
  driver_.Input().MouseDblClick();  // every press opens it
  ASSERT_TRUE(driver_.RunUntil([this] { return started_.size() == 2; }));
  EXPECT_EQ(started_[0], "http://vorn.test/");
  ASSERT_TRUE(driver_.MoveTo(frame_, wxPoint(400, 250)));
  ASSERT_TRUE(driver_.RunUntil([this] { return !label_->IsHover(); }));
}

}  // namespace
