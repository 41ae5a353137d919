// The find box over the preview's hex view: hex with or without blanks, or
// text byte for byte; Enter and F3 step on and wrap, Shift+F3 steps back;
// the match is scrolled to and highlighted, and "not found" is a line.
#include <cstdlib>

#include "preview_fixture.h"
#include "toolkit/ComboBox.h"
#include "toolkit/Edit.h"

namespace guitest {
namespace {

using asrkit::testing::Bytes;
using asrkit::testing::PlainChunk;
using gui_preview::PreviewWindow;
namespace ui = toolkit::testing;

// A chunk of zeros but for "MZ" at 0x30 and 0x1000, "cafe" at 0x60 and
// 0xAB 0xCD across the line break at 0x1F.
Bytes FindChunk() {
  Bytes body(0x1100 - 8, 0);
  const auto put = [&](std::size_t chunk_offset, std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      body[chunk_offset - 8 + i] = static_cast<std::uint8_t>(bytes[i]);
    }
  };
  put(0x30, "MZ");
  put(0x1000, "MZ");
  put(0x60, "cafe");
  put(0x1F, "\xAB\xCD");
  return asrkit::testing::Chunk("DATA", body);
}

struct FindCase {
  const char* name;
  int chunk;  // 1: FindChunk, 2: 70000 bytes with nothing to find past the view
  const char* typed;
  int mode;               // item of the mode box: hex or text, hex, text
  std::vector<int> keys;  // Return or F3, with Shift as a negative
  const char* status;
  std::vector<std::string> highlighted;  // the hex digits and text of the match, line by line
  int line;                              // where the cursor went, or -1 for nowhere
};

void PrintTo(const FindCase& c, std::ostream* out) { *out << c.name; }

constexpr int kEnter = static_cast<int>(toolkit::Key::kReturn);
constexpr int kF3 = static_cast<int>(toolkit::kF3);

const FindCase kFindCases[] = {
    {"HexWithBlanks", 1, "4D 5A", 0, {kEnter}, "Match 1 of 2 at 0x00000030", {"4d 5a", "MZ"}, 3},
    {"HexWithoutBlanksAnyCase",
     1,
     "4d5A",
     0,
     {kEnter},
     "Match 1 of 2 at 0x00000030",
     {"4d 5a", "MZ"},
     3},
    {"Text", 1, "MZ", 0, {kEnter}, "Match 1 of 2 at 0x00000030", {"4d 5a", "MZ"}, 3},
    {"TextThatLooksLikeHexInTextMode",
     1,
     "cafe",
     2,
     {kEnter},
     "Match 1 of 1 at 0x00000060",
     {"63 61 66 65", "cafe"},
     6},
    {"HexAcrossTwoLines",
     1,
     "ab cd",
     1,
     {kEnter},
     "Match 1 of 1 at 0x0000001f",
     {"ab", ".", "cd", "."},
     1},
    {"NextMatchScrollsDown",
     1,
     "4D5A",
     0,
     {kEnter, kF3},
     "Match 2 of 2 at 0x00001000",
     {"4d 5a", "MZ"},
     256},
    {"NextMatchWraps",
     1,
     "4D5A",
     0,
     {kEnter, kEnter, kF3},
     "Match 1 of 2 at 0x00000030",
     {"4d 5a", "MZ"},
     3},
    {"PreviousMatchWraps",
     1,
     "4D5A",
     0,
     {-kF3},
     "Match 2 of 2 at 0x00001000",
     {"4d 5a", "MZ"},
     256},
    {"NotFound", 1, "4D 5B", 0, {kEnter, kF3}, "Not found", {}, -1},
    {"NotHexInHexMode",
     1,
     "MZ",
     1,
     {kEnter},
     "Not hex: type pairs of digits, such as 4D 5A",
     {},
     -1},
    {"NotFoundInTheBytesShown",
     2,
     "ff ff",
     0,
     {kEnter},
     "Not found in the first 65536 bytes shown",
     {},
     -1},
};

class FindTest : public PreviewTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindTest, FindsAndHighlightsWithoutADialog) {
  const FindCase& c = GetParam();
  OpenArchive({FindChunk(), PlainChunk("LONG", 70000)});
  PreviewWindow* window = Preview(c.chunk);
  ASSERT_NE(window, nullptr);
  auto* find = Find<TEdit>(window, "PreviewFind");
  auto* mode = Find<TComboBox>(window, "PreviewFindMode");
  auto* hex = Find<TMemo>(window, "PreviewHex");
  ASSERT_NE(find, nullptr);
  ASSERT_TRUE(ui::Activate(*window));
  PressIn(*mode, toolkit::Key::kHome);
  for (int i = 0; i < c.mode; ++i) ui::PressKey(toolkit::Key::kDown);
  // Ctrl+F goes to the find box.
  PressIn(*hex, toolkit::CharKey('F'), toolkit::ssCtrl);
  ASSERT_EQ(ui::FocusedControl(), find);
  ui::TypeText(c.typed);
  for (int key : c.keys) {
    ui::PressKey(static_cast<toolkit::Key>(std::abs(key)), key < 0 ? toolkit::ssShift : 0);
  }

  EXPECT_EQ(Text(window, "PreviewStatus"), c.status);
  EXPECT_EQ(ui::MarkedTexts(*hex), c.highlighted);
  if (c.line >= 0) {
    EXPECT_EQ(ui::CaretLine(*hex), c.line);
    // Scrolled so that the match's line is in view.
    EXPECT_TRUE(ui::CaretInView(*hex));
  }
  EXPECT_FALSE(ui::ModalShown());
  EXPECT_EQ(dialogs.Asked().size(), 1U) << "only the open dialog";
  EXPECT_EQ(LogCount(), start);
}

INSTANTIATE_TEST_SUITE_P(Typed, FindTest, ::testing::ValuesIn(kFindCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace guitest
