// A handler that throws: the exception is shown in an error box and the
// window goes on running, as the window library it was written for does.
#include <functional>
#include <new>
#include <stdexcept>
#include <utility>

#include "toolkit/Exception.h"
#include "toolkit/Testing.h"
#include "toolkit/Timer.h"
#include "window_fixture.h"

namespace guitest {
namespace {

namespace ui = toolkit::testing;

// Throws from inside the Open dialog, once; later dialogs are cancelled.
// Error boxes are recorded.
class ThrowingDialogs : public toolkit::DialogResponder {
 public:
  explicit ThrowingDialogs(std::function<void()> raise) : raise_(std::move(raise)) {}

  toolkit::DialogAnswer Answer(const toolkit::DialogRequest& request) override {
    if (request.kind == toolkit::DialogKind::kError) {
      errors.push_back(request.text);
      return {};
    }
    if (auto raise = std::exchange(raise_, nullptr)) raise();
    return {};
  }

  Lines errors;

 private:
  std::function<void()> raise_;
};

struct ThrowCase {
  std::string name;
  std::function<void()> raise;
  std::string shown;
};

void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.name; }

class HandlerExceptionTest : public WindowTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(HandlerExceptionTest, IsShownInAnErrorBoxAndTheWindowGoesOn) {
  ThrowingDialogs throwing(GetParam().raise);
  toolkit::SetDialogResponder(&throwing);
  Click("OpenButton");
  EXPECT_EQ(throwing.errors, Lines{GetParam().shown});
  EXPECT_EQ(Log(), Lines{"Opening file..."}) << "the handler ended where it threw";

  Click("OpenButton");
  EXPECT_EQ(LogFrom(1), (Lines{"Opening file...", "Cancelled! "}))
      << "the next click still runs its handler";
  EXPECT_EQ(throwing.errors.size(), 1U);
  EXPECT_TRUE(form->Visible());
  toolkit::SetDialogResponder(&dialogs);
}

INSTANTIATE_TEST_SUITE_P(
    Thrown, HandlerExceptionTest,
    ::testing::Values(ThrowCase{"OutOfMemory", [] { throw std::bad_alloc(); }, "Out of memory"},
                      ThrowCase{"ToolkitException",
                                [] { throw Exception("The dialog could not be shown"); },
                                "The dialog could not be shown"},
                      ThrowCase{"StandardException",
                                [] { throw std::runtime_error("disk on fire"); }, "disk on fire"},
                      ThrowCase{"OtherObject", [] { throw 42; }, ""}),
    [](const auto& info) { return info.param.name; });

// Not a click: a timer whose handler throws is shown the same way, and the
// loop goes on.
TEST_F(WindowTest, ExceptionFromATimerIsShownAndTheLoopGoesOn) {
  ThrowingDialogs throwing(nullptr);
  toolkit::SetDialogResponder(&throwing);
  TTimer* timer = form->Make<TTimer>("FailingTimer");
  timer->SetInterval(0);
  timer->OnTimer = [timer](TObject* /*Sender*/) {
    timer->SetEnabled(false);
    throw std::runtime_error("queued work failed");
  };
  timer->SetEnabled(true);
  ui::Wait(20);
  EXPECT_EQ(throwing.errors, Lines{"queued work failed"});
  Click("OpenButton");
  EXPECT_EQ(Log(), (Lines{"Opening file...", "Cancelled! "}));
  toolkit::SetDialogResponder(&dialogs);
}

// Closing: a close query that throws keeps the window open, and says why.
TEST_F(WindowTest, ACloseQueryThatThrowsKeepsTheWindowOpen) {
  ThrowingDialogs throwing(nullptr);
  toolkit::SetDialogResponder(&throwing);
  form->OnCloseQuery = [](TObject* /*Sender*/, bool& /*CanClose*/) {
    throw std::runtime_error("cannot ask");
  };
  EXPECT_FALSE(ui::CloseByUser(*form));
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(throwing.errors, Lines{"cannot ask"});
  toolkit::SetDialogResponder(&dialogs);
}

}  // namespace
}  // namespace guitest
