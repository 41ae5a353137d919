// Payload files: export under the resource's base name, and import with the
// zero padding, the kept header and the rewritten length fields.
#include "payload_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "archive_builder.h"
#include "archive_format.h"
#include "archive_state.h"
#include "export_names.h"
#include "resource_chunk.h"
#include "state_helpers.h"

namespace asrkit {
namespace {

using testing::PrintTo;

using testing::Archive;
using testing::Bytes;
using ::testing::HasSubstr;
using testing::Payload;
using testing::PlainChunk;
using testing::ResourceChunk;
using testing::ToBytes;

// Copies the bytes from index `from` up to, but not including, `to` into a new vector, so that
// parts of two blocks can be compared with EXPECT_EQ.
Bytes Slice(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

// These bytes sit between the resource name's NUL and the payload, and an import must keep them.
const Bytes kGap{0x11, 0x22, 0x33};

// Each test starts from an open archive with two chunks: chunk 0 is a resource with a 40-byte RIFF
// payload and the gap, and chunk 1 is a 24-byte plain chunk.
class PayloadFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::OpenBytes(state_, dir_,
                       Archive({ResourceChunk("textures\\rock.tga", Payload("RIFF", 40), kGap),
                                PlainChunk("ABCD", 24)}));
  }
  // The folder where these tests expect the payloads of this archive to be exported.
  std::string Folder() const { return dir_ / "level1/"; }
  // Calls that keep the default name overwrite the same source file, so each import reads only the
  // latest content.
  std::string WriteSource(const Bytes& content, const std::string& name = "source.bin") {
    const std::string path = dir_ / name;
    testing::WriteFile(path, content);
    return path;
  }

