// The log lines both front ends show. Scripts match them byte for byte, so
// several end in blanks that matter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace asrkit::msg {

// Open
inline constexpr std::string_view kOpeningFile = "Opening file...";
// Ends in one blank, unlike kCancelled below, which has none; scripts match these byte for byte,
// so the two are not interchangeable.
inline constexpr std::string_view kCancelledOpen = "Cancelled! ";
// kDone carries three trailing blanks and kHeaderDone seven; the counts are part of the text and
// must stay as they are.
inline constexpr std::string_view kDone = "Done   ";
inline constexpr std::string_view kFileSize = "File size ";
inline constexpr std::string_view kBytes = " bytes";
inline constexpr std::string_view kDecompressing = "Decompressing Asura file.....";
inline constexpr std::string_view kExploring = "Exploring files...";
inline constexpr std::string_view kHeaderDone = "Done       ";
inline constexpr std::string_view kFound = "Found ";
inline constexpr std::string_view kChunksOfData = " Chunks of data";

// Save As
inline constexpr std::string_view kConfirmText = "Do you want to confirm?";
inline constexpr std::string_view kConfirmCaption = "Save As    ";
inline constexpr std::string_view kSavingFile = "Saving the file...";
inline constexpr std::string_view kCancelled = "Cancelled!";
inline constexpr std::string_view kSaved = "Saved.";
inline constexpr std::string_view kBackupSuffix = ".backup";

// Chunk files
inline constexpr std::string_view kExportAllText =
    "All chunks of data contained in this file will be saved to a new folder. Do you want to "
    "continue?";
inline constexpr std::string_view kExportAllCaption = "Saving Chunks";
// The run of trailing blanks belongs to the line that scripts match.
inline constexpr std::string_view kSavingChunks = "Saving chunks...                ";
// Differs from kSaved only by its five trailing blanks.
inline constexpr std::string_view kSavedAll = "Saved.     ";
inline constexpr std::string_view kChunkSavedTo = "Chunk saved to: ";
inline constexpr std::string_view kLoadingChunk = "Loading RSCF chunk...";
inline constexpr std::string_view kChunkLoaded = "Chunk loaded: ";
inline constexpr std::string_view kChunksSeparator = "   chunks ";

// Payload files
inline constexpr std::string_view kSavedTo = "Saved to: ";
inline constexpr std::string_view kLoadingMaterial = "Loading material...     ";
inline constexpr std::string_view kFileLoaded = "File loaded: ";

// Lines that carry a number or a path.
inline std::string ChunkSavedLine(const std::string& path) {
  return std::string(kChunkSavedTo) + path;
}
// `index` is 0-based and shown 1-based: index 0 with path a.rscf gives "Chunk loaded: 1   chunks
// a.rscf", the separator's blanks included.
inline std::string ChunkLoadedLine(std::int32_t index, const std::string& path) {
  return std::string(kChunkLoaded) + std::to_string(index + 1) + std::string(kChunksSeparator) +
         path;
}
inline std::string SavedToLine(const std::string& path) { return std::string(kSavedTo) + path; }
// Index 2 with path x.dds gives "File loaded: 3: x.dds".
inline std::string FileLoadedLine(std::int32_t index, const std::string& path) {
  return std::string(kFileLoaded) + std::to_string(index + 1) + ": " + path;
}
// Said in place of "Saved.     " when some chunk files could not be written.
inline std::string ExportAllFailedLine(std::int32_t failed, std::int32_t total) {
  // For 2 of 10 it reads "Not saved: 2 of 10 chunk files could not be written".
  return "Not saved: " + std::to_string(failed) + " of " + std::to_string(total) +
         " chunk files could not be written";
}

}  // namespace asrkit::msg
