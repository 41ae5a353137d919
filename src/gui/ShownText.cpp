#include "ShownText.h"

#include "display_text.h"

namespace gui {

std::string ShownText(std::string_view text) {
  // Most text is ASCII, which every rule leaves as it is.
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return asrkit::DisplayText(text);
  }
  return std::string(text);
}

}  // namespace gui
