#include "toolkit/DragFile.h"

#include "toolkit/Backend.h"
#include "toolkit/Control.h"
#include "toolkit/DialogSeam.h"

namespace toolkit {

bool DragFile(TControl& source, const std::string& path) {
  DialogRequest request;
  request.kind = DialogKind::kFileDrag;
  request.name = source.Name();
  request.fileName = path;
  if (const std::optional<DialogAnswer> answer = AskResponder(request)) return answer->accepted;
  return backend::DragFile(source, path);
}

}  // namespace toolkit
