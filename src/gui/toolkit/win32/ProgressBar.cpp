// TProgressBar on a msctls_progress32.
#include "toolkit/ProgressBar.h"

#include "toolkit/win32/Win32Control.h"

namespace toolkit {

TProgressBar::TProgressBar(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, Parent, std::move(Name)) {
  SetImpl(std::make_unique<Impl>(*this, win32::CreateChild(PROGRESS_CLASSW, 0, 0, Parent)));
  lastFlush_ = std::chrono::steady_clock::now();
  Show(false);
}

void TProgressBar::PostFlush() {
  win32::PostCall(this, [this] { Flush(); });
}

void TProgressBar::Show(bool repaintNow) {
  const HWND bar = GetImpl().Handle();
  // A range of 0..0 shows nothing at all; an empty bar is meant.
  ::SendMessageW(bar, PBM_SETRANGE32, 0, max_ > 0 ? max_ : 1);
  ::SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
  if (repaintNow) ::UpdateWindow(bar);
}

}  // namespace toolkit
