#include <cmath>

#include "kits/navcontroller/controls/kit_button.h"
#include "kits/navcontroller/controls/multi_line_view.h"
#include "map_framework/appearance/palettes.h"
#include "platform/foundation/archive.h"
#include "platform/graphics/archiving.h"
#include "platform/views/collections/collection_view.h"
#include "support/views/test_window.h"

namespace {

using dispatch::RunFor;
using KitButtonTest = ViewTest;
using Metric = TKVx_XUBMultiLineViewMetric;
using Line = TKVx_XUBMultiLineView::Line;

TEST_F(KitButtonTest, RisesWhileTouchedEvenInItsEnlargedHitArea) {
  const auto button = screen.show(TKVx_HWQButton::raisedButton(), {20, 20, 100, 40});
  button->setHitAreaInsets(UIEdgeInsets::all(-10));
  screen.touch(UITouchPhase::kBegan, {15, 15});
  RunFor(0.1);
  EXPECT_NEAR(button->shadowLayer().shownElevation(), 5, 0.01);
  RunFor(0.1);
  EXPECT_EQ(button->shadowLayer().shownElevation(), 8);
  EXPECT_EQ(button->inkView()->frame(), button->bounds());
  screen.touch(UITouchPhase::kMoved, {300, 300});
  RunFor(0.2);
  EXPECT_EQ(button->shadowLayer().shownElevation(), 2);
}

TEST_F(KitButtonTest, RisesToATouchedHeightOfItsOwnWithoutInk) {
  const auto button = screen.show(TKVx_HWQButton::raisedButton(), {20, 20, 100, 40});
  button->setElevation(1.1, UIControlStateNormal);
  EXPECT_EQ(button->elevationForState(UIControlStateNormal), 1.1f);  // Kept in single precision.
  EXPECT_EQ(button->elevationForState(UIControlStateSelected), CGFloat{1.1f} + 6);
  button->setElevation(12, UIControlStateSelected);
  const auto ink = button->inkView();
  button->setInkView(nullptr);
  button->setNeedsLayout();
  button->layoutIfNeeded();

  screen.touch(UITouchPhase::kBegan, {50, 40});
  RunFor(0.2);
  EXPECT_EQ(button->shadowLayer().shownElevation(), 12);
  EXPECT_FALSE(ink->isInked());
  screen.touch(UITouchPhase::kEnded, {50, 40});
  RunFor(0.2);
  EXPECT_EQ(button->shadowLayer().shownElevation(), 1.1f);
}

TEST_F(KitButtonTest, ShowsCapitalsButSpeaksTheTitleAsGiven) {
  const auto button = TKVx_HWQButton::flatButton();
  button->setTitle("Go");
  EXPECT_EQ(button->titleLabel()->text(), "GO");
  EXPECT_EQ(button->accessibilityLabel(), "Go");

  NSAttributedString title("\uFB01n ");  // The ligature is longer than its capitals.
  title.append("x", {.underline = true});
  button->setAttributedTitle(title);
  EXPECT_EQ(button->titleLabel()->text(), "FIN X");
  EXPECT_EQ(button->titleLabel()->attributedText().runs().back().range, TextRange(4, 1));
}

TEST_F(KitButtonTest, DerivesItsColoursFromItsBackground) {
  const auto button = TKVx_HWQButton::flatButton();
  button->setEnabledBackgroundColor(UIColor::blackColor());
  button->setUnderlyingColor(UIColor::whiteColor());
  EXPECT_FALSE(button->backgroundColor());
  EXPECT_EQ(button->currentTitleColor(), UIColor::withWhite(0, 0.87));
  // A translucent background is read as what lies behind it; with nothing known behind, the title keeps its colour.
  button->setBackgroundColor(UIColor::withWhite(0, 0.5));
  EXPECT_EQ(button->currentTitleColor(), UIColor::withWhite(0, 0.87));
  const auto bare = TKVx_HWQButton::flatButton();
  bare->setTitleColor(UIColor::redColor());
  bare->setBackgroundColor(UIColor::withWhite(0, 0.5));
  EXPECT_EQ(bare->currentTitleColor(), UIColor::redColor());
  bare->setFlatButtonHasOpaqueBackground(true);
  EXPECT_EQ(bare->backgroundColor(), bare->enabledBackgroundColor());

  button->setElevation(2, UIControlStateNormal);
  EXPECT_EQ(button->currentTitleColor(), UIColor::withWhite(1, 0.87));
  button->setEnabled(false);
  EXPECT_EQ(button->alpha(), 0.1);
  EXPECT_EQ(button->backgroundColor(), UIColor::withWhite(0.8));
}

TEST_F(KitButtonTest, WhatLiesBehindIsDarkBelowHalfBrightnessAndDecidesTheDisabledLook) {
  const struct {
    CGFloat grey;
    UIColor disabledTitle, disabledBackground;
  } cases[] = {
      {0.4, UIColor::whiteColor(), UIColor::withWhite(0.8)},
      {0.5, UIColor::blackColor(), UIColor::withWhite(0.6)},
  };
  for (const auto& [grey, disabledTitle, disabledBackground] : cases) {
    SCOPED_TRACE(grey);
    const auto button = TKVx_HWQButton::raisedButton();
    button->setEnabledBackgroundColor(UIColor::withWhite(grey, 0.5));  // See-through: what lies behind decides.
    button->setUnderlyingColor(UIColor::withWhite(grey));
    EXPECT_EQ(button->titleColorForState(UIControlStateDisabled), disabledTitle);
    button->setEnabled(false);
    EXPECT_EQ(button->backgroundColor(), disabledBackground);
  }
}

TEST_F(KitButtonTest, FadesToItsDisabledAlphaInAFifthOfASecondWhenAskedAndInksInFaintGrey) {
  const auto button = screen.show(TKVx_HWQButton::raisedButton(), {20, 20, 100, 40});
  EXPECT_EQ(button->inkView()->inkColor(), TKVx_NIRQNonDynamicColorPaletteGrey300V052().withAlphaComponent(0.25));
  button->setEnabled(false, /*animated=*/true);
  RunFor(0.15);
  EXPECT_GT(button->layer().presentation().opacity, 0.2);
  RunFor(0.1);
  EXPECT_NEAR(button->layer().presentation().opacity, 0.1, 1e-6);
}

TEST_F(KitButtonTest, AFlatButtonRisesFromNothingOnlyWhenItIsToRise) {
  const auto rising = screen.show(TKVx_HWQButton::buttonWithShape(HWQButtonShape::kRectangular), {20, 20, 100, 40});
  EXPECT_EQ(rising->elevationForState(UIControlStateSelected), 8);
  EXPECT_EQ(rising->elevationForState(UIControlStateHighlighted), 0);  // Only the touched height is derived.
  EXPECT_EQ(rising->contentEdgeInsets(), UIEdgeInsets(8, 16, 8, 16));
  EXPECT_EQ(TKVx_HWQButton::floatingButtonMiniSize(true)->contentEdgeInsets(), UIEdgeInsets::all(8));
  EXPECT_EQ(TKVx_HWQButton::floatingButtonMiniSize(false)->contentEdgeInsets(), UIEdgeInsets::all(16));
  EXPECT_TRUE(rising->isExclusiveTouch());
  screen.touch(UITouchPhase::kBegan, {50, 40});
  RunFor(0.2);
  EXPECT_EQ(rising->shadowLayer().shownElevation(), 8);
  screen.touch(UITouchPhase::kEnded, {50, 40});
  RunFor(0.2);

  const auto flat = screen.show(TKVx_HWQButton::flatButton(), {20, 20, 100, 40});
  screen.touch(UITouchPhase::kBegan, {50, 40});
  RunFor(0.2);
  EXPECT_EQ(flat->shadowLayer().shownElevation(), 0);
  screen.touch(UITouchPhase::kEnded, {50, 40});
}

TEST_F(KitButtonTest, ATitleColourOfItsOwnAndTheDisabledTitleFollowTheBackground) {
  const auto button = TKVx_HWQButton::flatButton();
  button->setEnabledBackgroundColor(UIColor::blackColor());
  button->setUnderlyingColor(UIColor::whiteColor());
  EXPECT_EQ(button->titleColorForState(UIControlStateDisabled), UIColor::blackColor());
  button->setElevation(2, UIControlStateNormal);  // Now it shows its black background.
  EXPECT_EQ(button->titleColorForState(UIControlStateDisabled), UIColor::whiteColor());
  button->setCustomTitleColor(UIColor::redColor());
  EXPECT_EQ(button->currentTitleColor(), UIColor::redColor());
  button->setBackgroundColor(UIColor::whiteColor());
  EXPECT_EQ(button->currentTitleColor(), UIColor::redColor());
}

TEST_F(KitButtonTest, SurvivesArchiving) {
  const auto button = TKVx_HWQButton::floatingButtonMiniSize(true);
  button->setEnabledBackgroundColor(UIColor::redColor());
  button->setUppercaseTitle(false);
  const auto copy = TKVx_HWQButton::fromArchivedData(button->archivedData());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->sizeThatFits({}), CGSize(40, 40));
  EXPECT_EQ(copy->elevationForState(UIControlStateSelected), 8);
  EXPECT_EQ(copy->enabledBackgroundColor(), UIColor::redColor());
  EXPECT_FALSE(copy->isUppercaseTitle());
  EXPECT_FALSE(TKVx_HWQButton::fromArchivedData("junk"));

