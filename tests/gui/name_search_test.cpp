// Finding a row by part of its name: case-blind matching, and where a search
// begins, which way it goes and how it wraps round.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NameSearch.h"

namespace {

using gui::FindRow;
using gui::NameMatcher;
using gui::SearchDirection;

// Rows 1..5 as the grid numbers them (index 0 is the header row); a plain
// chunk's name is empty.
const std::vector<std::string> kNames{"Name",          "tex\\Rock.tga",   "",
                                      "snd\\boom.wav", "tex\\rocket.tga", "caf\xe9.dds"};

struct Search {
  const char* name;
  const char* text;
  int start;
  SearchDirection direction;
  int found;
};

void PrintTo(const Search& s, std::ostream* out) { *out << s.name; }

class NameSearchTest : public ::testing::TestWithParam<Search> {};

TEST_P(NameSearchTest, FindsTheRowItShould) {
  const Search& s = GetParam();
  EXPECT_EQ(
      FindRow(NameMatcher(s.text), 1, 5, s.start, s.direction,
              [](int row) { return std::string_view(kNames[static_cast<std::size_t>(row)]); }),
      s.found);
}

constexpr auto kForward = SearchDirection::kForward;
constexpr auto kBackward = SearchDirection::kBackward;

INSTANTIATE_TEST_SUITE_P(
    Names, NameSearchTest,
    ::testing::Values(Search{"CaseBlind", "ROCK", 1, kForward, 1},
                      Search{"StartRowItselfCounts", "rock", 4, kForward, 4},
                      Search{"WrapsPastTheLastRow", "rock.", 2, kForward, 1},
                      Search{"Backward", "rock", 3, kBackward, 1},
                      Search{"BackwardWrapsPastTheFirstRow", "rock", 0, kBackward, 4},
                      Search{"ForwardFromPastTheEndStartsAtTheTop", "boom", 6, kForward, 3},
                      Search{"Nowhere", "zzz", 1, kForward, 0},
                      Search{"EmptyTextFindsNothing", "", 1, kForward, 0},
                      Search{"UpperHalfBytesMatchAsTheyAre", "caf\xe9", 1, kForward, 5},
                      Search{"LongerThanEveryName", "tex\\rocket.tga.backup", 1, kForward, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
