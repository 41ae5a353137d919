// TTempFolder in the user's temporary folder.
#include "toolkit/TempFolder.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "toolkit/win32/Win32Control.h"

namespace toolkit {

class TTempFolder::Impl {
 public:
  // If the temporary path can't be had, path stays empty and no folder is created.
  Impl() {
    wchar_t base[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, base);
    // GetTempPathW returns 0 on failure, or the size it needs when that is larger than the buffer.
    // Either case gives up.
    if (length == 0 || length > MAX_PATH) return;
    // Names are built from the process id and the tick count plus the attempt number, for example
    // "asrkit-1234-5000", then "-5001". A name that already exists moves on to the next attempt;
    // any other error stops. After 100 clashes, path stays empty.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      const std::wstring candidate = std::wstring(base) + L"asrkit-" +
                                     std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                     std::to_wstring(::GetTickCount() + attempt);
      if (::CreateDirectoryW(candidate.c_str(), nullptr)) {
        path = candidate;
        return;
      }
      if (::GetLastError() != ERROR_ALREADY_EXISTS) return;
    }
  }
  // Deletes the folder and everything in it; errors are ignored, so destruction never throws. An
  // empty path means there is nothing to delete.
  ~Impl() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(std::filesystem::path(path), ignored);
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  std::wstring path;
};

TTempFolder::TTempFolder() : impl_(std::make_unique<Impl>()) {}

TTempFolder::~TTempFolder() = default;

// Gives an empty string when the folder could not be created.
std::string TTempFolder::Path() const { return win32::Narrow(impl_->path); }

}  // namespace toolkit