  struct OlderArchive {  // Gave elevations as powers of two.
    void fields(foundation::Archive& archive) { archive("kHWQButtonUserZIndicesKey", exponents); }
    std::map<UIControlState, float> exponents = {{UIControlStateNormal, 1}};
  };
  const auto older = TKVx_HWQButton::fromArchivedData(foundation::ArchiveObject(OlderArchive()));
  ASSERT_TRUE(older);
  EXPECT_EQ(older->elevationForState(UIControlStateNormal), 2);
  EXPECT_EQ(older->elevationForState(UIControlStateSelected), 8);
}

// The ripple that the button's ink holds under the finger; null when it holds none.
std::shared_ptr<CALayer> HeldRipple(const TKVx_HWQButton& button) {
  if (!button.inkView()->isInked()) return nullptr;
  return button.inkView()->layer().sublayers().front()->sublayers().back();
}

TEST_F(KitButtonTest, TheInkStartsUnderTheFingerAndGathersInTheMiddleOfTheContent) {
  const auto button = TKVx_HWQButton::raisedButton();
  button->setContentEdgeInsets({8, 40, 8, 16});  // The content's middle lies right of the button's.
  screen.show(button, {20, 20, 100, 40});
  screen.touch(UITouchPhase::kBegan, {30, 30});
  ASSERT_TRUE(HeldRipple(*button));
  EXPECT_EQ(HeldRipple(*button)->presentation().position, CGPoint(10, 10));
  RunFor(0.25);
  EXPECT_EQ(HeldRipple(*button)->presentation().position, CGPoint(62, 20));

  screen.touch(UITouchPhase::kMoved, {300, 300});  // Far off, the ink lets go and the button comes down.
  EXPECT_FALSE(HeldRipple(*button));
  RunFor(0.2);
  EXPECT_EQ(button->shadowLayer().shownElevation(), 2);
  screen.touch(UITouchPhase::kMoved, {100, 50});  // Back on it somewhere else: it starts again from there.
  ASSERT_TRUE(HeldRipple(*button));
  EXPECT_EQ(HeldRipple(*button)->presentation().position, CGPoint(80, 30));
  RunFor(0.2);
  EXPECT_EQ(button->shadowLayer().shownElevation(), 8);
  screen.touch(UITouchPhase::kEnded, {100, 50});
  EXPECT_FALSE(HeldRipple(*button));
}

