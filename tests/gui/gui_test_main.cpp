// Runs the window tests with the window's own application object, so fonts
// and settings are those of asrkit-gui, without a screen where the backend
// can.
#include <gtest/gtest.h>

#include "toolkit/Application.h"
#include "toolkit/Testing.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  toolkit::testing::UseHeadlessPlatform();
  TApplication application(argc, argv);
  application.SetTitle("asrkit");
  return RUN_ALL_TESTS();
}
