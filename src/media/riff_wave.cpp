/*
 * Reads a RIFF WAVE sound's layout from its bytes. FindChunks walks the chunks once and keeps the
 * first format, data and fact chunks. ReadFormat parses and checks the format chunk, replacing a
 * WAVE_FORMAT_EXTENSIBLE tag with its sub-format's tag, and ReadEncoding turns the tag into a
 * WaveEncoding with the sample or block sizes a decoder needs. ReadWaveLayout runs them in that
 * order and fills WavFacts as it goes, so that a refused sound still reports what was read. It
 * then counts frames from the data chunk's present bytes, by each encoding's own rule.
 */
#include "riff_wave.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "adpcm_decode.h"
#include "riff_chunks.h"

namespace asrkit::preview {

namespace {

// Format tags as the format chunk's first two bytes hold them; TagName names these and two more.
constexpr std::uint16_t kTagPcm = 0x0001;
constexpr std::uint16_t kTagMsAdpcm = 0x0002;
constexpr std::uint16_t kTagFloat = 0x0003;
constexpr std::uint16_t kTagALaw = 0x0006;
constexpr std::uint16_t kTagULaw = 0x0007;
constexpr std::uint16_t kTagImaAdpcm = 0x0011;
constexpr std::uint16_t kTagGsm = 0x0031;
constexpr std::uint16_t kTagExtensible = 0xFFFE;

constexpr std::size_t kFormatSize = 16;            // up to the bits per sample
constexpr std::size_t kExtensibleFormatSize = 40;  // with the sub-format
constexpr std::uint32_t kGsmFramesPerBlock = 320;  // in a block of 65 bytes

// The sub-format of WAVE_FORMAT_EXTENSIBLE: a format tag in the first two
// bytes, then these fourteen.
constexpr std::uint8_t kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                             0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Little-endian reads; every caller has already checked that the bytes are there.
std::uint32_t U32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }

// A readable name for a format tag. A tag not listed comes out in hex, 0x1234 as "format 0x1234",
// which fits the 16-byte buffer with room for the terminator.
std::string TagName(std::uint16_t tag) {
  switch (tag) {
    case kTagPcm:
      return "PCM";
    case kTagMsAdpcm:
      return "MS ADPCM";
    case kTagFloat:
      return "IEEE float";
    case kTagALaw:
      return "A-law";
    case kTagULaw:
      return "u-law";
    case kTagImaAdpcm:
      return "IMA ADPCM";
    case kTagGsm:
      return "GSM 6.10";
    case 0x0050:
      return "MPEG";
    case 0x0055:
      return "MPEG Layer 3";
    default:
      break;
  }
  char name[16];
  std::snprintf(name, sizeof name, "format 0x%04X", tag);
  return name;
}

Status CannotRead(const std::string& why) {
  return {ErrorKind::kMalformed, "cannot read the sound: " + why};
}

// The chunks a sound needs, found by a walk that stays within the bytes.
struct Chunks {
  std::span<const std::uint8_t> format;  // as much of the first "fmt " chunk as there is
  std::uint32_t format_declared = 0;
  bool has_format = false;
  std::span<const std::uint8_t> data;
  std::uint32_t data_declared = 0;
  bool has_data = false;
  bool has_fact = false;
  std::uint32_t fact_frames = 0;
};

// Keeps the first chunk of each tag and ignores later ones. A fact chunk under 4 bytes is passed
// over, so a later whole one can still be used.
Chunks FindChunks(std::span<const std::uint8_t> bytes) {
  Chunks found;
  for (const RiffChunk& chunk : WalkRiffChunks(bytes)) {
    if (chunk.tag == "fmt " && !found.has_format) {
      found.has_format = true;
      found.format = chunk.contents;
      found.format_declared = chunk.declared;
    } else if (chunk.tag == "data" && !found.has_data) {
      found.has_data = true;
      found.data = chunk.contents;
      found.data_declared = chunk.declared;
    } else if (chunk.tag == "fact" && !found.has_fact && chunk.contents.size() >= 4) {
      found.has_fact = true;
      found.fact_frames = U32(chunk.contents.data());
    }
  }
  return found;
}

// The format chunk's fields; for WAVE_FORMAT_EXTENSIBLE the tag is its
// sub-format's, or kTagExtensible when the sub-format is not one of those.
struct Format {
  std::uint16_t tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t sample_rate = 0;
  std::uint32_t byte_rate = 0;
  std::uint16_t block_align = 0;
  std::uint16_t bits = 0;
  std::span<const std::uint8_t> extra;  // the bytes after the extra size field
};

// The fields sit at fixed little-endian offsets: tag 0, channels 2, rate 4, byte rate 8, block
// align 12, bits 14, then an optional extra-size field at 16. `format` is filled field by field,
// so on a later refusal the fields already read stay in it for the caller's facts.
Status ReadFormat(const Chunks& chunks, Format& format) {
  if (!chunks.has_format) return CannotRead("it has no format chunk");
  const auto bytes = chunks.format;
  if (bytes.size() < kFormatSize) {
    return CannotRead("the format chunk is cut short: " + std::to_string(bytes.size()) + " of " +
                      std::to_string(kFormatSize) + " bytes");
  }
  format.tag = U16(bytes.data());
  format.channels = U16(bytes.data() + 2);
  format.sample_rate = U32(bytes.data() + 4);
  format.byte_rate = U32(bytes.data() + 8);
  format.block_align = U16(bytes.data() + 12);
  format.bits = U16(bytes.data() + 14);
  if (bytes.size() >= kFormatSize + 2) {
    // The stated extra size is clamped to the bytes after it: an 18-byte chunk that states 22
    // extra bytes gets an empty `extra`.
    const std::size_t extra = std::min<std::size_t>(U16(bytes.data() + 16), bytes.size() - 18);
    format.extra = bytes.subspan(18, extra);
  }
  if (format.tag == kTagExtensible) {
    // The sub-format ends 22 bytes into `extra` (it starts at offset 6 and takes 16 bytes), and a
    // chunk of at least 40 bytes guarantees those bytes are there.
    if (18 + format.extra.size() < kExtensibleFormatSize) {
      return CannotRead(
          "the extensible format chunk is cut short: " + std::to_string(18 + format.extra.size()) +
          " of " + std::to_string(kExtensibleFormatSize) + " bytes");
    }
    const std::uint8_t* sub_format = format.extra.data() + 6;
    // Only a matching tail replaces the tag with the sub-format's first two bytes. Otherwise the
    // tag stays kTagExtensible, and ReadEncoding falls through to kOther.
    if (std::memcmp(sub_format + 2, kSubFormatTail, sizeof kSubFormatTail) == 0) {
      format.tag = U16(sub_format);
    }
  }
  // Checked after the fields are stored. Channels later divide the PCM frame count and the rate
  // divides the duration.
  if (format.channels == 0) return CannotRead("the format chunk states 0 channels");
  if (format.sample_rate == 0) return CannotRead("the format chunk states a sample rate of 0");
  return Status::Ok();
}

// Microsoft ADPCM's predictors as the format lists them after the samples
// per block and their count; the standard seven when it lists none whole.
void ReadCoefficients(const Format& format, WaveLayout& layout) {
  const auto extra = format.extra;
  // The extra bytes hold samples per block (0-1), the count (2-3), then pairs of 16-bit values.
  // The count must be positive and must fit: 32 extra bytes hold at most (32 - 4) / 4 = 7 pairs.
  // Any other count gets the standard set.
  if (extra.size() >= 4) {
    const std::size_t count = U16(extra.data() + 2);
    if (count > 0 && count <= (extra.size() - 4) / 4) {
      for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* pair = extra.data() + 4 + 4 * i;
        // Read unsigned, then reinterpreted as signed 16-bit, so 0xFF00 becomes -256.
        layout.coefficients.push_back(
            {static_cast<std::int16_t>(U16(pair)), static_cast<std::int16_t>(U16(pair + 2))});
      }
      return;
    }
  }
  layout.coefficients.assign(kMsAdpcmStandardCoefficients.begin(),
                             kMsAdpcmStandardCoefficients.end());
}