TEST_F(KitButtonTest, EveryWayOfLettingGoBringsTheButtonDownAndTheInkAway) {
  const struct {
    const char* way;
    std::function<void(TKVx_HWQButton&)> letGo;
  } cases[] = {
      {"lifted on it", [&](TKVx_HWQButton&) { screen.touch(UITouchPhase::kEnded, {50, 40}); }},
      {"lifted far off", [&](TKVx_HWQButton&) { screen.touch(UITouchPhase::kEnded, {400, 400}); }},
      {"cancelled", [&](TKVx_HWQButton&) { screen.touch(UITouchPhase::kCancelled, {50, 40}); }},
      {"disabled while held", [](TKVx_HWQButton& button) { button.setEnabled(false); }},
  };
  for (const auto& [way, letGo] : cases) {
    SCOPED_TRACE(way);
    const auto button = screen.show(TKVx_HWQButton::raisedButton(), {20, 20, 100, 40});
    screen.touch(UITouchPhase::kBegan, {50, 40});
    RunFor(0.2);
    ASSERT_EQ(button->shadowLayer().shownElevation(), 8);
    letGo(*button);
    EXPECT_FALSE(HeldRipple(*button));
    RunFor(0.2);
    EXPECT_EQ(button->shadowLayer().shownElevation(), 2);
    button->removeFromSuperview();
  }
}

