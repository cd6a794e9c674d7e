#include "kits/content/accessories/accessory_button.h"
#include "kits/content/accessories/accessory_image.h"
#include "kits/content/accessories/accessory_label.h"
#include "kits/content/rows/section_headers.h"
#include "kits/navcontroller/controls/kit_button.h"
#include "kits/tokens/design_system.h"
#include "list_test.h"
#include "map_framework/appearance/palettes.h"
#include "map_framework/components/support/text_measuring.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using TextRowTest = ListTest;

/// Keeps what views are given to log as.
struct Logging : TKVx_DRUXViewLogging {
  Params loggingParametersForView(const UIView&) const override { return nullptr; }
  void setLoggingParameters(Params parameters, UIView& view) override { given.emplace_back(parameters, &view); }
  void setIdentifier(int64_t, UIView&, bool) override {}
  std::vector<std::pair<Params, UIView*>> given;
};

TEST_F(TextRowTest, ABaseRowTakesOverItsObjectAndIgnoresOtherKinds) {
  struct Foreign : TKVx_DRUXContentViewObject {
    const ContentViewClass& contentViewClass() const override {
      return ContentViewClass::of<TKVx_DRUXBaseContentView>();
    }
  };
  const auto logging = std::make_shared<Logging>();
  TKVx_QNVRegistry::shared().install<TKVx_DRUXViewLogging>(logging);
  const auto row = RowOfHeight(16);
  row->backgroundColor = UIColor::redColor();
  row->setAccessibilityIdentifier("quay");
  row->setAccessibilityHint("Opens the street");
  row->setAccessibilityLabel("Quay");
  row->setAccessibilityTraits(UIAccessibilityTraitHeader);
  row->veType = 7;
  row->autoLoggingParams = std::make_shared<TKVx_DRUXLoggingParams>();
  const auto view = MakeView<TKVx_DRUXBaseContentView>();
  EXPECT_EQ(view->veType(), TKVx_kDRUXTypeForLoggingNone) << "no object yet";
  view->setAccessibilityTraits(UIAccessibilityTraitButton);
  view->updateViewWithObject(row);
  ASSERT_EQ(logging->given.size(), 1u);
  EXPECT_EQ(logging->given[0], std::pair(row->autoLoggingParams, static_cast<UIView*>(view.get())));

  view->updateViewWithObject(std::make_shared<Foreign>());
  EXPECT_EQ(view->object(), row);
  EXPECT_EQ(logging->given.size(), 1u) << "another kind registers nothing";
  EXPECT_EQ(view->backgroundColor(), UIColor::redColor());
  EXPECT_EQ(view->accessibilityIdentifier(), "quay");
  EXPECT_EQ(view->accessibilityHint(), "Opens the street");
  EXPECT_EQ(view->accessibilityLabel(), "Quay");
  EXPECT_EQ(view->accessibilityTraits(), UIAccessibilityTraitButton | UIAccessibilityTraitHeader);
  EXPECT_EQ(view->veType(), 7);
  for (const CGFloat width : {0.0, 320.0}) EXPECT_EQ(view->sizeThatFits({width, 0}), (CGSize{width, 16}));
  EXPECT_EQ(TKVx_DRUXBaseContentView::heightForObject(*TextRow(), 320), 0) << "no padding provider";

  view->prepareForReuse();
  EXPECT_EQ(logging->given.back(), std::pair(TKVx_DRUXViewLogging::Params(), static_cast<UIView*>(view.get())));
  EXPECT_EQ(view->object(), row) << "kept until the next object";
}

