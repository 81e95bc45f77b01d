#pragma once
// The name rules of skin pictures. Windows name their pictures with string literals or with
// these helpers, each called with a literal, so that the test of the generated skins finds every
// picture the program can load.

#include <string>
#include <string_view>

// A bitmap button's picture: "buttons\" + name + "BtnIn.bmp" (hover) or "BtnOut.bmp".
inline std::string ButtonPictureName(std::string_view name, bool hover) {
  return "buttons\\" + std::string(name) + (hover ? "BtnIn.bmp" : "BtnOut.bmp");
}

// The three pictures of a three-state button: stem + "Out.bmp", "In.bmp", "Press.bmp".
inline std::string TriStatePictureName(std::string_view stem, int state) {
  static constexpr const char* kEndings[] = {"Out.bmp", "In.bmp", "Press.bmp"};
  return std::string(stem) + kEndings[state >= 0 && state <= 2 ? state : 0];
}
