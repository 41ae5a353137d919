// A handler that throws: the exception is shown in an error box and the
// window goes on running, as the window library it was written for does.
#include <QTest>
#include <QTimer>
#include <functional>
#include <new>
#include <stdexcept>
#include <utility>

#include "toolkit/Exception.h"
#include "window_fixture.h"

namespace guitest {
namespace {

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

  QStringList errors;

 private:
  std::function<void()> raise_;
};

struct ThrowCase {
  std::string name;
  std::function<void()> raise;
  QString shown;
};

void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.name; }

class HandlerExceptionTest : public WindowTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(HandlerExceptionTest, IsShownInAnErrorBoxAndTheWindowGoesOn) {
  ThrowingDialogs throwing(GetParam().raise);
  toolkit::SetDialogResponder(&throwing);
  Click("OpenButton");
  EXPECT_EQ(throwing.errors, QStringList{GetParam().shown});
  EXPECT_EQ(Log(), QStringList{"Opening file..."}) << "the handler ended where it threw";

  Click("OpenButton");
  EXPECT_EQ(LogFrom(1), (QStringList{"Opening file...", "Cancelled! "}))
      << "the next click still runs its handler";
  EXPECT_EQ(throwing.errors.size(), 1);
  EXPECT_TRUE(form->isVisible());
  toolkit::SetDialogResponder(&dialogs);
}

INSTANTIATE_TEST_SUITE_P(
    Thrown, HandlerExceptionTest,
    ::testing::Values(ThrowCase{"OutOfMemory", [] { throw std::bad_alloc(); }, "Out of memory"},
                      ThrowCase{
                          "ToolkitException",
                          [] { throw Exception(QStringLiteral("The dialog could not be shown")); },
                          "The dialog could not be shown"},
                      ThrowCase{"StandardException",
                                [] { throw std::runtime_error("disk on fire"); }, "disk on fire"},
                      ThrowCase{"OtherObject", [] { throw 42; }, ""}),
    [](const auto& info) { return info.param.name; });

// Not a click: an event whose handling throws is shown the same way by the
// application object, and the loop goes on.
TEST_F(WindowTest, ExceptionFromAnotherEventIsShownAndTheLoopGoesOn) {
  ThrowingDialogs throwing(nullptr);
  toolkit::SetDialogResponder(&throwing);
  QTimer::singleShot(0, form.get(), [] { throw std::runtime_error("queued work failed"); });
  QTest::qWait(20);
  EXPECT_EQ(throwing.errors, QStringList{"queued work failed"});
  Click("OpenButton");
  EXPECT_EQ(Log(), (QStringList{"Opening file...", "Cancelled! "}));
  toolkit::SetDialogResponder(&dialogs);
}

}  // namespace
}  // namespace guitest
