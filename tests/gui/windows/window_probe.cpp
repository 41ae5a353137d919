// Finds the window of a running asrkit-gui.exe from outside, as another
// program on the desktop would, for the screenshot test:
//
//   asrkit_window_probe TITLE_PART TIMEOUT_MS   waits for the window whose title
//       holds TITLE_PART, then prints "client X Y W H" (its client area on the
//       screen) and "control CLASS X Y W H TEXT" for every control in it
//       (in the client area's coordinates)
//   asrkit_window_probe --close                 closes the window as its close
//       button would
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Search {
  std::wstring part;
  HWND found = nullptr;
};

BOOL CALLBACK Visit(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  if (std::wstring(name) != L"AsrkitForm" || !::IsWindowVisible(window)) return TRUE;
  wchar_t title[1024] = {};
  ::GetWindowTextW(window, title, 1024);
  if (std::wstring(title).find(search->part) == std::wstring::npos) return TRUE;
  search->found = window;
  return FALSE;
}

std::string Utf8(const wchar_t* text) {
  char out[2048] = {};
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out, nullptr, nullptr);
  return out;
}

struct Report {
  HWND form;
};

BOOL CALLBACK PrintControl(HWND window, LPARAM data) {
  const HWND form = reinterpret_cast<Report*>(data)->form;
  if (!::IsWindowVisible(window)) return TRUE;
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  wchar_t text[256] = {};
  ::GetWindowTextW(window, text, 256);
  RECT r{};
  ::GetWindowRect(window, &r);
  ::MapWindowPoints(HWND_DESKTOP, form, reinterpret_cast<POINT*>(&r), 2);
  std::printf("control %s %ld %ld %ld %ld %s\n", Utf8(name).c_str(), r.left, r.top,
              r.right - r.left, r.bottom - r.top, Utf8(text).c_str());
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && std::wstring(argv[1]) == L"--close") {
    Search search{L""};
    ::EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) return 1;
    ::PostMessageW(search.found, WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: asrkit_window_probe TITLE_PART TIMEOUT_MS | --close\n");
    return 2;
  }
  Search search{argv[1]};
  const DWORD timeout = static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10));
  const DWORD start = ::GetTickCount();
  while (true) {
    ::EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) break;
    if (::GetTickCount() - start > timeout) {
      std::fprintf(stderr, "no window titled *%s* within %lu ms\n", Utf8(argv[1]).c_str(), timeout);
      return 1;
    }
    ::Sleep(100);
  }
  RECT client{};
  ::GetClientRect(search.found, &client);
  POINT origin{0, 0};
  ::ClientToScreen(search.found, &origin);
  std::printf("client %ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
  Report report{search.found};
  ::EnumChildWindows(search.found, PrintControl, reinterpret_cast<LPARAM>(&report));
  return 0;
}
