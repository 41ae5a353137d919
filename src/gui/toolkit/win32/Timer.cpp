// TTimer on the thread's timers, delivered to the backend's hidden window.
#include "toolkit/Timer.h"

#include <map>

#include "toolkit/win32/Win32Control.h"

namespace toolkit {

namespace {

std::map<UINT_PTR, TTimer*>& Timers() {
  static std::map<UINT_PTR, TTimer*> timers;
  return timers;
}

}  // namespace

class TTimer::Impl {
 public:
  // The id is this Impl's own address, so no two live timers share one; the map entry lets
  // RunTimer reach the TTimer.
  explicit Impl(TTimer* timer) : id(reinterpret_cast<UINT_PTR>(this)) { Timers()[id] = timer; }
  ~Impl() {
    ::KillTimer(win32::MessageWindow(), id);
    // Killing first stops new ticks; erasing makes RunTimer ignore one already queued.
    Timers().erase(id);
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  UINT_PTR id;
};

void win32::RunTimer(UINT_PTR id) {
  const auto found = Timers().find(id);
  // An id not in the map, a destroyed timer's, does nothing.
  if (found != Timers().end()) found->second->Tick();
}

TTimer::TTimer(TComponent* Owner, std::string Name)
    : TComponent(Owner, std::move(Name)), impl_(std::make_unique<Impl>(this)) {
  Apply();
}

TTimer::~TTimer() = default;

void TTimer::Apply() {
  // SetTimer with the same window and id replaces the running timer, so Apply can run again after
  // a change.
  if (enabled_) {
    ::SetTimer(win32::MessageWindow(), impl_->id,
               static_cast<UINT>(interval_ < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM : interval_),
               nullptr);
  } else {
    ::KillTimer(win32::MessageWindow(), impl_->id);
  }
}

}  // namespace toolkit
