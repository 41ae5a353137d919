/*
 * Keeps the one installed responder in a global and decides, for each request, whether it is
 * answered by that responder, shown by the backend, or cancelled with a note on stderr.
 */
#include "toolkit/DialogSeam.h"

#include <cstdio>

#include "toolkit/Backend.h"

namespace toolkit {

namespace {

// Set and cleared only through SetDialogResponder, and read on every request.
DialogResponder* g_responder = nullptr;

const char* KindName(DialogKind kind) {
  switch (kind) {
    case DialogKind::kOpenFile:
      return "open dialog";
    case DialogKind::kSaveFile:
      return "save dialog";
    case DialogKind::kOkCancel:
      return "OK/Cancel box";
    case DialogKind::kError:
      return "error box";
    case DialogKind::kSaveDiscardCancel:
      return "Save/Discard/Cancel box";
    case DialogKind::kFileDrag:
      return "file drag";
    case DialogKind::kAbout:
      return "About box";
    case DialogKind::kPopupMenu:
      return "popup menu";
    case DialogKind::kFolder:
      return "folder dialog";
  }
  // Reached only by a value outside the listed kinds.
  return "dialog";
}

}  // namespace

DialogResponder* SetDialogResponder(DialogResponder* responder) {
  DialogResponder* old = g_responder;
  g_responder = responder;
  return old;
}

std::optional<DialogAnswer> AskResponder(const DialogRequest& request) {
  if (g_responder != nullptr) return g_responder->Answer(request);
  // Nothing here means that the caller shows the real dialog.
  if (request.kind == DialogKind::kPopupMenu || backend::CanShowDialogs()) return std::nullopt;
  // The message names the component, or the caption when the request has no name.
  std::fprintf(stderr, "asrkit-gui: no screen to show the %s \"%s\" on; taken as Cancel\n",
               KindName(request.kind),
               (request.name.empty() ? request.caption : request.name).c_str());
  // The default answer: not accepted, Cancel, no menu entry.
  return DialogAnswer{};
}

}  // namespace toolkit