// Fills in how the samples are stored; an error when the format chunk's
// numbers cannot describe samples of its own encoding.
Status ReadEncoding(const Format& format, WaveLayout& layout) {
  const std::uint32_t channels = format.channels;
  // Taken from facts.encoding, so the encoding must be named before this runs, as ReadWaveLayout
  // does.
  const std::string name = layout.facts.encoding;
  switch (format.tag) {
    case kTagPcm:
      if (format.bits == 0 || format.bits > 32) {
        return CannotRead(name + " samples of " + std::to_string(format.bits) + " bits");
      }
      layout.encoding = WaveEncoding::kPcm;
      // Rounded up to whole bytes: 12 bits take 2 bytes, 24 take 3.
      layout.sample_bytes = (format.bits + 7u) / 8;
      return Status::Ok();
    case kTagFloat:
      if (format.bits != 32 && format.bits != 64) {
        return CannotRead(name + " samples of " + std::to_string(format.bits) + " bits");
      }
      layout.encoding = WaveEncoding::kFloat;
      layout.sample_bytes = format.bits / 8u;
      return Status::Ok();
    case kTagULaw:
    case kTagALaw:
      layout.encoding = format.tag == kTagULaw ? WaveEncoding::kULaw : WaveEncoding::kALaw;
      layout.sample_bytes = 1;
      // Both laws store 8-bit codes, so the facts say 8 bits whatever the header states.
      layout.facts.bits = 8;
      return Status::Ok();
    case kTagImaAdpcm:
    case kTagMsAdpcm: {
      const bool ima = format.tag == kTagImaAdpcm;
      layout.encoding = ima ? WaveEncoding::kImaAdpcm : WaveEncoding::kMsAdpcm;
      layout.block_bytes = format.block_align;
      layout.samples_per_block =
          static_cast<std::uint32_t>(ima ? ImaFramesIn(format.block_align, channels)
                                         : MsAdpcmFramesIn(format.block_align, channels));
      layout.facts.bits = 4;
      // Zero means a block of this size cannot hold the headers for this many channels.
      if (layout.samples_per_block == 0) {
        return CannotRead(name + " blocks of " + std::to_string(format.block_align) +
                          " bytes are too small for the headers of " + std::to_string(channels) +
                          (channels == 1 ? " channel" : " channels"));
      }
      if (!ima) ReadCoefficients(format, layout);
      return Status::Ok();
    }
    default:
      // A tag with no decoder is not an error here; its frame count falls back on what the file
      // states.
      layout.encoding = WaveEncoding::kOther;
      return Status::Ok();
  }
}

}  // namespace

