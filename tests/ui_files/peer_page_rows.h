#pragma once
// The rows of a peer's page in the tests on the local network.

#include <string>

#include "ui/files/dir_list_ctrl.h"

namespace filestest {

// The row of that name on the page's list, -1 for none.
inline int RowNamed(CDirListPane& pane, const std::string& name) {
  const ListModel& model = pane.GetList()->Model();
  for (int row = 0; row < model.RowCount(); ++row) {
    if (model.Text(row, kDirColName) == name) return row;
  }
  return -1;
}

}  // namespace filestest