TEST_F(TextRowTest, ATabletIsLargeOnlyWhenHeldUpright) {
  using enum UIInterfaceOrientation;
  const std::pair<UIInterfaceOrientation, DRUXDeviceStyle> cases[] = {{kUnknown, DRUXDeviceStyle::kMedium},
                                                                      {kPortrait, DRUXDeviceStyle::kLarge},
                                                                      {kPortraitUpsideDown, DRUXDeviceStyle::kLarge},
                                                                      {kLandscapeRight, DRUXDeviceStyle::kMedium},
                                                                      {kLandscapeLeft, DRUXDeviceStyle::kMedium}};
  for (const auto& [orientation, style] : cases)
    EXPECT_EQ(DRUXDeviceStyleForInterfaceOrientation(orientation), DRUXDeviceStyle::kSmall);
  UIScreen::main().setTraits({.userInterfaceIdiom = UIUserInterfaceIdiom::kPad});
  for (const auto& [orientation, style] : cases)
    EXPECT_EQ(DRUXDeviceStyleForInterfaceOrientation(orientation), style) << static_cast<int>(orientation);

  EXPECT_EQ(DRUXCurrentDeviceStyle(), DRUXDeviceStyle::kLarge);
  UIScreen::main().setGeometry({.size = {1180, 820}});
  EXPECT_EQ(DRUXCurrentDeviceStyle(), DRUXDeviceStyle::kMedium);
}

TEST_F(TextRowTest, AlignsTextAndImageAndMirrorsOnce) {
  const auto row = std::make_shared<TKVx_DRUXAccessoryImageContentViewObject>(
      NSAttributedString("Row", {.paragraphStyle = NSParagraphStyle{.minimumLineHeight = 20, .maximumLineHeight = 20}}),
      "", Square(24), Square(10));
  row->accessoryImageRightPadding = 5;
  EXPECT_EQ(HeightOfContentViewObject(*row, 320), 56);
  const auto shown = showAlone(row, {320, 56});
  EXPECT_EQ(shown->textLabel()->frame(), CGRect(72, 18, 222, 20));
  EXPECT_EQ(shown->imageView()->frame(), CGRect(16, 16, 24, 24));
  EXPECT_EQ(shown->accessoryView()->frame(), CGRect(305, 23, 10, 10));

  screen.setRightToLeft(true);
  shown->layoutIfNeeded();
  EXPECT_EQ(shown->imageView()->frame().minX(), 280);
  EXPECT_EQ(shown->accessoryView()->frame().minX(), 5);

  row->contentVerticalAlignment = UIControlContentVerticalAlignment::kBottom;
  EXPECT_EQ(row->layoutSource().layoutSpecForObject(*row, {0, 0, 320, 100}).textLabelFrame.maxY(), 84);
  row->layoutProviders.imageSizeProvider = nullptr;
  EXPECT_EQ(HeightOfContentViewObject(*row, 320), 52);
  row->requiresLegacyHeightCalculation = true;
  EXPECT_EQ(HeightOfContentViewObject(*row, 320), 56);
}

/// A line of text exactly 20 points high.
NSAttributedString Line(std::string text) {
  return NSAttributedString(std::move(text),
                            {.paragraphStyle = NSParagraphStyle{.minimumLineHeight = 20, .maximumLineHeight = 20}});
}

