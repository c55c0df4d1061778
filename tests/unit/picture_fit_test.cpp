// Where the 320 x 240 picture goes on a monitor or in a preview window: the largest whole
// multiple, centred, and scaled down to fit 4:3 where the area is smaller than the picture.
#include "platform/picture_fit.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{

struct FitCase
{
    int width;
    int height;
    PictureRect want;
};

void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.width << "x" << c.height;
}

class PictureFit : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(PictureFit, IsTheLargestFittingPictureCentred)
{
    const FitCase& c = GetParam();
    const PictureRect got = FitPicture(c.width, c.height);
    EXPECT_EQ(got.x, c.want.x);
    EXPECT_EQ(got.y, c.want.y);
    EXPECT_EQ(got.width, c.want.width);
    EXPECT_EQ(got.height, c.want.height);
}

INSTANTIATE_TEST_SUITE_P(
    Areas, PictureFit,
    ::testing::Values(FitCase{320, 240, {0, 0, 320, 240}}, FitCase{639, 479, {159, 119, 320, 240}},
                      FitCase{640, 480, {0, 0, 640, 480}}, FitCase{1024, 768, {32, 24, 960, 720}},
                      FitCase{1280, 1024, {0, 32, 1280, 960}},
                      FitCase{1920, 1080, {320, 60, 1280, 960}},
                      FitCase{3840, 2160, {480, 0, 2880, 2160}},
                      // Previews: the Control Panel's 152 x 112, and narrow or flat windows.
                      FitCase{152, 112, {1, 0, 149, 112}}, FitCase{200, 100, {33, 0, 133, 100}},
                      FitCase{100, 200, {0, 62, 100, 75}}, FitCase{319, 240, {0, 0, 319, 239}},
                      FitCase{1, 1, {0, 0, 1, 0}}, FitCase{0, 240, {0, 0, 0, 0}},
                      FitCase{320, -1, {0, 0, 0, 0}}));

} // namespace
