// The Win32 save dialog itself (GetSaveFileNameW), answered from a timer in
// its own modal loop as a user would: it opens on the file type asked for
// and reports the one chosen.
#include <string>

// The toolkit's names first: Windows' headers make macros of the same names.
// clang-format off
#include "toolkit/Backend.h"
#include "window_fixture.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>
// clang-format on

namespace guitest {
namespace {

struct Answer {
  std::wstring path;
  int openedOn = 0;  // the file type selected as the dialog showed, from 1
  bool done = false;
};
Answer* g_answer = nullptr;

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 16);
  if (std::wstring(name) != L"#32770" || !::IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Chooses the third file type, types the name and presses Save; tries again
// on the next tick while the dialog is not up yet.
void CALLBACK AnswerDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
  if (dialog == nullptr || g_answer->done) return;
  g_answer->done = true;
  ::KillTimer(nullptr, timer);
  HWND types = ::GetDlgItem(dialog, cmb1);
  g_answer->openedOn = static_cast<int>(::SendMessageW(types, CB_GETCURSEL, 0, 0)) + 1;
  ::SendMessageW(types, CB_SETCURSEL, 2, 0);
  // What a click in the list sends, in the order it sends it.
  for (const WORD code : {CBN_SELENDOK, CBN_SELCHANGE}) {
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(cmb1, code), reinterpret_cast<LPARAM>(types));
  }
  HWND name = ::GetDlgItem(dialog, cmb13);
  if (name == nullptr) name = ::GetDlgItem(dialog, edt1);
  ::SetWindowTextW(name, g_answer->path.c_str());
  ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
}

using Win32FileDialogTest = WindowTest;

TEST_F(Win32FileDialogTest, TheSaveDialogOpensOnItsFilterIndexAndReportsTheOneChosen) {
  const std::string path = dir / "chosen.asr";
  Answer answer;
  answer.path.resize(path.size());
  answer.path.resize(static_cast<std::size_t>(
      ::MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()),
                            answer.path.data(), static_cast<int>(answer.path.size()))));
  g_answer = &answer;
  ::SetTimer(nullptr, 0, 50, AnswerDialog);
  int filterIndex = 2;
  const std::optional<std::string> chosen = toolkit::backend::RunFileDialog(
      form.get(), toolkit::DialogKind::kSaveFile, "A|*.a|B|*.b|C|*.c", "", filterIndex);
  g_answer = nullptr;
  EXPECT_EQ(answer.openedOn, 2);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, path);
  EXPECT_EQ(filterIndex, 3);
}

}  // namespace
}  // namespace guitest
