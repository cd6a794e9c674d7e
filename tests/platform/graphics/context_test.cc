#include "platform/graphics/context.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics/stroke_bounds.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

void Fill(CGContext& context, const CGRect& rect, uint32_t argb) {
  context.setFillColor(UIColor::fromARGB(argb));
  context.fillRect(rect);
}

/// Blue, with the top left quarter red.
UIImage Marked() {
  return RenderImage({4, 4}, 1, [](CGContext& context) {
    Fill(context, {0, 0, 4, 4}, kBlue);
    Fill(context, {0, 0, 2, 2}, kRed);
  });
}

CGImage Shown(const UIImage& image, const UITraitCollection& traits = {}) {
  const ScopedTraitCollection scope(traits);
  return RenderImage(image.size(), 1, [&](CGContext& context) { context.drawImageAtPoint(image, CGPointZero); })
      .bitmap();
}

class Context : public testing::Test {
 protected:
  uint32_t at(int x, int y) const { return context_.bitmap()->argbAt(x, y); }
  int alphaAt(int x, int y) const { return context_.bitmap()->alphaAt(x, y); }

  CGContext context_{{40, 40}, 1};
};

TEST_F(Context, ResolvesColoursWhenDrawingAndRestoresState) {
  context_.setFillColor(UIColor::withLightAndDark(UIColor::redColor(), UIColor::blueColor()));
  {
    const ScopedGState saved(context_);
    context_.setTraits(UITraitCollection::dark());
    context_.translateCTM(10, 0);
    context_.clipToRect({0, 0, 5, 5});
    context_.fillRect(CGRectInfinite);
  }
  context_.fillRect({0, 0, 5, 5});
  EXPECT_EQ(at(2, 2), kRed);
  EXPECT_EQ(at(12, 2), kBlue);
  EXPECT_EQ(at(16, 2), 0u);
}

TEST_F(Context, SurvivesWhatCannotBeDrawn) {
  const CGPath square = CGPath::withRect({0, 0, 20, 20});
  const CGGradient flat{
      .stops = {{0, UIColor::redColor()}}, .end = {1, 0}, .transform = CGAffineTransform::scale(1, 0)};
  for (const CGFloat scale : {0.0, 1e-9, std::nan("")}) {
    const ScopedGState saved(context_);
    context_.scaleCTM(scale, 1);
    context_.fillPath(square);
    context_.drawImage(Marked(), {0, 0, 20, 20});
  }
  context_.fillPath(square, flat);
  context_.fillRect({0, 0, std::nan(""), 20});
  context_.restoreGState();
  context_.endTransparencyLayer();
  EXPECT_EQ(at(5, 5), 0u);

  context_.setLineDash(0, {-4, 9});
  context_.setLineWidth(4);
  context_.strokePath(square);
  EXPECT_EQ(alphaAt(20, 5), 255);

  for (const CGSize size : {CGSize{0, 10}, {1e9, 1e9}, {std::nan(""), 1}}) {
    CGContext none(size);
    none.setShadow({.blur = 2, .color = UIColor::redColor()});
    none.beginTransparencyLayer();
    none.fillPath(square);
    none.endTransparencyLayer();
    EXPECT_FALSE(none.makeImage());
  }
}

TEST_F(Context, BlendModesStayInsideTheShape) {
  Fill(context_, {0, 0, 40, 40}, kRed);
  context_.clearRect({30, 0, 10, 10});
  context_.setBlendMode(CGBlendMode::kDestinationOut);
  Fill(context_, {20, 0, 10, 10}, 0x40000000);
  context_.setBlendMode(CGBlendMode::kDestinationIn);
  context_.setFillColor(UIColor::fromARGB(0x40000000));
  context_.fillEllipse({0, 0, 20, 20});
  EXPECT_EQ(at(10, 10), 0x40FF0000u);
  EXPECT_EQ(at(0, 0), kRed);
  EXPECT_EQ(at(25, 5), 0xBFFF0000u);
  EXPECT_EQ(at(35, 5), 0u);
}