TEST_F(TextRowTest, PlacesTheTextImageAndAccessoryDownTheRowByTheAlignment) {
  using enum UIControlContentVerticalAlignment;
  constexpr CGFloat kMeasure = kCGFloatMax;
  const struct {
    const char* situation;
    DRUXText subtitle;
    UIImage image;
    bool accessory;
    UIControlContentVerticalAlignment alignment;
    CGFloat height;
    CGFloat rowHeight, titleY, detailY, detailHeight, imageY, accessoryY;
  } cases[] = {
      {"title alone", {}, {}, false, kCenter, kMeasure, 52, 16, 36, 0, 26, 26},
      {"an empty subtitle adds no gap", "", {}, false, kCenter, kMeasure, 52, 16, 36, 0, 26, 26},
      {"two lines", Line("Closed"), {}, false, kCenter, kMeasure, 80, 16, 44, 20, 40, 40},
      {"centred beside a taller image", {}, Square(24), false, kCenter, 56, 56, 18, 38, 0, 16, 28},
      {"filled like centred", {}, Square(24), false, kFill, 56, 56, 18, 38, 0, 16, 28},
      {"at the top", {}, Square(24), false, kTop, 100, 100, 16, 36, 0, 16, 16},
      {"at the bottom", {}, Square(24), false, kBottom, 100, 100, 64, 84, 0, 60, 84},
      {"no known alignment",
       {},
       Square(24),
       false,
       static_cast<UIControlContentVerticalAlignment>(7),
       56,
       56,
       0,
       20,
       0,
       0,
       0},
      {"measured around a tall accessory", {}, {}, true, kCenter, kMeasure, 72, 26, 46, 0, 36, 16},
  };
  for (const auto& [situation, subtitle, image, accessory, alignment, height, rowHeight, titleY, detailY, detailHeight,
                    imageY, accessoryY] : cases) {
    SCOPED_TRACE(situation);
    const auto row = TextRow(Line("Quay"), subtitle, image);
    row->contentVerticalAlignment = alignment;
    if (accessory) row->layoutProviders.accessorySizeProvider = [](const auto&, CGSize) { return CGSize{30, 40}; };
    const auto spec = row->layoutSource().verticalLayoutSpecForObject(*row, {0, 0, 320, height});
    EXPECT_EQ(spec.height, rowHeight);
    EXPECT_EQ(spec.textLabel.y, titleY);
    EXPECT_EQ(spec.textLabel.height, 20);
    EXPECT_EQ(spec.detailTextLabel.y, detailY);
    EXPECT_EQ(spec.detailTextLabel.height, detailHeight);
    EXPECT_EQ(spec.imageView.y, imageY);
    EXPECT_EQ(spec.accessoryView.y, accessoryY);
  }

  const auto alone = TextRow(Line("Quay"));
  const auto frames = alone->layoutSource().layoutSpecForObject(*alone, {0, 0, 320, 52});
  EXPECT_EQ(frames.textLabelFrame, CGRect(72, 16, 232, 20)) << "from the content margin to the main margin";
  EXPECT_EQ(alone->layoutSource().layoutDescriptionForObject(*alone, {0, 0, 320, 52}),
            DescribeInstance(typeid(alone->layoutSource()), &alone->layoutSource()) +
                "({textLabelFrame: {{72, 16}, {232, 20}}}, {detailTextLabelFrame: {{72, 36}, {232, 0}}}, "
                "{imageViewFrame: {{16, 26}, {0, 0}}}, {accessoryViewFrame: {{320, 26}, {0, 0}}},)");
}

TEST_F(TextRowTest, ATintedImageIsShownAsATemplateAndTheLoggedPartsAreClearedForReuse) {
  const auto logging = std::make_shared<Logging>();
  TKVx_QNVRegistry::shared().install<TKVx_DRUXViewLogging>(logging);
  const auto row = TextRow("Quay", "", Square(24));
  row->autoLoggingParamsForImageView = std::make_shared<TKVx_DRUXLoggingParams>();
  row->autoLoggingParamsForDetailText = std::make_shared<TKVx_DRUXLoggingParams>();
  const auto shown = showAlone(row, {320, 56});
  using Given = std::pair<TKVx_DRUXViewLogging::Params, UIView*>;
  EXPECT_THAT(logging->given,
              testing::IsSupersetOf({Given(row->autoLoggingParamsForImageView, shown->imageView().get()),
                                     Given(row->autoLoggingParamsForDetailText, shown->detailTextLabel().get())}));
  logging->given.clear();
  shown->prepareForReuse();
  EXPECT_THAT(logging->given,
              testing::UnorderedElementsAre(Given(nullptr, shown.get()), Given(nullptr, shown->imageView().get()),
                                            Given(nullptr, shown->detailTextLabel().get())));
  EXPECT_EQ(shown->imageView()->image().renderingMode(), UIImageRenderingMode::kAutomatic);
  row->imageTintColor = UIColor::redColor();
  shown->updateViewWithObject(row);
  EXPECT_EQ(shown->imageView()->image().renderingMode(), UIImageRenderingMode::kAlwaysTemplate);
  EXPECT_EQ(shown->imageView()->tintColor(), UIColor::redColor());
}

TEST_F(TextRowTest, ACardRowOnATabletKeepsTheImageAtItsSmallInset) {
  UIScreen::main().setTraits({.userInterfaceIdiom = UIUserInterfaceIdiom::kPad});
  ASSERT_EQ(DRUXCurrentDeviceStyle(), DRUXDeviceStyle::kLarge);
  const auto row = TextRow("Quay", "", Square(24));
  EXPECT_EQ(TKVx_DRUXImageViewInsetsFromContentViewObject(*row).left, 24);
  row->updateInsetsForCardStyle();
  EXPECT_EQ(TKVx_DRUXImageViewInsetsFromContentViewObject(*row).left, 16);
  EXPECT_EQ(TKVx_DRUXTextInsetsFromContentViewObject(*row),
            (UIEdgeInsets{.left = TKVx_DRUXStyle::pdCardContentMetric().large, .right = 24}));
}

