// Finding a row by part of its resource name, ignoring case: what typing in
// the grid and the find box do. A plain pass over the names, quick enough
// for 100,000 rows on every key.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace gui {

class NameMatcher {
 public:
  explicit NameMatcher(std::string_view needle);
  bool Matches(std::string_view name) const;
  bool empty() const { return needle_.empty(); }

 private:
  std::string needle_;  // lower-cased
};

enum class SearchDirection { kForward, kBackward };

// The first of rows first..last, beginning at `start` and wrapping round in
// `direction`, whose name matches; 0 when none does. `name(row)` gives the
// row's name.
int FindRow(const NameMatcher& matcher, int first, int last, int start, SearchDirection direction,
            const std::function<std::string_view(int)>& name);

}  // namespace gui
