/*
 * Decodes an Ogg Vorbis stream held in memory into interleaved float samples with stb_vorbis.
 * Before the decoder sees the bytes, FirstPackets reassembles the identification and comment
 * packets from the Ogg pages, and CommentsFit checks every length in the comment header. The
 * decoder then runs under an OggMemoryBudget, and frames are appended until it stops, each checked
 * against max_samples. Failures become kMalformed or kTooLarge statuses with a reason from
 * ErrorText, and each one leaves the sound empty.
 */
#include "ogg_read.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "ogg_memory.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace asrkit::preview {

namespace {

// What stb_vorbis's error codes mean for a person.
std::string ErrorText(int error) {
  switch (error) {
    // Allocations refused by the OggMemoryBudget reach the caller as this code.
    case VORBIS_outofmem:
      return "it needs more memory to decode than a sound may take";
    case VORBIS_too_many_channels:
      return "it has more channels than the decoder takes";
    case VORBIS_unexpected_eof:
      return "the stream is cut short";
    case VORBIS_invalid_setup:
    case VORBIS_invalid_stream:
    case VORBIS_invalid_first_page:
    case VORBIS_bad_packet_type:
    case VORBIS_cant_find_last_page:
    case VORBIS_seek_failed:
    case VORBIS_missing_capture_pattern:
    case VORBIS_invalid_stream_structure_version:
    case VORBIS_continued_packet_flag_invalid:
    case VORBIS_incorrect_stream_serial_number:
      return "the stream is damaged";
    case VORBIS_invalid_api_mixing:
    case VORBIS_feature_not_supported:
    case VORBIS_ogg_skeleton_not_supported:
      return "it holds no Vorbis stream this decoder reads";
    // Codes not listed still give a message, with the number.
    default:
      return "error " + std::to_string(error);
  }
}

struct CloseVorbis {
  void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

std::uint32_t Le32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// The first two packets of the stream the file starts with: the
// identification and the comment header, each as whole as the file holds it.
std::vector<std::vector<std::uint8_t>> FirstPackets(std::span<const std::uint8_t> bytes) {
  // Starts with one empty packet to append to; the last entry is always the one still being
  // gathered.
  std::vector<std::vector<std::uint8_t>> packets(1);
  std::uint32_t serial = 0;
  for (std::size_t at = 0;
       at + 27 <= bytes.size() && std::memcmp(bytes.data() + at, "OggS", 4) == 0;) {
    const std::uint8_t* page = bytes.data() + at;
    const std::size_t segments = page[26];
    if (at + 27 + segments > bytes.size()) break;
    std::size_t body = at + 27 + segments;
    // The serial number of the first page picks the stream; pages of any other stream interleaved
    // with it are skipped.
    if (at == 0) serial = Le32(page + 14);
    const bool ours = Le32(page + 14) == serial;
    for (std::size_t i = 0; i < segments && body <= bytes.size(); ++i) {
      // A segment cut by the end of the file is taken only as far as the file goes.
      const std::size_t length = std::min<std::size_t>(page[27 + i], bytes.size() - body);
      if (ours) {
        packets.back().insert(packets.back().end(),
                              bytes.begin() + static_cast<std::ptrdiff_t>(body),
                              bytes.begin() + static_cast<std::ptrdiff_t>(body + length));
        // A lacing value below 255 ends a packet, so the end of the second packet returns both at
        // once.
        if (page[27 + i] < 255) {
          if (packets.size() == 2) return packets;
          packets.emplace_back();
        }
      }
      // Advances by the stated length even when fewer bytes were taken, so body can pass
      // bytes.size() and both loops then stop.
      body += page[27 + i];
    }
    at = body;
  }
  // When the walk ends before the second packet closes, the partial packet is dropped, leaving
  // fewer than two.
  packets.pop_back();  // the one not ended
  return packets;
}

// stb_vorbis trusts the lengths in the comment header: one that does not
// fit leaves its state half made, which it then frees. So they are checked
// here first: each length within the packet that holds it.
bool CommentsFit(std::span<const std::uint8_t> bytes) {
  const auto packets = FirstPackets(bytes);
  if (packets.size() < 2) return false;
  const std::vector<std::uint8_t>& comment = packets[1];
  // After the type byte and "vorbis" come a 4-byte vendor length and its string, a 4-byte comment
  // count, and then each comment as a 4-byte length and its text.
  std::size_t at = 7;  // the packet type and "vorbis"
  const auto take = [&](std::uint64_t n) {
    // Compares against what is left of the packet without subtracting past zero, so a stated
    // length near 2^32 is simply refused.
    if (n > comment.size() - std::min(at, comment.size())) return false;
    at += static_cast<std::size_t>(n);
    return true;
  };
  // Each Le32 reads the four bytes that take(4) has just passed, so it never reads past the
  // packet.
  if (!take(4) || !take(Le32(comment.data() + at - 4)) || !take(4)) return false;
  const std::uint32_t count = Le32(comment.data() + at - 4);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!take(4) || !take(Le32(comment.data() + at - 4))) return false;
  }
  return true;
}

