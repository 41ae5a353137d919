// What holds a backup's name, as each file layer finds it.
#pragma once

#include <string>

namespace asrkit {

// A regular file, or a link to one, is an earlier backup and is kept;
// anything else could not hold the old file, so a save past it would lose
// that file. `refusal` says why the name cannot be used.
struct BackupSlot {
  bool taken = false;
  std::string refusal;
};

}  // namespace asrkit