TEST_F(KitButtonTest, TakesATouchWhileItsShadowIsStillMoving) {
  const auto button = screen.show(TKVx_HWQButton::raisedButton(), {20, 20, 100, 40});
  screen.tap({50, 40});
  screen.touch(UITouchPhase::kBegan, {50, 40});
  RunFor(0.2);
  EXPECT_EQ(button->shadowLayer().shownElevation(), 8);
  screen.touch(UITouchPhase::kEnded, {50, 40});
}

TEST_F(KitButtonTest, TheTouchAreaIsTheBoundsMovedByEachOfItsInsets) {
  const auto button = MakeView<TKVx_HWQButton>(CGRect(0, 0, 100, 40));
  button->setHitAreaInsets({-10, -20, 0, 5});
  const struct {
    CGPoint point;
    bool inside;
  } cases[] = {
      {{-15, 20}, true}, {{-25, 20}, false}, {{94, 20}, true}, {{96, 20}, false},
      {{50, -8}, true},  {{50, -12}, false}, {{50, 39}, true}, {{50, 41}, false},
  };
  for (const auto& [point, inside] : cases) EXPECT_EQ(button->pointInside(point), inside) << point;
}

TEST_F(KitButtonTest, LayoutShapesTheShadowAndCornersToTheButton) {
  const auto rectangular = screen.show(TKVx_HWQButton::raisedButton(), {20, 20, 100, 40});
  EXPECT_EQ(rectangular->layer().cornerRadius(), 2);
  EXPECT_EQ(rectangular->layer().shadowPath(), CGPath::withRoundedRect({0, 0, 100, 40}, 2));
  const auto floating = screen.show(TKVx_HWQButton::floatingButtonMiniSize(false), {20, 80, 56, 56});
  EXPECT_EQ(floating->layer().cornerRadius(), 28);
  EXPECT_EQ(floating->layer().shadowPath(), CGPath::withEllipse({0, 0, 56, 56}));
}

TEST_F(KitButtonTest, TheTitlesBaselineIsWhereItsLabelIsLaidOut) {
  const auto button = TKVx_HWQButton::flatButton();
  button->setContentEdgeInsets({4, 16, 20, 16});  // The content sits high in the button.
  button->setTitle("Go");
  screen.show(button, {20, 20, 100, 60});
  const UILabel& label = *button->titleLabel();
  EXPECT_DOUBLE_EQ(button->textBaselineForBounds(button->bounds()), label.frame().maxY() + label.font().descender());
  EXPECT_LT(button->textBaselineForBounds(button->bounds()), 40);
}

TEST_F(KitButtonTest, SpeaksItsOwnLabelFirstThenTheTitleOfItsStateAsGiven) {
  const auto button = TKVx_HWQButton::flatButton();
  button->setAccessibilityTraits(UIAccessibilityTraitHeader);  // Still a button, whatever else it is.
  EXPECT_EQ(button->accessibilityTraits(), UIAccessibilityTraitHeader | UIAccessibilityTraitButton);
  button->setTitle("Go");
  button->setTitle("Wait", UIControlStateDisabled);
  button->setEnabled(false);
  EXPECT_EQ(button->accessibilityLabel(), "Wait");
  button->setAccessibilityLabel("Start");
  EXPECT_EQ(button->accessibilityLabel(), "Start");

  const auto attributed = TKVx_HWQButton::flatButton();
  attributed->setAttributedTitle(NSAttributedString("Fin x"));
  EXPECT_EQ(attributed->accessibilityLabel(), "Fin x");
  // Turned off, upper-casing leaves earlier titles in capitals and the label is what is shown.
  attributed->setUppercaseTitle(false);
  EXPECT_EQ(attributed->accessibilityLabel(), "FIN X");

  const auto asGiven = TKVx_HWQButton::flatButton();
  asGiven->setUppercaseTitle(false);
  asGiven->setTitle("Go");
  EXPECT_EQ(asGiven->titleLabel()->text(), "Go");
  asGiven->setAttributedTitle(NSAttributedString("Fin x"));
  EXPECT_EQ(asGiven->titleLabel()->text(), "Fin x");
}

