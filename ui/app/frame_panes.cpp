#include "ui/app/frame_panes.h"

#include <utility>

#include "ui/app/main_frame.h"
#include "ui/views/left_view.h"
#include "ui/views/right_view.h"
#include "ui/views/vorn_view.h"

void FramePanes::SetAddressText(const std::string& text) {
  if (CVornView* top = frame_.GetVornView()) top->SetAddressText(text);
}

bool FramePanes::AddressBeingTyped() const {
  const CVornView* top = frame_.GetVornView();
  return top && top->AddressHasFocus();
}

void FramePanes::ShowLeftPage(int page) {
  if (CLeftView* left = frame_.GetLeftView()) left->ShowPage(page);
}

void FramePanes::ShowHistoryBranch(int kind) {
  if (CLeftView* left = frame_.GetLeftView()) left->ShowHistoryBranch(kind);
}

void FramePanes::ClearHistory(int kind) {
  if (CLeftView* left = frame_.GetLeftView()) left->ClearHistory(kind);
}

void FramePanes::AddFriendGroup() {
  CLeftView* left = frame_.GetLeftView();
  if (!left) return;
  left->ShowPage(CLeftView::kFriends);
  if (FriendsPage* friends = left->GetFriendsPage()) friends->OnAddGroupCommand();
}

void FramePanes::AddSharePath(const std::string& name, const std::string& path) {
  CLeftView* left = frame_.GetLeftView();
  if (!left) return;
  left->ShowPage(CLeftView::kShare);
  left->AddSharePath(name, path);
}

void FramePanes::ChangeShareRoot(const std::string& root) {
  CLeftView* left = frame_.GetLeftView();
  if (!left) return;
  left->ShowPage(CLeftView::kShare);
  left->ChangeShareRoot(root);
}

void FramePanes::StartSearch(const std::string& keyword) {
  if (CRightView* right = frame_.GetRightView()) right->StartSearch(keyword);
}

void FramePanes::OpenAddress(const std::string& address) {
  if (CRightView* right = frame_.GetRightView()) right->OpenAddress(address);
}

void FramePanes::GoToAddress(const std::string& address) {
  if (CRightView* right = frame_.GetRightView()) right->GoToAddress(address);
}

void FramePanes::OpenWebPage(const std::string& address) {
  if (CRightView* right = frame_.GetRightView()) right->OpenWebPage(address);
}

void FramePanes::ShowTextPage(const std::string& title, const std::string& body) {
  if (CRightView* right = frame_.GetRightView()) right->ShowTextPage(title, body);
}

void FramePanes::ShowSearchPage(SearchQuery query) {
  if (CRightView* right = frame_.GetRightView()) right->ShowSearchPage(std::move(query));
}

void FramePanes::ShowServiceStatus() {
  if (CRightView* right = frame_.GetRightView()) right->ShowServiceStatus();
}

void FramePanes::GoBack() {
  if (CRightView* right = frame_.GetRightView()) right->GoBack();
}

void FramePanes::GoForward() {
  if (CRightView* right = frame_.GetRightView()) right->GoForward();
}

void FramePanes::RefreshPage() {
  if (CRightView* right = frame_.GetRightView()) right->RefreshPage();
}

DownloadPane* FramePanes::Downloads() { return frame_.GetDownloadView(); }

FriendsPage* FramePanes::Friends() {
  CLeftView* left = frame_.GetLeftView();
  return left ? left->GetFriendsPage() : nullptr;
}
