#include "Main.h"

#include <charconv>
#include <span>
#include <utility>

#include "About.h"
#include "MainWindowDescription.h"
#include "ShownText.h"
#include "archive_format.h"
#include "archive_writer.h"
#include "messages.h"
#include "open_archive.h"
#include "resource_chunk.h"
#include "toolkit/MessageBox.h"

namespace msg = asrkit::msg;

TForm1* Form1 = nullptr;

namespace {

// Open's steps in the model reach the window through its log alone: what the
// window shows changes once the new archive is whole (TForm1::ShowArchive).
class FormOpenLog : public asrkit::OpenListener {
 public:
  explicit FormOpenLog(TForm1* form) : form_(form) {}

  void Log(std::string_view line) override { AddLogLine(form_, line); }

 private:
  TForm1* form_;
};

}  // namespace

void AddLogLine(TForm1* form, std::string_view line) {
  form->Info->Lines->Add(gui::ShownText(line));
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
  // Read into a state of its own, taken in only once it is whole: a file that
  // does not open leaves the archive shown, its rows, title and edits, as
  // they were. Meanwhile both archives are held.
  asrkit::ArchiveState opened;
  FormOpenLog log(this);
  // The file is read whole and closed inside; a failure has logged its line.
  if (asrkit::ReadArchiveImage(opened, OpenFileDialog->FileName, log).ok() &&
      ParseArchive(this, opened)) {
    return;
  }
  // Save As offers the archive still shown, not the file that was refused.
  OpenFileDialog->FileName = archivePath_;
}

bool ParseArchive(TForm1* form, asrkit::ArchiveState& opened) {
  FormOpenLog log(form);
  if (!asrkit::ParseArchiveImage(opened, log).ok()) return false;
  form->ShowArchive(std::move(opened), form->OpenFileDialog->FileName);
  return true;
}

void TForm1::ShowArchive(asrkit::ArchiveState opened, const std::string& path) {
  // Rows not yet filled read the table that is about to go.
  Tabela->FillWaitingRows();
  State = std::move(opened);  // which is released here
  archivePath_ = path;
  ForgetEdits();
  const std::int32_t count = State.ChunkCount;
  Tabela->SetRowCount(count + 1);
  Tabela->ClearCells(0, 4, 1, count);  // the header row and column 5 stay
  ProgressBar1->SetMax(count);
  FitNumberColumn(count);
  for (TButton* button : {SaveButton, BlockFromFile, BlockToFile, LoadDataButton, EditDataButton,
                          SaveDataButton, AllBlocksToFile}) {
    button->SetEnabled(true);
  }
  FillChunkList(this);
}

void TForm1::FitNumberColumn(std::int32_t count) {
  // The name column has room to spare; the loop stops well short of it.
  constexpr int kNumberColumn = 0;
  constexpr int kNameColumn = 3;
  const std::span<const int> widths = MainWindowDescription().Grids.front().ColWidths;
  const std::string widest = std::to_string(count);
  const int needed = Tabela->TextWidth(widest) + 1;
  int extra = 0;
  while (Tabela->ViewPixels(widths[kNumberColumn] + extra) < needed &&
         extra < widths[kNameColumn] / 4) {
    ++extra;
  }
  Tabela->SetColWidth(kNumberColumn, widths[kNumberColumn] + extra);
  Tabela->SetColWidth(kNameColumn, widths[kNameColumn] - extra);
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
  grid->Cells[1][row] = gui::ShownText(asrkit::TagTextView(asrkit::ChunkBytes(state, i)));
  grid->Cells[4][row] = decimal(state.ChunkSizes[index]);
  if (state.ChunkTags[index] == asrkit::TagRSCF) {
    grid->Cells[3][row] = gui::ShownText(asrkit::ResourceNameView(state, i));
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
  if (!toolkit::AskOkCancel(text, caption)) return false;
  AddLogLine(this, msg::kSavingFile);
  SaveFileDialog->FileName = OpenFileDialog->FileName;
  SaveFileDialog->FilterIndex = 1;
  if (!SaveFileDialog->Execute()) {
    AddLogLine(this, msg::kCancelled);
    return false;
  }
  const asrkit::ArchiveWrapper wrapper =
      asrkit::ChosenWrapper(SaveFilterCompression(SaveFileDialog->FilterIndex), State.Wrapper);
  FormProgress progress(this);
  const asrkit::Status status =
      asrkit::SaveArchive(State, SaveFileDialog->FileName, wrapper, progress);
  AddLogLine(this, status.ok() ? msg::kSaved : std::string_view(status.message()));
  if (!status.ok()) return false;
  if (wrapper.kind != State.Wrapper.kind) {
    // What was saved is the archive the window holds: the next save, in the
    // form it is in, writes this one.
    State.Wrapper = wrapper;
    AddLogLine(this,
               "The archive is " + std::string(asrkit::WrapperName(wrapper.kind)) + " from now on");
  }
  history_.MarkSaved();
  UpdateCaption();
  return true;
}
