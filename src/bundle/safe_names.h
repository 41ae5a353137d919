// Where each chunk of an unpacked archive goes: payload files under paths
// made from resource names, which are untrusted bytes, and whole chunks under
// one folder by number and tag. Every path is relative ('/' between
// components), valid on Linux and on Windows, and unique when case is
// ignored, so the tree can move between the two.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace asrkit {

inline constexpr std::string_view kManifestFileName = "asrkit-manifest.json";
inline constexpr std::string_view kChunkFolder = "chunks";
// Longest file or folder name, in UTF-8 bytes: what ext4 and NTFS allow.
inline constexpr std::size_t kMostNameBytes = 255;

struct PayloadPath {
  std::string path;
  // True when the path is not simply the name with '/' between folders and
  // the kind's extension: a character, a device name or a clash changed it.
  bool adjusted = false;
};

class SafeNames {
 public:
  SafeNames();
  ~SafeNames();
  SafeNames(const SafeNames&) = delete;
  SafeNames& operator=(const SafeNames&) = delete;

  // The file for a payload named `resource_name` (raw bytes, '\' or '/'
  // between folders) whose kind exports with `extension` (".dds"): the last
  // part's extension becomes `extension`; characters Windows refuses become
  // '_'; trailing dots and blanks become '_'; a device name (CON, nul.tga)
  // gains a '_'; a part too long is cut; a name taken already (case
  // ignored) gains "~2", "~3" ... before its extension. Folders whose names
  // differ only in case are one folder.
  PayloadPath PayloadFile(std::string_view resource_name, std::string_view extension);

  // "chunks/000123.TXST.bin" for chunk index 122 with tag "TXST"; tag bytes
  // other than letters and digits become '_'.
  static std::string ChunkFile(std::int32_t index, std::span<const std::uint8_t> tag);

 private:
  struct Tree;
  std::unique_ptr<Tree> tree_;
};

// A relative path as the manifest may name it: components of valid UTF-8
// joined by '/', none empty, "." or "..", none holding '\', ':' or a
// control character, each at most 255 bytes. Anything else could leave
// the folder or mean different files on different systems.
bool IsSafeRelativePath(std::string_view path);

}  // namespace asrkit