  testing::TempDir dir_;
  ArchiveState state_;
};

// zeros is how many zero bytes the import must append, and kind is the payload kind expected
// afterwards.
struct PadCase {
  std::string name;
  Bytes file;
  std::int32_t zeros;
  std::int32_t kind;
};

class PaddingTest : public PayloadFileTest, public ::testing::WithParamInterface<PadCase> {};

TEST_P(PaddingTest, ImportPadsKeepsHeaderAndExportsPaddedPayload) {
  const PadCase& c = GetParam();
  const Bytes old_block = testing::ToVector(ChunkBytes(state_, 0));
  const Bytes other = testing::ToVector(ChunkBytes(state_, 1));
  // k is the payload's offset in the block. Every byte before it is header that the import keeps.
  const std::int32_t k = PayloadOffset(state_, 0);
  const auto n = static_cast<std::int32_t>(c.file.size());
  const auto uk = static_cast<std::size_t>(k);

  ASSERT_TRUE(ImportPayload(state_, 0, WriteSource(c.file)).ok());
  const auto block = ChunkBytes(state_, 0);
  // Worked example, Five: a 5-byte file plus 3 zeros gives an 8-byte payload, so the chunk's
  // length is k + 8.
  const std::int32_t length = k + n + c.zeros;
  EXPECT_EQ(state_.ChunkSizes[0], length);
  EXPECT_EQ(ReadLE32(block.data() + 4), length) << "chunk length field rewritten";
  // The payload size field at offset 24 counts the appended zeros too, not just the file's bytes.
  EXPECT_EQ(ReadLE32(block.data() + 24), n + c.zeros) << "payload size field rewritten";
  EXPECT_EQ(PayloadOffset(state_, 0), k);
  EXPECT_EQ(state_.ChunkTags[0], TagRSCF);

  EXPECT_EQ(Slice(block, 0, 4), Slice(old_block, 0, 4)) << "tag";
  EXPECT_EQ(Slice(block, 8, 24), Slice(old_block, 8, 24)) << "bytes 8..23";
  EXPECT_EQ(Slice(block, 28, uk), Slice(old_block, 28, uk)) << "name, its NUL and the gap";
  EXPECT_EQ(ResourceName(state_, 0), "textures\\rock.tga");
  Bytes padded = c.file;
  // The expected payload is the file followed by zeros, and the export must return exactly these
  // bytes.
  padded.resize(padded.size() + static_cast<std::size_t>(c.zeros), 0);
  EXPECT_EQ(Slice(block, uk, block.size()), padded);
  EXPECT_EQ(PayloadKind(state_, 0), c.kind);
  EXPECT_EQ(testing::ToVector(ChunkBytes(state_, 1)), other) << "the other chunk is untouched";

  const PathResult exported = ExportPayload(state_, 0);
  ASSERT_TRUE(exported.status.ok()) << exported.status.message();
  // The exported name is the base name "rock" plus the extension of the payload's kind, never the
  // resource's own ".tga".
  EXPECT_EQ(exported.path, Folder() + "rock" + std::string(KindExtension(c.kind)));
  EXPECT_EQ(testing::ReadFile(exported.path), padded);
}

// The zeros bring the payload up to a multiple of 4. Seven gets 1 zero and 4097 gets 3.
// ThreeZerosAlready still gets 3 zeros, because zeros already at the end of the file count as
// payload. Four bytes "DDS " are enough to be a DDS payload, while an empty file is of the other
// kind.
INSTANTIATE_TEST_SUITE_P(Sizes, PaddingTest,
                         ::testing::Values(PadCase{"Empty", {}, 0, kOtherPayload},
                                           PadCase{"Four", ToBytes("DDS "), 0, kDdsPayload},
                                           PadCase{"Five", Payload("DDS ", 5), 3, kDdsPayload},
                                           PadCase{"Six", Payload("RIFF", 6), 2, kRiffPayload},
                                           PadCase{"Seven", Payload("abcd", 7), 1, kOtherPayload},
                                           PadCase{"ThreeZerosAlready", Bytes{'x', 0, 0, 0, 0}, 3,
                                                   kOtherPayload},
                                           PadCase{"Large", Payload("DDS ", 4097), 3, kDdsPayload}),
                         testing::CaseName<PadCase>);

TEST(PadTableTest, ZerosUpToAMultipleOfFour) {
  // Entry r is the number of zeros for a size leaving remainder r after division by 4, as in the
  // padding cases: 5 leaves 1 and gets 3 zeros.
  EXPECT_EQ(PadTable, (std::array<std::int32_t, 4>{0, 3, 2, 1}));
}

struct TwiceCase {
  std::int32_t first;
  std::int32_t second;
};

class TwoImportsTest : public PayloadFileTest, public ::testing::WithParamInterface<TwiceCase> {};

// Whatever zeros the first import appended, the second keeps the same header.
TEST_P(TwoImportsTest, EqualOneImportOfTheSecondFile) {
  // The first import may append zeros, but they must not be taken as header or payload by the
  // second. So two imports must leave the same block as one import of the second file into a fresh
  // state.
  const auto [first, second] = GetParam();
  const std::string first_file =
      WriteSource(Payload("DDS ", static_cast<std::size_t>(first)), "first.bin");
  const std::string second_file =
      WriteSource(Payload("RIFF", static_cast<std::size_t>(second)), "second.bin");

  ArchiveState once;
  testing::OpenBytes(once, dir_,
                     Archive({ResourceChunk("textures\\rock.tga", Payload("RIFF", 40), kGap),
                              PlainChunk("ABCD", 24)}));
  ASSERT_TRUE(ImportPayload(once, 0, second_file).ok());

  ASSERT_TRUE(ImportPayload(state_, 0, first_file).ok());
  ASSERT_TRUE(ImportPayload(state_, 0, second_file).ok());
  EXPECT_EQ(state_.ChunkSizes[0], once.ChunkSizes[0]);
  EXPECT_EQ(testing::ToVector(ChunkBytes(state_, 0)), testing::ToVector(ChunkBytes(once, 0)));
}

// First sizes 0 to 7 cover every remainder modulo 4 twice, and each is paired with second sizes 0,
// 5 and 8, giving 24 cases.
std::vector<TwiceCase> EveryFirstSize() {
  std::vector<TwiceCase> cases;
  for (std::int32_t first = 0; first < 8; ++first)
    for (const std::int32_t second : {0, 5, 8}) cases.push_back({first, second});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Sizes, TwoImportsTest, ::testing::ValuesIn(EveryFirstSize()),
                         [](const ::testing::TestParamInfo<TwiceCase>& info) {
                           return "First" + std::to_string(info.param.first) + "Then" +
                                  std::to_string(info.param.second);
                         });

// Bytes made in memory go in exactly as the same bytes from a file would.
class BytesImportTest : public PayloadFileTest,
                        public ::testing::WithParamInterface<std::int32_t> {};

// ImportPayloadBytes is compared against ImportPayload of the same bytes written to a file, in two
// states built from the same archive.
TEST_P(BytesImportTest, GivesTheChunkAFileOfThoseBytesGives) {
  const Bytes bytes = Payload("DDS ", static_cast<std::size_t>(GetParam()));
  ArchiveState from_file;
  testing::OpenBytes(from_file, dir_,
                     Archive({ResourceChunk("textures\\rock.tga", Payload("RIFF", 40), kGap),
                              PlainChunk("ABCD", 24)}));
  ASSERT_TRUE(ImportPayload(from_file, 0, WriteSource(bytes)).ok());

  ASSERT_TRUE(ImportPayloadBytes(state_, 0, bytes).ok());
  EXPECT_EQ(state_.ChunkSizes[0], from_file.ChunkSizes[0]);
  EXPECT_EQ(testing::ToVector(ChunkBytes(state_, 0)), testing::ToVector(ChunkBytes(from_file, 0)));
}

// The sizes cover every remainder modulo 4: 0 and 4 give 0, 5 gives 1, 6 and 130 give 2, and 7
// gives 3.
INSTANTIATE_TEST_SUITE_P(Sizes, BytesImportTest, ::testing::Values(0, 4, 5, 6, 7, 130),
                         [](const auto& info) { return "Size" + std::to_string(info.param); });

// Chunk 1 is a plain chunk, so the bytes are refused and its block is left unchanged.
TEST_F(PayloadFileTest, BytesIntoAChunkThatIsNoResourceAreRefused) {
  const Bytes before = testing::ToVector(ChunkBytes(state_, 1));
  EXPECT_EQ(ImportPayloadBytes(state_, 1, ToBytes("DDS data")).kind(), ErrorKind::kNotResource);
  EXPECT_EQ(testing::ToVector(ChunkBytes(state_, 1)), before);
}

// The kind follows the new payload's leading bytes, so the export changes from .wav to .dds. The
// resource name and its ".tga" stay as they were.
TEST_F(PayloadFileTest, DdsReplacingRiffChangesKindAndExtensionOnly) {
  EXPECT_EQ(PayloadKind(state_, 0), kRiffPayload);
  EXPECT_EQ(PayloadFilePath(state_, 0), Folder() + "rock.wav");
  const Bytes dds = Payload("DDS ", 128);
  ASSERT_TRUE(ImportPayload(state_, 0, WriteSource(dds, "new.dds")).ok());
  EXPECT_EQ(PayloadKind(state_, 0), kDdsPayload);
  EXPECT_EQ(ResourceName(state_, 0), "textures\\rock.tga");
  const PathResult exported = ExportPayload(state_, 0);
  ASSERT_TRUE(exported.status.ok());
  EXPECT_EQ(exported.path, Folder() + "rock.dds");
  EXPECT_EQ(testing::ReadFile(exported.path), dds);
}

struct RefusedFileCase {
  std::string name;
  std::string file;  // under the temporary folder; "" is the folder itself
};

class ImportRefusedTest : public PayloadFileTest,
                          public ::testing::WithParamInterface<RefusedFileCase> {};

// Both a missing file and a directory are refused as kCannotOpen, and the chunk's bytes and size
// are left unchanged.
TEST_P(ImportRefusedTest, CannotOpenAndNoChange) {
  const Bytes before = testing::ToVector(ChunkBytes(state_, 0));
  const Status status = ImportPayload(state_, 0, dir_ / GetParam().file);
  EXPECT_EQ(status.kind(), ErrorKind::kCannotOpen) << status.message();
  EXPECT_EQ(testing::ToVector(ChunkBytes(state_, 0)), before);
  EXPECT_EQ(state_.ChunkSizes[0], static_cast<std::int32_t>(before.size()));
}

INSTANTIATE_TEST_SUITE_P(Files, ImportRefusedTest,
                         ::testing::Values(RefusedFileCase{"Missing", "missing.dds"},
                                           RefusedFileCase{"Folder", ""}),
                         testing::CaseName<RefusedFileCase>);

TEST_F(PayloadFileTest, FileTooLargeForAChunkRefusedBeforeAllocating) {
  const std::string path = dir_ / "huge.bin";
  // Sparse: it costs no disk. With the kept header the chunk would pass 2^31 - 1.
  testing::WriteFile(path, {});
  std::error_code error;
  // The source is k bytes short of 2^31, so the kept header of k bytes plus the file reach exactly
  // 2^31.
  std::filesystem::resize_file(path, (std::uintmax_t{1} << 31) - PayloadOffset(state_, 0), error);
  const bool sized = !error;
  if (!sized) GTEST_SKIP() << "this file system refuses a 2 GiB sparse file";
  const Bytes before = testing::ToVector(ChunkBytes(state_, 0));
  const Status status = ImportPayload(state_, 0, path);
  EXPECT_EQ(status.kind(), ErrorKind::kTooLarge) << status.message();
  EXPECT_THAT(status.message(), HasSubstr(path));
  EXPECT_EQ(testing::ToVector(ChunkBytes(state_, 0)), before);
}

// A plain file named level1 takes the export folder's place, so the folder cannot be made. The
// result still gives the intended path, and the message names the blocking path.
TEST_F(PayloadFileTest, ExportIntoBlockedFolderFails) {
  testing::WriteFile(dir_ / "level1", ToBytes("a plain file named like the export folder"));
  const PathResult result = ExportPayload(state_, 0);
  EXPECT_EQ(result.status.kind(), ErrorKind::kWriteFailed);
  EXPECT_EQ(result.path, Folder() + "rock.wav");
  EXPECT_THAT(result.status.message(), HasSubstr(dir_ / "level1"));
}

TEST_F(PayloadFileTest, NotAResourceChunkRefused) {
  EXPECT_EQ(ExportPayload(state_, 1).status.kind(), ErrorKind::kNotResource);
  const Bytes before = testing::ToVector(ChunkBytes(state_, 1));
  EXPECT_EQ(ImportPayload(state_, 1, WriteSource(ToBytes("DDS data"))).kind(),
            ErrorKind::kNotResource);
  EXPECT_EQ(testing::ToVector(ChunkBytes(state_, 1)), before);
}

struct PathCase {
  std::string name;
  std::string resource;
  Bytes payload;
  std::string file;  // expected file name in the export folder
};

class PayloadPathTest : public ::testing::TestWithParam<PathCase> {};

// BuildTable with dir.AsFolder() places the export folder at dir/level1/, where both
// PayloadFilePath and ExportPayload must point.
TEST_P(PayloadPathTest, FolderBaseNameAndKindExtension) {
  const PathCase& c = GetParam();
  testing::TempDir dir;
  ArchiveState state;
  testing::BuildTable(state, {ResourceChunk(c.resource, c.payload)}, dir.AsFolder());
  const std::string expected = dir / ("level1/" + c.file);
  EXPECT_EQ(PayloadFilePath(state, 0), expected);
  const PathResult exported = ExportPayload(state, 0);
  ASSERT_TRUE(exported.status.ok()) << exported.status.message();
  EXPECT_EQ(exported.path, expected);
  EXPECT_EQ(testing::ReadFile(expected), c.payload);
}

// Payloads of the other kind get ".bin", as DriveOther and EmptyPayload show. An empty base name
// leaves only the extension, ".dds". A resource without an extension still gets the extension of
// its payload's kind, here ".wav".
INSTANTIATE_TEST_SUITE_P(
    Names, PayloadPathTest,
    ::testing::Values(PathCase{"BackslashDds", "textures\\rock.tga", Payload("DDS ", 12),
                               "rock.dds"},
                      PathCase{"SlashRiff", "sounds/boom.wav", Payload("RIFF", 12), "boom.wav"},
                      PathCase{"DriveOther", "C:data.raw", Payload("data", 12), "data.bin"},
                      PathCase{"SeveralDots", "a\\b.c.d", Payload("DDS ", 4), "b.c.dds"},
                      PathCase{"NoExtension", "music\\theme", Payload("RIFF", 8), "theme.wav"},
                      PathCase{"EndsInSeparator", "textures\\", Payload("DDS ", 8), ".dds"},
                      PathCase{"EmptyName", "", Payload("DDS ", 8), ".dds"},
                      PathCase{"EmptyPayload", "a\\b.tga", {}, "b.bin"}),
    testing::CaseName<PathCase>);

// With no ExportNames shared between the two calls, the second payload of base name "rock" and
// kind DDS writes over the first, and the folder holds one file.
TEST(PayloadPathTest, SameBaseNameAndKindLaterExportReplaces) {
  testing::TempDir dir;
  ArchiveState state;
  const Bytes first = Payload("DDS ", 16), second = Payload("DDS ", 24);
  testing::BuildTable(state,
                      {ResourceChunk("a\\rock.tga", first), ResourceChunk("b/rock.dds", second)},
                      dir.AsFolder());
  ASSERT_TRUE(ExportPayload(state, 0).status.ok());
  ASSERT_TRUE(ExportPayload(state, 1).status.ok());
  EXPECT_EQ(testing::ReadFile(dir / "level1/rock.dds"), second);
  EXPECT_EQ(testing::Listing(dir / "level1"), std::set<std::string>{"rock.dds"});
}

// One export of several payloads never replaces a file it wrote itself: a
// later payload of a name taken, case ignored, gets "~2", "~3" ... before
// its extension. Files that were there before are replaced, as ever.
TEST(ExportNamesTest, ALaterPayloadOfATakenNameGetsItsOwnFile) {
  testing::TempDir dir;
  ArchiveState state;
  const std::vector<Bytes> payloads{Payload("DDS ", 8),  Payload("DDS ", 12), Payload("DDS ", 16),
                                    Payload("DDS ", 20), Payload("RIFF", 24), Payload("DDS ", 28)};
  testing::BuildTable(
      state,
      {ResourceChunk("a\\rock.tga", payloads[0]), ResourceChunk("b/rock.tga", payloads[1]),
       ResourceChunk("c\\ROCK.tga", payloads[2]), ResourceChunk("rock~2.tga", payloads[3]),
       ResourceChunk("d\\rock.tga", payloads[4]), ResourceChunk("e\\rock.dds", payloads[5])},
      dir.AsFolder());
  const std::filesystem::path folder = dir.path() / "level1";
  std::filesystem::create_directory(folder);
  testing::WriteFile(dir / "level1/rock.dds", ToBytes("from an earlier export"));
  testing::WriteFile(dir / "level1/rock~4.dds", ToBytes("from an earlier export"));

  // 0 is rock.dds, replacing the earlier file. 1 gets rock~2. 2 finds rock taken, case ignored,
  // and ~2 taken too, so it gets ROCK~3 in its own case. 3's base name rock~2 is taken, so it gets
  // ~2 appended. 4 is RIFF, so rock.wav is free. 5 skips rock, rock~2 and ROCK~3 and gets
  // rock~4.dds, replacing the earlier file.
  const std::vector<std::string> expected{"rock.dds",     "rock~2.dds", "ROCK~3.dds",
                                          "rock~2~2.dds", "rock.wav",   "rock~4.dds"};
  ExportNames names;
  for (std::int32_t i = 0; i < state.ChunkCount; ++i) {
    // The same ExportNames goes to every call, so each name written here is seen by the later
    // payloads of this export.
    const PathResult result = ExportPayload(state, i, ViewChunk(state, i), names);
    ASSERT_TRUE(result.status.ok()) << result.status.message();
    const std::string path = dir / ("level1/" + expected[static_cast<std::size_t>(i)]);
    EXPECT_EQ(result.path, path) << "the path said is the path written";
    EXPECT_EQ(testing::ReadFile(path), payloads[static_cast<std::size_t>(i)]) << path;
  }
  // Exactly six files: the two from the earlier export were replaced, and nothing else was left
  // behind.
  EXPECT_EQ(testing::Listing(folder), std::set<std::string>(expected.begin(), expected.end()));
}

// Each later payload of one name, whatever its case, gets the next number;
// other names and other extensions are not held up by it.
TEST(ExportNamesTest, OneNameInAnyCaseIsNumberedInTurn) {
  ExportNames names;
  for (int i = 1; i <= 100; ++i) {
    // The i-th name is the base name alone for i = 1, and base~i for every later i, whatever the
    // case. Only the names passed to Add count as taken.
    const std::string name = names.Unused(i % 2 == 0 ? "Rock" : "rock", ".dds");
    ASSERT_EQ(name, (i % 2 == 0 ? "Rock" : "rock") +
                        (i == 1 ? std::string() : "~" + std::to_string(i)) + ".dds");
    names.Add(name);
  }
  EXPECT_EQ(names.Unused("other", ".dds"), "other.dds");
  EXPECT_EQ(names.Unused("rock", ".wav"), "rock.wav");
}

// A name that could not be written is free for the next payload of that name.
TEST(ExportNamesTest, ANameNotWrittenStaysFree) {
  ExportNames names;
  names.Add(names.Unused("rock", ".dds"));
  // Unused does not take the name it returns: only Add does, so asking twice without Add gives the
  // same answer.
  EXPECT_EQ(names.Unused("rock", ".dds"), "rock~2.dds");
  EXPECT_EQ(names.Unused("rock", ".dds"), "rock~2.dds");
}

}  // namespace
}  // namespace asrkit
