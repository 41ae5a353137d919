// Pack: an archive rebuilt from an unpacked folder and its manifest, with
// the files that changed since unpack in place of the chunks they came from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive_wrapper.h"
#include "progress.h"
#include "result.h"

namespace asrkit {

struct PackOptions {
  // A changed ".wav" payload file, or an ".ogg" beside it that is newer or
  // stands alone, is converted into the sound's layout as import-sound
  // --resample converts, rather than taken as it is.
  bool convert_sounds = false;
  Compression compression = Compression::kKeep;
};

struct PackResult {
  Status status;
  std::int32_t chunks = 0;
  // Manifest paths of the files that differ from unpack's, and of the PNGs
  // and Ogg files taken in place of their DDS and WAV files.
  std::vector<std::string> changed;
};

// Reads `folder`/asrkit-manifest.json and saves the archive it describes to
// `archive` as Save As does (temporary file, ".backup" rule). A file whose
// size and hash are those recorded gives back the chunk's bytes unchanged; a
// changed payload file replaces the payload as import-payload does (zero
// padding to a multiple of four); a changed chunk file replaces the chunk as
// import-chunk does. A PNG beside a payload's DDS file ("rock.png" beside
// "rock.dds") takes the DDS file's place when the DDS file is gone, or when
// the PNG is newer than it and not the one unpack --png wrote; the PNG is
// encoded as import-image encodes a picture, in the DDS file's layout (or
// the one the manifest recorded, when that file is gone). A missing, linked
// or unreadable file, a manifest that does not parse or match, a picture
// that cannot be encoded, or a result of 2 GiB or more is refused before
// anything is written. With `options.convert_sounds`, sounds are converted
// (see PackOptions) into the layout the manifest recorded, or that of the
// ".wav" file as unpacked; a sound that cannot be decoded or converted is
// refused too. Progress: maximum twice the chunk count, the first half
// reading the files, the second saving.
//
// The archive is written in the wrapper the manifest records, or the one
// `options.compression` chooses instead.
PackResult Pack(const std::string& folder, const std::string& archive,
                ProgressSink& progress = NoProgress(), const PackOptions& options = {});

}  // namespace asrkit
