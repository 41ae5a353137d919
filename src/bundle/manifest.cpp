/*
 * Writes the unpack manifest as hand-built JSON text and reads it back into a Manifest. Reading
 * runs a SAX collector that keeps only the top-level fields and each chunk entry's direct members
 * as Field records. ReadManifest then checks the top level (format, version, hash, chunks list),
 * then the wrapper fields through ReadWrapper, then each entry through ReadEntry. It also sums the
 * described archive's size against the 2 GiB limit. Error messages begin with the source name and,
 * for entries, the chunk's 1-based position.
 */
#include "manifest.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "archive_format.h"
#include "content_hash.h"
#include "dds_header.h"
#include "display_text.h"
#include "json_text.h"
#include "resource_chunk.h"
#include "safe_names.h"

namespace asrkit {

namespace {

constexpr std::string_view kFormat = "asrkit-manifest";
// Used both as the top-level "hash" value and as the key of each entry's hash.
constexpr std::string_view kHashName = "xxh64";

// Two lower-case digits per byte. For example, {0x0A, 0xFF} gives "0aff".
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

// Odd lengths are refused and either case is accepted. `bytes` is resized, and partly filled, even
// on failure. Empty text gives no bytes and true.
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
  // A printable tag is written as its 4 characters, otherwise as 8 hex digits. For example, bytes
  // 0x00 0x01 0x02 0x03 give "00010203".
  return IsPrintableTag(tag) ? std::string(tag.begin(), tag.end()) : Hex(tag);
}

bool ParseTag(const std::string& text, std::array<std::uint8_t, 4>& tag) {
  // A 4-character text is read as characters, and hex is tried only at 8 characters, so the two
  // forms never collide.
  if (text.size() == 4 && IsPrintableTag({reinterpret_cast<const std::uint8_t*>(text.data()), 4})) {
    std::copy(text.begin(), text.end(), tag.begin());
    return true;
  }
  std::vector<std::uint8_t> bytes;
  // Eight valid hex digits yield exactly 4 bytes, filling the tag.
  if (text.size() != 8 || !ParseHex(text, bytes)) return false;
  std::copy(bytes.begin(), bytes.end(), tag.begin());
  return true;
}

using Json = nlohmann::json;

// `value` as a JSON string, control bytes as \u00xx. Text that is not UTF-8
// is read as code page 1252, as names are, so the manifest is always valid
// JSON.
void AppendManifestString(std::string& out, std::string_view value) {
  std::string decoded;
  // `decoded` holds the converted text so that `value` stays valid after it is rebound.
  if (!IsValidUtf8(value)) value = decoded = DisplayText(value);
  AppendJsonString(out, value, JsonControls::kHex);
}

// A value as the reader met it: enough to say what was wrong with it.
struct Field {
  // kOther covers null, booleans, floats, binary values, objects and lists, and text keeps a word
  // for messages.
  enum class Type { kMissing, kString, kInteger, kOther };
  Type type = Type::kMissing;
  std::string text;         // strings; integers in decimal
  std::int64_t number = 0;  // integers that fit
  // Only number_unsigned clears this, for values above the int64 maximum, and number is then 0.
  bool fits = true;         // false for integers past 64 signed bits
};

struct RawEntry {
  // False when the list element is not an object, and all its fields then stay missing.
  bool object = true;
  Field kind, tag, file, name, header, size, hash, png_size, png_hash, dds_header, sound_layout;

  // Unknown keys give nullptr and are ignored. A repeated key keeps its last value, because Place
  // overwrites.
  Field* Named(const std::string& key) {
    if (key == "png_size") return &png_size;
    if (key == "png_xxh64") return &png_hash;
    if (key == "dds_header") return &dds_header;
    if (key == "sound_layout") return &sound_layout;
    if (key == "kind") return &kind;
    if (key == "tag") return &tag;
    if (key == "file") return &file;
    if (key == "name") return &name;
    if (key == "header") return &header;
    if (key == "size") return &size;
    if (key == kHashName) return &hash;
    return nullptr;
  }
};

// Collects the fields the reader checks while the text is parsed, without
// building a tree of every value: for 65,536 chunks that tree cost more than
// reading their files. Unknown keys and values nested deeper are skipped.
class ManifestCollector : public nlohmann::json_sax<Json> {
 public:
  bool top_is_object = false;
  Field format, version, hash, compression, wrapper_field, block_size;
  bool chunks_seen = false;
  bool chunks_is_list = false;
  std::vector<RawEntry> entries;
  std::string error;

