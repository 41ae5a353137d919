// The window on archives in the zlib wrappers: opened as the plain archive
// they hold with one more log line, and saved back in the same wrapper.
#include <algorithm>

#include "archive_wrapper.h"
#include "window_fixture.h"

namespace guitest {
namespace {

using asrkit::testing::Archive;
using asrkit::testing::Bytes;
using asrkit::testing::PlainChunk;
using asrkit::testing::ReadFile;

const Bytes kPlain = Archive({PlainChunk("AAAA", 150000), PlainChunk("BBBB", 40)});

struct Wrapped {
  std::string name;
  Bytes file;
};

class CompressedOpenTest : public WindowTest, public ::testing::WithParamInterface<Wrapped> {};

TEST_P(CompressedOpenTest, OpensWithTheWrapperSaidAndSaveAsKeepsIt) {
  const Bytes& file = GetParam().file;
  const std::string path = Write("level1.asr", file);
  const int start = LogCount();
  Open(path);
  const Lines lines = LogFrom(start);
  const std::string said =
      "Compressed (" + GetParam().name +
      "): " + asrkit::GroupedDigits(static_cast<std::int64_t>(file.size())) + " bytes, " +
      asrkit::GroupedDigits(static_cast<std::int64_t>(kPlain.size())) + " inflated";
  EXPECT_NE(std::find(lines.begin(), lines.end(), said), lines.end()) << said;
  EXPECT_EQ(lines.back(), "Found 2 Chunks of data");
  EXPECT_EQ(form->State.ChunkCount, 2);

  dialogs.AnswerBox(true);
  dialogs.AcceptFile("SaveFileDialog", path);
  Click("SaveButton");
  EXPECT_EQ(LogFrom(LogCount() - 1), (Lines{"Saved."}));
  const Bytes saved = ReadFile(path);
  EXPECT_EQ(std::string(saved.begin(), saved.begin() + 8), GetParam().name);
  EXPECT_EQ(asrkit::testing::Unwrapped(saved), kPlain);
  EXPECT_EQ(ReadFile(path + ".backup"), file);
}

INSTANTIATE_TEST_SUITE_P(Wrappers, CompressedOpenTest,
                         ::testing::Values(Wrapped{"AsuraZlb", asrkit::testing::ZlbWrapped(kPlain)},
                                           Wrapped{"AsuraZbb",
                                                   asrkit::testing::ZbbWrapped(kPlain, 64 * 1024)}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace guitest
