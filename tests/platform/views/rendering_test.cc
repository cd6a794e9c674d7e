#include <malloc.h>

#include "platform/graphics/context.h"
#include "platform/views/controls/image_view.h"
#include "platform/views/controls/label.h"
#include "platform/views/layers/shape_layer.h"
#include "support/views/test_window.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers keep a heap of their own, which only their runtime can measure.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

int Green(uint32_t argb) { return argb >> 8 & 0xFF; }

/// Bytes the program holds on the heap.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

class RenderingTest : public ViewTest {
 protected:
  std::shared_ptr<UIView> box(const CGRect& frame, const UIColor& color = UIColor::redColor()) {
    auto view = screen.show(MakeView(frame));
    view->setBackgroundColor(color);
    return view;
  }
};

TEST_F(RenderingTest, ClipsToTheRoundedCornersAndDrawsTheBorderOnTop) {
  auto card = box({0, 0, 100, 100}, {});
  card->addSubview(box({0, 0, 200, 200}));
  card->setClipsToBounds(true);
  card->layer().setCornerRadius(30);
  card->layer().setMaskedCorners(kCALayerMinXMinYCorner);
  EXPECT_EQ(screen.pixel({2, 2}), kWhite);
  EXPECT_EQ(screen.pixel({98, 98}), kRed);
  EXPECT_EQ(screen.pixel({102, 50}), kWhite);
  card->layer().setBorderWidth(4);
  card->layer().setBorderColor(UIColor::blueColor());
  EXPECT_EQ(screen.pixel({98, 50}), kBlue);
  EXPECT_EQ(screen.pixel({94, 50}), kRed);
}

TEST_F(RenderingTest, OrdersByDepthAndFadesATreeAsOne) {
  auto back = box({0, 0, 50, 50}, UIColor::blueColor());
  box({0, 0, 50, 50});
  back->layer().setZPosition(1);
  EXPECT_EQ(screen.pixel({10, 10}), kBlue);

  auto faded = box({100, 0, 50, 50}, UIColor::blueColor());
  faded->addSubview(box({0, 0, 80, 50}));
  faded->setAlpha(0.5);
  EXPECT_NEAR(Green(screen.pixel({110, 10})), 127, 1);
  EXPECT_EQ(screen.pixel({110, 10}), screen.pixel({170, 10}));

  // Without group opacity each part fades on its own, and the red shows the blue through it.
  faded->layer().setAllowsGroupOpacity(false);
  EXPECT_NE(screen.pixel({110, 10}), screen.pixel({170, 10}));
  EXPECT_LT(Green(screen.pixel({110, 10})), Green(screen.pixel({170, 10})));
}

TEST_F(RenderingTest, ShadowsFollowTheBackgroundOrElseTheContent) {
  auto card = box({100, 100, 100, 100});
  auto holder = box({100, 300, 100, 100}, {});
  auto content = box({0, 0, 40, 100});
  holder->addSubview(content);
  for (const auto& view : {card, holder}) {
    view->layer().setShadowOpacity(1);
    view->layer().setShadowOffset({0, 20});
  }
  EXPECT_LT(Green(screen.pixel({150, 205})), 5);
  EXPECT_NEAR(Green(screen.pixel({150, 220})), 128, 25);
  EXPECT_LT(Green(screen.pixel({120, 405})), 5);
  EXPECT_EQ(screen.pixel({180, 405}), kWhite);

  card->setFrame({100, 100, 200, 100});
  content->setFrame({60, 0, 40, 100});
  EXPECT_LT(Green(screen.pixel({280, 205})), 5);
  EXPECT_LT(Green(screen.pixel({180, 405})), 5);
  EXPECT_EQ(screen.pixel({120, 405}), kWhite);
}

TEST_F(RenderingTest, MasksWithShapesAndGradients) {
  auto view = box({0, 0, 100, 100});
  auto disc = std::make_shared<CAShapeLayer>();
  disc->setPath(CGPath::withEllipse(view->bounds()));
  view->layer().setMask(disc);
  EXPECT_EQ(screen.pixel({5, 5}), kWhite);
  EXPECT_EQ(screen.pixel({50, 5}), kRed);

  auto fade = std::make_shared<CAGradientLayer>();
  fade->setFrame({0, 0, 50, 100});
  fade->setColors({UIColor::blackColor(), UIColor::clearColor()});
  view->layer().setMask(fade);
  EXPECT_NEAR(Green(screen.pixel({25, 50})), 128, 3);
  EXPECT_EQ(screen.pixel({75, 5}), kWhite);
}