  bool null() override { return Value(Field{Field::Type::kOther, "null"}); }
  bool boolean(bool value) override {
    return Value(Field{Field::Type::kOther, value ? "true" : "false"});
  }
  // Each callback returns true so the parse goes on. Only parse_error stops it.
  bool number_integer(number_integer_t value) override {
    return Value(Field{Field::Type::kInteger, std::to_string(value), value});
  }
  bool number_unsigned(number_unsigned_t value) override {
    // For example, 2^63 gives fits false and number 0, while text keeps the decimal digits for
    // messages.
    const bool fits = value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return Value(Field{Field::Type::kInteger, std::to_string(value),
                       fits ? static_cast<std::int64_t>(value) : 0, fits});
  }
  bool number_float(number_float_t, const string_t& text) override {
    // A float keeps its source text but is typed kOther, so "size": 4.0 is refused as not a whole
    // number.
    return Value(Field{Field::Type::kOther, text});
  }
  bool string(string_t& value) override { return Value(Field{Field::Type::kString, value}); }
  bool binary(binary_t&) override { return Value(Field{Field::Type::kOther, "binary"}); }
  bool key(string_t& key) override {
    // Remembers the key of a top-level member and of an entry's direct member. Place reads it for
    // the value that follows.
    if (depth_ == 1) top_key_ = key;
    if (depth_ == 3 && in_entry_) entry_key_ = key;
    return true;
  }
  bool start_object(std::size_t) override { return Open(true); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    // Returning false makes sax_parse return false, and the message is kept.
    error = e.what();
    return false;
  }

 private:
  // A value, scalar or the start of an object or list, at the current depth.
  void Place(const Field& field, bool object_start) {
    if (depth_ == 0) {
      top_is_object = object_start;
    } else if (depth_ == 1) {
      if (top_key_ == "format") format = field;
      if (top_key_ == "version") version = field;
      if (top_key_ == "hash") hash = field;
      if (top_key_ == "compression") compression = field;
      if (top_key_ == "wrapper_field") wrapper_field = field;
      if (top_key_ == "block_size") block_size = field;
      // Any value of "chunks" marks it seen but not a list. Open then sets it to a list when it is
      // an array, so "chunks": {} is reported as no chunks list.
      if (top_key_ == "chunks") {
        chunks_seen = true;
        chunks_is_list = false;
      }
    } else if (depth_ == 2 && in_chunks_) {
      entries.emplace_back().object = object_start;
      in_entry_ = object_start;
    } else if (depth_ == 3 && in_entry_) {
      // Only an entry's direct members are recorded. A nested object or list recorded here becomes
      // kOther, and what is inside it, one level deeper, is skipped.
      if (Field* named = entries.back().Named(entry_key_)) *named = field;
    }
  }
  bool Value(const Field& field) {
    Place(field, false);
    return true;
  }
  bool Open(bool object) {
    // Placed before depth_ rises, so the container counts as a value at its parent's depth.
    Place(Field{Field::Type::kOther, object ? "an object" : "a list"}, object);
    if (depth_ == 1 && !object && top_key_ == "chunks") {
      chunks_is_list = true;
      in_chunks_ = true;
      entries.clear();  // the last "chunks" counts, as for any repeated key
    }
    ++depth_;
    return true;
  }
  bool Close() {
    --depth_;
    // Back at the container's own depth. Closing the chunks list or an entry object clears the
    // matching flag.
    if (depth_ == 1) in_chunks_ = false;
    if (depth_ == 2) in_entry_ = false;
    return true;
  }

