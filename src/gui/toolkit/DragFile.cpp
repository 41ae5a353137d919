#include "toolkit/DragFile.h"

#include <QDrag>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "toolkit/DialogSeam.h"

namespace toolkit {

bool DragFile(QWidget* source, const QString& path) {
  DialogRequest request;
  request.kind = DialogKind::kFileDrag;
  request.name = source->objectName();
  request.fileName = path;
  if (const std::optional<DialogAnswer> answer = AskResponder(request)) return answer->accepted;
  auto* drag = new QDrag(source);  // the drag manager deletes it once it is over
  auto* data = new QMimeData;      // owned by the drag
  data->setUrls({QUrl::fromLocalFile(path)});
  drag->setMimeData(data);
  // Copy only: a file manager that moves by default must not take the file
  // from under a later drag of the same row.
  return drag->exec(Qt::CopyAction, Qt::CopyAction) == Qt::CopyAction;
}

}  // namespace toolkit