TEST_F(RenderingTest, FollowsAppearanceTintAndTransforms) {
  auto view = box({0, 0, 100, 20}, UIColor::withLightAndDark(UIColor::redColor(), UIColor::blueColor()));
  const UIImage square = RenderImage({20, 20}, 2, [](CGContext& context) { context.fillRect({0, 0, 20, 20}); });
  view->addSubview(MakeView<UIImageView>(square.withRenderingMode(UIImageRenderingMode::kAlwaysTemplate)));
  view->setTintColor(UIColor::greenColor());
  view->setTransform(CGAffineTransform::scale(-1, 1));
  screen.setDark(true);
  EXPECT_EQ(screen.pixel({10, 10}), kBlue);
  EXPECT_EQ(screen.pixel({90, 10}), 0xFF00FF00);
  view->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::kLight);
  EXPECT_EQ(screen.pixel({10, 10}), kRed);
}

TEST_F(RenderingTest, ASnapshotAtTwiceTheScaleHasTwiceThePixels) {
  box({10, 10, 20, 20});
  box({40, 10, 20, 20})->layer().setCornerRadius(10);
  const UIImage shot = screen.window().snapshot(2);
  ASSERT_TRUE(shot.bitmap());
  EXPECT_EQ(shot.bitmap()->width(), 780);
  EXPECT_EQ(shot.bitmap()->argbAt(19, 19), kWhite);
  EXPECT_EQ(shot.bitmap()->argbAt(20, 20), kRed);
  EXPECT_EQ(shot.bitmap()->argbAt(59, 59), kRed);
  EXPECT_EQ(shot.bitmap()->argbAt(60, 60), kWhite);
  EXPECT_EQ(shot.bitmap()->argbAt(82, 22), kWhite);  // Outside the rounded corner.
  EXPECT_EQ(shot.bitmap()->argbAt(100, 40), kRed);
}

TEST_F(RenderingTest, LabelsStartAtTheLeadingEdge) {
  auto label = screen.show(MakeView<UILabel>(), {0, 0, 200, 40});
  label->setAttributedText(NSAttributedString("      x", {.backgroundColor = UIColor::redColor()}));
  EXPECT_EQ(screen.pixel({12, 20}), kRed);
  screen.setRightToLeft(true);
  EXPECT_EQ(screen.pixel({12, 20}), kWhite);
  EXPECT_EQ(screen.pixel({180, 20}), kRed);
}

TEST_F(RenderingTest, KeepsWhatAViewDrewUntilItChanges) {
  struct Drawing : UIView {
    void drawRect(CGContext& context, const CGRect& rect) override {
      ++draws;
      context.fillRect(rect);
    }
    int draws = 0;
  };
  auto view = screen.show(MakeView<Drawing>(), {0, 0, 10, 10});
  EXPECT_EQ(screen.pixel({5, 5}), 0xFF000000);
  EXPECT_FALSE(screen.window().needsRender());
  view->setCenter({50, 50});
  EXPECT_TRUE(screen.window().needsRender());
  EXPECT_EQ(screen.pixel({50, 50}), 0xFF000000);
  EXPECT_EQ(view->draws, 1);
  view->setNeedsDisplay();
  dispatch::RunUntilIdle();
  EXPECT_EQ(view->draws, 2);
}

TEST_F(RenderingTest, CrossDissolvesBetweenLooks) {
  auto view = box({0, 0, 50, 50});
  view->crossDissolve({.duration = 1}, [&] { view->setBackgroundColor(UIColor::blueColor()); });
  EXPECT_EQ(screen.pixel({5, 5}), kRed);
  dispatch::RunFor(0.6);
  EXPECT_EQ(Green(screen.pixel({5, 5})), 0);
  EXPECT_NE(screen.pixel({5, 5}), kRed);
  dispatch::RunFor(0.4);
  EXPECT_EQ(screen.pixel({5, 5}), kBlue);
}