  int depth_ = 0;
  std::string top_key_;
  std::string entry_key_;
  bool in_chunks_ = false;
  bool in_entry_ = false;
};

Status Malformed(const std::string& where, const std::string& why) {
  // `where` already ends with its separator, so the reason is appended directly.
  return {ErrorKind::kMalformed, where + why};
}

// The string in `field`, or why there is none.
Status TakeString(const Field& field, const char* key, const std::string& where, std::string& out) {
  if (field.type == Field::Type::kMissing) {
    return Malformed(where, std::string("\"") + key + "\" is missing");
  }
  if (field.type != Field::Type::kString) {
    return Malformed(where, std::string("\"") + key + "\" is not a string");
  }
  out = field.text;
  return Status::Ok();
}

Status TakeSize(const Field& field, const std::string& where, std::int64_t& out,
                const char* key = "size") {
  const std::string quoted = std::string("\"") + key + "\"";
  if (field.type == Field::Type::kMissing) return Malformed(where, quoted + " is missing");
  if (field.type != Field::Type::kInteger) {
    return Malformed(where, quoted + " is not a whole number");
  }
  // Allowed range is 0 to the int32 maximum. For example, -1 or 3000000000 is refused, quoting the
  // number as read.
  if (!field.fits || field.number < 0 || field.number > std::numeric_limits<std::int32_t>::max()) {
    return Malformed(where, quoted + " is out of range: " + field.text);
  }
  out = field.number;
  return Status::Ok();
}

// The PNG fields of a texture's entry: all three or none.
Status ReadPng(const RawEntry& raw, const std::string& where, ManifestEntry& entry) {
  const bool any = raw.png_size.type != Field::Type::kMissing ||
                   raw.png_hash.type != Field::Type::kMissing ||
                   raw.dds_header.type != Field::Type::kMissing;
  if (!any) return Status::Ok();
  if (entry.kind != ManifestEntry::Kind::kPayload || !entry.file.ends_with(".dds")) {
    return Malformed(where, "PNG fields belong to a payload file ending in \".dds\"");
  }
  ManifestEntry::Png png;
  std::string hash, header;
  // All three are taken before the loop, which reports the first failure in this order.
  for (Status status : {TakeSize(raw.png_size, where, png.size, "png_size"),
                        TakeString(raw.png_hash, "png_xxh64", where, hash),
                        TakeString(raw.dds_header, "dds_header", where, header)}) {
    if (!status.ok()) return status;
  }
  if (!ParseHashText(hash, png.hash)) {
    return Malformed(where, "\"png_xxh64\" is not 16 hex digits: " + hash);
  }
  // The size check comes before std::equal reads 4 bytes, so a short header is never read past its
  // end.
  if (!ParseHex(header, png.dds_header) || png.dds_header.size() != preview::kDdsHeaderSize ||
      !std::equal(png.dds_header.begin(), png.dds_header.begin() + 4, "DDS ")) {
    return Malformed(where, "\"dds_header\" is not the 128 bytes of a DDS header in hex");
  }
  entry.png = std::move(png);
  return Status::Ok();
}

// A sound's recorded layout: a RIFF WAVE file in hex, on a ".wav" payload.
Status ReadSoundLayout(const RawEntry& raw, const std::string& where, ManifestEntry& entry) {
  if (raw.sound_layout.type == Field::Type::kMissing) return Status::Ok();
  if (entry.kind != ManifestEntry::Kind::kPayload || !entry.file.ends_with(".wav")) {
    return Malformed(where, "\"sound_layout\" belongs to a payload file ending in \".wav\"");
  }
  std::string layout;
  if (Status status = TakeString(raw.sound_layout, "sound_layout", where, layout); !status.ok()) {
    return status;
  }
  // At least 12 bytes are required before bytes 0–3 and 8–11 are compared. Bytes 4–7 are not
  // checked.
  if (!ParseHex(layout, entry.sound_layout) || entry.sound_layout.size() < 12 ||
      !std::equal(entry.sound_layout.begin(), entry.sound_layout.begin() + 4, "RIFF") ||
      !std::equal(entry.sound_layout.begin() + 8, entry.sound_layout.begin() + 12, "WAVE")) {
    return Malformed(where, "\"sound_layout\" is not a RIFF WAVE file in hex");
  }
  return Status::Ok();
}

// The five common fields are all taken before the first failure among them is reported. A chunk
// then needs only a size of at least 4. A payload needs a hex header that begins with its tag RSCF
// and agrees with its size. Any ReadEntry failure makes ReadManifest clear its chunk list.
Status ReadEntry(const RawEntry& raw, const std::string& where, ManifestEntry& entry) {
  if (!raw.object) return {ErrorKind::kMalformed, where + "is not an object"};
  std::string kind, tag, hash;
  for (Status status :
       {TakeString(raw.kind, "kind", where, kind), TakeString(raw.tag, "tag", where, tag),
        TakeString(raw.file, "file", where, entry.file), TakeSize(raw.size, where, entry.size),
        TakeString(raw.hash, kHashName.data(), where, hash)}) {
    if (!status.ok()) return status;
  }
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
    if (Status status = ReadSoundLayout(raw, where, entry); !status.ok()) return status;
    return ReadPng(raw, where, entry);
  }

