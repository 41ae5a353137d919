/*
 * Holds the global application pointer and the standard path for showing errors. Thrown objects
 * are turned into an `Exception`, then shown either through the dialog seam, in a native error
 * box, or on stderr when there is no application.
 */
#include "toolkit/Application.h"

#include <cstdio>
#include <exception>
#include <new>

#include "toolkit/Backend.h"
#include "toolkit/DialogSeam.h"
#include "toolkit/Events.h"

namespace toolkit {

TApplication* Application = nullptr;

void ShowException(const Exception& exception) {
  if (Application == nullptr) {
    std::fprintf(stderr, "asrkit-gui: %s\n", exception.Message().c_str());
    return;
  }
  DialogRequest request;
  request.kind = DialogKind::kError;
  request.text = exception.Message();
  request.caption = Application->Title();
  // When the seam's responder takes the request, the native box is not shown.
  if (AskResponder(request)) return;
  backend::ShowErrorBox(request.caption, request.text);
}

Exception CurrentException() {
  try {
    // Rethrows the exception currently being handled; outside a catch block this would call
    // std::terminate.
    throw;
  } catch (const Exception& exception) {
    return exception;
  } catch (const std::bad_alloc&) {
    return Exception("Out of memory");
  } catch (const std::exception& exception) {
    return Exception(exception.what());
  } catch (...) {
    return Exception(std::string());
  }
}

void HandleException() { ShowException(CurrentException()); }

void RunGuarded(const std::function<void()>& steps) {
  try {
    steps();
  } catch (const Exception& exception) {
    ShowException(exception);
  } catch (...) {
    try {
      throw Exception(std::string());
    } catch (const Exception& exception) {
      ShowException(exception);
    }
  }
}

}  // namespace toolkit