TEST_F(Context, LayerIsFadedAsOne) {
  context_.setAlpha(0.5);
  context_.beginTransparencyLayer();
  Fill(context_, {0, 0, 20, 10}, kRed);
  Fill(context_, {10, 0, 20, 10}, kBlue);
  context_.endTransparencyLayer();
  context_.drawImage(Marked(), {0, 20, 4, 4});
  EXPECT_EQ(at(5, 5), 0x80FF0000u);
  EXPECT_EQ(at(15, 5), 0x800000FFu);
  EXPECT_EQ(at(0, 20), 0x80FF0000u);
}

TEST_F(Context, MasksMultiplyAndEndWithTheirState) {
  CGContext mask({10, 10}, 1, Bitmap::Format::kAlpha);
  Fill(mask, {0, 0, 5, 10}, 0x80000000);
  context_.saveGState();
  context_.translateCTM(10, 10);
  context_.clipToMask({0, 0, 10, 10}, mask.makeImage());
  Fill(context_, {-10, 0, 40, 5}, kRed);
  context_.clipToMask({0, 0, 10, 10}, mask.makeImage());
  Fill(context_, {-10, 5, 40, 5}, kRed);
  context_.restoreGState();
  Fill(context_, {30, 30, 5, 5}, kRed);
  EXPECT_EQ(at(12, 12), 0x80FF0000u);
  EXPECT_EQ(at(12, 17), 0x40FF0000u);
  EXPECT_EQ(at(5, 12), 0u);
  EXPECT_EQ(at(17, 12), 0u);
  EXPECT_EQ(at(32, 32), kRed);
}

TEST_F(Context, ShadowIsOffsetAndBlurredEvenFromOutsideTheCanvas) {
  context_.setShadow({.offset = {0, 20}, .blur = 8, .color = UIColor::blackColor()});
  Fill(context_, {-50, -50, 140, 50}, kRed);
  EXPECT_EQ(at(0, 2), 0xFF000000u);
  // One standard deviation either side of the edge at y = 20.
  EXPECT_NEAR((alphaAt(20, 15) + alphaAt(20, 16)) / 510.0, 0.84, 0.03);
  EXPECT_NEAR((alphaAt(20, 23) + alphaAt(20, 24)) / 510.0, 0.16, 0.03);
  EXPECT_EQ(at(20, 38), 0u);
}

// Shadows of one silhouette are blurred once and shared; one that differs in any pixel is blurred anew.
TEST_F(Context, ShadowsOfLikeShapesAreEachTheirOwn) {
  const auto shadow = [](const CGPath& path, const UIColor& color) {
    return RenderImage({40, 40}, 1, [&](CGContext& context) { context.drawShadow(path, {.blur = 6, .color = color}); })
        .bitmap();
  };
  const CGPath square = CGPath::withRect({10, 10, 20, 20});
  const CGPath round = CGPath::withCornerRadii({10, 10, 20, 20}, {10, 10, 10, 10});
  const CGImage first = shadow(square, UIColor::redColor());
  const CGImage rounded = shadow(round, UIColor::redColor());
  const CGImage again = shadow(square, UIColor::redColor());
  const CGImage blue = shadow(square, UIColor::blueColor());
  ASSERT_TRUE(first && rounded && again && blue);
  EXPECT_TRUE(std::ranges::equal(first->bytes(), again->bytes()));
  EXPECT_LT(rounded->alphaAt(11, 11), first->alphaAt(11, 11));
  EXPECT_EQ(rounded->alphaAt(20, 20), first->alphaAt(20, 20));
  EXPECT_EQ(blue->argbAt(11, 11), (first->argbAt(11, 11) & 0xFF000000) | 0xFF);
}

