// Unit Datainblock: the payload commands Save to File and Load from File,
// over the model's payload files (payload_file.h), and Replace from Image
// and Replace from Sound, which load a picture as a texture payload
// (image_import.h) and a WAV or Ogg file as a sound payload (sound_import.h).
#include "Main.h"
#include "ShownText.h"
#include "archive_format.h"
#include "image_import.h"
#include "messages.h"
#include "payload_file.h"
#include "resource_chunk.h"
#include "sound_import.h"
#include "toolkit/MessageBox.h"

namespace msg = asrkit::msg;
namespace pv = asrkit::preview;

namespace gui {

// What Replace from Image and Replace from Sound do differently.
struct FileReplacement {
  struct Imported {
    asrkit::Status status;
    // Refused only because the file's size or rate is not the chunk's.
    bool mismatch = false;
  };
  // Ok when the chunk holds what the command replaces; else why not.
  asrkit::Status (*check)(const asrkit::ArchiveState& state, std::int32_t index);
  const char* dialog;  // the file dialog's name
  const char* filter;
  // Puts the file at `path` in place of the chunk's payload; `convert`
  // scales or resamples a file that does not match the chunk.
  Imported (*import)(asrkit::ArchiveState& state, std::int32_t index, const std::string& path,
                     bool convert);
  // Follows the mismatch's refusal in the box whose OK converts the file.
  const char* question;
  const char* caption;
  ImportKind kind;
};

}  // namespace gui

namespace {

constexpr gui::FileReplacement kFromImage{
    pv::ImageImportStatus,
    "ReplaceImageDialog",
    "Images (*.png;*.tga;*.bmp)|*.png;*.tga;*.bmp|All files (*.*)|*.*",
    [](asrkit::ArchiveState& state, std::int32_t index, const std::string& path,
       bool convert) -> gui::FileReplacement::Imported {
      pv::ImageImport import = pv::ImportImage(state, index, path, {.resize = convert});
      return {std::move(import.status), import.size_differs};
    },
    ". Scale the image to the texture's size?",
    "Replace from Image",
    gui::ImportKind::kTexture,
};

constexpr gui::FileReplacement kFromSound{
    pv::SoundImportStatus,
    "ReplaceSoundDialog",
    "Sounds (*.wav;*.ogg)|*.wav;*.ogg|WAV (*.wav)|*.wav|Ogg Vorbis (*.ogg)|*.ogg|"
    "All files (*.*)|*.*",
    [](asrkit::ArchiveState& state, std::int32_t index, const std::string& path,
       bool convert) -> gui::FileReplacement::Imported {
      pv::SoundImport import = pv::ImportSound(state, index, path, {.resample = convert});
      return {std::move(import.status), import.rate_differs};
    },
    ": resample it?",
    "Replace from Sound",
    gui::ImportKind::kSound,
};

// Whether a resource chunk in the table passes `check`, for greying the entries.
bool CanReplace(const TForm1& form, std::int32_t index, const gui::FileReplacement& how) {
  return asrkit::IsChunkRow(form.State, index + 1) &&
         form.State.ChunkTags[static_cast<std::size_t>(index)] == asrkit::TagRSCF &&
         how.check(form.State, index).ok();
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
  return CanReplace(*this, index, kFromImage);
}

std::optional<asrkit::Status> TForm1::ReplaceFromImage(std::int32_t index) {
  return ReplaceFromFile(index, kFromImage, imageFile_);
}

bool TForm1::CanReplaceFromSound(std::int32_t index) const {
  return CanReplace(*this, index, kFromSound);
}

std::optional<asrkit::Status> TForm1::ReplaceFromSound(std::int32_t index) {
  return ReplaceFromFile(index, kFromSound, soundFile_);
}

std::optional<asrkit::Status> TForm1::ReplaceFromFile(std::int32_t index,
                                                      const gui::FileReplacement& how,
                                                      std::string& lastFile) {
  if (!asrkit::IsChunkRow(State, index + 1)) return std::nullopt;
  // Asked from a preview, the chunk may have been replaced since it opened.
  if (asrkit::Status status = how.check(State, index); !status.ok()) {
    AddLogLine(this, status.message());
    return status;
  }
  TOpenDialog dialog(this, how.dialog);
  dialog.Filter = how.filter;
  dialog.FileName = lastFile;
  if (!dialog.Execute()) return std::nullopt;
  lastFile = dialog.FileName;
  const std::string& path = dialog.FileName;
  gui::ChunkEntry before = gui::TakeChunk(State, index);
  gui::FileReplacement::Imported import = how.import(State, index, path, false);
  if (import.mismatch) {
    // The refusal says how the file differs from the chunk; OK converts it.
    const std::string question = import.status.message() + how.question;
    if (toolkit::AskOkCancel(gui::ShownText(question), how.caption)) {
      import = how.import(State, index, path, true);
    }
  }
  if (!import.status.ok()) {
    AddLogLine(this, import.status.message());
    return import.status;
  }
  RecordImport(how.kind, index, path, std::move(before));
  FillChunkList(this);
  AddLogLine(this, msg::FileLoadedLine(index, path));
  return import.status;
}
