// The libraries our decoders are checked against: libsquish for DXT blocks,
// libsndfile for sounds. Debian has them for the Linux build only, so under
// Windows these return nothing and the tests that need them skip.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive_builder.h"
#include "dds_header.h"

#if ASRKIT_HAVE_ORACLES
#include <sndfile.h>
#include <squish.h>
#endif

namespace asrkit::testing {

inline constexpr bool kHaveOracles = ASRKIT_HAVE_ORACLES;

#define ASRKIT_REQUIRE_ORACLES()                                                      \
  if (!::asrkit::testing::kHaveOracles)                                               \
  GTEST_SKIP() << "libsquish and libsndfile are built for Linux only; the Linux run " \
                  "compares with them"

// libsquish's RGBA pixels for `width` x `height` pixels of DXT blocks.
inline std::optional<Bytes> SquishDecode([[maybe_unused]] preview::DdsEncoding encoding,
                                         [[maybe_unused]] std::span<const std::uint8_t> blocks,
                                         [[maybe_unused]] std::uint32_t width,
                                         [[maybe_unused]] std::uint32_t height) {
#if ASRKIT_HAVE_ORACLES
  const int flags = encoding == preview::DdsEncoding::kDxt1   ? squish::kDxt1
                    : encoding == preview::DdsEncoding::kDxt3 ? squish::kDxt3
                                                              : squish::kDxt5;
  Bytes pixels(std::size_t{width} * height * 4);
  squish::DecompressImage(pixels.data(), static_cast<int>(width), static_cast<int>(height),
                          blocks.data(), flags);
  return pixels;
#else
  return std::nullopt;
#endif
}

struct SndfileSound {
  int channels = 0;
  int sample_rate = 0;
  std::int64_t frames = 0;
  std::vector<float> samples;  // every frame libsndfile gives, interleaved
};

// libsndfile's facts and samples of a sound file, as floats scaled to -1..1.
inline std::optional<SndfileSound> SndfileDecode([[maybe_unused]] const std::string& path) {
#if ASRKIT_HAVE_ORACLES
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return std::nullopt;
  SndfileSound sound{info.channels, info.samplerate, info.frames, {}};
  sound.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  const sf_count_t got = sf_readf_float(file, sound.samples.data(), info.frames);
  sound.samples.resize(static_cast<std::size_t>(got * info.channels));
  sf_close(file);
  return sound;
#else
  return std::nullopt;
#endif
}

}  // namespace asrkit::testing