TEST_F(RenderingTest, ARasterisedTreeIsDrawnAtItsOwnScaleAndRedrawnWhenItChanges) {
  auto holder = box({0, 0, 40, 60}, UIColor::whiteColor());
  auto stripe = MakeView(CGRect(20, 0, 2, 60));
  stripe->setBackgroundColor(UIColor::redColor());
  holder->addSubview(stripe);
  const auto sharp = [&] { return screen.pixel({21, 30}) == kRed && screen.pixel({24, 30}) == kWhite; };
  EXPECT_TRUE(sharp());
  holder->layer().setShouldRasterize(true);
  holder->layer().setRasterizationScale(2);
  EXPECT_TRUE(sharp());
  holder->layer().setRasterizationScale(0.25);  // A pixel of the picture is four points wide.
  EXPECT_NE(screen.pixel({21, 30}), kRed);
  EXPECT_NE(screen.pixel({24, 30}), kWhite);
  holder->layer().setRasterizationScale(0);
  EXPECT_TRUE(sharp());

  holder->layer().setRasterizationScale(2);
  EXPECT_TRUE(sharp());
  stripe->setBackgroundColor(UIColor::blueColor());
  EXPECT_EQ(screen.pixel({21, 30}), kBlue);
}

/// The pixels of the window's picture inside `rect`, which differ wherever the screen does.
std::vector<uint32_t> PixelsIn(const TestWindow& screen, const CGRect& rect) {
  const UIImage shot = screen.render();
  std::vector<uint32_t> pixels;
  const CGFloat scale = shot.scale();
  for (int y = static_cast<int>(rect.minY() * scale); y < static_cast<int>(rect.maxY() * scale); ++y) {
    for (int x = static_cast<int>(rect.minX() * scale); x < static_cast<int>(rect.maxX() * scale); ++x)
      pixels.push_back(shot.bitmap()->argbAt(x, y));
  }
  return pixels;
}

/// How many pixels two pictures of one place differ in.
long Differences(const std::vector<uint32_t>& one, const std::vector<uint32_t>& other) {
  if (one.size() != other.size()) return std::ssize(one) + std::ssize(other);
  long differing = 0;
  for (size_t i = 0; i < one.size(); ++i) differing += one[i] != other[i];
  return differing;
}

