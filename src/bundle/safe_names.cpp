#include "safe_names.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "display_text.h"
#include "name_fold.h"
#include "utf8_text.h"

namespace asrkit {

namespace {

// Characters no Windows file name may hold (the separators are split off first).
bool IsRefused(char32_t c) {
  return c < 0x20 || c == 0x7F || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' ||
         c == '?' || c == '*';
}

std::string ReplaceRefused(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t start = at;
    if (IsRefused(NextCodePoint(utf8, at))) {
      out += '_';
    } else {
      out.append(utf8.substr(start, at - start));
    }
  }
  return out;
}

// Windows drops trailing dots and blanks from a name, so "a." and "a" would be one file.
void ReplaceTrailing(std::string& name) {
  for (std::size_t i = name.size(); i > 0 && (name[i - 1] == '.' || name[i - 1] == ' '); --i) {
    name[i - 1] = '_';
  }
}

bool EqualsAscii(std::string_view text, std::string_view upper) {
  return text.size() == upper.size() &&
         std::equal(text.begin(), text.end(), upper.begin(), [](char a, char b) {
           return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 32) : a) == b;
         });
}

// CON, PRN, AUX, NUL, COM0-9, LPT0-9 (also with ¹ ² ³), CONIN$, CONOUT$:
// Windows opens the device, whatever extension follows.
bool IsDeviceName(std::string_view stem) {
  for (const std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (EqualsAscii(stem, device)) return true;
  }
  if (stem.size() < 4) return false;
  const std::string_view head = stem.substr(0, 3);
  if (!EqualsAscii(head, "COM") && !EqualsAscii(head, "LPT")) return false;
  const std::string_view digit = stem.substr(3);
  return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xC2\xB9" ||
         digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

void GuardDeviceName(std::string& name) {
  const std::size_t dot = std::min(name.find('.'), name.size());
  std::string_view stem = std::string_view(name).substr(0, dot);
  while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.')) stem.remove_suffix(1);
  if (IsDeviceName(stem)) name.insert(dot, "_");
}

// `stem` + `tail` within kMostNameBytes, cutting the stem at a character's start.
std::string Fit(std::string_view stem, std::string_view tail) {
  if (stem.size() + tail.size() > kMostNameBytes) {
    std::size_t cut = kMostNameBytes > tail.size() ? kMostNameBytes - tail.size() : 0;
    cut = std::min(cut, stem.size());
    while (cut > 0 && cut < stem.size() && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) {
      --cut;
    }
    stem = stem.substr(0, cut);
  }
  return std::string(stem) + std::string(tail);
}

std::string SafeFolderName(std::string_view part) {
  std::string name = ReplaceRefused(part);
  ReplaceTrailing(name);
  GuardDeviceName(name);
  name = Fit(name, "");
  ReplaceTrailing(name);
  return name;
}

// A file name cut into the part that may be shortened and its extension.
struct FileName {
  std::string stem;
  std::string extension;
};

FileName SafeFileName(std::string_view base, std::string_view extension) {
  const std::size_t dot = base.rfind('.');
  std::string name =
      ReplaceRefused(base.substr(0, std::min(dot, base.size()))) + std::string(extension);
  GuardDeviceName(name);
  const std::size_t cut = name.size() - extension.size();
  return {name.substr(0, cut), name.substr(cut)};
}

std::string Suffix(int n) { return n == 1 ? std::string() : "~" + std::to_string(n); }

std::vector<std::string_view> SplitParts(std::string_view name) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/' || name[i] == '\\') {
      parts.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace

struct SafeNames::Tree {
  struct Entry {
    bool folder = false;
    bool reserved = false;
    std::size_t node = 0;  // for folders: their node
    std::string spelled;   // the name as first given
  };
  struct Node {
    std::unordered_map<std::string, Entry> names;  // by FoldKey
  };
  std::vector<Node> nodes{Node{}};
  // The folder part of the last name, as UTF-8, and where it led.
  std::string last_folders;
  std::size_t last_node = 0;
  std::string last_path;

  // The folder `name` in `node`, or the first of "name~2", "name~3" ...
  // that is free or a folder of that name already.
  std::size_t Folder(std::size_t node, const std::string& name, std::string& path) {
    for (int n = 1;; ++n) {
      std::string candidate = name;
      if (n > 1) {
        candidate = Fit(name, Suffix(n));
        ReplaceTrailing(candidate);
      }
      auto& names = nodes[node].names;
      const auto found = names.find(FoldKey(candidate));
      if (found == names.end()) {
        const std::size_t child = nodes.size();
        nodes[node].names.emplace(FoldKey(candidate), Entry{true, false, child, candidate});
        nodes.emplace_back();
        path += candidate;
        path += '/';
        return child;
      }
      if (found->second.folder && !found->second.reserved) {
        path += found->second.spelled;
        path += '/';
        return found->second.node;
      }
    }
  }

  // The file `name` in `node`, or the first of "name~2", "name~3" ... that is
  // free; with a `twin` extension, only where that name is free too, and it
  // is taken as well.
  void File(std::size_t node, const FileName& name, std::string_view twin, std::string& path) {
    auto& names = nodes[node].names;
    for (int n = 1;; ++n) {
      std::string candidate = Fit(name.stem, Suffix(n) + name.extension);
      if (twin.empty()) {
        if (names.emplace(FoldKey(candidate), Entry{false, false, 0, candidate}).second) {
          path += candidate;
          return;
        }
        continue;
      }
      std::string other = Fit(name.stem, Suffix(n) + std::string(twin));
      std::string key = FoldKey(candidate);
      std::string other_key = FoldKey(other);
      if (names.contains(key) || names.contains(other_key)) continue;
      names.emplace(std::move(key), Entry{false, false, 0, candidate});
      names.emplace(std::move(other_key), Entry{false, false, 0, std::move(other)});
      path += candidate;
      return;
    }
  }
};

SafeNames::SafeNames() : tree_(std::make_unique<Tree>()) {
  auto& root = tree_->nodes[0].names;
  root.emplace(FoldKey(kManifestFileName),
               Tree::Entry{false, true, 0, std::string(kManifestFileName)});
  root.emplace(FoldKey(kChunkFolder), Tree::Entry{true, true, 0, std::string(kChunkFolder)});
}

SafeNames::~SafeNames() = default;

PayloadPath SafeNames::PayloadFile(std::string_view resource_name, std::string_view extension,
                                   std::string_view twin_extension) {
  const std::string name = DisplayText(resource_name);
  const std::vector<std::string_view> parts = SplitParts(name);
  const std::string_view folders(name.data(), name.size() - parts.back().size());
  PayloadPath result;
  // Archives list a folder's resources together: its path is found once.
  if (folders != tree_->last_folders) {
    std::size_t node = 0;
    std::string path;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
      // Empty parts (a leading separator, two in a row) name no folder.
      if (!parts[i].empty()) node = tree_->Folder(node, SafeFolderName(parts[i]), path);
    }
    tree_->last_folders = folders;
    tree_->last_node = node;
    tree_->last_path = std::move(path);
  }
  result.path = tree_->last_path;
  tree_->File(tree_->last_node, SafeFileName(parts.back(), extension), twin_extension, result.path);

  std::string natural(folders);
  std::replace(natural.begin(), natural.end(), '\\', '/');
  natural += parts.back().substr(0, std::min(parts.back().rfind('.'), parts.back().size()));
  natural += extension;
  result.adjusted = natural != result.path;
  return result;
}

std::string SafeNames::ChunkFile(std::int32_t index, std::span<const std::uint8_t> tag) {
  char number[16];
  std::snprintf(number, sizeof number, "%06lld", static_cast<long long>(index) + 1);
  std::string path = std::string(kChunkFolder) + "/" + number + ".";
  for (const std::uint8_t byte : tag.first(std::min<std::size_t>(tag.size(), 4))) {
    const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= 'a' && byte <= 'z');
    path += plain ? static_cast<char>(byte) : '_';
  }
  return path + ".bin";
}

bool IsSafeRelativePath(std::string_view path) {
  if (path.empty() || path.size() > 32767 || path.find('\\') != std::string_view::npos ||
      !IsValidUtf8(path)) {
    return false;
  }
  for (const std::string_view part : SplitParts(path)) {
    if (part.empty() || part.size() > kMostNameBytes) return false;
    std::string safe = ReplaceRefused(part);
    ReplaceTrailing(safe);
    GuardDeviceName(safe);
    if (safe != part) return false;
  }
  return true;
}

}  // namespace asrkit
