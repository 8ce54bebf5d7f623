#include <gtest/gtest.h>

#include "PreviewFit.h"

TEST(PreviewFit, KeepsThePictureRatioAtTheTopLeft) {
  const QSize area(352, 288);
  const std::pair<QSize, QSize> cases[] = {
      {QSize(320, 240), QSize(352, 264)},  {QSize(640, 480), QSize(352, 264)},
      {QSize(176, 144), QSize(352, 288)},  {QSize(352, 288), QSize(352, 288)},
      {QSize(1280, 720), QSize(352, 198)}, {QSize(480, 640), QSize(216, 288)},
      {QSize(100, 1000), QSize(29, 288)},
  };
  for (const auto& [picture, surface] : cases)
    EXPECT_EQ(FitPreview(picture, area), surface) << picture.width() << "x" << picture.height();
}
