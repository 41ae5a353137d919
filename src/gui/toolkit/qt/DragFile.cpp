// A file dragged out of the window with QDrag.
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include "toolkit/Backend.h"
#include "toolkit/qt/QtControl.h"

namespace toolkit {

bool backend::DragFile(TControl& source, const std::string& path) {
  auto* drag = new QDrag(source.GetImpl().Widget());  // the drag manager deletes it once it is over
  auto* data = new QMimeData;                         // owned by the drag
  data->setUrls({QUrl::fromLocalFile(QFile::decodeName(path.c_str()))});
  drag->setMimeData(data);
  // Copy only: a file manager that moves by default must not take the file
  // from under a later drag of the same row.
  return drag->exec(Qt::CopyAction, Qt::CopyAction) == Qt::CopyAction;
}

}  // namespace toolkit
