// Dragging a file out of the window to a file manager or another program.
#pragma once

#include <QString>

class QWidget;

namespace toolkit {

// Runs a drag from `source` that carries the local file `path` as a URL, to
// be copied wherever it is dropped; true when it was dropped. Goes through
// the dialog seam, like every other wait on the user.
bool DragFile(QWidget* source, const QString& path);

}  // namespace toolkit
