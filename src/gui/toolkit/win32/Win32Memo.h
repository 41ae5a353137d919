// What the Win32 memo marks, for the test API.
#pragma once

#include <string>
#include <vector>

#include "toolkit/Memo.h"

namespace toolkit::win32 {

// The marked texts (TMemo::SetMarks), in order.
std::vector<std::string> MarkedTexts(const TMemo& memo);

}  // namespace toolkit::win32
