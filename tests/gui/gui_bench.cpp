// Run by hand or by scripts/bench: asrkit_gui_bench [CHUNKS | ARCHIVE]
// Times the grid listing 100,000 rows, 100,000 progress positions, and
// opening and listing an archive (one of CHUNKS small chunks, 65,536 by
// default, or the given file) in the window against the model's own open of
// the same file, in one run; then the row keys on that archive's grid.
// Offscreen unless QT_QPA_PLATFORM says otherwise.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Main.h"
#include "archive_builder.h"
#include "open_archive.h"
#include "toolkit/Application.h"
#include "toolkit/DialogSeam.h"
#include "toolkit/Testing.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

class AnswerOpen : public toolkit::DialogResponder {
 public:
  explicit AnswerOpen(std::string path) : path_(std::move(path)) {}
  toolkit::DialogAnswer Answer(const toolkit::DialogRequest&) override { return {true, path_}; }

 private:
  std::string path_;
};

// Lets the window repaint what the handler changed, as the message loop would.
double Settle(TForm1& form) {
  const auto start = Clock::now();
  toolkit::testing::ProcessEvents();
  toolkit::testing::PaintNow(form);
  return Ms(Clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
  toolkit::testing::UseHeadlessPlatform();
  const std::string given = argc > 1 ? argv[1] : "";
  const bool given_file = !given.empty() && std::filesystem::is_regular_file(given);
  const int chunks = given.empty() || given_file ? 65536 : std::atoi(given.c_str());
  TApplication app(argc, argv);
  TForm1 form(nullptr);
  Form1 = &form;
  (void)toolkit::testing::ShowAndWait(form);

  // 1. 100,000 rows listed the way FillChunkList writes them.
  {
    constexpr int kRows = 100000;
    auto start = Clock::now();
    form.Tabela->SetRowCount(kRows + 1);
    for (int row = 1; row <= kRows; ++row) {
      const std::string number = std::to_string(row);
      form.Tabela->Cells[0][row] = number;
      form.Tabela->Cells[1][row] = "RSCF";
      form.Tabela->Cells[2][row] = "DDS File";
      form.Tabela->Cells[3][row] = "textures\\level1\\rock_" + number + ".tga";
      form.Tabela->Cells[4][row] = std::to_string(row * 16);
    }
    const double write = Ms(Clock::now() - start);
    const double paint = Settle(form);
    std::printf("list 100000 rows: %.1f ms writing cells + %.1f ms until painted\n", write, paint);

    // Typing to find a name that no row holds looks at every row: against a
    // plain case-sensitive search of the same names.
    const std::string missing = "no such name";
    start = Clock::now();
    const int found = form.TabelaFindItem(form.Tabela, missing, 1);
    const double find = Ms(Clock::now() - start);
    start = Clock::now();
    int plain = 0;
    for (int row = 1; row <= kRows && plain == 0; ++row) {
      if (form.Tabela->CellText(3, row).find("no such name") != std::string_view::npos) plain = row;
    }
    const double baseline = Ms(Clock::now() - start);
    std::printf("find in 100000 names (%s): %.2f ms, plain search %.2f ms = %.2fx\n",
                found == 0 && plain == 0 ? "none found" : "found?!", find, baseline,
                find / baseline);
  }

  // 2. 100,000 progress positions in a row.
  {
    constexpr int kPositions = 100000;
    form.ProgressBar1->SetMax(kPositions);
    const auto start = Clock::now();
    for (int i = 0; i < kPositions; ++i) form.ProgressBar1->SetPosition(i);
    const double set = Ms(Clock::now() - start);
    const double paint = Settle(form);
    std::printf("100000 progress positions: %.2f ms (%.1f ns each) + %.1f ms until painted\n", set,
                set * 1e6 / kPositions, paint);
  }

  // 3. Open + list an archive of `chunks` chunks vs the model's open.
  {
    asrkit::testing::TempDir dir;
    std::vector<asrkit::testing::Bytes> parts;
    parts.reserve(static_cast<std::size_t>(chunks));
    for (int i = 0; i < chunks && !given_file; ++i) {
      if (i % 2 == 0) {
        parts.push_back(
            asrkit::testing::ResourceChunk("textures\\level1\\tex_" + std::to_string(i) + ".tga",
                                           asrkit::testing::Payload("DDS ", 64)));
      } else {
        parts.push_back(asrkit::testing::PlainChunk("WXYZ", 48));
      }
    }
    const std::string path = given_file ? given : dir / "big.asr";
    if (!given_file) asrkit::testing::WriteFile(path, asrkit::testing::Archive(parts));
    parts.clear();

    // The model's state is kept from round to round, as the window's is, so
    // both release the previous table before reading the file again.
    asrkit::ArchiveState state;
    std::vector<double> models, windows;
    constexpr int kRounds = 9;
    for (int round = 0; round < kRounds; ++round) {
      auto start = Clock::now();
      const bool ok = asrkit::OpenArchive(state, path).ok();
      const double model = Ms(Clock::now() - start);

      AnswerOpen answer(path);
      toolkit::SetDialogResponder(&answer);
      start = Clock::now();
      form.OpenButton->Click();
      const double window = Ms(Clock::now() - start);
      toolkit::SetDialogResponder(nullptr);
      const double paint = Settle(form);

      start = Clock::now();
      FillChunkList(&form);
      const double relist = Ms(Clock::now() - start);
      std::printf(
          "open %d chunks (%s): model %.2f ms, window %.2f ms (+ %.1f ms until painted);"
          " FillChunkList alone %.2f ms\n",
          state.ChunkCount, ok ? "ok" : "failed", model, window, paint, relist);
      models.push_back(model);
      windows.push_back(window);
    }
    std::sort(models.begin(), models.end());
    std::sort(windows.begin(), windows.end());
    std::printf("median of %d: model %.2f ms, window (open + list) %.2f ms = %.2fx\n", kRounds,
                models[kRounds / 2], windows[kRounds / 2],
                windows[kRounds / 2] / models[kRounds / 2]);
    const int rows = form.Tabela->RowCount();
    std::printf("rows %d, last row: %s | %s | %s\n", rows,
                std::string(form.Tabela->CellText(0, rows - 1)).c_str(),
                std::string(form.Tabela->CellText(1, rows - 1)).c_str(),
                std::string(form.Tabela->CellText(4, rows - 1)).c_str());

    // 4. The row keys on the grid of that archive: the time each takes until
    // painted, and the messages the grid's window got for it.
    form.Tabela->SetFocus();
    form.Tabela->SetRow(1);
    Settle(form);
    const struct {
      const char* name;
      toolkit::Key key;
    } keys[] = {{"Down", toolkit::Key::kDown},      {"Page Down", toolkit::Key::kPageDown},
                {"End", toolkit::Key::kEnd},        {"Up", toolkit::Key::kUp},
                {"Page Up", toolkit::Key::kPageUp}, {"Home", toolkit::Key::kHome}};
    // Timed as the user has them, then once more with the messages counted:
    // counting slows each message down.
    for (const auto& key : keys) {
      const auto start = Clock::now();
      toolkit::testing::PressKey(key.key);
      Settle(form);
      std::printf("%s on %d rows: %.1f ms, row %d\n", key.name, rows - 1, Ms(Clock::now() - start),
                  form.Tabela->Row());
    }
    for (const auto& key : keys) {
      const int messages = toolkit::testing::CountMessages(*form.Tabela, [&] {
        toolkit::testing::PressKey(key.key);
        Settle(form);
      });
      std::printf("%s on %d rows: %d messages to the grid\n", key.name, rows - 1, messages);
    }
  }
  Form1 = nullptr;
  return 0;
}
