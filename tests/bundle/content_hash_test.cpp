// The hash must be XXH64 itself: manifests record it, and anyone may check a
// file against them with another XXH64 tool.
#include "content_hash.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "archive_builder.h"

namespace asrkit::testing {
namespace {

TEST(ContentHash, MatchesPublishedXxh64Values) {
  EXPECT_EQ(HashText(ContentHash({})), "ef46db3751d8e999");
  EXPECT_EQ(HashText(ContentHash(ToBytes("abc"))), "44bc2cf5ad770999");
  // 100 bytes: the 32-byte stripes, then 8-, 4- and 1-byte tails.
  Bytes counting(100);
  std::iota(counting.begin(), counting.end(), 0);
  EXPECT_EQ(HashText(ContentHash(counting)), "6ac1e58032166597");
}

TEST(ContentHash, TextReadsBackInEitherCaseAndRefusesTheRest) {
  std::uint64_t hash = 0;
  ASSERT_TRUE(ParseHashText("6AC1E58032166597", hash));
  EXPECT_EQ(hash, 0x6ac1e58032166597ULL);
  for (const char* bad : {"", "6ac1e5803216659", "6ac1e580321665970", "6ac1e58032166g97"}) {
    EXPECT_FALSE(ParseHashText(bad, hash)) << bad;
  }
}

}  // namespace
}  // namespace asrkit::testing
