// Names as file systems that ignore case compare them: Windows' on every
// drive, and FAT, exFAT and NTFS drives on Linux too. Exports and unpack
// compare by this key on every platform, so that the files they write never
// replace one another on any drive and are named alike everywhere.
#pragma once

#include <string>
#include <string_view>

namespace asrkit {

// Valid UTF-8 `utf8` with its letters in lower case where NTFS takes capital
// and small for one name; two names with the same key are one file there.
std::string FoldKey(std::string_view utf8);

}  // namespace asrkit