float Finite(float x) {
  // NaN becomes silence and infinities are clamped to full scale, so every stored sample is
  // finite.
  if (std::isnan(x)) return 0;
  if (std::isinf(x)) return x > 0 ? 1.0f : -1.0f;
  return x;
}

}  // namespace

bool IsOgg(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

LoadedSound DecodeOggVorbis(std::span<const std::uint8_t> bytes, const std::string& name,
                            std::uint64_t max_samples) {
  LoadedSound result;
  const auto fail = [&](const std::string& why) {
    result.status = {ErrorKind::kMalformed,
                     "Cannot decode the Ogg Vorbis sound (" + why + "): " + name};
    result.sound = {};
    return result;
  };
  // stb_vorbis takes the length as an int, so a buffer of 2 GiB or more is refused first.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return fail("2 GiB or more");
  }
  if (!CommentsFit(bytes)) return fail("the stream is damaged or cut short");
  // Declared first, so that it outlives the decoder it counts.
  const OggMemoryBudget budget(kOggDecoderMemory);
  int error = 0;
  // The decoder opens only after CommentsFit has passed, since stb_vorbis trusts the comment
  // lengths.
  const std::unique_ptr<stb_vorbis, CloseVorbis> vorbis(
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr));
  if (!vorbis) return fail(ErrorText(error));
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
  // The rate must fit std::int32_t for the cast below to keep it.
  if (info.channels <= 0 || info.sample_rate == 0 ||
      info.sample_rate > static_cast<unsigned>(std::numeric_limits<std::int32_t>::max())) {
    return fail("the stream states " + std::to_string(info.channels) + " channels at " +
                std::to_string(info.sample_rate) + " Hz");
  }
  DecodedSound& sound = result.sound;
  sound.channels = info.channels;
  sound.sample_rate = static_cast<std::int32_t>(info.sample_rate);
  const auto channels = static_cast<std::size_t>(info.channels);
  for (;;) {
    int got_channels = 0;
    float** outputs = nullptr;
    const int frames = stb_vorbis_get_frame_float(vorbis.get(), &got_channels, &outputs);
    // A count of zero or less ends the loop, whether the stream ended or failed;
    // stb_vorbis_get_error below tells which.
    if (frames <= 0) break;
    // Samples are interleaved by the channel count of the first header, so a frame with another
    // count is refused.
    if (got_channels != info.channels) return fail("the stream changes its channels");
    const std::size_t at = sound.samples.size();
    // Checked in 64 bits before resizing, so an over-long stream is refused before its memory is
    // taken: with max_samples 1000 and 990 stored, a 16-frame stereo block (32 samples) fails.
    if (at + static_cast<std::uint64_t>(frames) * channels > max_samples) {
      result.status = {ErrorKind::kTooLarge, "The sound is too long: more than " +
                                                 std::to_string(max_samples) + " samples: " + name};
      result.sound = {};
      return result;
    }
    sound.samples.resize(at + static_cast<std::size_t>(frames) * channels);
    float* out = sound.samples.data() + at;
    for (int i = 0; i < frames; ++i) {
      // Interleaves the samples: each channel of frame i in order, then frame i + 1.
      for (std::size_t ch = 0; ch < channels; ++ch) *out++ = Finite(outputs[ch][i]);
    }
  }
  error = stb_vorbis_get_error(vorbis.get());
  // VORBIS_need_more_data is accepted along with no error; any other code fails the whole decode
  // and discards the samples gathered.
  if (error != VORBIS__no_error && error != VORBIS_need_more_data) return fail(ErrorText(error));
  return result;
}

}  // namespace asrkit::preview