TEST_F(TextRowTest, DescribesItsTextsAndLayout) {
  const auto row = TextRow(NSAttributedString("Quay"), "Closed\nafter 10");
  EXPECT_EQ(row->description(), DescribeInstance(typeid(*row), row.get()) +
                                    " {\n  title: \"Quay\",\n  subtitle: \"Closed\n  after 10\",\n}");
  const auto shown = showAlone(row, {320, 80});
  EXPECT_TRUE(shown->stringForTextLabel().isAttributed());
  EXPECT_EQ(shown->stringForDetailTextLabel().string(), "Closed\nafter 10");
  const std::string described = shown->description();
  EXPECT_TRUE(described.starts_with(DescribeInstance(typeid(*shown), shown.get()) + " {\n  CVO: \"<")) << described;
  EXPECT_NE(described.find("\n  layout: \"<"), std::string::npos) << described;
  EXPECT_TRUE(described.ends_with(",)\",\n}")) << described;
  const auto empty = MakeView<TKVx_DRUXTextContentView>();
  EXPECT_EQ(empty->description(), DescribeInstance(typeid(*empty), empty.get()) + " {\n}") << "no object";
}

TEST_F(TextRowTest, GrowsWithWrappedTextWhenTheListNarrows) {
  const auto row = TextRow("Turn left onto Mill Lane at the lights", "Closed");
  row->numberOfTextLines = 0;
  row->textLineBreakMode = NSLineBreakMode::kWordWrapping;
  show({row});
  const CGFloat wide = cell(0).frame().height();
  view().setFrame({0, 0, 180, 400});
  EXPECT_GT(cell(0).frame().height(), wide);
  const auto shown = FindViews<TKVx_DRUXTextContentView>(view()).at(0);
  EXPECT_EQ(shown->detailTextLabel()->frame().minY(), shown->textLabel()->frame().maxY() + 8);
  EXPECT_EQ(shown->detailTextLabel()->frame().maxY(), cell(0).frame().height() - 16);
}

TEST_F(TextRowTest, AButtonActsOncePerTapAndFollowsItsObject) {
  const auto taps = std::make_shared<int>(0);
  const auto row = std::make_shared<TKVx_DRUXAccessoryButtonContentViewObject>("Offline map");
  row->accessoryButtonText = "Get";
  row->accessoryButtonAccessibilityLabel = "Download";
  row->accessoryButtonTarget = taps;
  EXPECT_TRUE(row->accessibilityCustomActions().at(0).handler()) << "a target without an action is harmless";
  row->accessoryButtonAction = [&](auto&) { ++*taps; };
  const auto shown = showAlone(row, {320, 64});
  EXPECT_THAT(VisibleTexts(*shown), ElementsAre("Offline map", "GET"));

  row->setAccessoryButtonHidden(true);
  EXPECT_TRUE(shown->accessoryView()->isHidden());
  EXPECT_THAT(shown->accessibilityCustomActions(), IsEmpty());
  row->setAccessoryButtonHidden(false);
  screen.tap(*shown->accessoryView());
  EXPECT_EQ(*taps, 1);
  shown->prepareForReuse();
  EXPECT_TRUE(row->contentView.expired());
}

TEST_F(TextRowTest, AButtonReservesItsUpperCaseTitleOrAFingerSizedImage) {
  const auto row = std::make_shared<TKVx_DRUXAccessoryButtonContentViewObject>("Offline map");
  row->accessoryButtonText = "Get";
  row->accessoryButtonTextIsUppercase = false;
  const CGSize title = TKVx_drux_sizeWithFont("GET", row->accessoryButtonFont);
  const CGSize expected = {std::ceil(title.width + 32), std::ceil(title.height + 16)};
  EXPECT_EQ(TKVx_DRUXAccessorySizeFromContentViewObject(*row, {320, 64}), expected);
  row->accessoryButtonText = "";
  row->accessoryButtonImage = Square(20);
  EXPECT_EQ(TKVx_DRUXAccessorySizeFromContentViewObject(*row, {320, 64}), (CGSize{44, 44}));
  row->accessoryButtonImage = {};
  EXPECT_EQ(TKVx_DRUXAccessorySizeFromContentViewObject(*row, {320, 64}), CGSizeZero);
}