TEST_F(Context, StrokesWithDashesGradientsAndPatterns) {
  CGPath line;
  line.moveTo({0, 2});
  line.addLineTo({20, 2});
  context_.scaleCTM(2, 2);
  context_.setLineWidth(2);
  context_.setLineDash(0, {5, 10});
  context_.strokePath(
      line, {.stops = {{0, UIColor::redColor()}, {1, UIColor::blueColor()}}, .start = {5, 0}, .end = {15, 0}});
  EXPECT_EQ(at(5, 2), kRed);
  EXPECT_EQ(at(20, 4), 0u);
  EXPECT_EQ(at(35, 5), kBlue);

  context_.scaleCTM(0.5, 0.5);
  context_.setFillColor(UIColor::withPatternImage(Marked()));
  context_.fillRect({0, 20, 40, 20});
  EXPECT_EQ(at(8, 24), kRed);
  EXPECT_EQ(at(10, 24), kBlue);
}

TEST_F(Context, CapsKeepTheirSizeWhenAnImageIsStretched) {
  context_.drawImage(Marked().resizableImageWithCapInsets({2, 2, 1, 1}), {0, 0, 40, 30});
  EXPECT_EQ(at(1, 1), kRed);
  EXPECT_EQ(at(2, 1), kBlue);
  EXPECT_EQ(at(1, 2), kBlue);
  EXPECT_EQ(at(39, 29), kBlue);
}

TEST(StrokeBounds, CoverCapsJoinsAndDashes) {
  CGPath line;
  line.moveTo({0, 10});
  line.addLineTo({20, 10});
  CGPath corner;  // A right angle pointing down, at (10, 10).
  corner.moveTo({0, 0});
  corner.addLineTo({10, 10});
  corner.addLineTo({20, 0});
  const CGFloat h = std::sqrt(0.5);
  const struct {
    const CGPath& path;
    CGFloat width;
    CGLineCap cap;
    CGLineJoin join;
    CGFloat miterLimit;
    std::vector<CGFloat> dashes;
    CGRect bounds;
  } cases[] = {
      {line, 4, CGLineCap::kButt, CGLineJoin::kMiter, 10, {}, {0, 8, 20, 4}},
      {line, 4, CGLineCap::kSquare, CGLineJoin::kMiter, 10, {}, {-2, 8, 24, 4}},
      {line, 4, CGLineCap::kRound, CGLineJoin::kMiter, 10, {}, {-2, 8, 24, 4}},
      {line, 4, CGLineCap::kButt, CGLineJoin::kMiter, 10, {5, 20}, {0, 8, 5, 4}},
      {corner, 2, CGLineCap::kButt, CGLineJoin::kMiter, 10, {}, {-h, -h, 20 + 2 * h, 10 + std::sqrt(2.0) + h}},
      {corner, 2, CGLineCap::kButt, CGLineJoin::kMiter, 1.2, {}, {-h, -h, 20 + 2 * h, 10 + 2 * h}},
      {corner, 2, CGLineCap::kButt, CGLineJoin::kBevel, 10, {}, {-h, -h, 20 + 2 * h, 10 + 2 * h}},
      {corner, 2, CGLineCap::kButt, CGLineJoin::kRound, 10, {}, {-h, -h, 20 + 2 * h, 11 + h}},
  };
  for (const auto& each : cases) {
    const CGRect box = CGPathGetBoundingBoxOfStroke(each.path, each.width, each.cap, each.join, each.miterLimit,
                                                    /*dashPhase=*/0, each.dashes);
    const std::string name = "cap " + std::to_string(static_cast<int>(each.cap)) + ", join " +
                             std::to_string(static_cast<int>(each.join)) + ", limit " +
                             std::to_string(each.miterLimit) + ", dashes " + std::to_string(each.dashes.size());
    EXPECT_NEAR(box.minX(), each.bounds.minX(), 0.05) << name;
    EXPECT_NEAR(box.minY(), each.bounds.minY(), 0.05) << name;
    EXPECT_NEAR(box.maxX(), each.bounds.maxX(), 0.05) << name;
    EXPECT_NEAR(box.maxY(), each.bounds.maxY(), 0.05) << name;
  }
  EXPECT_TRUE(CGPathGetBoundingBoxOfStroke(line, 0).isNull());
  EXPECT_TRUE(CGPathGetBoundingBoxOfStroke(CGPath(), 4).isNull());
}

