// Unpack to Folder and Pack from Folder on the row menu: the folder and the
// archive chosen through the dialog seam, one log line each, a non-empty
// folder refused, and the archive shown never left stale by a pack over it.
#include <filesystem>
#include <functional>

#include "archive_builder.h"
#include "pack.h"
#include "toolkit/Testing.h"
#include "window_fixture.h"

namespace guitest {
namespace {

namespace fs = std::filesystem;
namespace ui = toolkit::testing;
using asrkit::testing::Archive;
using asrkit::testing::Bytes;
using asrkit::testing::Payload;
using asrkit::testing::PlainChunk;
using asrkit::testing::ReadFile;
using asrkit::testing::ResourceChunk;

class BundleTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Activate();
    first = ResourceChunk("tex\\rock.tga", Payload("DDS ", 32));
    original = Archive({first, PlainChunk("WXYZ", 20)});
    archive = Write("level1.asr", original);
    Open(archive);
    start = LogCount();
  }

  // Chooses the row menu's entry of that caption on the first row; `script`
  // answers the dialogs the entry asks next.
  void Choose(const char* caption, const std::function<void()>& script) {
    dialogs.ChooseMenuEntry(caption);
    script();
    ui::RightClickRow(*form->Tabela, 1);
    ui::ProcessEvents();
  }

  // A folder made for the test, holding nothing.
  std::string EmptyFolder(const char* name) {
    const std::string folder = dir / name;
    fs::create_directory(folder);
    return folder;
  }

  // The archive unpacked by the window into a new folder.
  std::string Unpacked() {
    const std::string folder = EmptyFolder("mod");
    Choose("Unpack to Folder...", [&] { dialogs.AcceptFolder("UnpackFolderDialog", folder); });
    return folder;
  }

  // `filterIndex`: the file type chosen, as in Save As; 0 leaves the first.
  void Pack(const std::string& folder, const std::string& target, int filterIndex = 0) {
    Choose("Pack from Folder...", [&] {
      dialogs.AcceptFolder("PackFolderDialog", folder);
      dialogs.AcceptFile("PackArchiveDialog", target, filterIndex);
    });
  }

  // A pack over the archive shown, answering the question about its changes.
  void PackAnswering(const std::string& folder, toolkit::DialogButton answer) {
    Choose("Pack from Folder...", [&] {
      dialogs.AcceptFolder("PackFolderDialog", folder);
      dialogs.AcceptFile("PackArchiveDialog", archive);
      dialogs.AnswerQuestion(answer);
    });
  }

  static std::size_t Entries(const std::string& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }

  Bytes first;  // the resource chunk
  Bytes original;
  std::string archive;
  int start = 0;
};

TEST_F(BundleTest, UnpackWritesTheFolderTreeAndLogsOneLine) {
  const std::string folder = Unpacked();
  EXPECT_EQ(LogFrom(start), (Lines{"Unpacked 2 chunks into " + Shown(folder)}));
  EXPECT_EQ(ReadFile(folder + "/tex/rock.dds"), Payload("DDS ", 32));
  EXPECT_TRUE(fs::is_regular_file(folder + "/asrkit-manifest.json"));
  // The dialog opened where the archive lies.
  ASSERT_FALSE(dialogs.Asked().empty());
  const toolkit::DialogRequest& asked = dialogs.Asked().back();
  EXPECT_EQ(asked.kind, toolkit::DialogKind::kFolder);
  EXPECT_EQ(fs::path(asked.fileName), fs::path(archive).parent_path());
  EXPECT_EQ(asked.caption, "Unpack to Folder");
}

TEST_F(BundleTest, UnpackIntoAFolderThatHoldsSomethingIsRefusedAndChangesNothing) {
  const std::string folder = EmptyFolder("mine");
  asrkit::testing::WriteFile(folder + "/notes.txt", Bytes{'k', 'e', 'e', 'p'});
  Choose("Unpack to Folder...", [&] { dialogs.AcceptFolder("UnpackFolderDialog", folder); });
  EXPECT_EQ(LogFrom(start), (Lines{"Not unpacked: " + Shown(folder) +
                                   " is not empty; choose a new or empty folder"}));
  EXPECT_EQ(Entries(folder), 1U);
  EXPECT_EQ(ReadFile(folder + "/notes.txt"), (Bytes{'k', 'e', 'e', 'p'}));
}

struct CancelCase {
  const char* name;
  const char* entry;
  void (*script)(ScriptedDialogs& dialogs, const std::string& folder);
};

void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.name; }

class BundleCancelTest : public BundleTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(BundleCancelTest, ACancelledDialogWritesAndLogsNothing) {
  const std::string folder = EmptyFolder("mod");
  Choose(GetParam().entry, [&] { GetParam().script(dialogs, folder); });
  EXPECT_EQ(LogFrom(start), Lines{});
  EXPECT_EQ(Entries(folder), 0U);
  EXPECT_EQ(Entries(dir.path().string()), 2U) << "the archive and the folder only";
}

