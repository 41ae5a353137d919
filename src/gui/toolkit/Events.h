// How the toolkit runs the window's event handlers: as the window library
// does, what a handler throws is shown by the application's standard
// exception display, and the window goes on. Caught here, where the backend
// calls the handler, before it can reach the native toolkit's own frames.
#pragma once

#include <utility>

namespace toolkit {

// Shows the exception being handled; call it only inside a catch block.
void HandleException();

template <typename Handler, typename... Args>
void CallEvent(const Handler& handler, Args&&... args) {
  if (!handler) return;
  try {
    handler(std::forward<Args>(args)...);
  } catch (...) {
    HandleException();
  }
}

// For a handler that gives a value: `fallback` when there is none or it threw.
template <typename Result, typename Handler, typename... Args>
Result CallEventOr(Result fallback, const Handler& handler, Args&&... args) {
  if (!handler) return fallback;
  try {
    return handler(std::forward<Args>(args)...);
  } catch (...) {
    HandleException();
  }
  return fallback;
}

}  // namespace toolkit
