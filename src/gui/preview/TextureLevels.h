// The mip levels a texture preview offers to choose from, and the file name
// each is saved under by default. Plain C++, so that every window port
// names them alike.
#pragma once

#include <cstddef>
#include <string>

#include "dds_header.h"

namespace gui_preview {

// "Level 2: 16 x 8".
std::string LevelLabel(std::size_t level, const asrkit::preview::DdsLevel& size);

// The top level keeps `top_path` ("dir/rock.png"); level k >= 1 becomes
// "dir/rock.level1.png", so that saving each level overwrites none.
std::string LevelPngPath(const std::string& top_path, std::size_t level);

}  // namespace gui_preview
