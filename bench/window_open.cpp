// asrkit-window-open ARCHIVE: the window as a whole process, opening one
// archive and listing it, then gone; what the process bench holds against
// `asrkit check` of the same file. Offscreen unless QT_QPA_PLATFORM says otherwise.
#include <cstdlib>

#include "Main.h"
#include "toolkit/Application.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  ::setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
  const std::string path = argv[1];
  TApplication app(argc, argv);
  app.CreateForm(Form1);
  Form1->Show();
  Form1->OpenFile(path);
  // Painted as the message loop would once the handler returned.
  app.ProcessMessages();
  const bool listed =
      Form1->State.ChunkCount > 0 && Form1->Tabela->RowCount() == Form1->State.ChunkCount + 1;
  return listed ? 0 : 1;
}
