#include "manifest.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "archive_format.h"
#include "content_hash.h"
#include "name_text.h"
#include "resource_chunk.h"
#include "safe_names.h"

namespace asrkit {

namespace {

constexpr std::string_view kFormat = "asrkit-manifest";
constexpr std::string_view kHashName = "xxh64";

std::string Hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const std::uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHex(const std::string& text, std::vector<std::uint8_t>& bytes) {
  if (text.size() % 2 != 0) return false;
  bytes.resize(text.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = HexDigit(text[2 * i]);
    const int low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return true;
}

bool IsPrintableTag(std::span<const std::uint8_t> tag) {
  for (const std::uint8_t byte : tag) {
    if (byte < 0x20 || byte > 0x7E) return false;
  }
  return true;
}

std::string TagField(const std::array<std::uint8_t, 4>& tag) {
  return IsPrintableTag(tag) ? std::string(tag.begin(), tag.end()) : Hex(tag);
}

bool ParseTag(const std::string& text, std::array<std::uint8_t, 4>& tag) {
  if (text.size() == 4 && IsPrintableTag({reinterpret_cast<const std::uint8_t*>(text.data()), 4})) {
    std::copy(text.begin(), text.end(), tag.begin());
    return true;
  }
  std::vector<std::uint8_t> bytes;
  if (text.size() != 8 || !ParseHex(text, bytes)) return false;
  std::copy(bytes.begin(), bytes.end(), tag.begin());
  return true;
}

using Json = nlohmann::json;

// `value` as a JSON string. Text that is not UTF-8 is read as code page
// 1252, as names are, so the manifest is always valid JSON.
void AppendJsonString(std::string& out, std::string_view value) {
  std::string decoded;
  if (!IsUtf8(value)) value = decoded = NameToUtf8(value);
  static constexpr char kDigits[] = "0123456789abcdef";
  out += '"';
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kDigits[byte >> 4];
      out += kDigits[byte & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

// Each check of one entry; the first failure ends the reading.
class EntryReader {
 public:
  EntryReader(const Json& json, std::string where) : json_(json), where_(std::move(where)) {}

  const Status& status() const { return status_; }

  const Json* Field(const char* key, bool (Json::*is_type)() const noexcept, const char* type) {
    if (!status_.ok()) return nullptr;
    const auto found = json_.find(key);
    if (found == json_.end()) return Fail(std::string("\"") + key + "\" is missing");
    if (!((*found).*is_type)()) return Fail(std::string("\"") + key + "\" is not " + type);
    return &*found;
  }

  std::string String(const char* key) {
    const Json* value = Field(key, &Json::is_string, "a string");
    return value ? value->get<std::string>() : std::string();
  }

  std::int64_t Size(const char* key) {
    const Json* value = Field(key, &Json::is_number_integer, "a whole number");
    if (value == nullptr) return 0;
    const auto size = value->is_number_unsigned()
                          ? static_cast<std::int64_t>(
                                std::min<std::uint64_t>(value->get<std::uint64_t>(), 1ULL << 62))
                          : value->get<std::int64_t>();
    if (size < 0 || size > std::numeric_limits<std::int32_t>::max()) {
      Fail(std::string("\"") + key + "\" is out of range: " + value->dump());
      return 0;
    }
    return size;
  }

  std::nullptr_t Fail(const std::string& why) {
    if (status_.ok()) status_ = {ErrorKind::kMalformed, where_ + why};
    return nullptr;
  }

 private:
  const Json& json_;
  std::string where_;
  Status status_;
};

Status Malformed(const std::string& where, const std::string& why) {
  return {ErrorKind::kMalformed, where + why};
}

Status ReadEntry(const Json& json, const std::string& where, ManifestEntry& entry) {
  if (!json.is_object()) return {ErrorKind::kMalformed, where + "is not an object"};
  EntryReader read(json, where);
  const std::string kind = read.String("kind");
  const std::string tag = read.String("tag");
  entry.file = read.String("file");
  entry.size = read.Size("size");
  const std::string hash = read.String(kHashName.data());
  if (!read.status().ok()) return read.status();
  if (kind == "payload") {
    entry.kind = ManifestEntry::Kind::kPayload;
  } else if (kind == "chunk") {
    entry.kind = ManifestEntry::Kind::kChunk;
  } else {
    return Malformed(where, "\"kind\" is neither \"payload\" nor \"chunk\": " + kind);
  }
  if (!ParseTag(tag, entry.tag)) {
    return Malformed(where, "\"tag\" is neither 4 printable characters nor 8 hex digits: " + tag);
  }
  if (!IsSafeRelativePath(entry.file)) {
    return Malformed(where, "\"file\" is not a plain path inside the folder: " + entry.file);
  }
  if (!ParseHashText(hash, entry.hash)) {
    return Malformed(where, "\"xxh64\" is not 16 hex digits: " + hash);
  }
  if (entry.kind == ManifestEntry::Kind::kChunk) {
    // Import Chunk takes any file that holds a tag, so a chunk may be that short.
    if (entry.size < 4) {
      return Malformed(
          where, "a chunk of " + std::to_string(entry.size) + " bytes is shorter than its tag");
    }
    return Status::Ok();
  }

  if (const auto name = json.find("name"); name != json.end() && name->is_string()) {
    entry.name = name->get<std::string>();
  }
  const std::string header = read.String("header");
  if (!read.status().ok()) return read.status();
  if (!ParseHex(header, entry.header)) {
    return Malformed(where, "\"header\" is not hex digits in pairs");
  }
  const auto k = static_cast<std::int64_t>(entry.header.size());
  if (k < kResourceNameOffset) {
    return Malformed(where, "\"header\" holds " + std::to_string(k) +
                                " bytes, fewer than a resource chunk's 28");
  }
  const std::span<const std::uint8_t> bytes(entry.header);
  if (TagCode(bytes) != TagRSCF || !std::equal(entry.tag.begin(), entry.tag.end(), bytes.begin())) {
    return Malformed(where, "\"header\" does not begin with the tag RSCF");
  }
  if (ReadLE32(bytes.data() + 4) != k + entry.size ||
      ReadLE32(bytes.data() + kPayloadSizeOffset) != entry.size) {
    return Malformed(where, "the length and payload size in \"header\" do not match a header of " +
                                std::to_string(k) + " bytes and a payload of " +
                                std::to_string(entry.size));
  }
  return Status::Ok();
}

std::string ParseErrorText(const char* what) {
  // "[json.exception.parse_error.101] parse error at line 1, ..." without the bracket.
  std::string_view text = what;
  if (const auto close = text.find("] "); text.starts_with("[json.") && close != text.npos) {
    text.remove_prefix(close + 2);
  }
  return std::string(text);
}

}  // namespace

std::string WriteManifest(const Manifest& manifest) {
  // One chunk a line: readable, and a diff of two unpacks shows chunks.
  // Written by hand: a JSON object per chunk costs more than writing the
  // 65,536 files of a large archive does.
  std::string text = "{\n  \"format\": \"" + std::string(kFormat) +
                     "\",\n  \"version\": " + std::to_string(kManifestVersion) +
                     ",\n  \"hash\": \"" + std::string(kHashName) + "\",\n  \"chunks\": [";
  bool first = true;
  for (const ManifestEntry& entry : manifest.chunks) {
    const bool payload = entry.kind == ManifestEntry::Kind::kPayload;
    text += first ? "\n    {\"kind\":\"" : ",\n    {\"kind\":\"";
    text += payload ? "payload" : "chunk";
    text += "\",\"tag\":";
    AppendJsonString(text, TagField(entry.tag));
    text += ",\"file\":";
    AppendJsonString(text, entry.file);
    if (payload) {
      text += ",\"name\":";
      AppendJsonString(text, entry.name);
      text += ",\"header\":\"";
      text += Hex(entry.header);
      text += '"';
    }
    text += ",\"size\":";
    text += std::to_string(entry.size);
    text += ",\"";
    text += kHashName;
    text += "\":\"";
    text += HashText(entry.hash);
    text += "\"}";
    first = false;
  }
  text += "\n  ]\n}\n";
  return text;
}

Status ReadManifest(std::string_view text, const std::string& source, Manifest& manifest) {
  manifest.chunks.clear();
  Json json;
  try {
    json = Json::parse(text);
  } catch (const Json::exception& error) {
    return {ErrorKind::kMalformed, source + " is not valid JSON: " + ParseErrorText(error.what())};
  }
  const auto field = [&](const char* key) -> const Json* {
    if (!json.is_object()) return nullptr;
    const auto found = json.find(key);
    return found == json.end() ? nullptr : &*found;
  };
  const Json* format = field("format");
  if (format == nullptr || !format->is_string() || format->get<std::string>() != kFormat) {
    return {ErrorKind::kMalformed, source + " is not an asrkit manifest (no \"format\": \"" +
                                       std::string(kFormat) + "\")"};
  }
  const Json* version = field("version");
  if (version == nullptr || !version->is_number_integer()) {
    return {ErrorKind::kMalformed, source + " has no \"version\" number"};
  }
  if (version->get<std::int64_t>() != kManifestVersion) {
    return {ErrorKind::kUnsupported, source + " is of manifest version " + version->dump() +
                                         "; this asrkit reads version " +
                                         std::to_string(kManifestVersion)};
  }
  const Json* hash = field("hash");
  if (hash == nullptr || !hash->is_string() || hash->get<std::string>() != kHashName) {
    return {ErrorKind::kUnsupported,
            source + " names no hash or one other than \"" + std::string(kHashName) + "\""};
  }
  const Json* chunks = field("chunks");
  if (chunks == nullptr || !chunks->is_array()) {
    return {ErrorKind::kMalformed, source + " has no \"chunks\" list"};
  }
  if (chunks->empty()) {
    return {ErrorKind::kMalformed, source + " lists no chunks: an archive holds at least one"};
  }
  if (chunks->size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    return {ErrorKind::kTooLarge, source + " lists more chunks than an archive can hold"};
  }
  manifest.chunks.resize(chunks->size());
  std::int64_t total = kHeaderSize + kTerminatorSize;
  for (std::size_t i = 0; i < chunks->size(); ++i) {
    ManifestEntry& entry = manifest.chunks[i];
    const std::string where = source + ": chunk " + std::to_string(i + 1) + ": ";
    if (Status status = ReadEntry((*chunks)[i], where, entry); !status.ok()) {
      manifest.chunks.clear();
      return status;
    }
    total += static_cast<std::int64_t>(entry.header.size()) + entry.size;
    if (total > std::numeric_limits<std::int32_t>::max()) {
      manifest.chunks.clear();
      return {ErrorKind::kTooLarge, where + "the archive it describes would be 2 GiB or more"};
    }
  }
  return Status::Ok();
}

}  // namespace asrkit
