// Boxes and dialogs shown for real over the window: each opens in the
// window's middle, and once it closes the focus is back on the control
// that had it.
#include <cstdlib>
#include <functional>

#include "toolkit/Testing.h"
#include "window_fixture.h"

namespace guitest {
namespace {

namespace ui = toolkit::testing;
using asrkit::testing::Archive;
using asrkit::testing::Payload;
using asrkit::testing::ResourceChunk;

class ModalPlacementTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (!ui::CanShowModals()) GTEST_SKIP() << "no screen to show a box on";
    Activate();
    Open(Write("level1.asr", Archive({ResourceChunk("tex\\rock.tga", Payload("DDS ", 32))})));
  }

  // What `action` shows for real, with nothing answering through the seam.
  std::vector<ui::TShownModal> ShownBy(const std::function<void()>& action) {
    toolkit::SetDialogResponder(nullptr);
    std::vector<ui::TShownModal> shown = ui::CloseModalsShownBy(action);
    toolkit::SetDialogResponder(&dialogs);
    return shown;
  }

  // Within a few pixels of the middle: a dialog may grow a little once it
  // has been placed.
  void ExpectOneCentred(const std::vector<ui::TShownModal>& shown) {
    ASSERT_EQ(shown.size(), 1U) << "one box or dialog";
    const TRect window = form->FrameRect();
    const TRect& box = shown[0].Frame;
    EXPECT_LE(std::abs((box.Left + box.Right) - (window.Left + window.Right)), 32)
        << shown[0].Title << " from " << box.Left << " to " << box.Right << ", the window from "
        << window.Left << " to " << window.Right;
    EXPECT_LE(std::abs((box.Top + box.Bottom) - (window.Top + window.Bottom)), 32)
        << shown[0].Title << " from " << box.Top << " to " << box.Bottom << ", the window from "
        << window.Top << " to " << window.Bottom;
  }
};

TEST_F(ModalPlacementTest, AboutBoxFromTheGrid) {
  form->Tabela->SetFocus();
  ExpectOneCentred(ShownBy([&] { Key(toolkit::FunctionKey(1)); }));
  EXPECT_EQ(Focus(), form->Tabela);
}

TEST_F(ModalPlacementTest, OpenDialogFromItsButton) {
  form->OpenButton->SetFocus();
  const int lines = LogCount();
  ExpectOneCentred(ShownBy([&] { ui::Click(*form->OpenButton); }));
  EXPECT_EQ(LogFrom(lines), (Lines{"Opening file...", "Cancelled! "}));
  EXPECT_EQ(Focus(), form->OpenButton);
}

TEST_F(ModalPlacementTest, UnsavedChangesQuestionFromOpen) {
  SelectRow(1);
  dialogs.AcceptFile("LoadDataDialog", Write("new.dds", Payload("DDS ", 5)));
  Click("LoadDataButton");
  form->Tabela->SetFocus();
  ExpectOneCentred(ShownBy([&] { form->OpenButton->Click(); }));
  EXPECT_EQ(Focus(), form->Tabela);
}

}  // namespace
}  // namespace guitest
