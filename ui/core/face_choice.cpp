/*
 * Builds the picture paths and item labels of the avatar list, numbers the pictures that loaded,
 * and decides what a click does.
 */
#include "ui/core/face_choice.h"

#include "common/gbk_text.h"

std::string FacePicturePath(const std::string& installDir, int index) {
  return installDir + "skin\\face\\" + std::to_string(index) + "-0.bmp";
}

std::string FaceItemText(int index) { return GBK("头像 ") + std::to_string(index); }

std::vector<int> FaceImageIndexes(const std::vector<bool>& loaded) {
  std::vector<int> indexes;
  indexes.reserve(loaded.size());
  int next = 0;
  // Loaded flags true, false, true give 0, -1, 1: a failed file uses up no index.
  for (bool ok : loaded) indexes.push_back(ok ? next++ : -1);
  return indexes;
}

FaceAction DecideFaceClick(int selection) {
  return selection >= 0 ? FaceAction::EndWithSelection : FaceAction::AskForChoice;
}

const std::string& FaceChoicePrompt() { return GBK("请选择一个头像!"); }