TEST_F(KitButtonTest, ReadsAndWritesEachOfItsStoredKeys) {
  struct Stored {  // Spelled as archives hold them, older and newer.
    void fields(foundation::Archive& archive) {
      archive("kHWQButtonShapeKey", shape);
      archive("kHWQButtonEnabledBackgroundColorKey", enabled);
      archive("kHWQButtonDisabledBackgroundColorLightKey", disabledLight);
      archive("kHWQButtonDisabledBackgroundColorDarkKey", disabledDark);
      archive("kHWQButtonFlatButtonHasOpaqueBackground", opaqueWhenFlat);
      archive("kHWQButtonShouldRaiseOnTouchKey", raises);
      archive("kHWQButtonUppercaseTitleKey", uppercase);
      archive("kHWQButtonUnderlyingColorKey", underlying);
      archive("kHWQButtonUserElevationsKey", elevations);
      archive("kHWQButtonUserZIndicesKey", exponents);
    }
    int64_t shape = 0;
    UIColor enabled, disabledLight, disabledDark, underlying;
    bool opaqueWhenFlat = false, raises = true, uppercase = true;
    std::map<UIControlState, float> elevations, exponents;
  };
  const auto button = TKVx_HWQButton::fromArchivedData(foundation::ArchiveObject(Stored{
      .shape = 2,
      .enabled = UIColor::redColor(),
      .disabledLight = UIColor::greenColor(),
      .disabledDark = UIColor::blueColor(),
      .underlying = UIColor::blackColor(),
      .opaqueWhenFlat = true,
      .raises = false,
      .uppercase = false,
      .elevations = {{UIControlStateNormal, 3}, {UIControlStateSelected, 5}},
      .exponents = {{UIControlStateSelected, 2}},  // Takes the place of the elevation above.
  }));
  ASSERT_TRUE(button);
  EXPECT_EQ(button->sizeThatFits({}), CGSize(40, 40));
  EXPECT_EQ(button->enabledBackgroundColor(), UIColor::redColor());
  EXPECT_EQ(button->disabledBackgroundColorLight(), UIColor::greenColor());
  EXPECT_EQ(button->disabledBackgroundColorDark(), UIColor::blueColor());
  EXPECT_EQ(button->underlyingColor(), UIColor::blackColor());
  EXPECT_TRUE(button->flatButtonHasOpaqueBackground());
  EXPECT_FALSE(button->shouldRaiseOnTouch());
  EXPECT_FALSE(button->isUppercaseTitle());
  EXPECT_EQ(button->elevationForState(UIControlStateNormal), 3);
  EXPECT_EQ(button->elevationForState(UIControlStateSelected), 4);

  const auto written = foundation::UnarchiveObject<Stored>(button->archivedData());
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(written->shape, 2);
  EXPECT_EQ(written->enabled, UIColor::redColor());
  EXPECT_EQ(written->disabledLight, UIColor::greenColor());
  EXPECT_EQ(written->disabledDark, UIColor::blueColor());
  EXPECT_EQ(written->underlying, UIColor::blackColor());
  EXPECT_TRUE(written->opaqueWhenFlat);
  EXPECT_FALSE(written->raises);
  EXPECT_FALSE(written->uppercase);
  EXPECT_EQ(written->elevations,
            (std::map<UIControlState, float>{{UIControlStateNormal, 3}, {UIControlStateSelected, 4}}));
  EXPECT_TRUE(written->exponents.empty());  // Only read.
}

class MultiLineViewTest : public ViewTest {
 protected:
  template <typename T = UIView>
  std::shared_ptr<T> add(CGFloat width = 0, CGFloat height = 10) {
    auto subview = MakeView<T>(CGRect(0, 0, width, height));
    view->addSubview(subview);
    return subview;
  }
  void layOut(TKVx_XUBMultiLineView::Lines lines) {
    view->setEdgeInsets({});
    view->setLines(std::move(lines));
    screen.show(view);
  }

  std::shared_ptr<TKVx_XUBMultiLineView> view = MakeView<TKVx_XUBMultiLineView>(CGRect(0, 0, 100, 100));
};

