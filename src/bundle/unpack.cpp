/*
 * Writes an opened archive's chunks into a folder and builds the manifest that pack reads back.
 * PrepareFolder first checks the folder: a missing one is created, an empty one is used, and a
 * non-empty one is used only with force. Each chunk, in order, becomes either a payload file or a
 * whole-chunk file. Payload files are named through one SafeNames instance, so names stay unique,
 * and their resource header goes into the manifest. Sounds also record their layout, and with the
 * png option textures get a PNG beside them. Each file's size and hash are recorded so that pack
 * can tell what changed.
 */
#include "unpack.h"

#include <algorithm>

#include "archive_format.h"
#include "archive_state.h"
#include "content_hash.h"
#include "dds_header.h"
#include "display_text.h"
#include "file_io.h"
#include "folder_io.h"
#include "manifest.h"
#include "resource_chunk.h"
#include "safe_names.h"
#include "sound_convert_file.h"
#include "texture_png.h"

namespace asrkit {

namespace {

// A chunk goes out as a payload only if pack can put it back byte for byte
// from header + payload: well formed, and its length field telling the truth
// (a chunk imported from a file need not).
bool IsPayloadChunk(const ArchiveState& state, std::int32_t index) {
  // The little-endian length at byte 4 must equal the chunk's whole size; for example, a 1000-byte
  // chunk must store 1000 there.
  const auto bytes = ChunkBytes(state, index);
  return state.ChunkTags[static_cast<std::size_t>(index)] == TagRSCF &&
         IsWellFormedResource(state, index) &&
         ReadLE32(bytes.data() + 4) == static_cast<std::int32_t>(bytes.size());
}

Status PrepareFolder(const std::string& folder, bool force, UnpackResult& result) {
  Status status;
  // For kNotFolder, the status that InspectFolder filled in is returned as it is.
  switch (InspectFolder(folder, status)) {
    case FolderState::kMissing:
      return CreateFolder(folder);
    case FolderState::kEmpty:
      return Status::Ok();
    case FolderState::kNotEmpty:
      if (force) return Status::Ok();
      // The flag lets a caller tell this refusal apart from other write failures, which share its
      // error kind.
      result.folder_not_empty = true;
      return {ErrorKind::kWriteFailed, "Not unpacked: " + folder + " is not empty"};
    case FolderState::kNotFolder:
      break;
  }
  return status;
}

// The texture's PNG beside its DDS file, recorded in its entry; a texture
// that cannot have one is noted with the reason instead.
Status WritePng(FolderTree& tree, std::span<const std::uint8_t> dds, bool force,
                ManifestEntry& entry, UnpackResult& result) {
  const TexturePng png = MakeTexturePng(dds);
  if (!png.status.ok()) {
    // This is not a failure: the texture is still unpacked as DDS, and its path and the reason are
    // listed.
    result.no_png.push_back({entry.file, png.status.message()});
    return Status::Ok();
  }
  const std::string file = PngBeside(entry.file);
  if (Status status = tree.WriteFile(file, png.bytes, force); !status.ok()) return status;
  // Records the PNG's size and hash so that pack can tell a later edit from unpack's own PNG. It
  // also records the DDS header, so the layout is known even after the DDS file is deleted.
  entry.png = ManifestEntry::Png{static_cast<std::int64_t>(png.bytes.size()),
                                 ContentHash(png.bytes),
                                 {dds.begin(), dds.begin() + preview::kDdsHeaderSize}};
  ++result.png_files;
  return Status::Ok();
}

}  // namespace

UnpackResult Unpack(const ArchiveState& state, const std::string& folder,
                    const UnpackOptions& options, ProgressSink& progress) {
  const bool force = options.force;
  UnpackResult result;
  if (result.status = PrepareFolder(folder, force, result); !result.status.ok()) return result;
  FolderTree tree;
  if (result.status = tree.Open(folder); !result.status.ok()) return result;

  SafeNames names;
  Manifest manifest;
  manifest.wrapper = state.Wrapper;
  manifest.chunks.reserve(static_cast<std::size_t>(state.ChunkCount));
  progress.SetMax(state.ChunkCount);
  for (std::int32_t i = 0; i < state.ChunkCount; ++i) {
    const auto chunk = ChunkBytes(state, i);
    ManifestEntry& entry = manifest.chunks.emplace_back();
    // A chunk shorter than four bytes copies only the bytes it has into the tag.
    std::copy_n(chunk.begin(), std::min<std::size_t>(chunk.size(), 4), entry.tag.begin());
    std::span<const std::uint8_t> content = chunk;
    if (IsPayloadChunk(state, i)) {
      // k is where the payload starts: the bytes before it are the resource header, which goes
      // into the manifest, and the bytes from k on form the file written.
      const auto k = static_cast<std::size_t>(PayloadOffset(state, i));
      const std::string_view name = ResourceNameView(state, i);
      const std::string_view extension = KindExtension(PayloadKind(state, i));
      const bool texture = options.png && extension == kTextureExtension;
      // With a twin extension, SafeNames reserves the ".png" name as well, so the PNG written
      // beside the DDS never clashes with another payload's file.
      PayloadPath path =
          names.PayloadFile(name, extension, texture ? kPngExtension : std::string_view());
      entry.kind = ManifestEntry::Kind::kPayload;
      entry.file = std::move(path.path);
      entry.name = DisplayText(name);
      entry.header.assign(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(k));
      content = chunk.subspan(k);
      ++result.payload_files;
      if (path.adjusted) ++result.adjusted_names;
      // SoundLayout is empty for a sound that cannot be encoded again, and the manifest records
      // that empty layout.
      if (extension == kSoundExtension) entry.sound_layout = SoundLayout(content);
      if (texture) {
        if (result.status = WritePng(tree, content, force, entry, result); !result.status.ok()) {
          return result;
        }
      }
    } else {
      entry.kind = ManifestEntry::Kind::kChunk;
      entry.file = SafeNames::ChunkFile(i, chunk);
      ++result.chunk_files;
    }
    // Size and hash cover only the bytes written to the file (for a payload, without its header),
    // which are the bytes pack compares against.
    entry.size = static_cast<std::int64_t>(content.size());
    entry.hash = ContentHash(content);
    if (result.status = tree.WriteFile(entry.file, content, force); !result.status.ok()) {
      return result;
    }
    // The position is the 0-based index of the chunk just done; the terminal bar adds one.
    progress.SetPosition(i);
  }
  // The manifest is written only after every chunk file succeeded, so a folder without it marks an
  // unpack that stopped.
  const std::string text = WriteManifest(manifest);
  result.status = tree.WriteFile(
      kManifestFileName, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, force);
  return result;
}

}  // namespace asrkit