  // A missing or non-string name leaves entry.name as it was.
  if (raw.name.type == Field::Type::kString) entry.name = raw.name.text;
  std::string header;
  if (Status status = TakeString(raw.header, "header", where, header); !status.ok()) {
    return status;
  }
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
  // For example, a 40-byte header with a 1000-byte payload must hold a length of 1040 at offset 4
  // and 1000 at kPayloadSizeOffset.
  if (ReadLE32(bytes.data() + 4) != k + entry.size ||
      ReadLE32(bytes.data() + kPayloadSizeOffset) != entry.size) {
    return Malformed(where, "the length and payload size in \"header\" do not match a header of " +
                                std::to_string(k) + " bytes and a payload of " +
                                std::to_string(entry.size));
  }
  if (Status status = ReadSoundLayout(raw, where, entry); !status.ok()) return status;
  return ReadPng(raw, where, entry);
}

// The wrapper fields beside "chunks": all absent for an uncompressed archive.
Status ReadWrapper(const ManifestCollector& found, const std::string& source,
                   ArchiveWrapper& wrapper) {
  // Starts from the defaults, so fields absent from the manifest keep them.
  wrapper = {};
  if (found.compression.type == Field::Type::kMissing) {
    if (found.wrapper_field.type != Field::Type::kMissing ||
        found.block_size.type != Field::Type::kMissing) {
      return Malformed(source, " has \"wrapper_field\" or \"block_size\" without \"compression\"");
    }
    return Status::Ok();
  }
  // A non-string "compression" becomes nullopt, which is not kNone, so it is reported below with
  // the text recorded for it.
  const std::optional<Compression> compression = found.compression.type == Field::Type::kString
                                                     ? CompressionFromWord(found.compression.text)
                                                     : std::nullopt;
  if (compression == Compression::kZlb) wrapper.kind = WrapperKind::kZlb;
  if (compression == Compression::kZbb) wrapper.kind = WrapperKind::kZbb;
  // "none" passes and leaves kind at kNone. A "wrapper_field" beside it is still read.
  if (compression != Compression::kNone && wrapper.kind == WrapperKind::kNone) {
    return Malformed(source, ": \"compression\" is none of \"none\", \"zlb\" and \"zbb\": " +
                                 found.compression.text);
  }
  if (found.wrapper_field.type != Field::Type::kMissing) {
    if (found.wrapper_field.type != Field::Type::kInteger || !found.wrapper_field.fits ||
        found.wrapper_field.number < 0 ||
        found.wrapper_field.number > std::numeric_limits<std::uint32_t>::max()) {
      return Malformed(source, ": \"wrapper_field\" is not a 32-bit unsigned number: " +
                                   found.wrapper_field.text);
    }
    wrapper.unknown = static_cast<std::uint32_t>(found.wrapper_field.number);
  }
  if (found.block_size.type != Field::Type::kMissing) {
    // block_size is accepted only with zbb, in the range 1 to the int32 maximum.
    if (wrapper.kind != WrapperKind::kZbb) {
      return Malformed(source, ": \"block_size\" belongs to \"compression\": \"zbb\"");
    }
    if (found.block_size.type != Field::Type::kInteger || !found.block_size.fits ||
        found.block_size.number < 1 ||
        found.block_size.number > std::numeric_limits<std::int32_t>::max()) {
      return Malformed(
          source, ": \"block_size\" is not a size from 1 byte to 2 GiB: " + found.block_size.text);
    }
    wrapper.block_size = static_cast<std::int32_t>(found.block_size.number);
  }
  return Status::Ok();
}