TEST_F(TextRowTest, AButtonRowOnScreenFollowsOnlyAChangeOfItsFlags) {
  const auto row = std::make_shared<TKVx_DRUXAccessoryButtonContentViewObject>("Offline map");
  row->accessoryButtonText = "Get";
  const auto shown = showAlone(row, {320, 64});
  row->accessoryButtonText = "Update";
  row->setAccessoryButtonHidden(false);
  row->setAccessoryButtonInteractionEnabled(true);
  EXPECT_THAT(VisibleTexts(*shown), ElementsAre("Offline map", "GET")) << "an equal value changes nothing";
  row->setAccessoryButtonInteractionEnabled(false);
  EXPECT_FALSE(shown->accessoryView()->isUserInteractionEnabled());
  EXPECT_THAT(VisibleTexts(*shown), ElementsAre("Offline map", "UPDATE"));
}

TEST_F(TextRowTest, AButtonIsOfferedToAScreenReaderOnlyWhenItCanBeUsed) {
  struct Case {
    bool hidden, enabled;
    std::string label;
    size_t actions;
  };
  for (const auto& [hidden, enabled, label, actions] :
       {Case{false, true, "Download", 1}, Case{true, true, "Download", 0}, Case{false, false, "Download", 0},
        Case{false, true, "", 0}}) {
    const auto row = std::make_shared<TKVx_DRUXAccessoryButtonContentViewObject>("Offline map");
    row->accessoryButtonAccessibilityLabel = label;
    row->setAccessoryButtonHidden(hidden);
    row->setAccessoryButtonInteractionEnabled(enabled);
    EXPECT_EQ(row->accessibilityCustomActions().size(), actions) << hidden << enabled << label;
  }
}

/// A button row whose accessory is the older kit's button, as a subclass may make it.
class OlderButtonView : public TKVx_DRUXAccessoryButtonContentView {
 public:
  using TKVx_DRUXAccessoryButtonContentView::TKVx_DRUXAccessoryButtonContentView;

 protected:
  std::shared_ptr<UIView> createAccessoryView() override {
    auto button = TKVx_HWQButton::raisedButton();
    button->setContentEdgeInsets({});  // The row's title insets take their place.
    return button;
  }
};

class OlderButtonRow : public TKVx_DRUXAccessoryButtonContentViewObject {
 public:
  using TKVx_DRUXAccessoryButtonContentViewObject::TKVx_DRUXAccessoryButtonContentViewObject;
  const ContentViewClass& contentViewClass() const override { return ContentViewClass::of<OlderButtonView>(); }
};

TEST_F(TextRowTest, AnOlderKitButtonTakesTheThemeAndIsCleanedForReuse) {
  const auto colors = TKVx_InjectWEFColor();
  const auto taps = std::make_shared<int>(0);
  const auto row = std::make_shared<OlderButtonRow>("Offline map");
  row->accessoryButtonText = "Get";
  const auto shown = showAlone(row, {320, 64});
  auto& button = dynamic_cast<TKVx_HWQButton&>(*shown->accessoryView());
  EXPECT_FALSE(button.isEnabled()) << "no target and action";
  row->accessoryButtonTarget = taps;
  row->accessoryButtonAction = [&](auto&) { ++*taps; };
  shown->updateViewWithObject(row);
  EXPECT_TRUE(button.isEnabled());
  EXPECT_EQ(button.customTitleColor(), colors->onPrimaryContainer());
  EXPECT_EQ(button.enabledBackgroundColor(), colors->primaryContainer());
  EXPECT_EQ(button.elevationForState(UIControlStateNormal), 2);
  EXPECT_EQ(button.titleEdgeInsets(), row->accessoryButtonTextInsets);
  EXPECT_THAT(VisibleTexts(*shown), ElementsAre("Offline map", "GET"));
  screen.tap(button);
  EXPECT_EQ(*taps, 1);

  shown->prepareForReuse();
  EXPECT_EQ(button.titleForState(UIControlStateNormal), "");
  EXPECT_EQ(button.elevationForState(UIControlStateNormal), 0);
  EXPECT_EQ(button.titleEdgeInsets(), UIEdgeInsetsZero);
  EXPECT_EQ(button.enabledBackgroundColor(), colors->surface());

  const auto icon = std::make_shared<OlderButtonRow>("Share trip");
  icon->accessoryButtonImage = Square(20);
  icon->accessoryButtonTextColor = UIColor::redColor();
  shown->updateViewWithObject(icon);
  shown->layoutIfNeeded();
  EXPECT_TRUE(button.imageForState(UIControlStateNormal));
  EXPECT_EQ(button.enabledBackgroundColor(), colors->surface());
  EXPECT_EQ(shown->accessoryView()->frame().size, (CGSize{44, 44}));
}