TEST(Image, IsTurnedByItsOrientationAndTheLayoutDirection) {
  using enum UIImageOrientation;
  const struct {
    UIImageOrientation orientation;
    int redX, redY;
  } cases[] = {{kUp, 0, 0}, {kDown, 3, 3}, {kLeft, 0, 3}, {kRight, 3, 0}, {kUpMirrored, 3, 0}, {kDownMirrored, 0, 3}};
  for (const auto& test : cases)
    EXPECT_EQ(Shown(Marked().withOrientation(test.orientation))->argbAt(test.redX, test.redY), kRed);
  EXPECT_EQ(UIImage(Bitmap::create(8, 2), 2, kLeft).size(), (CGSize{1, 4}));

  const UITraitCollection rightToLeft{.layoutDirection = UITraitLayoutDirection::kRightToLeft};
  const UIImage flipping = Marked().imageFlippedForRightToLeftLayoutDirection().resized({8, 8});
  EXPECT_EQ(Shown(flipping)->argbAt(0, 0), kRed);
  EXPECT_EQ(Shown(flipping, rightToLeft)->argbAt(7, 0), kRed);
  EXPECT_EQ(Shown(Marked(), rightToLeft)->argbAt(0, 0), kRed);
}

TEST(Image, DynamicTintGivesAPairThatSurvivesResizing) {
  const UIImage disc = RenderImage({10, 10}, 2, [](CGContext& context) { context.fillEllipse({0, 0, 10, 10}); });
  const UIImage tinted =
      disc.withTintColor(UIColor::withLightAndDark(UIColor::redColor(), UIColor::blueColor())).resized({20, 20});
  EXPECT_EQ(tinted.bitmap()->width(), 40);
  EXPECT_EQ(Shown(tinted)->argbAt(10, 10), kRed);
  EXPECT_EQ(Shown(tinted, UITraitCollection::dark())->argbAt(10, 10), kBlue);
  EXPECT_EQ(Shown(tinted)->argbAt(0, 0), 0u);
  EXPECT_FALSE(disc.withTintColor(UIColor::redColor()).isDynamic());
}

TEST(Image, DecodesWhatItEncodesAndRejectsBrokenFiles) {
  const std::string png =
      RenderImage({6, 4}, 1, [](CGContext& context) { Fill(context, {0, 0, 3, 4}, 0x80FF0000); }).bitmap()->encodePNG();
  const UIImage image = UIImage::withData(png, 2);
  ASSERT_EQ(image.size(), (CGSize{3, 2}));
  EXPECT_EQ(image.bitmap()->argbAt(1, 1), 0x80FF0000u);
  EXPECT_EQ(image.bitmap()->argbAt(4, 1), 0u);
  for (const std::string& broken :
       {std::string(), png.substr(0, 30), std::string("\xFF\xD8\xFFnot a photo"), std::string("<svg/>")}) {
    EXPECT_FALSE(UIImage::withData(broken));
  }
}

TEST(Image, DecodesAGIFOnlyOfASizeThatAPictureHas) {
  // One red pixel, on a screen of the given size, and then a second image that is not shown.
  const auto gif = [](uint16_t width, uint16_t height) {
    const std::string size{static_cast<char>(width), static_cast<char>(width >> 8), static_cast<char>(height),
                           static_cast<char>(height >> 8)};
    const std::string image("\x2C\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0", 15);
    return "GIF89a" + size + std::string("\x80\0\0\xFF\0\0\0\0\0", 9) + image + image + "\x3B";
  };
  const UIImage pixel = UIImage::withData(gif(1, 1));
  ASSERT_TRUE(pixel);
  EXPECT_EQ(pixel.bitmap()->argbAt(0, 0), 0xFFFF0000u);
  EXPECT_TRUE(UIImage::withData(gif(2048, 2048)));
  // 66 million pixels, whose canvas alone takes a quarter of a gigabyte and seconds to paint.
  EXPECT_FALSE(UIImage::withData(gif(4097, 16131)));
}

}  // namespace