TEST_F(MultiLineViewTest, SharesSlackInWholePointsAndMirrorsWhenAsked) {
  EXPECT_EQ(view->sizeThatFits({100, 0}), CGSize(40, 40));
  const auto a = add(30), b = add(30), c = add(30);
  const Metric flexible = Metric::metricWithFlexibleSpace();
  layOut({Line{flexible, a, flexible, b, flexible, c}});
  EXPECT_EQ(a->frame().minX(), 4);
  EXPECT_EQ(b->frame().minX(), 37);
  EXPECT_EQ(c->frame().minX(), 70);
  EXPECT_EQ(view->sizeThatFits({200, 0}).width, 200);
  view->setIgnoreFlexibilityInSizeThatFits(true);
  EXPECT_EQ(view->sizeThatFits({200, 0}).width, 90);

  const auto background = add(100, 100);  // In no line.
  view->setShouldLayoutForRTL(true);
  screen.setRightToLeft(true);
  for (int layout = 0; layout < 2; ++layout) {
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_EQ(a->frame().maxX(), 96);
  }
  background->setFrame({0, 0, 10, 10});
  view->setNeedsLayout();
  view->layoutIfNeeded();
  EXPECT_EQ(background->frame(), CGRect(0, 0, 10, 10));
}

TEST_F(MultiLineViewTest, ReservesMinimumsStretchesBetweenEdgesAndHidesWhatGetsNoWidth) {
  const auto greedy = add(500), small = add(5), squeezed = add(5), stretched = add(11);
  const Metric edge = Metric::metricWithFlexibleEdges();
  layOut({Metric::metricWithMinimumDimension(25),
          Line{greedy, Metric::metricWithSpace(10), Metric::metricWithMinimumDimension(20), small, squeezed},
          Metric::metricWithSpace(5), Line{edge, stretched, edge}});
  EXPECT_EQ(greedy->frame(), CGRect(0, 0, 70, 10));
  EXPECT_EQ(small->frame(), CGRect(80, 0, 20, 10));
  EXPECT_TRUE(squeezed->isHidden());
  EXPECT_EQ(stretched->frame(), CGRect(0, 30, 100, 10));
}

TEST_F(MultiLineViewTest, SpacesWiderThanTheLineTakeWidthBackAndEmptyLinesKeepTheirHeight) {
  const auto button = add<UIButton>(10);
  const auto plain = add(0), gone = add(0);
  const Metric flexible = Metric::metricWithFlexibleSpace();
  layOut({Metric::metricWithMinimumDimension(25), Line{},
          Line{Metric::metricWithSpace(60), flexible, Metric::metricWithSpace(60), button, plain}});
  // The fixed spaces want 120 of 100 points: the flexible one gives back 20, so what follows starts at 100.
  EXPECT_EQ(button->frame().minX(), 100);
  EXPECT_EQ(button->frame().width(), 0);
  EXPECT_FALSE(button->isHidden());  // A button is kept even without width.
  EXPECT_TRUE(plain->isHidden());
  EXPECT_EQ(view->sizeThatFits({100, 0}), CGSize(100, 35));

  // Given width, a hidden view shows again; flexible edges leave a measured line at its natural width.
  plain->setFrame({0, 0, 30, 10});
  const TKVx_XUBMultiLineView::Lines edged = {
      Line{Metric::metricWithFlexibleEdges(), plain, Metric::metricWithFlexibleEdges()}, gone};
  view->setLines(edged);
  EXPECT_EQ(view->sizeThatFits({200, 0}), CGSize(30, 20));
  layOut(edged);
  EXPECT_FALSE(plain->isHidden());
  EXPECT_EQ(plain->frame(), CGRect(0, 0, 100, 10));
}

TEST_F(MultiLineViewTest, HighlightsOnlyTheLabelsOfLinesThatAreListsAndCapsLabelsAtTheirLineCount) {
  const auto alone = add<UILabel>(), listed = add<UILabel>();
  layOut({alone, Line{listed}});
  view->setHighlighted(true);
  EXPECT_FALSE(alone->isHighlighted());
  EXPECT_TRUE(listed->isHighlighted());

  listed->setText("The ring road past the old mill and the quay");
  listed->setNumberOfLines(2);
  const CGFloat lineHeight = listed->font().lineHeight();
  const CGFloat height = TKVx_XUBMultiLineView::sizeOfLabel(*listed, 60).height;
  EXPECT_GT(height, 1.5 * lineHeight);
  EXPECT_LE(height, std::ceil(2 * lineHeight));
}

