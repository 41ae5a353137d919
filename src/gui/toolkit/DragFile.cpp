/*
 * Runs a file drag through the dialog seam and keeps a flag that tells whether one is under way.
 */
#include "toolkit/DragFile.h"

#include "toolkit/Backend.h"
#include "toolkit/Control.h"
#include "toolkit/DialogSeam.h"

namespace toolkit {

namespace {
bool draggingOut = false;
}

bool DragFile(TControl& source, const std::string& path) {
  DialogRequest request;
  request.kind = DialogKind::kFileDrag;
  request.name = source.Name();
  request.fileName = path;
  // Sets the flag for the whole call, the responder or the backend's drag included, and clears it
  // on any exit, a throw too.
  struct Running {
    Running() { draggingOut = true; }
    ~Running() { draggingOut = false; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
  } running;
  if (const std::optional<DialogAnswer> answer = AskResponder(request)) return answer->accepted;
  return backend::DragFile(source, path);
}

bool DraggingOut() { return draggingOut; }

}  // namespace toolkit
