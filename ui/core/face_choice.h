#pragma once
// The avatar choice dialog's decisions: the 85 pictures of "skin\face\" below the program folder
// and their items "头像 0" to "头像 84", which picture each item shows, and what a click and Enter
// do with the selection.

#include <string>
#include <vector>

#include "ui/core/pixel_rect.h"

inline constexpr int kFaceCount = 85;
// The pictures are drawn this large in the list (the files are larger and are scaled down).
inline constexpr int kFaceImageSize = 20;
// The dialog and its list, in dialog units.
inline constexpr PixelSize kFaceTemplateUnits{265, 195};
inline constexpr PixelRect kFaceListUnits{15, 15, 15 + 236, 15 + 165};

// installDir (ending with a separator) + "skin\face\<index>-0.bmp".
std::string FacePicturePath(const std::string& installDir, int index);
// "头像 <index>" (GBK).
std::string FaceItemText(int index);

// The picture list holds only the pictures that loaded, in item order; item i shows its own
// picture, at this index of the list, or none (-1) when its file did not load. No item takes the
// picture of another.
std::vector<int> FaceImageIndexes(const std::vector<bool>& loaded);

enum class FaceAction { EndWithSelection, AskForChoice };
// After a click: the selection is the first selected item (-1 for none); with one the dialog ends
// (as cancelled, the caller reads the selection), without one the user is asked to choose.
FaceAction DecideFaceClick(int selection);
// The message that asks for a choice (GBK), with the caption "提示".
const std::string& FaceChoicePrompt();
