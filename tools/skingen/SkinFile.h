#pragma once
// "sonvia.skin", the file of our skin-manager layer: the system colours, which of them fill the
// Qt palette's roles, and the style sheet of the standard controls.

#include <string>

namespace skin {

std::string SkinFileText();

}  // namespace skin
