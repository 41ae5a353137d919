// Unit Datainblock: the payload commands Save to File and Load from File,
// over the model's payload files (payload_file.h), and Replace from Image,
// which loads a picture as a texture payload (image_import.h).
#include "Main.h"
#include "archive_format.h"
#include "image_import.h"
#include "messages.h"
#include "payload_file.h"
#include "resource_chunk.h"
#include "toolkit/MessageBox.h"

namespace msg = asrkit::msg;
namespace pv = asrkit::preview;

namespace {

constexpr const char* kImageFilter =
    "Images (*.png;*.tga;*.bmp)|*.png;*.tga;*.bmp|All files (*.*)|*.*";

// `refusal` says how the sizes differ; OK scales the picture to the texture's.
bool AskToResize(const asrkit::Status& refusal) {
  const std::string text = refusal.message() + ". Scale the image to the texture's size?";
  return toolkit::MessageBoxA(nullptr, text.c_str(), "Replace from Image", toolkit::MB_OKCANCEL) ==
         toolkit::IDOK;
}

// The selected row names a chunk of the table, and that chunk is a resource
// chunk. A row that names no chunk ends the command without a word; a chunk
// that holds no resource is said in one line, as the command line says it.
bool SelectedResourceChunk(TForm1* form, std::int32_t& index) {
  const int row = form->Tabela->Row();
  if (!asrkit::IsChunkRow(form->State, row)) return false;
  if (form->State.ChunkTags[static_cast<std::size_t>(row - 1)] != asrkit::TagRSCF) {
    AddLogLine(form, asrkit::CheckResourceChunk(form->State, row - 1).message());
    return false;
  }
  index = row - 1;
  return true;
}

}  // namespace

void TForm1::SaveDataButtonClick(TObject* /*Sender*/) {
  std::int32_t index = 0;
  if (!SelectedResourceChunk(this, index)) return;
  const asrkit::PathResult result = asrkit::ExportPayload(State, index);
  AddLogLine(this, result.status.ok() ? msg::SavedToLine(result.path) : result.status.message());
}

void TForm1::LoadDataButtonClick(TObject* /*Sender*/) {
  std::int32_t index = 0;
  if (!SelectedResourceChunk(this, index)) return;
  LoadPayload(index, std::nullopt);
}

void TForm1::LoadPayload(std::int32_t index, const std::optional<std::string>& given) {
  AddLogLine(this, msg::kLoadingMaterial);
  // A resource chunk out of shape has no payload whose bounds can be trusted.
  if (const asrkit::Status status = asrkit::CheckResourceChunk(State, index); !status.ok()) {
    AddLogLine(this, status.message());
    return;
  }
  if (!given && !LoadDataDialog->Execute()) {
    AddLogLine(this, msg::kCancelled);
    return;
  }
  const std::string path = given ? *given : LoadDataDialog->FileName;
  gui::ChunkEntry before = gui::TakeChunk(State, index);
  const asrkit::Status status = asrkit::ImportPayload(State, index, path);
  // A file that cannot be opened changes nothing, and the command says no more than the line
  // it began with.
  if (status.kind() == asrkit::ErrorKind::kCannotOpen) return;
  if (!status.ok()) {
    AddLogLine(this, status.message());
    return;
  }
  RecordImport(gui::ImportKind::kPayload, index, path, std::move(before));
  FillChunkList(this);
  AddLogLine(this, msg::FileLoadedLine(index, path));
}

bool TForm1::CanReplaceFromImage(std::int32_t index) const {
  return asrkit::IsChunkRow(State, index + 1) &&
         State.ChunkTags[static_cast<std::size_t>(index)] == asrkit::TagRSCF &&
         pv::ImageImportStatus(State, index).ok();
}

std::optional<asrkit::Status> TForm1::ReplaceFromImage(std::int32_t index) {
  if (!asrkit::IsChunkRow(State, index + 1)) return std::nullopt;
  // Asked from a preview, the chunk may have been replaced since it opened.
  if (asrkit::Status status = pv::ImageImportStatus(State, index); !status.ok()) {
    AddLogLine(this, status.message());
    return status;
  }
  TOpenDialog dialog(this, "ReplaceImageDialog");
  dialog.Filter = kImageFilter;
  dialog.FileName = imageFile_;
  if (!dialog.Execute()) return std::nullopt;
  imageFile_ = dialog.FileName;
  const std::string& path = dialog.FileName;
  gui::ChunkEntry before = gui::TakeChunk(State, index);
  pv::ImageImport import = pv::ImportImage(State, index, path);
  if (import.size_differs && AskToResize(import.status)) {
    import = pv::ImportImage(State, index, path, {.resize = true});
  }
  if (!import.status.ok()) {
    AddLogLine(this, import.status.message());
    return import.status;
  }
  RecordImport(gui::ImportKind::kTexture, index, path, std::move(before));
  FillChunkList(this);
  AddLogLine(this, msg::FileLoadedLine(index, path));
  return import.status;
}
