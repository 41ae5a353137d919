/*
 * While a CentreOnOwner lives, a CBT hook on the current thread catches window activations, and
 * the first window it sees activated that is not the owner is moved to the middle of the owner,
 * kept within the work area of the owner's monitor. Instances nest through a thread-local pointer:
 * each constructor saves the current instance and makes itself current, and its destructor unhooks
 * and puts the saved one back, so only the innermost instance moves anything. Without an owner no
 * hook is set, and the instance only takes its place in the nesting.
 */
#include "toolkit/win32/CentreOnOwner.h"

#include <algorithm>

namespace toolkit::win32 {

namespace {

// The innermost live instance on this thread; the hook procedure gets no pointer of its own, so it
// reads this.
thread_local CentreOnOwner* g_current = nullptr;

}  // namespace

CentreOnOwner::CentreOnOwner(HWND owner) : owner_(owner), outer_(g_current) {
  g_current = this;
  if (owner_ != nullptr) {
    hook_ = ::SetWindowsHookExW(WH_CBT, Activating, nullptr, ::GetCurrentThreadId());
  }
}

CentreOnOwner::~CentreOnOwner() {
  if (hook_ != nullptr) ::UnhookWindowsHookEx(hook_);
  g_current = outer_;
}

LRESULT CALLBACK CentreOnOwner::Activating(int code, WPARAM wParam, LPARAM lParam) {
  CentreOnOwner* self = g_current;
  const auto box = reinterpret_cast<HWND>(wParam);
  // For HCBT_ACTIVATE, wParam is the window about to be activated; the owner itself and an owner
  // that no longer exists are passed over.
  if (code == HCBT_ACTIVATE && self != nullptr && !self->done_ && box != self->owner_ &&
      ::IsWindow(self->owner_)) {
    // Set before moving, so that activations after the first leave every later window where it is.
    self->done_ = true;
    RECT frame{};
    RECT owner{};
    ::GetWindowRect(box, &frame);
    ::GetWindowRect(self->owner_, &owner);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(self->owner_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& area = monitor.rcWork;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int x = (owner.left + owner.right - width) / 2;
    const int y = (owner.top + owner.bottom - height) / 2;
    // The centred position is clamped to the work area; the outer max is applied last, so a box
    // wider than the area keeps its left edge on the area's left. Example: owner from 100 to 900,
    // box 300 wide: x = (100 + 900 - 300) / 2 = 350.
    const int left =
        std::max(static_cast<int>(area.left), std::min(x, static_cast<int>(area.right) - width));
    const int top =
        std::max(static_cast<int>(area.top), std::min(y, static_cast<int>(area.bottom) - height));
    ::SetWindowPos(box, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Every activation, moved or not, goes on to the next hook.
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace toolkit::win32