TEST_F(MultiLineViewTest, ATableIsAsWideAsItMayBeAndAsHighAsItsRows) {
  struct Rows : UICollectionViewDataSource {
    int numberOfSections() const override { return 1; }
    int numberOfItemsInSection(int /*section*/) const override { return count; }
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& table, NSIndexPath) override {
      return table.dequeueReusableView<UICollectionViewCell>("row");
    }
    int count = 3;
  };
  const auto layout = std::make_shared<UICollectionViewFlowLayout>();
  layout->itemSize = {60, 30};
  const auto rows = std::make_shared<Rows>();
  const auto table = MakeView<UICollectionView>(CGRect(0, 0, 10, 10), layout);
  table->setDataSource(rows);
  view->addSubview(table);
  layOut({Metric::metricWithSpace(5), table});
  EXPECT_EQ(table->frame(), CGRect(0, 5, 100, 110));
  rows->count = 1;
  EXPECT_EQ(view->sizeThatFits({100, 0}), CGSize(100, 35));
  EXPECT_EQ(table->frame(), CGRect(0, 5, 100, 110));
}

TEST_F(MultiLineViewTest, ImagesSitOnTheBaselineAndShrinkingLabelsNeedFewerLines) {
  const auto label = add<UILabel>();
  const auto image = add<UIImageView>();
  image->setImage(add(6, 6)->snapshot());
  label->setText("Mill Lane");
  layOut({Line{label, image}});
  EXPECT_EQ(image->frame().maxY(), std::floor(label->frame().maxY() + label->font().descender()));

  const CGFloat narrow = label->frame().width() * 0.8;
  label->setNumberOfLines(0);
  EXPECT_GT(TKVx_XUBMultiLineView::sizeOfLabel(*label, narrow).height, 1.9 * label->font().lineHeight());
  label->setAdjustsFontSizeToFitWidth(true);
  label->setMinimumScaleFactor(0.5);
  EXPECT_LT(TKVx_XUBMultiLineView::sizeOfLabel(*label, narrow).height, label->font().lineHeight());
}

TEST(MultiLineViewMetricTest, DescribesItsTypeAndValue) {
  EXPECT_EQ(Metric::metricWithSpace(2.5).description(), "{TKVx_XUBMultiLineViewMetric {metric:2}, {value:2.500000}}");
  EXPECT_EQ(Metric::metricWithFlexibleEdges().description(),
            "{TKVx_XUBMultiLineViewMetric {metric:4}, {value:0.000000}}");
}

TEST_F(MultiLineViewTest, LinesStartInsideTheInsets) {
  const auto first = add(30), second = add(20);
  view->setEdgeInsets({7, 3, 5, 11});
  view->setLines({first, Metric::metricWithSpace(4), Line{Metric::metricWithSpace(6), second}});
  screen.show(view);
  EXPECT_EQ(first->frame(), CGRect(3, 7, 30, 10));
  EXPECT_EQ(second->frame(), CGRect(9, 21, 20, 10));
  EXPECT_EQ(view->sizeThatFits({100, 0}), CGSize(44, 36));

  // Colouring for debugging: an opaque colour of middle brightness on what is placed.
  view->setDebugColorizeSubviews(true);
  view->setNeedsLayout();
  view->layoutIfNeeded();
  const ColorComponents colour = first->backgroundColor().components();
  EXPECT_EQ(colour.alpha, 1);
  for (const CGFloat channel : {colour.red, colour.green, colour.blue}) {
    EXPECT_GE(channel, 64.0 / 255);
    EXPECT_LE(channel, 191.0 / 255);
  }
}

