// The window on the desktop: an archive named on the command line or dropped
// on the window is opened as Open would open it; a file dropped on a row
// replaces that chunk as Import Chunk or Load from File would; a row dragged
// out becomes its payload file (or chunk file) where it is dropped.
#include <filesystem>
#include <system_error>

#include "Main.h"
#include "archive_format.h"
#include "chunk_file.h"
#include "messages.h"
#include "payload_file.h"
#include "resource_chunk.h"

namespace msg = asrkit::msg;

void TForm1::OpenFile(const std::string& FileName) {
  if (!CanLoseChanges()) return;
  AddLogLine(this, msg::kOpeningFile);
  // As if chosen in the dialog, which Save As then offers as usual.
  OpenFileDialog->FileName = FileName;
  OpenChosenFile();
}

void TForm1::FormDropFile(TObject* /*Sender*/, const std::string& FileName, TPoint MousePos) {
  const int row = Tabela->MouseToRow(Tabela->ScreenToClient(ClientToScreen(MousePos)));
  if (!asrkit::IsChunkRow(State, row)) {
    OpenFile(FileName);
    return;
  }
  Tabela->SetRow(row);
  const std::int32_t index = row - 1;
  if (State.ChunkTags[static_cast<std::size_t>(index)] == asrkit::TagRSCF) {
    LoadPayload(index, FileName);
  } else {
    LoadChunk(index, FileName);
  }
}

std::string TForm1::TabelaDragFile(TObject* /*Sender*/, int Row) {
  if (!asrkit::IsChunkRow(State, Row)) return {};
  const std::int32_t index = Row - 1;
  // Written to a private temporary folder, not the export folder: a drag
  // that is cancelled or dropped elsewhere leaves nothing beside the
  // archive, and the archive's folder need not be writable. Each drag gets a
  // folder of its own, so two payloads of one name never meet; the last
  // drag's folder goes when the next drag starts (the drop has long been
  // copied by then), and all of them when the window closes.
  if (!dragFolder_) dragFolder_ = std::make_unique<toolkit::TTempFolder>();
  const std::string root = dragFolder_->Path();
  if (root.empty()) return {};
  // The window's paths are UTF-8 on every platform, which a path made
  // from a plain string is not on Windows.
  const auto native = [](const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
  };
  std::error_code ignored;
  std::filesystem::remove_all(native(root + "/" + std::to_string(drags_)), ignored);
  const std::string folder = root + "/" + std::to_string(++drags_);
  std::filesystem::create_directory(native(folder), ignored);

  const bool payload = State.ChunkTags[static_cast<std::size_t>(index)] == asrkit::TagRSCF &&
                       asrkit::IsWellFormedResource(State, index);
  const std::string path =
      folder + "/" +
      (payload ? asrkit::PayloadFileName(State, index) : asrkit::ChunkFileName(index));
  const asrkit::Status status = payload ? asrkit::WritePayloadFile(State, index, path)
                                        : asrkit::WriteChunkFile(State, index, path);
  if (!status.ok()) {
    AddLogLine(this, status.message());
    return {};
  }
  return path;
}
