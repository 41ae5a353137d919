#include "NameSearch.h"

#include <algorithm>

namespace gui {

namespace {

// ASCII only: names are 8-bit text in more than one code page, and folding
// the upper half by one of them would match wrongly in the others.
constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

NameMatcher::NameMatcher(std::string_view needle) : needle_(needle) {
  std::transform(needle_.begin(), needle_.end(), needle_.begin(), Lower);
}

bool NameMatcher::Matches(std::string_view name) const {
  if (needle_.empty() || name.size() < needle_.size()) return false;
  const std::size_t lastStart = name.size() - needle_.size();
  for (std::size_t at = 0; at <= lastStart; ++at) {
    std::size_t i = 0;
    while (i < needle_.size() && Lower(name[at + i]) == needle_[i]) ++i;
    if (i == needle_.size()) return true;
  }
  return false;
}

int FindRow(const NameMatcher& matcher, int first, int last, int start, SearchDirection direction,
            const std::function<std::string_view(int)>& name) {
  if (matcher.empty() || last < first) return 0;
  const int count = last - first + 1;
  if (start < first) start = last;  // one step before the first row wraps round
  if (start > last) start = first;
  const int step = direction == SearchDirection::kForward ? 1 : count - 1;
  int row = start;
  for (int seen = 0; seen < count; ++seen) {
    if (matcher.Matches(name(row))) return row;
    row = first + (row - first + step) % count;
  }
  return 0;
}

}  // namespace gui
