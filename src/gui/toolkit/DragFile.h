// Dragging a file out of the window to a file manager or another program.
#pragma once

#include <string>

namespace toolkit {

class TControl;

// Runs a drag from `source` that carries the local file `path`, to be
// copied wherever it is dropped; true when it was dropped. Goes through the
// dialog seam, like every other wait on the user.
bool DragFile(TControl& source, const std::string& path);

// Whether a drag that DragFile began is running now.
bool DraggingOut();

}  // namespace toolkit
