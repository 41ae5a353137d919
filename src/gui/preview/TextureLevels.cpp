/*
 * Builds the default label and save path for one mip level; level 0 keeps the path unchanged.
 */
#include "TextureLevels.h"

namespace gui_preview {

std::string LevelLabel(std::size_t level, const asrkit::preview::DdsLevel& size) {
  return "Level " + std::to_string(level) + ": " + std::to_string(size.width) + " x " +
         std::to_string(size.height);
}

std::string LevelPngPath(const std::string& top_path, std::size_t level) {
  if (level == 0) return top_path;
  const std::string suffix = ".png";
  // Only a ".png" ending is stripped, and ".png" is always appended, so "dir/rock" at level 2 also
  // becomes "dir/rock.level2.png".
  const bool png = top_path.size() >= suffix.size() &&
                   top_path.compare(top_path.size() - suffix.size(), suffix.size(), suffix) == 0;
  const std::string stem = png ? top_path.substr(0, top_path.size() - suffix.size()) : top_path;
  return stem + ".level" + std::to_string(level) + suffix;
}

}  // namespace gui_preview
