#include "Main.h"

#include <charconv>

#include "About.h"
#include "MainWindowDescription.h"
#include "archive_format.h"
#include "archive_writer.h"
#include "messages.h"
#include "open_archive.h"
#include "resource_chunk.h"
#include "toolkit/MessageBox.h"
#include "toolkit/Text.h"

namespace msg = asrkit::msg;

TForm1* Form1 = nullptr;

namespace {

// What the Open command's steps in the model mean for the window.
class FormOpenListener : public asrkit::OpenListener {
 public:
  explicit FormOpenListener(TForm1* form) : form_(form) {}

  void Log(std::string_view line) override { AddLogLine(form_, line); }

  void ImageRead(const std::string& /*path*/) override {
    form_->ArchiveRead(form_->OpenFileDialog->FileName);
  }

  void TableAllocated(std::int32_t count) override {
    TStringGrid* grid = form_->Tabela;
    grid->SetRowCount(count + 1);
    grid->ClearCells(0, 4, 1, count);  // the header row and column 5 stay
    form_->ProgressBar1->SetMax(count);
  }

  void ChunksCopied() override {
    form_->SaveButton->SetEnabled(true);
    form_->BlockFromFile->SetEnabled(true);
    form_->BlockToFile->SetEnabled(true);
    form_->LoadDataButton->SetEnabled(true);
    form_->EditDataButton->SetEnabled(true);
    form_->SaveDataButton->SetEnabled(true);
    form_->AllBlocksToFile->SetEnabled(true);
  }

 private:
  TForm1* form_;
};

}  // namespace

void AddLogLine(TForm1* form, std::string_view line) {
  form->Info->Lines->Add(toolkit::ShownText(line));
}

TForm1::TForm1(TComponent* Owner) : TForm(Owner, "TForm1") {
  FindBox = Make<TFindBox>(this, "FindBox");
  RowMenu = Make<TPopupMenu>("RowMenu");
  BindKeys();
  InstallAboutBox(*this);
  toolkit::LoadDescription(*this, MainWindowDescription());
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::FormCreate(TObject* /*Sender*/) {
  Tabela->Cells[0][0] = "File";
  Tabela->Cells[1][0] = "";
  Tabela->Cells[2][0] = "Ext";
  Tabela->Cells[3][0] = "Name";
  Tabela->Cells[4][0] = "Size";
}

void TForm1::FormClose(TObject* /*Sender*/, TCloseAction& /*Action*/) {
  asrkit::FreeChunkTable(State);
  asrkit::FreeImage(State);
}

void TForm1::OpenButtonClick(TObject* /*Sender*/) {
  if (!CanLoseChanges()) return;
  AddLogLine(this, msg::kOpeningFile);
  if (!OpenFileDialog->Execute()) {
    AddLogLine(this, msg::kCancelledOpen);
    return;
  }
  OpenChosenFile();
}

void TForm1::OpenChosenFile() {
  // The read releases the table the rows are filled from, and a failed open
  // keeps the rows.
  Tabela->FillWaitingRows();
  FormOpenListener listener(this);
  // The file is read whole and closed inside; a failure has logged its line.
  const bool read = asrkit::ReadArchiveImage(State, OpenFileDialog->FileName, listener).ok();
  // A read cut short has released the table all the same.
  if (!State.TableBuilt) ForgetEdits();
  if (read) ParseArchive(this);
}

void ParseArchive(TForm1* form) {
  FormOpenListener listener(form);
  if (asrkit::ParseArchiveImage(form->State, listener).ok()) FillChunkList(form);
}

namespace {

// Row `row` of the list, from the chunk it shows; a row of no chunk is left
// as it is.
void FillChunkRow(TForm1* form, int row) {
  const asrkit::ArchiveState& state = form->State;
  if (!asrkit::IsChunkRow(state, row)) return;
  TStringGrid* grid = form->Tabela;
  char number[16];
  const auto decimal = [&number](std::int32_t value) {
    return std::string_view(number, std::to_chars(number, number + sizeof number, value).ptr);
  };
  const std::int32_t i = row - 1;
  const auto index = static_cast<std::size_t>(i);
  grid->Cells[0][row] = decimal(i + 1);
  grid->Cells[1][row] = asrkit::TagTextView(asrkit::ChunkBytes(state, i));
  grid->Cells[4][row] = decimal(state.ChunkSizes[index]);
  if (state.ChunkTags[index] == asrkit::TagRSCF) {
    grid->Cells[3][row] = asrkit::ResourceNameView(state, i);
    grid->Cells[2][row] = asrkit::KindText(asrkit::PayloadKind(state, i));
  } else {
    grid->Cells[2][row] = "";
    grid->Cells[3][row] = "";
  }
}

}  // namespace

void FillChunkList(TForm1* form) {
  // A row reads its chunk's header when the grid first needs it: on a large
  // archive each such read is a cache miss, and most rows are never shown.
  const std::int32_t count = form->State.ChunkCount;
  form->Tabela->FillOnDemand(1, count, [form](int row) { FillChunkRow(form, row); });
  if (count > 0) form->ProgressBar1->SetPosition(count - 1);
}

void TForm1::SaveButtonClick(TObject* /*Sender*/) { SaveAs(); }

bool TForm1::SaveAs() {
  const std::string text(msg::kConfirmText);
  const std::string caption(msg::kConfirmCaption);
  if (toolkit::MessageBoxA(nullptr, text.c_str(), caption.c_str(), toolkit::MB_OKCANCEL) ==
      toolkit::IDCANCEL) {
    return false;
  }
  AddLogLine(this, msg::kSavingFile);
  SaveFileDialog->FileName = OpenFileDialog->FileName;
  if (!SaveFileDialog->Execute()) {
    AddLogLine(this, msg::kCancelled);
    return false;
  }
  FormProgress progress(this);
  const asrkit::Status status = asrkit::SaveArchive(State, SaveFileDialog->FileName, progress);
  AddLogLine(this, status.ok() ? msg::kSaved : std::string_view(status.message()));
  if (!status.ok()) return false;
  history_.MarkSaved();
  UpdateCaption();
  return true;
}
