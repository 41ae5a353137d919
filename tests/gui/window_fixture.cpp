#include "window_fixture.h"

#include <algorithm>

#include "ShownText.h"
#include "open_archive.h"
#include "toolkit/Testing.h"

namespace guitest {

namespace ui = toolkit::testing;

// Passes text through the window's own conversion, so expected strings compare equal to what the
// log and grid display.
std::string Shown(std::string_view text) { return gui::ShownText(text); }

Lines Slice(const Lines& lines, std::size_t from, std::size_t count) {
  if (from >= lines.size()) return {};
  const std::size_t end = count >= lines.size() - from ? lines.size() : from + count;
  return Lines(lines.begin() + static_cast<std::ptrdiff_t>(from),
               lines.begin() + static_cast<std::ptrdiff_t>(end));
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::string Joined(const Lines& lines) {
  std::string joined;
  // Every line gets a trailing newline, including the last; an empty list gives an empty string.
  for (const std::string& line : lines) joined += line + "\n";
  return joined;
}

Lines Then(Lines first, const Lines& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

// Runs the model's open on a throwaway state and records each logged line, converted with Shown.
// The result of the open is ignored, so the lines come back whether or not the open succeeds.
Lines ModelOpenLines(const std::string& path) {
  struct Recorder : asrkit::OpenListener {
    void Log(std::string_view line) override { lines.push_back(Shown(line)); }
    Lines lines;
  } recorder;
  asrkit::ArchiveState state;
  (void)asrkit::OpenArchive(state, path, recorder);
  return recorder.lines;
}

namespace {

// Only these two names are treated as save dialogs; every other name is scripted as an open
// dialog.
toolkit::DialogKind FileDialogKind(std::string_view dialog) {
  return dialog == "SaveFileDialog" || dialog == "PackArchiveDialog"
             ? toolkit::DialogKind::kSaveFile
             : toolkit::DialogKind::kOpenFile;
}

}  // namespace

void ScriptedDialogs::AcceptFile(std::string_view dialog, const std::string& path,
                                 int filterIndex) {
  toolkit::DialogAnswer answer{true, path};
  answer.filterIndex = filterIndex;
  steps_.push_back({FileDialogKind(dialog), std::string(dialog), answer, {}});
}

void ScriptedDialogs::CancelFile(std::string_view dialog) {
  steps_.push_back({FileDialogKind(dialog), std::string(dialog), {false, {}}, {}});
}

void ScriptedDialogs::AcceptFolder(std::string_view dialog, const std::string& path) {
  steps_.push_back({toolkit::DialogKind::kFolder, std::string(dialog), {true, path}, {}});
}

void ScriptedDialogs::CancelFolder(std::string_view dialog) {
  steps_.push_back({toolkit::DialogKind::kFolder, std::string(dialog), {false, {}}, {}});
}

void ScriptedDialogs::AnswerBox(bool ok) {
  steps_.push_back({toolkit::DialogKind::kOkCancel, {}, {ok, {}}, {}});
}

void ScriptedDialogs::AnswerQuestion(toolkit::DialogButton button) {
  // The button carries the answer to the question, and the ok flag is left false.
  steps_.push_back({toolkit::DialogKind::kSaveDiscardCancel, {}, {false, {}, button}, {}});
}

void ScriptedDialogs::AnswerDrag(bool dropped) {
  // A drag request is always expected to name the grid.
  steps_.push_back({toolkit::DialogKind::kFileDrag, "Tabela", {dropped, {}}, {}});
}

void ScriptedDialogs::ChooseMenuEntry(std::string caption) {
  steps_.push_back({toolkit::DialogKind::kPopupMenu, "RowMenu", {}, std::move(caption)});
}

const toolkit::DialogRequest* ScriptedDialogs::LastMenu() const {
  // The search runs backwards through asked_, so the most recent popup menu is returned.
  for (auto it = asked_.rbegin(); it != asked_.rend(); ++it) {
    if (it->kind == toolkit::DialogKind::kPopupMenu) return &*it;
  }
  return nullptr;
}

toolkit::DialogAnswer ScriptedDialogs::Answer(const toolkit::DialogRequest& request) {
  // The request is recorded before any check, so Asked() also lists dialogs that nobody scripted.
  asked_.push_back(request);
  if (steps_.empty()) {
    ADD_FAILURE() << "unscripted dialog: " << request.name << " " << request.caption << " "
                  << request.text;
    return {};
  }
  // The step is copied rather than referenced, because the menu case below writes the chosen index
  // into its answer before returning it.
  Step step = steps_.front();
  steps_.pop_front();
  // The kinds are compared as ints so that gtest can print them on a mismatch.
  EXPECT_EQ(static_cast<int>(request.kind), static_cast<int>(step.kind))
      << "asked " << request.name << request.caption;
  EXPECT_EQ(request.name, step.name);
  // The chosen caption is turned into its position in the menu as shown. An empty caption leaves
  // the answer's default item.
  if (request.kind == toolkit::DialogKind::kPopupMenu && !step.menuEntry.empty()) {
    const auto entry =
        std::find_if(request.menu.begin(), request.menu.end(),
                     [&](const toolkit::MenuEntry& e) { return e.caption == step.menuEntry; });
    EXPECT_NE(entry, request.menu.end()) << "no entry " << step.menuEntry;
    step.answer.item = static_cast<int>(entry - request.menu.begin());
  }
  return step.answer;
}

void WindowTest::SetUp() {
  // The responder is installed before the form is built, so any dialog asked while the window is
  // constructed or shown is answered from the script.
  toolkit::SetDialogResponder(&dialogs);
  form = std::make_unique<TForm1>(nullptr);
  // The global window pointer is set to this test's form.
  Form1 = form.get();
  ASSERT_TRUE(ui::ShowAndWait(*form));
}

void WindowTest::TearDown() {
  // Leftover steps mean the window asked fewer dialogs than the test expected.
  EXPECT_EQ(dialogs.Pending(), 0U) << "scripted answers that no dialog asked for";
  form.reset();
  // The responder is cleared only after the form is destroyed, so any dialog during destruction
  // still goes to the script.
  toolkit::SetDialogResponder(nullptr);
}

void WindowTest::Click(const char* button) {
  auto* control = form->Find<TButton>(button);
  ASSERT_NE(control, nullptr) << button;
  ui::Click(*control);
}

void WindowTest::Activate() { ASSERT_TRUE(ui::Activate(*form)); }

void WindowTest::Key(toolkit::Key key, toolkit::TShiftState shift) {
  // A key press goes to the focused control, so with no focus it would silently do nothing; the
  // assertion turns that into a failure.
  ASSERT_NE(ui::FocusedControl(), nullptr) << "no control has the focus";
  ui::PressKey(key, shift);
}

TWinControl* WindowTest::Focus() const { return ui::FocusedControl(); }

void WindowTest::SelectRow(int row) {
  ui::ClickRow(*form->Tabela, row);
  // Asserts that the click really moved the selection, since the import buttons act on the
  // selected row.
  ASSERT_EQ(form->Tabela->Row(), row);
}

void WindowTest::Open(const std::string& path) {
  dialogs.AcceptFile("OpenFileDialog", path);
  Click("OpenButton");
}

std::string WindowTest::Write(const std::string& name, const asrkit::testing::Bytes& bytes) {
  // Writes into the test's temporary folder and returns the full path for dialogs to answer with.
  const std::string path = dir / name;
  asrkit::testing::WriteFile(path, bytes);
  return path;
}

Lines WindowTest::LogFrom(int from) const { return Slice(Log(), static_cast<std::size_t>(from)); }

std::string WindowTest::Cell(int col, int row) const {
  return ui::ShownCell(*form->Tabela, col, row);
}

Lines WindowTest::Row(int row) const {
  Lines cells;
  // Always reads six columns, matching the grid's column count.
  for (int col = 0; col < 6; ++col) cells.push_back(Cell(col, row));
  return cells;
}

std::vector<TButton*> WindowTest::CommandButtons() const {
  // Seven buttons are listed here; OpenButton is not among them, since it starts enabled.
  return {form->SaveButton,     form->BlockFromFile,  form->BlockToFile,    form->LoadDataButton,
          form->EditDataButton, form->SaveDataButton, form->AllBlocksToFile};
}

int WindowTest::Previews() const {
  const Lines titles = ui::WindowTitles();
  // Counts the open windows whose title begins with "Preview: ".
  return static_cast<int>(std::count_if(titles.begin(), titles.end(), [](const std::string& t) {
    return t.starts_with("Preview: ");
  }));
}

}  // namespace guitest