TEST_F(MultiLineViewTest, ImagesSitOnTheLowestBaselineOfTheVisibleLabels) {
  const auto large = add<UILabel>(), small = add<UILabel>(), empty = add<UILabel>();
  large->setFont(UIFont::systemFontOfSize(30));
  large->setText("A1");
  small->setText("Quay");
  const auto image = [&] {
    auto made = add<UIImageView>();
    made->setImage(add(6, 6)->snapshot());
    return made;
  };
  const auto onText = image(), besideNothing = image(), alone = image();
  layOut({Line{large, small, onText}, Line{empty, besideNothing}, Line{alone}});
  ASSERT_GT(large->frame().maxY() + large->font().descender(), small->frame().maxY() + small->font().descender());
  EXPECT_EQ(onText->frame().maxY(), std::floor(large->frame().maxY() + large->font().descender()));
  // An empty label gets no width and is hidden: its line has no baseline, and images stay at the top.
  ASSERT_TRUE(empty->isHidden());
  EXPECT_EQ(besideNothing->frame().minY(), empty->frame().minY());
  EXPECT_EQ(alone->frame().minY(), besideNothing->frame().maxY());
}

TEST_F(MultiLineViewTest, AShrinkingLabelIsPredictedOnlyWhenItsLinesAreFreeAndOnlyDownToItsScale) {
  const auto label = add<UILabel>();
  label->setText("Mill Lane");
  const CGFloat narrow = label->sizeThatFits({kCGFloatMax, kCGFloatMax}).width * 0.8;
  label->setAdjustsFontSizeToFitWidth(true);
  struct Case {
    int lines;
    CGFloat scale;
    bool shrinks;
  };
  for (const Case& c : {Case{0, 0.5, true}, Case{0, 0.9, false}, Case{2, 0.5, false}}) {
    label->setNumberOfLines(c.lines);
    label->setMinimumScaleFactor(0);
    const CGSize full = TKVx_XUBMultiLineView::sizeOfLabel(*label, narrow);
    ASSERT_GT(full.height, 1.9 * label->font().lineHeight());
    label->setMinimumScaleFactor(c.scale);
    const CGSize predicted = TKVx_XUBMultiLineView::sizeOfLabel(*label, narrow);
    const auto name = testing::Message() << c.lines << " lines, scale " << c.scale;
    if (c.shrinks) {
      EXPECT_LT(predicted.height, label->font().lineHeight()) << name;
    } else {
      EXPECT_EQ(predicted, full) << name << ": a smaller font that needs as many lines changes nothing";
    }
  }
}

TEST_F(MultiLineViewTest, AWrappingButtonIsMeasuredByItsTitleInsideItsInsets) {
  struct FixedButton : UIButton {
    using UIButton::UIButton;
    CGSize sizeThatFits(CGSize) const override { return {33, 44}; }
  };
  struct MarkedButton : FixedButton, TKVx_XUBMultiLineButtonImplementsSizeThatFits {
    using FixedButton::FixedButton;
  };
  enum class Kind { kWrapping, kMarked, kWithImage, kOneLine };
  for (const Kind kind : {Kind::kWrapping, Kind::kMarked, Kind::kWithImage, Kind::kOneLine}) {
    const std::shared_ptr<FixedButton> button =
        kind == Kind::kMarked ? add<MarkedButton>() : std::static_pointer_cast<FixedButton>(add<FixedButton>());
    button->setTitle("Avoid the ring road and the quay");
    button->titleLabel()->setNumberOfLines(kind == Kind::kOneLine ? 1 : 0);
    button->setContentEdgeInsets({5, 7, 3, 9});
    button->setTitleEdgeInsets({1, 2, 4, 6});
    if (kind == Kind::kWithImage) button->setImage(add(6, 6)->snapshot());
    // The line is wide enough for the title on one line, but not once the insets are taken off.
    const CGFloat width = std::ceil(button->titleLabel()->sizeThatFits({kCGFloatMax, kCGFloatMax}).width) + 10;
    view->setFrame({0, 0, width, 100});
    layOut({Line{button}});
    const auto name = testing::Message() << static_cast<int>(kind);
    if (kind != Kind::kWrapping) {
      EXPECT_EQ(button->frame().size, CGSize(33, 44)) << name;
      continue;
    }
    const CGSize title = TKVx_XUBMultiLineView::sizeOfLabel(*button->titleLabel(), width - 24);
    ASSERT_GT(title.height, 1.5 * button->titleLabel()->font().lineHeight()) << "the title wraps";
    EXPECT_EQ(button->frame().size, CGSize(std::ceil(title.width + 24), std::ceil(title.height + 13))) << name;
  }
}

}  // namespace
