// The files a search over archives and folders visits: folders walked
// recursively in path order, so that two runs report alike, and links below
// a named folder never followed, so that a link loop cannot trap the walk.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "result.h"

namespace asrkit {

// A file the walk reached; `named` when the user gave its path, so that a
// file that is no archive is an error rather than something to skip.
struct WalkedFile {
  std::string path;
  bool named = false;
};

// Visits `paths` in the order given, each folder among them walked in path
// order: a folder's entries sorted by name, a sub-folder's files where its
// path sorts. A folder that cannot be read, or a named path that does not
// exist, goes to `trouble` in its place, and the walk goes on.
void WalkFiles(std::span<const std::string> paths, const std::function<void(WalkedFile file)>& file,
               const std::function<void(Status status)>& trouble);

// True for the first eight bytes of an Asura archive: plain, AsuraZlb,
// AsuraZbb, and the AsuraCmp that cannot be read (so that it is named, not
// skipped as a stranger).
bool IsArchiveHead(std::span<const std::uint8_t> head);

}  // namespace asrkit