TEST_F(TextRowTest, AnAccessoryLabelEndsAtTheMarginAndCanKeepToHalfTheRow) {
  const auto row = std::make_shared<TKVx_DRUXAccessoryLabelContentViewObject>("Ferry");
  row->accessoryText = "Every twenty minutes until midnight";
  const auto shown = showAlone(row, {320, 64});
  EXPECT_EQ(shown->accessoryView()->frame().maxX(), 304);
  EXPECT_EQ(shown->accessibilityLabel(), "Ferry, Every twenty minutes until midnight");
  const CGSize narrowed = TKVx_DRUXDynamicTextAccessorySizeProvider(*row, {300, kCGFloatMax});
  EXPECT_LE(narrowed.width, 150);
  EXPECT_GT(narrowed.height, shown->accessoryView()->frame().height());

  screen.setRightToLeft(true);
  shown->layoutIfNeeded();
  EXPECT_EQ(shown->accessoryView()->frame().minX(), 16);
  EXPECT_EQ(dynamic_cast<UILabel&>(*shown->accessoryView()).textAlignment(), NSTextAlignment::kLeft);
  row->title = "";
  shown->updateViewWithObject(row);
  EXPECT_EQ(shown->accessibilityLabel(), "") << "the accessory is not read alone";

  row->title = "Ferry";
  EXPECT_FALSE(row->accessoryTextLabelIsAttributed());
  row->accessoryText = NSAttributedString("Every twenty minutes");
  EXPECT_TRUE(row->accessoryTextLabelIsAttributed());
  shown->updateViewWithObject(row);
  EXPECT_EQ(shown->accessibilityLabel(), "Ferry, Every twenty minutes");
}

TEST_F(TextRowTest, CopiesTheTextsThatAreThereUnlessToldOtherwise) {
  const std::pair<DRUXText, DRUXText> cases[] = {
      {"Quay", ""}, {"", "Closed"}, {NSAttributedString("Quay"), "Closed"}, {"", ""}};
  const std::string copied[] = {"Quay", "Closed", "Quay Closed", ""};
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(TextRow(cases[i].first, cases[i].second)->textForPasteboard(), copied[i]);
  const auto row = TextRow("Quay", "Closed");
  row->setTextForPasteboard("12 Quay Street");
  EXPECT_EQ(row->textForPasteboard(), "12 Quay Street");
}

TEST_F(TextRowTest, AHeadingStartsAtTheMarginUnlessItHasAnImage) {
  for (const auto& [image, left] : {std::pair(UIImage(), 16), {Square(100), 72}}) {
    const auto heading = DRUXPlacesheetSectionHeaderCVOWithTitle("Nearby", image, nullptr, 7);
    const auto shown = showAlone(heading, {320, 64});
    EXPECT_EQ(shown->textLabel()->frame().minX(), left);
    EXPECT_TRUE(shown->accessibilityTraits() & UIAccessibilityTraitHeader);
  }
  EXPECT_EQ(DRUXFittedImageSizeProvider(*TextRow("", "", Square(100)), {60, 40}), (CGSize{40, 40}));
}

