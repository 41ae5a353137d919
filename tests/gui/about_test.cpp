// The About box: F1 shows it, through the dialog seam, with the build's
// version, the licence and the third-party notices, and the window stays as
// it was.
#include "asrkit_version.h"
#include "window_fixture.h"

namespace guitest {
namespace {

class AboutRecorder : public toolkit::DialogResponder {
 public:
  toolkit::DialogAnswer Answer(const toolkit::DialogRequest& request) override {
    asked.push_back(request);
    return {true, {}};
  }
  std::vector<toolkit::DialogRequest> asked;
};

using AboutTest = WindowTest;

TEST_F(AboutTest, F1ShowsVersionLicenceAndThirdPartyNoticesAndChangesNothing) {
  Activate();
  AboutRecorder about;
  toolkit::SetDialogResponder(&about);
  const TRect bounds = form->BoundsRect();
  Key(toolkit::FunctionKey(1));
  toolkit::SetDialogResponder(&dialogs);

  ASSERT_EQ(about.asked.size(), 1U) << "F1 should open the About box once";
  const toolkit::DialogRequest& box = about.asked[0];
  EXPECT_EQ(box.kind, toolkit::DialogKind::kAbout);
  EXPECT_EQ(box.caption, "About asrkit");
  EXPECT_EQ(box.text.substr(0, box.text.find('\n')), "asrkit " ASRKIT_VERSION);
  EXPECT_TRUE(Contains(box.text, "AsuraZlb, AsuraZbb")) << box.text;
  EXPECT_TRUE(Contains(box.text, "MIT licence")) << box.text;
  // The notices under the name the package gives them: as text in the
  // Windows zip, as Markdown where the documentation is installed.
#ifdef _WIN32
  EXPECT_TRUE(Contains(box.text, "THIRD-PARTY.txt in the folder of asrkit-gui.exe")) << box.text;
#else
  EXPECT_TRUE(Contains(box.text, "THIRD-PARTY.md in /")) << box.text;
#endif
  EXPECT_EQ(form->BoundsRect(), bounds);
  EXPECT_TRUE(Log().empty());
}

}  // namespace
}  // namespace guitest
