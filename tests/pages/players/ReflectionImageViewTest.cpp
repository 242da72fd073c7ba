#include "pages/players/ReflectionImageView.h"

#include "gfx/Image.h"
#include "support/RadioTest.h"

namespace radio {
namespace {

class ReflectionImageViewTest : public test::RadioTest {};

// Whether the players flip it or not, the reflection shows its picture
// faintly at the edge that appears on top (the one under the picture it
// mirrors) and nothing from a third of its height down.
TEST_F(ReflectionImageViewTest, ItFadesOutFromTheEdgeThatShowsOnTop) {
    auto box = ui::View::make(gfx::Rect(0, 0, 100, 100));
    box->setBackgroundColor(gfx::Color::black());
    auto reflection = ui::View::make<ReflectionImageView>(gfx::Rect(0, 0, 100, 100));
    reflection->setImage(gfx::Image::filled(100, 100, gfx::Pixel{255, 255, 255, 255}, 1));
    box->addSubview(reflection);
    for (bool flipped : {true, false}) {
        SCOPED_TRACE(flipped);
        reflection->setTransform(flipped ? gfx::AffineTransform::makeScale(1, -1) : gfx::AffineTransform::identity());
        const auto picture = box->renderImage(1);
        ASSERT_TRUE(picture);
        EXPECT_NEAR(picture->pixelAt(50, 0).r, 255 * ReflectionImageView::kStrength, 6);
        EXPECT_GT(picture->pixelAt(50, 10).r, picture->pixelAt(50, 20).r);
        EXPECT_EQ(picture->pixelAt(50, 35).r, 0);
        EXPECT_EQ(picture->pixelAt(50, 99).r, 0);
    }
}

}  // namespace
}  // namespace radio
