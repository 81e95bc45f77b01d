#pragma once
// The service status page: the right pane's page of kind 2 ("对外服务状态"), who downloads from
// this node now and who waits in its upload queue, one row per peer connection (UploadRows),
// kept from the service's status answers. It is the example of a list page: its rows are bound
// to the records of the answers (a refresh updates rows in place, so the selection and the sort
// hold), and the answers come through the answer registry, for which it registers while it
// lives. It takes them while it shows; showing it asks the service for both lists at once.

#include <string>
#include <vector>

#include <wx/window.h>

#include "ui/views/core/upload_rows.h"
#include "ui/link/answer_registry.h"
#include "ui/skin/styled_list_ctrl.h"
#include "ui/views/file_pages.h"
#include "ui/views/view_context.h"

class CServiceStatusPage;

// The status list: its columns and how each sorts come from the rows' binding; its menu acts on
// the peers of the rows selected (cut, deny, limit, move in the queue, chat, browse, befriend).
class CUploadListCtrl : public CStyledListCtrl {
 public:
  CUploadListCtrl(wxWindow* parent, ViewContext& context, CServiceStatusPage& page);
  void ShowPopupMenu() override;

  UploadRows& Rows() { return rows_; }
  const UploadRows& Rows() const { return rows_; }
  int GetSortKind(int column) override { return rows_.Records().SortKind(column); }

 private:
  CServiceStatusPage& page_;
  UploadRows rows_;
};

class CServiceStatusPage : public wxWindow, public UploadListPane, private AnswerReceiver {
 public:
  // Made as a child of its page, which owns it.
  CServiceStatusPage(wxWindow* page, ViewContext& context);

  wxWindow* GetWindow() override { return this; }
  void GoBack() override {}
  void GoForward() override {}
  // Asks the service for both lists again ("刷新状态列表"); their answers refill the rows.
  void Refresh() override;
  void ReloadSkin() override;

  CUploadListCtrl* GetList() const { return list_; }
  // Runs a command of the list's menu (UploadRows::Command) on the rows selected now.
  void RunCommand(int id);
  void ShowContextMenu();
  // The request id the page's answers come by.
  uint32_t AnswerId() const { return ticket_.Id(); }

 private:
  void OnServiceStatus(const std::vector<UploadItem>& items, int kind) override;
  void LayOut();

  ViewContext& context_;
  CUploadListCtrl* list_ = nullptr;
  AnswerRegistry::Ticket ticket_;
  std::string shownRows_;  // the rows' first two cells as last told in a debug line
};