TEST_F(RenderingTest, ARasterisedTreeShowsEveryChangeInsideIt) {
  using Views = std::vector<std::shared_ptr<UIView>>;
  const UIImage square = RenderImage({10, 10}, 2, [](CGContext& context) { context.fillRect({0, 0, 10, 10}); });
  const struct {
    const char* change;
    bool animated;
    std::function<void(UIView& holder, const Views& parts)> make;
  } cases[] = {
      {"a part added", false,
       [](UIView& holder, const Views&) {
         holder.addSubview(MakeView(CGRect(0, 0, 30, 30)));
         holder.subviews().back()->setBackgroundColor(UIColor::greenColor());
       }},
      {"a part removed", false, [](UIView&, const Views& parts) { parts[1]->removeFromSuperview(); }},
      {"parts reordered", false, [](UIView& holder, const Views& parts) { holder.bringSubviewToFront(parts[0]); }},
      {"a part moved", false, [](UIView&, const Views& parts) { parts[1]->setCenter({40, 40}); }},
      {"a part resized", false, [](UIView&, const Views& parts) { parts[0]->setFrame({10, 10, 50, 20}); }},
      {"a part turned", false,
       [](UIView&, const Views& parts) { parts[1]->setTransform(CGAffineTransform::rotation(0.5)); }},
      {"a part hidden", false, [](UIView&, const Views& parts) { parts[1]->setHidden(true); }},
      {"a colour deep inside", false,
       [](UIView&, const Views& parts) { parts[2]->setBackgroundColor(UIColor::greenColor()); }},
      {"its own colour", false, [](UIView& holder, const Views&) { holder.setBackgroundColor(UIColor::blackColor()); }},
      {"its contents scrolled", false, [](UIView& holder, const Views&) { holder.setBounds({8, 6, 80, 60}); }},
      {"a mask", false,
       [](UIView& holder, const Views&) {
         const auto disc = std::make_shared<CAShapeLayer>();
         disc->setPath(CGPath::withEllipse(holder.bounds()));
         holder.layer().setMask(disc);
       }},
      {"the dark", false, [this](UIView&, const Views&) { screen.setDark(true); }},
      {"a picture", false, [&](UIView&, const Views& parts) { static_cast<UIImageView&>(*parts[3]).setImage(square); }},
      {"a text", false, [](UIView&, const Views& parts) { static_cast<UILabel&>(*parts[4]).setText("Quay"); }},
      {"a part moving", true, [](UIView&, const Views& parts) { parts[1]->setCenter({60, 40}); }},
      {"a colour changing", true,
       [](UIView&, const Views& parts) { parts[2]->setBackgroundColor(UIColor::greenColor()); }},
      {"a part fading", true, [](UIView&, const Views& parts) { parts[1]->setAlpha(0.2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    const auto holder = box({10, 10, 80, 60}, UIColor::whiteColor());
    const Views parts = {MakeView(CGRect(5, 5, 30, 30)), MakeView(CGRect(20, 20, 20, 20)), MakeView(CGRect(2, 2, 8, 8)),
                         MakeView<UIImageView>(), MakeView<UILabel>()};
    parts[0]->setBackgroundColor(UIColor::withLightAndDark(UIColor::redColor(), UIColor::greenColor()));
    parts[1]->setBackgroundColor(UIColor::blueColor());
    parts[2]->setBackgroundColor(UIColor::redColor());
    parts[3]->setFrame({50, 5, 10, 10});
    parts[4]->setFrame({40, 40, 40, 20});
    static_cast<UILabel&>(*parts[4]).setText("Mill");
    for (const auto& part : {parts[0], parts[1], parts[3], parts[4]}) holder->addSubview(part);
    parts[1]->addSubview(parts[2]);
    holder->layer().setShouldRasterize(true);
    holder->layer().setRasterizationScale(UIScreen::main().scale());
    const CGRect around = holder->frame().insetBy(-10, -10);
    const std::vector<uint32_t> before = PixelsIn(screen, around);

    const auto compare = [&] {
      const std::vector<uint32_t> rasterised = PixelsIn(screen, around);
      EXPECT_GT(Differences(rasterised, before), 0);
      holder->layer().setShouldRasterize(false);
      EXPECT_EQ(Differences(rasterised, PixelsIn(screen, around)), 0);
      holder->layer().setShouldRasterize(true);
    };
    if (c.animated) {
      UIView::animate({.duration = 1}, [&] { c.make(*holder, parts); });
      // The picture of one frame is not the next one's.
      dispatch::RunFor(0.25);
      PixelsIn(screen, around);
      dispatch::RunFor(0.25);
      compare();
      // A picture made just before the end must not outlast it.
      dispatch::RunFor(0.45);
      PixelsIn(screen, around);
      dispatch::RunFor(0.1);
    } else {
      c.make(*holder, parts);
    }
    compare();
    holder->removeFromSuperview();
    screen.setDark(false);
  }
}

TEST_F(RenderingTest, ARasterisedTreeIsNotRedrawnWhileItOnlyMovesOrFades) {
  struct Counting : CALayer {
    void paint(CGContext& context, const CALayerValues& shown) const override {
      ++paints;
      context.fillRect(shown.bounds);
    }
    mutable int paints = 0;
  };
  const auto holder = box({0, 0, 100, 100}, UIColor::whiteColor());
  const auto counting = std::make_shared<Counting>();
  counting->setFrame({10, 10, 20, 20});
  holder->layer().addSublayer(counting);
  holder->layer().setShouldRasterize(true);
  holder->layer().setRasterizationScale(UIScreen::main().scale());
  UIView::animate({.duration = 1}, [&] {
    holder->setAlpha(0.2);
    holder->setCenter({150, 150});
  });
  dispatch::RunFor(0.1);
  screen.render();
  const int painted = counting->paints;
  for (int frame = 0; frame < 5; ++frame) {
    dispatch::RunFor(0.1);
    screen.render();
  }
  EXPECT_EQ(counting->paints, painted);
  // Without a picture of its own, every frame draws the tree again.
  holder->layer().setShouldRasterize(false);
  for (int frame = 0; frame < 3; ++frame) {
    dispatch::RunFor(0.1);
    screen.render();
  }
  EXPECT_EQ(counting->paints, painted + 3);
}

TEST_F(RenderingTest, ALayerLetsItsPictureGoWhenItNoLongerRasterises) {
  const auto holder = box({0, 0, 300, 300}, UIColor::blueColor());
  holder->addSubview(box({20, 20, 50, 50}));
  const CGFloat scale = 3;
  const size_t pictureBytes = size_t(300 * scale) * size_t(300 * scale) * 4;
  const struct {
    const char* name;
    std::function<void(CALayer&)> stop;
  } cases[] = {
      {"switched off", [](CALayer& layer) { layer.setShouldRasterize(false); }},
      {"no usable scale", [](CALayer& layer) { layer.setRasterizationScale(0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    holder->layer().setRasterizationScale(scale);
    holder->layer().setShouldRasterize(true);
    screen.render();
    const size_t held = HeapInUse();
    c.stop(holder->layer());
    EXPECT_GE(held - std::min(held, HeapInUse()), pictureBytes);
    holder->layer().setShouldRasterize(false);
  }
}

}  // namespace
