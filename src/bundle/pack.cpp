#include "pack.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "archive_format.h"
#include "archive_state.h"
#include "archive_writer.h"
#include "chunk_file.h"
#include "content_hash.h"
#include "file_io.h"
#include "folder_io.h"
#include "manifest.h"
#include "payload_file.h"
#include "resource_chunk.h"
#include "safe_names.h"
#include "sound_convert_file.h"
#include "texture_png.h"

namespace asrkit {

namespace {

constexpr std::int64_t kMostArchiveBytes = std::numeric_limits<std::int32_t>::max();

// The save's positions follow the reading's on one bar.
class SecondHalf : public ProgressSink {
 public:
  SecondHalf(ProgressSink& whole, std::int32_t offset) : whole_(whole), offset_(offset) {}
  void SetPosition(std::int32_t position) override { whole_.SetPosition(offset_ + position); }

 private:
  ProgressSink& whole_;
  std::int32_t offset_;
};

Status ReadManifestFile(FolderTree& tree, Manifest& manifest) {
  std::string path;
  std::int64_t size = 0;
  if (Status status = tree.FindFile(kManifestFileName, path, size); !status.ok()) return status;
  InputFile file;
  if (Status status = file.Open(path); !status.ok()) return status;
  size = file.Size();
  if (size < 0 || size > kMostArchiveBytes) {
    return {ErrorKind::kTooLarge, "Cannot read a manifest of that size: " + path};
  }
  std::string text(static_cast<std::size_t>(size), '\0');
  if (file.Read({reinterpret_cast<std::uint8_t*>(text.data()), text.size()}) != size) {
    return {ErrorKind::kShortRead, "Cannot read " + path + " in full"};
  }
  return ReadManifest(text, path, manifest);
}

// The path by which the import commands open a file that changed.
Status FindPath(FolderTree& tree, const ManifestEntry& entry, std::string& path) {
  std::int64_t size = 0;
  return tree.FindFile(entry.file, path, size);
}

bool SameContent(const ManifestEntry& entry, std::span<const std::uint8_t> bytes) {
  return static_cast<std::int64_t>(bytes.size()) == entry.size && ContentHash(bytes) == entry.hash;
}

// Chunk i from a whole-chunk file: the bytes as read when they are as
// unpacked, else the file read again as import-chunk reads it.
Status ReadWholeChunk(FolderTree& tree, ArchiveState& state, std::int32_t i,
                      const ManifestEntry& entry, ByteBuffer block, bool& changed) {
  bool read = false;
  Status status =
      tree.ReadFile(entry.file, [&](std::int64_t n) -> std::optional<std::span<std::uint8_t>> {
        if (n != entry.size || block.size() != n) return std::nullopt;
        read = true;
        return block.bytes();
      });
  if (!status.ok()) return status;
  changed = !read || !SameContent(entry, block.bytes());
  if (changed) {
    std::string path;
    if (status = FindPath(tree, entry, path); !status.ok()) return status;
    return ReadChunkFile(state, i, path);
  }
  if (!std::equal(entry.tag.begin(), entry.tag.end(), block.data())) {
    return {ErrorKind::kMalformed, "The manifest's tag for chunk " + std::to_string(i + 1) +
                                       " does not match " + tree.PathOf(entry.file)};
  }
  ReplaceBlock(state, i, std::move(block));
  return Status::Ok();
}

// The header as a resource chunk with an empty payload: what import-payload
// keeps of it is then exactly the header.
void KeepHeaderOnly(ArchiveState& state, std::int32_t i, const ManifestEntry& entry) {
  const auto k = static_cast<std::int32_t>(entry.header.size());
  ByteBuffer kept = ByteBuffer::CopyOf(entry.header);
  WriteLE32(kept.data() + 4, k);
  WriteLE32(kept.data() + kPayloadSizeOffset, 0);
  ReplaceBlock(state, i, std::move(kept));
}

// Chunk i from its header and a payload file: the original bytes when the
// file is as unpacked, else the header with the file loaded as
// import-payload loads it.
Status ReadPayloadChunk(FolderTree& tree, ArchiveState& state, std::int32_t i,
                        const ManifestEntry& entry, ByteBuffer block, bool& changed) {
  const auto k = static_cast<std::int32_t>(entry.header.size());
  bool read = false;
  Status status =
      tree.ReadFile(entry.file, [&](std::int64_t n) -> std::optional<std::span<std::uint8_t>> {
        if (n != entry.size || block.size() != k + n) return std::nullopt;
        std::copy(entry.header.begin(), entry.header.end(), block.data());
        read = true;
        return block.bytes().subspan(static_cast<std::size_t>(k));
      });
  if (!status.ok()) return status;
  changed = !read || !SameContent(entry, block.bytes().subspan(static_cast<std::size_t>(k)));
  if (!changed) {
    ReplaceBlock(state, i, std::move(block));
    return Status::Ok();
  }
  KeepHeaderOnly(state, i, entry);
  std::string path;
  if (status = FindPath(tree, entry, path); !status.ok()) return status;
  return ImportPayload(state, i, path);
}

// `relative` whole, or why not.
Status ReadWhole(FolderTree& tree, std::string_view relative, std::vector<std::uint8_t>& bytes) {
  bool too_large = false;
  Status status =
      tree.ReadFile(relative, [&](std::int64_t n) -> std::optional<std::span<std::uint8_t>> {
        if (n > kMostArchiveBytes) {
          too_large = true;
          return std::nullopt;
        }
        bytes.resize(static_cast<std::size_t>(n));
        return std::span(bytes);
      });
  if (status.ok() && too_large) {
    status = {ErrorKind::kTooLarge, "Not packed: " + tree.PathOf(relative) + " is 2 GiB or more"};
  }
  return status;
}

// Chunk i from the PNG beside its DDS file, when that PNG was edited: it is
// newer than the DDS file, or the DDS file is gone, and it is not the PNG
// unpack wrote. It is encoded as import-image encodes a picture, in the
// layout of the DDS file beside it, or of the header the manifest recorded
// when that file is gone. `taken` is false, and nothing done, when the DDS
// file stands.
Status ReadTexturePng(FolderTree& tree, ArchiveState& state, std::int32_t i,
                      const ManifestEntry& entry, bool& taken) {
  taken = false;
  const std::string png_file = PngBeside(entry.file);
  if (png_file.empty()) return Status::Ok();
  FileFacts png;
  if (Status status = tree.Stat(png_file, png); !status.ok()) return status;
  if (png.type == FileFacts::Type::kLink) {
    return {ErrorKind::kCannotOpen,
            "Cannot open (a link, which is not followed): " + tree.PathOf(png_file)};
  }
  if (png.type != FileFacts::Type::kFile) return Status::Ok();
  FileFacts dds;
  if (Status status = tree.Stat(entry.file, dds); !status.ok()) return status;
  const bool dds_missing = dds.type == FileFacts::Type::kMissing;
  if (!dds_missing && (dds.type != FileFacts::Type::kFile || png.modified <= dds.modified)) {
    return Status::Ok();
  }
  std::vector<std::uint8_t> picture;
  if (Status status = ReadWhole(tree, png_file, picture); !status.ok()) return status;
  // A copy, a checkout or an archiver gives every file a new time; the PNG
  // unpack wrote is still no edit.
  const bool as_unpacked = entry.png &&
                           static_cast<std::int64_t>(picture.size()) == entry.png->size &&
                           ContentHash(picture) == entry.png->hash;
  if (as_unpacked && !dds_missing) return Status::Ok();

  std::vector<std::uint8_t> texture;
  if (!dds_missing) {
    if (Status status = ReadWhole(tree, entry.file, texture); !status.ok()) return status;
  } else if (entry.png) {
    // The header and room for the levels it states, as the DDS file had.
    texture = entry.png->dds_header;
    texture.resize(std::max(texture.size(), static_cast<std::size_t>(entry.size)));
  } else {
    return {ErrorKind::kCannotOpen,
            "Cannot take " + tree.PathOf(png_file) + " in place of " + tree.PathOf(entry.file) +
                ": that file is missing and the manifest does not record the texture's layout "
                "(unpack --png records it)"};
  }
  const TextureFromPng encoded = EncodeTexturePng(picture, tree.PathOf(png_file), texture);
  if (!encoded.status.ok()) return encoded.status;
  KeepHeaderOnly(state, i, entry);
  if (Status status = ImportPayloadBytes(state, i, encoded.dds); !status.ok()) return status;
  taken = true;
  return Status::Ok();
}

// Chunk i from a sound converted into its layout (pack --convert-sounds):
// the ".ogg" beside its ".wav" file when the ".wav" is gone or older, else
// the ".wav" when it changed. `taken` names the file used, and stays empty,
// with nothing done, when the ".wav" stands as unpacked.
Status ReadConvertedSound(FolderTree& tree, ArchiveState& state, std::int32_t i,
                          const ManifestEntry& entry, std::string& taken) {
  taken.clear();
  const std::string ogg_file = OggBeside(entry.file);
  if (ogg_file.empty()) return Status::Ok();
  FileFacts ogg;
  FileFacts wav;
  if (Status status = tree.Stat(ogg_file, ogg); !status.ok()) return status;
  if (Status status = tree.Stat(entry.file, wav); !status.ok()) return status;
  for (const auto& [file, facts] : {std::pair{ogg_file, ogg}, std::pair{entry.file, wav}}) {
    if (facts.type == FileFacts::Type::kLink) {
      return {ErrorKind::kCannotOpen,
              "Cannot open (a link, which is not followed): " + tree.PathOf(file)};
    }
  }
  const bool wav_missing = wav.type == FileFacts::Type::kMissing;
  std::vector<std::uint8_t> original;
  std::string source;
  std::vector<std::uint8_t> audio;
  if (wav.type == FileFacts::Type::kFile) {
    if (Status status = ReadWhole(tree, entry.file, original); !status.ok()) return status;
  }
  const bool wav_as_unpacked = wav.type == FileFacts::Type::kFile && SameContent(entry, original);
  if (ogg.type == FileFacts::Type::kFile && (wav_missing || ogg.modified > wav.modified)) {
    source = ogg_file;
    if (Status status = ReadWhole(tree, ogg_file, audio); !status.ok()) return status;
  } else if (wav.type == FileFacts::Type::kFile && !wav_as_unpacked) {
    source = entry.file;
    audio = original;
  } else {
    return Status::Ok();
  }
  std::span<const std::uint8_t> layout = entry.sound_layout;
  if (layout.empty() && wav_as_unpacked) layout = original;
  if (layout.empty()) {
    return {ErrorKind::kUnsupported, "Cannot convert " + tree.PathOf(source) +
                                         ": the manifest records no sound layout for " +
                                         entry.file +
                                         " (unpack records it for every sound it can encode)"};
  }
  const SoundFromFile converted = ConvertSoundFile(audio, tree.PathOf(source), layout);
  if (!converted.status.ok()) return converted.status;
  KeepHeaderOnly(state, i, entry);
  if (Status status = ImportPayloadBytes(state, i, converted.wav); !status.ok()) return status;
  taken = source;
  return Status::Ok();
}

}  // namespace

PackResult Pack(const std::string& folder, const std::string& archive, ProgressSink& progress,
                const PackOptions& options) {
  PackResult result;
  FolderTree tree;
  if (result.status = tree.Open(folder); !result.status.ok()) return result;
  Manifest manifest;
  if (result.status = ReadManifestFile(tree, manifest); !result.status.ok()) return result;
  const auto count = static_cast<std::int32_t>(manifest.chunks.size());

  // Room for every chunk as the manifest records it, in one allocation:
  // tens of thousands of small ones cost more than reading the files. A file
  // that changed is loaded into a block of its own.
  std::vector<std::int32_t> planned(manifest.chunks.size());
  std::int64_t room = 0;
  for (std::size_t i = 0; i < manifest.chunks.size(); ++i) {
    const ManifestEntry& entry = manifest.chunks[i];
    planned[i] =
        static_cast<std::int32_t>(static_cast<std::int64_t>(entry.header.size()) + entry.size);
    room += planned[i];
  }
  std::vector<ByteBuffer> blocks =
      ByteBuffer::Share(ByteBuffer::Uninitialised(static_cast<std::int32_t>(room)), planned);

  ArchiveState state;
  state.ChunkCount = count;
  state.ChunkSizes.assign(static_cast<std::size_t>(count) + 1, 0);
  state.ChunkTags.assign(static_cast<std::size_t>(count) + 1, 0);
  state.ChunkBlocks.resize(static_cast<std::size_t>(count) + 1);
  state.TableBuilt = true;
  progress.SetMax(2 * count);
  std::int64_t total = kHeaderSize + kTerminatorSize;
  for (std::int32_t i = 0; i < count; ++i) {
    const ManifestEntry& entry = manifest.chunks[static_cast<std::size_t>(i)];
    ByteBuffer block = std::move(blocks[static_cast<std::size_t>(i)]);
    bool changed = false;
    bool from_png = false;
    std::string sound;
    if (entry.kind == ManifestEntry::Kind::kPayload) {
      result.status = ReadTexturePng(tree, state, i, entry, from_png);
      if (result.status.ok() && options.convert_sounds) {
        result.status = ReadConvertedSound(tree, state, i, entry, sound);
      }
      if (result.status.ok() && !from_png && sound.empty()) {
        result.status = ReadPayloadChunk(tree, state, i, entry, std::move(block), changed);
      }
    } else {
      result.status = ReadWholeChunk(tree, state, i, entry, std::move(block), changed);
    }
    if (!result.status.ok()) return result;
    if (from_png) result.changed.push_back(PngBeside(entry.file));
    if (!sound.empty()) result.changed.push_back(sound);
    if (changed) result.changed.push_back(entry.file);
    total += state.ChunkSizes[static_cast<std::size_t>(i)];
    if (total > kMostArchiveBytes) {
      result.status = {ErrorKind::kTooLarge, "Not packed: with " + tree.PathOf(entry.file) +
                                                 " the archive would be 2 GiB or more"};
      return result;
    }
    progress.SetPosition(i);
  }
  SecondHalf saving(progress, count);
  result.status = SaveArchive(state, archive, ChosenWrapper(options.compression, manifest.wrapper), saving);
  if (result.status.ok()) result.chunks = count;
  return result;
}

}  // namespace asrkit
