// What every window test needs: the one window, a script of answers for the
// dialogs it will ask, a private temporary folder, and the log as lines.
// Everything goes through the toolkit and its test API, so the tests run on
// every backend.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Main.h"
#include "archive_builder.h"
#include "toolkit/DialogSeam.h"
#include "toolkit/Keys.h"

namespace guitest {

using Lines = std::vector<std::string>;

// Answers dialogs, boxes, menus and drags from a queue; one that nobody
// scripted fails the test and is answered with Cancel, so a test never
// waits on the user.
class ScriptedDialogs : public toolkit::DialogResponder {
 public:
  struct Step {
    toolkit::DialogKind kind;
    std::string name;  // the file dialog's or the menu's name; empty for boxes
    toolkit::DialogAnswer answer;
    std::string menuEntry;  // the caption of the menu entry to choose
  };

  // `filterIndex`: the filter entry chosen, from 1; 0 leaves the one it opened with.
  void AcceptFile(std::string_view dialog, const std::string& path, int filterIndex = 0);
  void CancelFile(std::string_view dialog);
  void AcceptFolder(std::string_view dialog, const std::string& path);
  void CancelFolder(std::string_view dialog);
  void AnswerBox(bool ok);
  // The question before unsaved changes are lost.
  void AnswerQuestion(toolkit::DialogButton button);
  // A row dragged out: dropped somewhere (true) or given up.
  void AnswerDrag(bool dropped);
  // The next row menu: the entry of that caption chosen, or none (empty).
  void ChooseMenuEntry(std::string caption);

  toolkit::DialogAnswer Answer(const toolkit::DialogRequest& request) override;

  std::size_t Pending() const { return steps_.size(); }
  const std::vector<toolkit::DialogRequest>& Asked() const { return asked_; }
  // The last popup menu shown, or nullptr.
  const toolkit::DialogRequest* LastMenu() const;

 private:
  std::deque<Step> steps_;
  std::vector<toolkit::DialogRequest> asked_;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Presses the button of that name as a user would.
  void Click(const char* button);
  // Makes the window the active one, as shortcuts need.
  void Activate();
  // Presses `key` in the control that has the focus.
  void Key(toolkit::Key key, toolkit::TShiftState shift = 0);
  void Key(char letter, toolkit::TShiftState shift = 0) { Key(toolkit::CharKey(letter), shift); }
  TWinControl* Focus() const;
  // Clicks grid row `row` (1 = first chunk).
  void SelectRow(int row);
  // Opens `path` through the Open button and the scripted open dialog.
  void Open(const std::string& path);
  std::string Write(const std::string& name, const asrkit::testing::Bytes& bytes);

  Lines Log() const { return form->Info->Lines->Strings(); }
  // The lines logged since `from` lines.
  Lines LogFrom(int from) const;
  int LogCount() const { return static_cast<int>(Log().size()); }
  // What the grid shows in a cell, and in columns 0..5 of a row.
  std::string Cell(int col, int row) const;
  Lines Row(int row) const;
  // The seven command buttons whose enabled state Open changes.
  std::vector<TButton*> CommandButtons() const;
  // The preview windows open.
  int Previews() const;

  asrkit::testing::TempDir dir;
  ScriptedDialogs dialogs;
  std::unique_ptr<TForm1> form;
};

// 8-bit text as the window shows it.
std::string Shown(std::string_view text);
// `lines` from `from`, at most `count` of them.
Lines Slice(const Lines& lines, std::size_t from, std::size_t count = std::string::npos);
bool Contains(std::string_view text, std::string_view part);
// The lines joined with '\n', for a failure's message.
std::string Joined(const Lines& lines);
// `first` followed by `rest`.
Lines Then(Lines first, const Lines& rest);
// The lines the model logs opening `path`, as the window shows them: what
// Open logs once its file is chosen.
Lines ModelOpenLines(const std::string& path);

}  // namespace guitest
