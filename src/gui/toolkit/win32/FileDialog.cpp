// The file dialogs with GetOpenFileNameW and GetSaveFileNameW.
#include "toolkit/FileDialog.h"

#include <vector>

#include "toolkit/Backend.h"
#include "toolkit/Form.h"
#include "toolkit/win32/CentreOnOwner.h"
#include "toolkit/win32/Win32Control.h"

namespace toolkit {

namespace {

// "desc\0patterns\0...\0\0": the stored descriptions exactly, with the
// patterns of each joined by ';' as the dialog takes them.
std::wstring WideFilter(std::string_view stored) {
  // An entry "Text" with patterns "*.txt" and "*.log" becomes "Text\0*.txt;*.log\0". After the
  // last entry, one more null ends the list.
  std::wstring filter;
  for (const TFilterEntry& entry : ParseFilter(stored)) {
    filter += win32::Widen(entry.Description);
    filter.push_back(L'\0');
    std::string patterns;
    for (const std::string& pattern : entry.Patterns) {
      if (!patterns.empty()) patterns.push_back(';');
      patterns += pattern;
    }
    filter += win32::Widen(patterns);
    filter.push_back(L'\0');
  }
  // With no entries the string stays empty, so the caller passes null and the dialog shows no
  // filter box.
  if (!filter.empty()) filter.push_back(L'\0');
  return filter;
}

// Room for the longest path Windows takes.
constexpr DWORD kPathRoom = 32768;

}  // namespace

std::optional<std::string> backend::RunFileDialog(TForm* owner, DialogKind kind,
                                                  const std::string& filter,
                                                  const std::string& fileName, int& filterIndex) {
  const std::wstring wideFilter = WideFilter(filter);
  // The buffer starts zeroed, so the copied preset is already null-terminated. A preset that does
  // not fit is dropped and the name field starts empty.
  std::vector<wchar_t> file(kPathRoom, L'\0');
  const std::wstring preset = win32::Widen(fileName);
  if (preset.size() < file.size()) std::copy(preset.begin(), preset.end(), file.begin());

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner != nullptr ? owner->GetImpl().Handle() : ::GetActiveWindow();
  dialog.lpstrFilter = wideFilter.empty() ? nullptr : wideFilter.c_str();
  // The dialog counts filters from 1.
  dialog.nFilterIndex = static_cast<DWORD>(filterIndex);
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = kPathRoom;
  // Any name may be confirmed, also of a file that does not exist; no
  // question over an existing file and no default extension when saving.
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_ENABLESIZING;
  // Held for the whole modal call below and released when the function returns.
  const win32::CentreOnOwner centred(dialog.hwndOwner);
  const BOOL confirmed =
      kind == DialogKind::kSaveFile ? ::GetSaveFileNameW(&dialog) : ::GetOpenFileNameW(&dialog);
  // Cancel and failure both return FALSE and give no result.
  if (!confirmed) return std::nullopt;
  // The index is written back only when the dialog reports a real one, so the caller's value
  // otherwise stays.
  if (dialog.nFilterIndex > 0) filterIndex = static_cast<int>(dialog.nFilterIndex);
  return win32::Narrow(file.data());
}

// Uses the COM folder picker, so COM must be usable on this thread; if creation fails, there is no
// result.
std::optional<std::string> backend::RunFolderDialog(TForm* owner, const std::string& title,
                                                    const std::string& folder) {
  IFileOpenDialog* dialog = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&dialog)))) {
    return std::nullopt;
  }
  DWORD options = 0;
  dialog->GetOptions(&options);
  // Keeps the dialog's own options and adds folder picking, file-system paths only and no change
  // of the current directory.
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR);
  dialog->SetTitle(win32::Widen(title).c_str());
  IShellItem* start = nullptr;
  // A folder that is empty or cannot be parsed is skipped, and the dialog opens where it chooses.
  if (!folder.empty() && SUCCEEDED(::SHCreateItemFromParsingName(win32::Widen(folder).c_str(),
                                                                 nullptr, IID_PPV_ARGS(&start)))) {
    dialog->SetFolder(start);
    start->Release();
  }
  std::optional<std::string> chosen;
  const HWND parent = owner != nullptr ? owner->GetImpl().Handle() : ::GetActiveWindow();
  const win32::CentreOnOwner centred(parent);
  // Show fails when the user cancels as well, so chosen stays empty then.
  if (SUCCEEDED(dialog->Show(parent))) {
    IShellItem* item = nullptr;
    if (SUCCEEDED(dialog->GetResult(&item))) {
      wchar_t* path = nullptr;
      if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
        chosen = win32::Narrow(path);
        ::CoTaskMemFree(path);
      }
      item->Release();
    }
  }
  dialog->Release();
  return chosen;
}

}  // namespace toolkit
