// asrkit-window-open ARCHIVE: the window as a whole process, opening one
// archive and listing it, then gone; what the process bench holds against
// `asrkit check` of the same file. Offscreen unless QT_QPA_PLATFORM says otherwise.
#include <QCoreApplication>
#include <QString>

#include "Main.h"
#include "toolkit/Application.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const QString path = QString::fromLocal8Bit(argv[1]);
  TApplication app(argc, argv);
  TForm1 form(nullptr);
  Form1 = &form;
  form.show();
  form.OpenFile(path);
  // Painted as the event loop would once the handler returned.
  QCoreApplication::processEvents();
  form.repaint();
  const bool listed =
      form.State.ChunkCount > 0 && form.Tabela->RowCount() == form.State.ChunkCount + 1;
  Form1 = nullptr;
  return listed ? 0 : 1;
}
