// Unsaved work: the "*" in the title while the table holds imports that are
// not saved, the question before they would be lost, and undo and redo of
// the imports, each with one log line.
#include "Main.h"
#include "ShownText.h"
#include "toolkit/MessageBox.h"

void TForm1::ForgetEdits() {
  history_.Clear();
  ++tableId_;
  UpdateCaption();
}

void TForm1::UpdateCaption() {
  // Before the first open the title is the one the window description gives.
  if (archivePath_.empty()) return;
  const std::string path = gui::ShownText(archivePath_);
  SetCaption(history_.Modified() ? "*" + path : path);
}

void TForm1::RecordImport(gui::ImportKind kind, std::int32_t index, const std::string& path,
                          gui::ChunkEntry before) {
  history_.Record({kind, index, path, std::move(before), gui::TakeChunk(State, index)});
  UpdateCaption();
}

bool TForm1::CanLoseChanges() {
  if (!history_.Modified()) return true;
  switch (toolkit::AskSaveDiscardCancel(
      this, "Save changes to " + gui::ShownText(archivePath_) + "?", "asrkit")) {
    case toolkit::SaveChoice::kSave:
      return SaveAs();
    case toolkit::SaveChoice::kDiscard:
      return true;
    case toolkit::SaveChoice::kCancel:
      break;
  }
  return false;
}

void TForm1::FormCloseQuery(TObject* /*Sender*/, bool& CanClose) { CanClose = CanLoseChanges(); }

void TForm1::UndoImport() {
  const gui::Import* step = history_.Undo(State);
  if (step == nullptr) return;
  FillChunkList(this);
  Tabela->SetRow(step->index + 1);
  AddLogLine(this, gui::UndoneLine(*step));
  UpdateCaption();
}

void TForm1::RedoImport() {
  const gui::Import* step = history_.Redo(State);
  if (step == nullptr) return;
  FillChunkList(this);
  Tabela->SetRow(step->index + 1);
  AddLogLine(this, gui::RedoneLine(*step));
  UpdateCaption();
}
