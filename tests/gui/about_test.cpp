// The About box: F1 shows it, through the dialog seam, with the build's
// version, the licence and the third-party notices, and the window stays as
// it was.
#include <QTest>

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
  AboutRecorder about;
  toolkit::SetDialogResponder(&about);
  const QSize size = form->size();
  QTest::keyClick(form.get(), Qt::Key_F1);
  toolkit::SetDialogResponder(&dialogs);

  ASSERT_EQ(about.asked.size(), 1U) << "F1 should open the About box once";
  const toolkit::DialogRequest& box = about.asked[0];
  EXPECT_EQ(box.kind, toolkit::DialogKind::kAbout);
  EXPECT_EQ(box.caption, QStringLiteral("About asrkit"));
  const QStringList lines = box.text.split(QLatin1Char('\n'));
  EXPECT_EQ(lines.value(0), QStringLiteral("asrkit " ASRKIT_VERSION));
  EXPECT_TRUE(box.text.contains(QLatin1String("MIT licence"))) << box.text.toStdString();
  EXPECT_TRUE(box.text.contains(QLatin1String("THIRD-PARTY.md"))) << box.text.toStdString();
  EXPECT_EQ(form->size(), size);
  EXPECT_TRUE(Log().isEmpty());
}

}  // namespace
}  // namespace guitest
