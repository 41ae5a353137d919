// What the Win32 image view paints, for the test API: the picture at its
// scale over the checkerboard, as the screen shows it.
#pragma once

#include "toolkit/ImageView.h"
#include "toolkit/Picture.h"

namespace toolkit::win32 {

TPicture ShownPicture(const TImageView& view);

}  // namespace toolkit::win32