INSTANTIATE_TEST_SUITE_P(Dialogs, BundleCancelTest,
                         ::testing::Values(CancelCase{"UnpackFolder", "Unpack to Folder...",
                                                      [](ScriptedDialogs& d, const std::string&) {
                                                        d.CancelFolder("UnpackFolderDialog");
                                                      }},
                                           CancelCase{"PackFolder", "Pack from Folder...",
                                                      [](ScriptedDialogs& d, const std::string&) {
                                                        d.CancelFolder("PackFolderDialog");
                                                      }},
                                           CancelCase{
                                               "PackArchive", "Pack from Folder...",
                                               [](ScriptedDialogs& d, const std::string& folder) {
                                                 d.AcceptFolder("PackFolderDialog", folder);
                                                 d.CancelFile("PackArchiveDialog");
                                               }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BundleTest, PackIntoAnotherArchiveWritesItAndKeepsTheWindowOnItsOwn) {
  const std::string folder = Unpacked();
  const std::string same = dir / "same.asr";
  Pack(folder, same);
  EXPECT_EQ(ReadFile(same), original) << "nothing changed: the same bytes";

  // A larger texture, as a modder's tool would write it.
  asrkit::testing::WriteFile(folder + "/tex/rock.dds", Payload("DDS ", 61));
  const std::string changed = dir / "changed.asr";
  const int before = LogCount();
  Pack(folder, changed);
  EXPECT_EQ(LogFrom(before), (Lines{"Packed 2 chunks (1 changed) from " + Shown(folder) + " into " +
                                    Shown(changed)}));
  const std::string expected = dir / "expected.asr";
  ASSERT_TRUE(asrkit::Pack(folder, expected).status.ok());
  EXPECT_EQ(ReadFile(changed), ReadFile(expected));

  // The window goes on showing the archive it had, as it was.
  EXPECT_EQ(form->Caption(), Shown(archive));
  EXPECT_EQ(ReadFile(archive), original);
  EXPECT_EQ(form->State.ChunkSizes[0], static_cast<std::int32_t>(first.size()))
      << "the first chunk as it was read";
}

TEST_F(BundleTest, PackWritesTheFormItsFileTypeChooses) {
  const std::string folder = Unpacked();
  const std::string zbb = dir / "zbb.asr";
  Pack(folder, zbb, 4);
  const Bytes written = ReadFile(zbb);
  EXPECT_EQ(std::string(written.begin(), written.begin() + 8), "AsuraZbb");
  EXPECT_EQ(asrkit::testing::Unwrapped(written), original);
  const std::string plain = dir / "plain.asr";
  Pack(folder, plain, 1);
  EXPECT_EQ(ReadFile(plain), original) << "the first type: the form the manifest records";
}

TEST_F(BundleTest, PackOverTheShownArchiveAsksForItsChangesAndThenShowsTheNewOne) {
  const std::string folder = Unpacked();
  asrkit::testing::WriteFile(folder + "/tex/rock.dds", Payload("DDS ", 61));
  // An unsaved import in the window, which showing the packed archive would lose.
  dialogs.AcceptFile("BlockFromFileDialog", Write("new.bin", PlainChunk("NEWC", 16)));
  SelectRow(2);
  Click("BlockFromFile");
  ASSERT_EQ(Cell(1, 2), "NEWC");

  int before = LogCount();
  PackAnswering(folder, toolkit::DialogButton::kCancel);
  EXPECT_EQ(LogFrom(before), Lines{});
  EXPECT_EQ(ReadFile(archive), original) << "nothing written";
  EXPECT_EQ(Cell(1, 2), "NEWC");

  before = LogCount();
  PackAnswering(folder, toolkit::DialogButton::kDiscard);
  const Lines lines = LogFrom(before);
  ASSERT_GE(lines.size(), 2U);
  EXPECT_EQ(lines[0],
            "Packed 2 chunks (1 changed) from " + Shown(folder) + " into " + Shown(archive));
  EXPECT_EQ(lines[1], "Opening file...");
  EXPECT_EQ(lines.back(), "Found 2 Chunks of data");
  EXPECT_TRUE(fs::exists(archive + ".backup")) << "the archive it replaced";
  EXPECT_EQ(ReadFile(archive + ".backup"), original);
  // The window shows the packed archive, with nothing unsaved.
  EXPECT_EQ(form->Caption(), Shown(archive));
  EXPECT_EQ(Cell(1, 2), "WXYZ");
  EXPECT_EQ(form->State.ChunkSizes[0],
            static_cast<std::int32_t>(ReadFile(archive).size() - original.size() + first.size()));
}

// Paths reach the file system as the UTF-8 they are, whatever the system's
// code page: the unpack starts in the archive's folder, and a pack over the
// archive is known as one and shows it anew.
TEST_F(BundleTest, AnArchiveInAFolderOfAnyNameIsUnpackedAndPackedOver) {
  const std::string home = dir / "m\xc3\xb3j \xc5\xbc\xc3\xb3\xc5\x82w \xe6\x96\x87";
  fs::create_directory(asrkit::testing::PathOf(home));
  archive = asrkit::testing::NativePath(home + "/level1.asr");
  asrkit::testing::WriteFile(archive, original);
  Open(archive);
  ASSERT_EQ(form->Caption(), Shown(archive));

  const std::string folder = Unpacked();
  const toolkit::DialogRequest& asked = dialogs.Asked().back();
  EXPECT_EQ(asked.kind, toolkit::DialogKind::kFolder);
  EXPECT_EQ(asked.fileName, home);

  const int before = LogCount();
  Pack(folder, archive);
  const Lines lines = LogFrom(before);
  ASSERT_GE(lines.size(), 2U);
  EXPECT_EQ(lines[1], "Opening file...");
  EXPECT_EQ(lines.back(), "Found 2 Chunks of data");
}

TEST_F(BundleTest, PackOfAFolderWithoutAManifestIsRefusedInOneLine) {
  const std::string folder = EmptyFolder("plain");
  const std::string target = dir / "out.asr";
  Pack(folder, target);
  const Lines lines = LogFrom(start);
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_TRUE(Contains(lines[0], "asrkit-manifest.json")) << lines[0];
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(form->Caption(), Shown(archive));
}

}  // namespace
}  // namespace guitest
