#include "export_names.h"

#include "display_text.h"
#include "name_fold.h"

namespace asrkit {

// A name that is not UTF-8 is compared as it shows (code page 1252), which
// tells every two byte strings apart.
std::string ExportNames::Key(std::string_view name) { return FoldKey(DisplayText(name)); }

std::string ExportNames::Unused(std::string_view stem, std::string_view extension) {
  const std::string wanted = std::string(stem) + std::string(extension);
  // Names are only ever added, so those the last search passed are still taken.
  int& number = searched_.try_emplace(Key(wanted), 1).first->second;
  std::string name;
  for (;; ++number) {
    name = number == 1 ? wanted
                       : std::string(stem) + "~" + std::to_string(number) + std::string(extension);
    if (!keys_.contains(Key(name))) return name;
  }
}

void ExportNames::Add(std::string_view name) { keys_.insert(Key(name)); }

}  // namespace asrkit