std::string ParseErrorText(const char* what) {
  // "[json.exception.parse_error.101] parse error at line 1, ..." without the bracket.
  std::string_view text = what;
  // Text without the bracketed prefix is returned unchanged.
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
                     ",\n  \"hash\": \"" + std::string(kHashName) + "\",\n";
  // Wrapper fields are written only for a wrapped archive, and block_size only for zbb, the same
  // rules ReadWrapper enforces.
  if (manifest.wrapper.kind != WrapperKind::kNone) {
    const bool zbb = manifest.wrapper.kind == WrapperKind::kZbb;
    text += "  \"compression\": \"";
    text += CompressionWord(zbb ? Compression::kZbb : Compression::kZlb);
    text += "\",\n  \"wrapper_field\": " + std::to_string(manifest.wrapper.unknown) + ",\n";
    if (zbb) text += "  \"block_size\": " + std::to_string(manifest.wrapper.block_size) + ",\n";
  }
  text += "  \"chunks\": [";
  bool first = true;
  for (const ManifestEntry& entry : manifest.chunks) {
    const bool payload = entry.kind == ManifestEntry::Kind::kPayload;
    // A comma goes before each entry after the first, so there is no trailing comma. An empty list
    // comes out as "[\n  ]".
    text += first ? "\n    {\"kind\":\"" : ",\n    {\"kind\":\"";
    text += payload ? "payload" : "chunk";
    text += "\",\"tag\":";
    // Tags, file names and names go through the escaping writer. Every other value is digits or
    // hex and needs no escaping.
    AppendManifestString(text, TagField(entry.tag));
    text += ",\"file\":";
    AppendManifestString(text, entry.file);
    if (payload) {
      text += ",\"name\":";
      AppendManifestString(text, entry.name);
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
    // Each optional field begins with the quote that closes the previous string, and the final
    // "\"}" closes the last one. Without PNG or sound fields, an entry ends ,"xxh64":"<16
    // digits>"}.
    if (entry.png) {
      text += "\",\"png_size\":";
      text += std::to_string(entry.png->size);
      text += ",\"png_xxh64\":\"";
      text += HashText(entry.png->hash);
      text += "\",\"dds_header\":\"";
      text += Hex(entry.png->dds_header);
    }
    if (!entry.sound_layout.empty()) {
      text += "\",\"sound_layout\":\"";
      text += Hex(entry.sound_layout);
    }
    text += "\"}";
    first = false;
  }
  text += "\n  ]\n}\n";
  return text;
}

Status ReadManifest(std::string_view text, const std::string& source, Manifest& manifest) {
  // The chunk list is empty on every failure: it is cleared here and again if an entry fails.
  manifest.chunks.clear();
  ManifestCollector found;
  bool parsed = false;
  try {
    parsed = Json::sax_parse(text, &found);
  } catch (const Json::exception& error) {
    // The message is kept so that a thrown parse error is reported the same way as a refused one.
    found.error = error.what();
  }
  if (!parsed) {
    return {ErrorKind::kMalformed,
            source + " is not valid JSON: " + ParseErrorText(found.error.c_str())};
  }
  if (!found.top_is_object || found.format.type != Field::Type::kString ||
      found.format.text != kFormat) {
    return {ErrorKind::kMalformed, source + " is not an asrkit manifest (no \"format\": \"" +
                                       std::string(kFormat) + "\")"};
  }
  if (found.version.type != Field::Type::kInteger) {
    return {ErrorKind::kMalformed, source + " has no \"version\" number"};
  }
  // A version too large for 64 bits is reported as unsupported, like any other version.
  if (!found.version.fits || found.version.number != kManifestVersion) {
    return {ErrorKind::kUnsupported, source + " is of manifest version " + found.version.text +
                                         "; this asrkit reads version " +
                                         std::to_string(kManifestVersion)};
  }
  if (found.hash.type != Field::Type::kString || found.hash.text != kHashName) {
    return {ErrorKind::kUnsupported,
            source + " names no hash or one other than \"" + std::string(kHashName) + "\""};
  }
  if (!found.chunks_seen || !found.chunks_is_list) {
    return {ErrorKind::kMalformed, source + " has no \"chunks\" list"};
  }
  if (Status status = ReadWrapper(found, source, manifest.wrapper); !status.ok()) return status;
  if (found.entries.empty()) {
    return {ErrorKind::kMalformed, source + " lists no chunks: an archive holds at least one"};
  }
  if (found.entries.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    return {ErrorKind::kTooLarge, source + " lists more chunks than an archive can hold"};
  }
  manifest.chunks.resize(found.entries.size());
  // The running size starts at the archive's header and terminator. Each entry adds its header
  // bytes, none for a chunk, and its size. The message names the chunk at which the total first
  // passes the int32 maximum.
  std::int64_t total = kHeaderSize + kTerminatorSize;
  for (std::size_t i = 0; i < found.entries.size(); ++i) {
    ManifestEntry& entry = manifest.chunks[i];
    // Chunk numbers in messages count from 1.
    const std::string where = source + ": chunk " + std::to_string(i + 1) + ": ";
    if (Status status = ReadEntry(found.entries[i], where, entry); !status.ok()) {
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