bool IsRiffWave(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
         std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

WaveLayout ReadWaveLayout(std::span<const std::uint8_t> payload) {
  WaveLayout layout;
  // Checked first, so the chunk walk's start at byte 12 lies after a real RIFF header.
  if (!IsRiffWave(payload)) {
    layout.status = {ErrorKind::kMalformed,
                     "not a RIFF WAVE sound: it does not start with \"RIFF\" and \"WAVE\""};
    return layout;
  }
  const Chunks chunks = FindChunks(payload);
  // The data is recorded before the format is checked, so the caller has it even when status is
  // not ok.
  layout.data = chunks.data;
  layout.has_data = chunks.has_data;
  layout.data_declared = chunks.data_declared;

  Format format;
  layout.status = ReadFormat(chunks, format);
  layout.channels = format.channels;
  WavFacts& facts = layout.facts;
  facts.channels = format.channels;
  facts.sample_rate =
      static_cast<std::int32_t>(std::min<std::uint32_t>(format.sample_rate, 0x7FFFFFFF));
  facts.bits = format.bits;
  // A tag of 0 leaves the encoding name at WavFacts' own value.
  if (format.tag != 0) {
    facts.encoding =
        format.tag == kTagExtensible ? "extensible, unknown sub-format" : TagName(format.tag);
  }
  if (!layout.status.ok()) return layout;
  layout.status = ReadEncoding(format, layout);
  if (!layout.status.ok()) return layout;

  const std::uint64_t bytes = layout.data.size();
  switch (layout.encoding) {
    case WaveEncoding::kPcm:
    case WaveEncoding::kFloat:
    case WaveEncoding::kULaw:
    case WaveEncoding::kALaw:
      // Whole frames only: 1000 bytes of 16-bit stereo give 1000 / (2 * 2) = 250, and a partial
      // frame at the end is dropped.
      facts.frames =
          static_cast<std::int64_t>(bytes / (std::uint64_t{layout.sample_bytes} * layout.channels));
      break;
    case WaveEncoding::kImaAdpcm:
    case WaveEncoding::kMsAdpcm: {
      // Each whole block gives samples_per_block frames, and a partial last block gives the frames
      // its bytes hold. With 256-byte blocks, 1000 bytes are 3 whole blocks and a rest of 232
      // bytes.
      const std::uint64_t rest = bytes % layout.block_bytes;
      const std::size_t rest_frames = layout.encoding == WaveEncoding::kImaAdpcm
                                          ? ImaFramesIn(rest, layout.channels)
                                          : MsAdpcmFramesIn(rest, layout.channels);
      facts.frames = static_cast<std::int64_t>(
          bytes / layout.block_bytes * layout.samples_per_block + rest_frames);
      break;
    }
    case WaveEncoding::kOther:
      // Without a decoder, the count comes from what the codec is known to
      // hold, or what the file says, or its byte rate.
      if (format.tag == kTagGsm && format.block_align > 0) {
        // For example, 650 bytes in blocks of 65 give 10 * 320 = 3200 frames.
        facts.frames = static_cast<std::int64_t>(bytes / format.block_align * kGsmFramesPerBlock);
      } else if (chunks.has_fact) {
        facts.frames = chunks.fact_frames;
      } else if (format.byte_rate > 0) {
        // Frames from bytes per second: 88,200 bytes at 8000 Hz and 16,000 bytes a second give
        // 88,200 * 8000 / 16,000 = 44,100.
        facts.frames = static_cast<std::int64_t>(bytes * format.sample_rate / format.byte_rate);
      }
      break;
  }
  // ReadFormat has refused a rate of 0 by now, so the division is defined whichever rule set
  // frames.
  facts.duration_seconds = static_cast<double>(facts.frames) / format.sample_rate;
  return layout;
}

}  // namespace asrkit::preview
