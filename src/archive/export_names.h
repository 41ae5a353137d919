// The file names one export has written into its folder, so that a later
// file of the same name gets a name of its own (rock~2.dds) instead of
// replacing it. A file that was in the folder before the export is replaced
// as ever: exporting again updates the files.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace asrkit {

class ExportNames {
 public:
  // `stem` + `extension` when this export has written no file of that name
  // (case ignored, name_fold.h); else the first of stem~2, stem~3 ... +
  // `extension` that it has not. The bytes of `stem` are kept as they are.
  std::string Unused(std::string_view stem, std::string_view extension);
  // Records `name` as written by this export.
  void Add(std::string_view name);

 private:
  static std::string Key(std::string_view name);
  std::unordered_set<std::string> keys_;
  // Where the last search for a name ended (1: the name itself), so that a
  // thousand payloads of one name cost a thousand looks, not half a million.
  std::unordered_map<std::string, int> searched_;
};

}  // namespace asrkit