TEST_F(TextRowTest, AHeadingIsAGreyHeadlineWithoutDividerThatOpensASection) {
  const auto image = Square(24);
  const auto rows = DRUXPlacesheetSectionHeaderObjectsWithTitle("Nearby", image, nullptr, 7);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(std::get<std::string>(rows[0]), "");
  const auto heading =
      std::dynamic_pointer_cast<TKVx_DRUXTextContentViewObject>(std::get<CollectionObjectPtr>(rows[1]));
  ASSERT_TRUE(heading);
  EXPECT_EQ(heading->veType, 7);
  EXPECT_EQ(heading->textFont, TKVx_InjectWEFFont()->headlineSmall());
  EXPECT_EQ(heading->textColor, TKVx_DRUXDynamicPalette::sharedInstance().grey900());
  EXPECT_EQ(heading->cellDividerPolicy, DRUXCellDividerPolicy::kCustom);
  EXPECT_EQ(heading->cellDividerType, DRUXCellDividerType::kNone);
  EXPECT_EQ(TKVx_DRUXPaddingFromContentViewObject(*heading), (UIEdgeInsets{.top = 16}));
  EXPECT_EQ(TKVx_DRUXTextInsetsFromContentViewObject(*heading), TKVx_DRUXTextInsetsFromContentViewObject(*TextRow()))
      << "with an image and no provider the row keeps its own insets";
  const auto given = DRUXPlacesheetSectionHeaderCVOWithTitle("Nearby", image, TKVx_DRUXEdgeInsetsZeroProvider, 7);
  EXPECT_EQ(TKVx_DRUXTextInsetsFromContentViewObject(*given), UIEdgeInsetsZero);
}

TEST_F(TextRowTest, AnImageIsScaledDownToFitAndOnlyTextRowsHaveLayoutValues) {
  const std::tuple<CGSize, CGSize, CGSize> cases[] = {
      {{100, 50}, {40, 40}, {40, 20}}, {{20, 10}, {40, 40}, {20, 10}}, {{50, 100}, {40, 40}, {20, 40}}};
  for (const auto& [image, bounds, fitted] : cases) {
    const UIImage picture = RenderImage(image, 0, [](CGContext&) {});
    EXPECT_EQ(DRUXFittedImageSizeProvider(*TextRow("", "", picture), bounds), fitted);
  }

  const auto plain = RowOfHeight(10);
  plain->paddingProvider = nullptr;
  EXPECT_EQ(TKVx_DRUXTextInsetsFromContentViewObject(*plain), UIEdgeInsetsZero);
  EXPECT_EQ(TKVx_DRUXImageViewInsetsFromContentViewObject(*plain), UIEdgeInsetsZero);
  EXPECT_EQ(TKVx_DRUXAccessoryViewInsetsFromContentViewObject(*plain), UIEdgeInsetsZero);
  EXPECT_EQ(TKVx_DRUXImageSizeFromContentViewObject(*plain, {320, 64}), CGSizeZero);
  EXPECT_EQ(TKVx_DRUXAccessorySizeFromContentViewObject(*plain, {320, 64}), CGSizeZero);
  EXPECT_EQ(TKVx_DRUXAccessoryViewVerticalOffsetFromContentViewObject(*plain, {320, 64}), 0);
  EXPECT_EQ(DRUXFittedImageSizeProvider(*plain, {40, 40}), CGSizeZero);
  EXPECT_EQ(TKVx_DRUXStandardTextAccessorySizeProvider(*TextRow(), {320, 64}), CGSizeZero);
  EXPECT_EQ(TKVx_DRUXDynamicTextAccessorySizeProvider(*TextRow(), {320, 64}), CGSizeZero);
}

TEST_F(TextRowTest, AnAccessoryTextTakesItsRoundedSizeAndALittleRoom) {
  const auto row = std::make_shared<TKVx_DRUXAccessoryLabelContentViewObject>("Ferry");
  row->accessoryText = "Hourly";
  const CGSize text = TKVx_drux_sizeWithFont("Hourly", row->accessoryTextFont);
  const CGSize standard = TKVx_DRUXStandardTextAccessorySizeProvider(*row, {300, kCGFloatMax});
  EXPECT_EQ(standard, (CGSize{std::ceil(text.width + 4), std::ceil(text.height)}));
  EXPECT_EQ(TKVx_DRUXDynamicTextAccessorySizeProvider(*row, {300, kCGFloatMax}), standard) << "less than half the row";
}

}  // namespace
