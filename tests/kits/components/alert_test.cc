#include <cmath>

#include <absl/strings/str_cat.h>
#include <gmock/gmock.h>

#include "kits/components/buttons/pyx_button.h"
#include "kits/components/dialogs/alert_controller.h"
#include "kits/components/dialogs/nonselectable_text_view.h"
#include "platform/location/device.h"
#include "platform/views/input/link_actions.h"
#include "support/views/test_window.h"

namespace {

using dispatch::RunFor;
using testing::ElementsAre;
using testing::IsEmpty;
using Alert = TKVx_FLXAlertController;

std::string Sentences(int count) {
  std::string text;
  while (count-- > 0) text += "Keep your eyes on the road and obey the signs. ";
  return text;
}

struct Recorder : FLXAlertControllerDelegate, FLXDialogPresentationControllerDelegate {
  void alertControllerDidTapAction(Alert&, TKVx_FLXAlertAction& action) override {
    log.push_back("tap " + action.title());
  }
  void alertControllerDidDisappear(Alert&, bool) override { log.push_back("gone"); }
  bool dialogPresentationControllerShouldDismiss(TKVx_FLXDialogPresentationController&) override { return allows; }
  void dialogPresentationControllerWillDismiss(TKVx_FLXDialogPresentationController&) override {
    log.push_back("will dismiss");
  }
  void dialogPresentationControllerDidDismiss(TKVx_FLXDialogPresentationController&) override {
    log.push_back("dismissed");
  }

  std::vector<std::string> log;
  bool allows = true;
};

class AlertTest : public ViewTest {
 protected:
  std::shared_ptr<Alert> makeAlert(const std::string& message, const std::vector<std::string>& titles,
                                   bool thirdGeneration = false) {
    auto alert = Alert::alertControllerWithTitle("Welcome", message);
    alert->setPYXButtonEnabled(thirdGeneration);
    alert->delegate = recorder;
    for (const std::string& title : titles)
      alert->addAction(
          TKVx_FLXAlertAction::actionWithTitle(title, [this](auto&) { recorder->log.push_back("handler"); }));
    return alert;
  }
  void present(std::shared_ptr<UIViewController> controller, double wait = 0.3) {
    screen.rootController().presentViewController(std::move(controller), true);
    RunFor(wait);
  }
  static Alert::View& viewOf(Alert& alert) { return static_cast<Alert::View&>(*alert.view()); }
  static UIButton& button(Alert& alert, int index) { return *alert.buttonForAction(alert.actions()[index]); }
  static UIButton& pyx(Alert& alert, int index) { return *alert.PYXButtonForAction(alert.actions()[index]); }
  bool isShown() const { return screen.rootController().presentedViewController() != nullptr; }

  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(AlertTest, ADialogFadesInOverAScrimClearOfTheSafeAreaAndKeyboard) {
  UIScreen::main().setGeometry({.safeAreaInsets = {47, 0, 34, 0}});
  const auto transition = std::make_shared<TKVx_FLXDialogTransitionController>();
  const auto dialog = MakeController();
  dialog->setModalPresentationStyle(UIModalPresentationStyle::kCustom);
  dialog->setTransitioningDelegate(transition);
  dialog->setPreferredContentSize({120, 200});
  TKVx_flx_dialogPresentationController(*dialog)->setDialogCornerRadius(8);

  present(dialog, 0.1);
  EXPECT_NEAR(dialog->view()->layer().presentation().opacity, 0.5, 0.01);
  EXPECT_EQ(dialog->view()->layer().presentation().transform.a, 1) << "by default it only fades";
  RunFor(0.1);
  EXPECT_FALSE(dialog->isBeingPresented());
  EXPECT_EQ(dialog->view()->frame(), CGRect(55, 328, 280, 200));
  EXPECT_EQ(dialog->view()->layer().cornerRadius(), 8);
  EXPECT_NEAR(screen.pixel({5, 5}) & 0xFF, 255 * 0.68, 1);

  UIScreen::main().setKeyboardHeight(300);
  EXPECT_EQ(dialog->view()->frame(), CGRect(55, 195, 280, 200));

  dialog->dismissViewController(true);
  RunFor(0.3);
  EXPECT_EQ(dialog->view()->layer().cornerRadius(), 0);
  EXPECT_EQ(screen.pixel({5, 5}), 0xFFFFFFFF);
}

TEST_F(AlertTest, TermsCanOnlyBeLeftByTheButtonWhoseHandlerRunsOnceAfterwards) {
  auto alert = makeAlert("", {"Got it"});
  TKVx_flx_dialogPresentationController(*alert)->setDismissOnBackgroundTap(false);
  const auto terms = MakeView<UITextView>();
  terms->setText(Sentences(6));
  alert->setAccessoryView(terms);
  present(alert);

  EXPECT_LE(alert->view()->frame().width(), 350);
  EXPECT_GT(terms->frame().height(), 60);
  EXPECT_EQ(terms->frame().height(), terms->contentSize().height);
  EXPECT_NEAR(viewOf(*alert).contentScrollView().frame().height(), terms->frame().height() + 24, 1);
  EXPECT_THAT(screen.spokenLabels(), ElementsAre("Welcome", Sentences(6), "Got it"));

  screen.tap({5, 5});
  EXPECT_FALSE(alert->accessibilityPerformEscape());
  RunFor(1);
  ASSERT_TRUE(isShown());

  const CGPoint target = screen.centerOf(button(*alert, 0));
  const std::weak_ptr<Alert> released = std::exchange(alert, nullptr);
  screen.tap(target);
  RunFor(0.05);
  screen.tap(target);
  RunFor(1);
  EXPECT_THAT(recorder->log, ElementsAre("tap Got it", "gone", "handler"));
  EXPECT_TRUE(released.expired());
}

TEST_F(AlertTest, PresentedAgainItKeepsItsCardWhileTheScrimRuleIsSetForEachShowing) {
  const auto alert = makeAlert("Hello", {"OK"});
  alert->setScrimColor(UIColor::withWhite(0, 0.5));
  alert->setCornerRadius(12);
  alert->setShadowColor(UIColor::redColor());
  TKVx_flx_dialogPresentationController(*alert)->setDismissOnBackgroundTap(false);
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    present(alert);
    EXPECT_EQ(TKVx_flx_dialogPresentationController(*alert)->dialogShadowColor(), UIColor::redColor());
    EXPECT_NEAR(screen.pixel({5, 5}) & 0xFF, 255 * 0.5, 1);
    EXPECT_EQ(alert->view()->layer().cornerRadius(), 12);
    EXPECT_EQ(TKVx_flx_dialogPresentationController(*alert)->dismissOnBackgroundTap(), showing == 1);
    screen.tap(button(*alert, 0));
    RunFor(1);
    ASSERT_FALSE(isShown());
  }
}

TEST_F(AlertTest, OnlyARealChangeOfElevationIsPassedOn) {
  const auto alert = makeAlert("Hello", {});
  std::vector<CGFloat> heard;
  alert->flx_elevationDidChangeBlock = [&](CGFloat elevation) { heard.push_back(elevation); };
  alert->setElevation(8);
  alert->setElevation(8 + 1e-15);
  alert->setElevation(9);
  alert->setElevation(0);
  alert->setElevation(1e-310);
  EXPECT_THAT(heard, ElementsAre(8, 9, 0));
  EXPECT_EQ(TKVx_flx_dialogPresentationController(*alert)->dialogElevation(), 1e-310);
}

TEST_F(AlertTest, ItGrowsWithItsShadowAndTheTransitionEndsWithTheLongerAnimation) {
  const auto alert = makeAlert(Sentences(3), {"OK"});
  alert->setPresentationOpacityAnimationDuration(0.1);
  alert->setPresentationScaleAnimationDuration(0.3);
  alert->setPresentationInitialScaleFactor(0.8);
  alert->setDialogEdgeInsets({24, 60, 24, 60});  // Leaves less than the least width.
  EXPECT_EQ(alert->dialogTransitionController().transitionDuration({}), 0.3);
  present(alert, 0.15);
  EXPECT_EQ(alert->view()->layer().presentation().opacity, 1);
  EXPECT_GT(alert->view()->layer().presentation().transform.a, 0.9);  // Eases out.
  EXPECT_LT(alert->view()->layer().presentation().transform.a, 1);
  EXPECT_TRUE(alert->isBeingPresented());
  RunFor(0.2);
  EXPECT_FALSE(alert->isBeingPresented());
  EXPECT_EQ(alert->view()->frame().minX(), 55);
  EXPECT_EQ(alert->view()->frame().width(), 280);

  alert->dismissViewController(true);
  EXPECT_EQ(TKVx_flx_dialogPresentationController(*alert)->dialogTransform(), CGAffineTransform::scale(0.8, 0.8));
  RunFor(0.15);
  EXPECT_NEAR(alert->view()->layer().presentation().transform.a, 0.9, 0.01);  // Shrinks linearly.
  EXPECT_EQ(alert->view()->layer().presentation().opacity, 0);
  RunFor(0.2);
  EXPECT_FALSE(isShown());
  EXPECT_EQ(alert->view()->superview(), nullptr);

  // Shown again at once, it is whole and opaque: the dismissal left neither its fade nor its shrinking behind.
  screen.rootController().presentViewController(alert, false);
  ASSERT_TRUE(isShown());
  EXPECT_EQ(alert->view()->alpha(), 1);
  EXPECT_EQ(alert->view()->transform(), CGAffineTransformIdentity);
}

TEST_F(AlertTest, TwoTapsWhileItFadesInRunTheHandlerOnce) {
  const auto alert = makeAlert("Hello", {"OK"});
  present(alert, 0.05);
  screen.tap(button(*alert, 0));
  screen.tap(button(*alert, 0));
  RunFor(1);
  EXPECT_THAT(recorder->log, ElementsAre("tap OK", "gone", "handler"));
}

TEST_F(AlertTest, TheScrimDismissesUnlessVetoedAndAnActionMayLeaveItUp) {
  const auto alert = makeAlert("Hello", {"More"});
  alert->actions()[0]->setDismissOnAction(false);
  TKVx_flx_dialogPresentationController(*alert)->dialogPresentationControllerDelegate = recorder;
  present(alert);

  recorder->allows = false;
  screen.tap(button(*alert, 0));
  screen.tap({5, 5});
  RunFor(1);
  EXPECT_THAT(recorder->log, ElementsAre("tap More", "handler"));

  recorder->allows = true;
  screen.tap({5, 5});
  RunFor(1);
  EXPECT_THAT(recorder->log, ElementsAre("tap More", "handler", "will dismiss", "gone", "dismissed"));
  EXPECT_FALSE(screen.rootView().accessibilityElementsHidden());
}

TEST_F(AlertTest, AnAlertThatIsNotPresentedRunsOnlyTheHandlersThatDoNotDismiss) {
  const auto alert = makeAlert("Hello", {"OK", "More"});
  alert->actions()[1]->setDismissOnAction(false);
  alert->view()->setFrame({0, 100, 390, 200});
  screen.rootView().addSubview(alert->view());
  screen.window().layoutIfNeeded();

  screen.tap(button(*alert, 0));
  screen.tap(button(*alert, 1));
  RunFor(1);
  EXPECT_THAT(recorder->log, ElementsAre("tap OK", "tap More", "handler"));
}

TEST_F(AlertTest, ASizeCategoryChangeMeasuresItAgain) {
  const auto alert = makeAlert("", {"OK"});
  const auto terms = MakeView<UITextView>();
  terms->setText(Sentences(1));
  alert->setAccessoryView(terms);
  present(alert);
  const CGFloat before = alert->view()->frame().height();

  terms->setText(Sentences(4));  // Unknown to the alert until it is told.
  RunFor(0.1);
  EXPECT_EQ(alert->view()->frame().height(), before);
  alert->contentSizeCategoryDidChange();
  RunFor(0.1);
  EXPECT_GT(alert->view()->frame().height(), before + 40);
}

TEST_F(AlertTest, ItsTextsComeFromTheKitsDialogBundle) {
  EXPECT_EQ(Alert::bundlePathWithName("FabrineDialogs.bundle"), "FabrineDialogs.bundle");
  EXPECT_EQ(&Alert::bundle(), &Alert::bundle());
  EXPECT_EQ(Alert::bundle().findString("FabrineDialogsPresentedAccessibilityAnnouncement", "FabrineDialogs"), "Alert");
  present(makeAlert("Hello", {"OK"}));
  const auto& posted = screen.accessibilityNotifications();
  EXPECT_TRUE(std::ranges::any_of(posted, [](const UIAccessibilityNotification& each) {
    return each.kind == UIAccessibilityNotification::Kind::kScreenChanged && each.text == "Alert";
  }));
}

TEST_F(AlertTest, ActionsFormARowFromTheTrailingEdge) {
  const auto alert = makeAlert("Hello", {"OK", "OK"});
  present(alert);
  Alert::View& view = viewOf(*alert);
  EXPECT_EQ(view.titleLabel().frame().minY(), 24);
  EXPECT_EQ(screen.frameOf(view.messageTextView()).minY() - screen.frameOf(view.titleLabel()).maxY(), 20);
  EXPECT_EQ(view.actionsScrollView().frame().height(), 52);
  EXPECT_EQ(button(*alert, 0).frame().maxX(), 272);
  EXPECT_EQ(button(*alert, 0).frame().minX() - button(*alert, 1).frame().maxX(), 8);
  EXPECT_EQ(alert->buttonForAction(alert->actions()[0]->copy()), nullptr);

  screen.setRightToLeft(true);
  view.layoutIfNeeded();
  EXPECT_EQ(button(*alert, 0).frame().minX(), 8);

  alert->setActionsHorizontalAlignment(FLXContentHorizontalAlignment::kJustified);
  view.layoutIfNeeded();
  EXPECT_EQ(button(*alert, 1).frame(), CGRect(144, 2, 128, 48));
}

TEST_F(AlertTest, ThirdGenerationButtonsSitInWiderInsetsAndAreFortyFourHigh) {
  const auto row = makeAlert("Hello", {"OK", "No"}, /*thirdGeneration=*/true);
  EXPECT_EQ(row->buttonForAction(row->actions()[0]), nullptr);
  present(row);
  Alert::View& view = viewOf(*row);
  EXPECT_EQ(pyx(*row, 0).frame().height(), 44);
  EXPECT_EQ(view.actionsScrollView().frame().height(), 24 + 44 + 24);
  EXPECT_EQ(pyx(*row, 0).frame().maxX(), view.frame().width() - 24);
  EXPECT_EQ(pyx(*row, 0).frame().minX() - pyx(*row, 1).frame().maxX(), 8);
  // No gap of its own below the message: the actions' insets make it.
  EXPECT_NEAR(view.contentScrollView().frame().maxY(),
              screen.frameOf(view.messageTextView()).maxY() - view.frame().minY(), 1);
  row->dismissViewController(false);
  RunFor(1);

  const auto column = makeAlert("Hello", {"Continue without the voice guidance", "Turn the voice guidance on"}, true);
  present(column);
  ASSERT_TRUE(viewOf(*column).isVerticalActionsLayout());
  EXPECT_EQ(pyx(*column, 1).frame().maxY() + 8, pyx(*column, 0).frame().minY());
  EXPECT_EQ(pyx(*column, 0).frame().maxY() + 24, viewOf(*column).actionsScrollView().contentSize().height);
}

TEST_F(AlertTest, AColumnOfActionsOrdersAndAlignsAsAsked) {
  struct Case {
    bool byEmphasis, rightToLeft;
    FLXContentHorizontalAlignment alignment;
    bool firstOnTop;
    CGFloat firstMinX;  // Of the narrower first button; NaN where it is centred.
  };
  using enum FLXContentHorizontalAlignment;
  const Case cases[] = {
      {false, false, kCenter, false, NAN}, {true, false, kCenter, true, NAN}, {true, false, kLeading, true, 8},
      {true, true, kLeading, true, -1},  // -1: at the right end.
      {true, false, kTrailing, true, -1},  {true, true, kTrailing, true, 8},  {true, true, kJustified, true, 8},
  };
  for (const Case& c : cases) {
    screen.setRightToLeft(c.rightToLeft);
    const auto alert = makeAlert("Hello", {"No", "Continue without the voice guidance, as before"});
    alert->setOrderVerticalActionsByEmphasis(c.byEmphasis);
    alert->setActionsHorizontalAlignmentInVerticalLayout(c.alignment);
    present(alert);
    Alert::View& view = viewOf(*alert);
    const CGRect first = button(*alert, 0).frame(), second = button(*alert, 1).frame();
    const std::string trace = absl::StrCat(c.byEmphasis, " ", c.rightToLeft, " ", static_cast<int>(c.alignment));
    ASSERT_TRUE(view.isVerticalActionsLayout()) << trace;
    EXPECT_EQ(first.minY() < second.minY(), c.firstOnTop) << trace;
    const CGFloat width = view.actionsScrollView().contentSize().width;
    if (std::isnan(c.firstMinX)) {
      EXPECT_EQ(first.midX(), width / 2) << trace;
    } else if (c.firstMinX < 0) {
      EXPECT_EQ(first.maxX(), width - 8) << trace;
    } else {
      EXPECT_EQ(first.minX(), c.firstMinX) << trace;
    }
    if (c.alignment == kJustified) {
      EXPECT_EQ(first.width(), width - 16) << trace;
    }
    alert->dismissViewController(false);
    RunFor(1);
  }
}

TEST_F(AlertTest, TooMuchBecomesAScrollingColumnOfAtMostHalfTheHeight) {
  const auto alert = makeAlert(Sentences(60), std::vector<std::string>(12, "A rather long answer"));
  present(alert);
  Alert::View& view = viewOf(*alert);
  EXPECT_TRUE(view.isVerticalActionsLayout());
  EXPECT_EQ(view.frame().height(), 844 - 48);
  EXPECT_EQ(view.actionsScrollView().frame().height(), view.frame().height() / 2);
  EXPECT_EQ(view.contentScrollView().frame().maxY(), view.actionsScrollView().frame().minY());
  EXPECT_EQ(button(*alert, 1).frame().maxY(), button(*alert, 0).frame().minY());

  screen.drag({195, 350}, {195, 150});
  EXPECT_GT(view.contentScrollView().contentOffset().y, 150);
  view.contentScrollView().setContentOffset({0, -30});
  EXPECT_EQ(view.contentScrollView().contentOffset().y, -30) << "only a screen reader is held in range";
  UIAccessibility::shared().setVoiceOverRunning(true);
  view.contentScrollView().setContentOffset({0, 30});
  view.contentScrollView().setContentOffset({0, -30});
  EXPECT_EQ(view.contentScrollView().contentOffset().y, 30);
}

TEST_F(AlertTest, ShownItTurnsWithTheDeviceAsAPlainControllerWouldUnlessPinned) {
  const auto plain = MakeController();
  const struct {
    bool autorotates;
    UIInterfaceOrientationMask supported;
    bool turns;
  } cases[] = {
      {plain->shouldAutorotate(), plain->supportedInterfaceOrientations(), true},  // As it is made.
      {false, plain->supportedInterfaceOrientations(), false},
      {true, UIInterfaceOrientationMaskPortrait, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(absl::StrCat(c.autorotates, " ", c.supported));
    UIScreen::main().setGeometry({.safeAreaInsets = {47, 0, 34, 0}});
    const auto alert = makeAlert("Hello", {"OK"});
    EXPECT_EQ(alert->shouldAutorotateOverride, plain->shouldAutorotate());
    EXPECT_EQ(alert->supportedInterfaceOrientationsOverride, plain->supportedInterfaceOrientations());
    EXPECT_EQ(alert->preferredInterfaceOrientationForPresentation(),
              plain->preferredInterfaceOrientationForPresentation());
    EXPECT_EQ(alert->modalTransitionStyle(), plain->modalTransitionStyle());
    alert->shouldAutorotateOverride = c.autorotates;
    alert->supportedInterfaceOrientationsOverride = c.supported;
    present(alert);
    UIDevice::currentDevice()->setOrientation(CLDeviceOrientation::kLandscapeLeft);
    UIViewController::attemptRotationToDeviceOrientation();
    RunFor(1);
    EXPECT_EQ(UIScreen::main().bounds().width() > UIScreen::main().bounds().height(), c.turns);
    UIDevice::currentDevice()->setOrientation(CLDeviceOrientation::kPortrait);
    UIViewController::attemptRotationToDeviceOrientation();
    RunFor(1);
    alert->dismissViewController(false);
    RunFor(1);
  }
}

TEST_F(AlertTest, OnceShownItFlashesTheIndicatorsOfWhatScrolls) {
  const auto alert = makeAlert(Sentences(60), std::vector<std::string>(12, "A rather long answer"));
  present(alert);
  Alert::View& view = viewOf(*alert);
  const auto indicatorShows = [&](const UIScrollView& scrolling) {
    const CGRect box = scrolling.bounds();
    return screen.pixel(scrolling.convertPointToView({box.maxX() - 4.5, box.minY() + 12}, nullptr)) != 0xFFFFFFFFu;
  };
  EXPECT_TRUE(indicatorShows(view.contentScrollView()));
  EXPECT_TRUE(indicatorShows(view.actionsScrollView()));
  RunFor(1);
  EXPECT_FALSE(indicatorShows(view.contentScrollView())) << "a flash, not a lasting indicator";
  EXPECT_FALSE(indicatorShows(view.actionsScrollView()));
}

TEST_F(AlertTest, AnUnpinnedTitleScrollsWithTheMessageAndAPinnedOneStays) {
  const struct {
    bool pins, afterShowing, scrolls;
  } cases[] = {{true, false, false}, {false, false, true}, {false, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(absl::StrCat(c.pins, " ", c.afterShowing));
    const auto alert = makeAlert(Sentences(60), {"OK"});
    if (!c.afterShowing) alert->setTitlePinsToTop(c.pins);
    present(alert);
    if (c.afterShowing) alert->setTitlePinsToTop(c.pins);
    screen.window().layoutIfNeeded();
    UILabel& title = viewOf(*alert).titleLabel();
    const CGFloat top = screen.frameOf(title).minY();
    screen.drag({195, 450}, {195, 250});
    EXPECT_GT(viewOf(*alert).contentScrollView().contentOffset().y, 150);
    EXPECT_EQ(screen.frameOf(title).minY() < top - 150, c.scrolls);
    alert->dismissViewController(false);
    RunFor(1);
  }
}

TEST_F(AlertTest, TurnedToThirdGenerationButtonsOnceShownItLaysOutTheirsInTheirInsets) {
  const auto alert = makeAlert("Hello", {});
  present(alert);
  alert->setPYXButtonEnabled(true);
  alert->addAction(TKVx_FLXAlertAction::actionWithTitle("OK"));
  screen.window().layoutIfNeeded();
  Alert::View& view = viewOf(*alert);
  EXPECT_EQ(pyx(*alert, 0).frame().height(), 44);
  EXPECT_EQ(view.actionsScrollView().frame().height(), 24 + 44 + 24);
  EXPECT_EQ(pyx(*alert, 0).frame().maxX(), view.frame().width() - 24);
}

TEST_F(AlertTest, LaterTextsResizeItAndAreSpokenUnlessTheCallerGaveALabel) {
  const auto alert = makeAlert("Hello", {});
  alert->setTitleAccessibilityLabel("Greeting");
  present(alert);
  const CGFloat height = alert->view()->frame().height();
  alert->setTitle("Goodbye");
  alert->setMessage(Sentences(4));
  RunFor(0.1);
  EXPECT_EQ(viewOf(*alert).titleLabel().text(), "Goodbye");
  EXPECT_THAT(screen.spokenLabels(), ElementsAre("Greeting", Sentences(4)));
  EXPECT_GT(alert->view()->frame().height(), height + 30);
  EXPECT_EQ(viewOf(*alert).contentScrollView().frame().size, viewOf(*alert).contentScrollView().contentSize());
}

TEST_F(AlertTest, OnlyLinksInTheMessageTakeTouchesAndTheCallerMayRefuseEachUse) {
  NSAttributedString message("Please take a moment to read ");
  message.append("the terms", {.link = "https://example.com/terms"});
  const auto alert = Alert::alertControllerWithTitle("Welcome", message);
  std::vector<std::string> opened;
  const Observation links = alert->didRequestLink.observe([&](const auto& link) { opened.push_back(link.url); });
  present(alert);
  UITextView& text = viewOf(*alert).messageTextView();
  const CGPoint link = text.convertPointToView(text.boundingRectForRange(text.links()[0].range).center(), nullptr);
  EXPECT_FALSE(text.pointInside({5, 5}));
  UILinkActionSheet& sheet = UILinkActionSheet::shared();

  std::vector<std::pair<UITextView::Link, UITextItemInteraction>> asked;
  alert->attributedMessageAction = [&](const UITextView::Link& used, UITextItemInteraction interaction) {
    asked.emplace_back(used, interaction);
    return false;
  };
  screen.tap(link);
  screen.press(link, 0.6);
  const UITextView::Link terms{"https://example.com/terms", {29, 9}};
  EXPECT_THAT(asked, ElementsAre(std::pair(terms, UITextItemInteraction::kInvokeDefaultAction),
                                 std::pair(terms, UITextItemInteraction::kPresentActions)));
  EXPECT_FALSE(sheet.isVisible());
  EXPECT_THAT(opened, IsEmpty());

  alert->attributedMessageAction = nullptr;
  screen.press(link, 0.6);
  ASSERT_TRUE(sheet.isVisible());
  EXPECT_EQ(sheet.url(), "https://example.com/terms");
  EXPECT_THAT(opened, IsEmpty());
  sheet.chooseAction(0);
  screen.tap(link);
  EXPECT_THAT(opened, ElementsAre("https://example.com/terms", "https://example.com/terms"));
}

TEST_F(AlertTest, PlainTextTakesTouchesOnlyForAScreenReaderAndChoosesItsOwnTopInset) {
  const auto text = MakeView<TKVx_FLXNonselectableTextView>();
  text->setTextContainerInset({10, 4, 6, 2});
  EXPECT_EQ(text->textContainerInset(), UIEdgeInsets(0, 4, 6, 2));
  text->setText("Drive safely");
  // No glyph of a plain line rises above the font, so the top stays clear.
  EXPECT_EQ(text->textContainerInset(), UIEdgeInsets(0, 4, 6, 2));
  text->setFrame({0, 0, 200, 40});
  EXPECT_FALSE(text->pointInside({20, 20}));
  UIAccessibility::shared().setVoiceOverRunning(true);
  EXPECT_TRUE(text->pointInside({20, 20}));
  EXPECT_FALSE(text->pointInside({20, 60}));
}

}  // namespace

TEST(AlertActionTest, EqualityGoesByTitleAndEmphasisAndACopyAlwaysDismisses) {
  int runs = 0;
  const auto action = TKVx_FLXAlertAction::actionWithTitle("OK", [&runs](auto&) { ++runs; });
  EXPECT_EQ(action->emphasis(), FLXActionEmphasis::kLow);
  EXPECT_TRUE(action->dismissOnAction());
  action->setAccessibilityIdentifier("ok-button");
  action->setDismissOnAction(false);

  const auto copy = action->copy();
  EXPECT_NE(copy, action);
  EXPECT_EQ(*copy, *action);
  EXPECT_TRUE(copy->dismissOnAction());
  EXPECT_EQ(copy->title(), "OK");
  EXPECT_EQ(copy->emphasis(), FLXActionEmphasis::kLow);
  EXPECT_EQ(copy->accessibilityIdentifier(), "ok-button");
  copy->tapHandler()(*copy);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(TKVx_FLXAlertAction::actionWithTitle("Go", FLXActionEmphasis::kHigh, {})->copy()->emphasis(),
            FLXActionEmphasis::kHigh);

  const struct {
    std::string title;
    FLXActionEmphasis emphasis;
    bool equal;
  } cases[] = {
      {"OK", FLXActionEmphasis::kLow, true},
      {"OK", FLXActionEmphasis::kHigh, false},
      {"Ok", FLXActionEmphasis::kLow, false},
      {"", FLXActionEmphasis::kLow, false},
  };
  for (const auto& each : cases) {
    const auto other = TKVx_FLXAlertAction::actionWithTitle(each.title, each.emphasis, {});
    EXPECT_EQ(*other == *action, each.equal) << each.title << " " << static_cast<int>(each.emphasis);
  }
}

TEST_F(AlertTest, TheManagerListsTheMadeButtonsInActionOrderAndLooksThemUpByIdentity) {
  TKVx_FLXAlertActionManager manager;
  const auto first = TKVx_FLXAlertAction::actionWithTitle("OK");
  const auto second = TKVx_FLXAlertAction::actionWithTitle("OK");
  const auto third = TKVx_FLXAlertAction::actionWithTitle("Cancel");
  third->setAccessibilityIdentifier("cancel-button");
  for (const auto& action : {first, second, third}) manager.addAction(action);
  EXPECT_TRUE(manager.buttonsInActionOrder().empty());
  EXPECT_FALSE(manager.hasAction(first->copy()));

  std::vector<const UIButton*> taps;
  const auto didTap = [&taps](UIButton& button) { taps.push_back(&button); };
  const auto thirdButton = manager.createButtonForAction(third, didTap);
  const auto firstButton = manager.createButtonForAction(first, didTap);
  EXPECT_EQ(manager.createButtonForAction(first, didTap), firstButton);
  EXPECT_THAT(manager.buttonsInActionOrder(), ElementsAre(firstButton, thirdButton));
  EXPECT_EQ(manager.buttonForAction(second), nullptr);
  EXPECT_EQ(manager.actionForButton(*thirdButton), third);
  EXPECT_EQ(thirdButton->accessibilityIdentifier(), "cancel-button");

  manager.setPYXButtonEnabled(true);
  const auto secondButton = manager.createButtonForAction(second, didTap);
  EXPECT_NE(secondButton, firstButton);
  EXPECT_NE(std::dynamic_pointer_cast<TKVx_PYXButton>(secondButton), nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<TKVx_PYXButton>(firstButton), nullptr);
  EXPECT_EQ(manager.actionForButton(*secondButton), second);

  manager.addAction(first);  // Listed twice, with its one button.
  EXPECT_THAT(manager.buttonsInActionOrder(), ElementsAre(firstButton, secondButton, thirdButton, firstButton));

  firstButton->tapped.emit();
  secondButton->tapped.emit();
  const auto unkept = manager.makeButtonForAction(*third, didTap);
  unkept->tapped.emit();
  EXPECT_THAT(taps, ElementsAre(firstButton.get(), secondButton.get(), unkept.get()));
  EXPECT_EQ(unkept->titleForState(UIControlStateNormal), "Cancel");
  EXPECT_EQ(manager.actionForButton(*unkept), nullptr);
}

TEST_F(AlertTest, TheManagerKeepsNoActionItWasNotGivenAliveThroughItsButton) {
  TKVx_FLXAlertActionManager manager;
  auto action = TKVx_FLXAlertAction::actionWithTitle("OK");
  const std::weak_ptr<TKVx_FLXAlertAction> watched = action;
  const std::weak_ptr<UIButton> button = manager.createButtonForAction(action, [](UIButton&) {});
  EXPECT_EQ(manager.buttonForAction(action), button.lock());
  action.reset();
  EXPECT_TRUE(watched.expired());
  EXPECT_TRUE(manager.buttonsInActionOrder().empty());
  EXPECT_TRUE(button.expired());
}

TEST_F(AlertTest, ADialogIsAtLeastTheLeastWidthAndNoLargerThanTheRoomItHas) {
  const struct {
    CGSize preferred, parent, size;
  } cases[] = {
      {{280, 200}, {350, 763}, {280, 200}},     // As it asks.
      {{120, 200}, {350, 763}, {280, 200}},     // Never narrower than the least width...
      {{0, 200}, {350, 763}, {0, 200}},         // ...unless it asks for none.
      {{0, 0}, {350.2, 763.5}, {351, 764}},     // No wish fills the room, rounded up.
      {{500, 900}, {350, 763}, {350, 763}},     // Kept within the room.
      {{280.3, 99.1}, {350, 763}, {281, 100}},  // Rounded up.
      {{120, 200}, {200, 763}, {200, 200}},     // The room wins over the least width.
      {{280, 200}, {0, 0}, {0, 0}},             // No room, no dialog.
  };
  for (const auto& test : cases) {
    const auto dialog = MakeController();
    dialog->setPreferredContentSize(test.preferred);
    EXPECT_EQ(TKVx_FLXDialogPresentationController::sizeForChildContentContainer(*dialog, test.parent), test.size)
        << test.preferred << " in " << test.parent;
  }
}

TEST_F(AlertTest, OnANarrowScreenTheDialogKeepsItsLeastWidthCentred) {
  UIScreen::main().setGeometry({.size = {300, 600}});
  const auto transition = std::make_shared<TKVx_FLXDialogTransitionController>();
  const auto dialog = MakeController();
  dialog->setModalPresentationStyle(UIModalPresentationStyle::kCustom);
  dialog->setTransitioningDelegate(transition);
  dialog->setPreferredContentSize({600, 100});
  present(dialog);
  EXPECT_EQ(dialog->view()->frame(), CGRect(10, 250, 280, 100));
}

TEST_F(AlertTest, ADialogsPresentationStartsWithItsOwnScrimAndShadow) {
  const auto alert = makeAlert("Hello", {"OK"});
  const auto presentation = TKVx_flx_dialogPresentationController(*alert);
  ASSERT_NE(presentation, nullptr);
  EXPECT_TRUE(presentation->dismissOnBackgroundTap());
  EXPECT_EQ(presentation->scrimColor(), UIColor::withWhite(0, 0.32));
  EXPECT_EQ(presentation->dialogElevation(), 24);
  EXPECT_EQ(presentation->dialogShadowColor(), UIColor::blackColor());
  EXPECT_EQ(presentation->dialogCornerRadius(), 0);
  EXPECT_EQ(presentation->dialogTransform(), CGAffineTransformIdentity);
  EXPECT_EQ(presentation->dialogEdgeInsets(), FLXDialogEdgeInsets);
  EXPECT_EQ(TKVx_flx_dialogPresentationController(*MakeController()), nullptr);

  const auto shadowed = MakeView<TKVx_FLXDialogShadowedView>();
  EXPECT_EQ(shadowed->elevation(), 24);
  shadowed->setShadowColor(UIColor::redColor());
  EXPECT_EQ(shadowed->shadowColor(), UIColor::redColor());
}

TEST_F(AlertTest, ItAlwaysPresentsItselfAndItsIconFollowsTheTitleUntilAlignedOnItsOwn) {
  const auto alert = makeAlert("Hello", {});
  const auto other = std::make_shared<TKVx_FLXDialogTransitionController>();
  alert->setModalPresentationStyle(UIModalPresentationStyle::kFullScreen);
  alert->setTransitioningDelegate(other);
  EXPECT_EQ(alert->modalPresentationStyle(), UIModalPresentationStyle::kCustom);
  EXPECT_EQ(alert->transitioningDelegate().get(), &alert->dialogTransitionController());
  EXPECT_EQ(alert->actionsHorizontalAlignmentInVerticalLayout(), FLXContentHorizontalAlignment::kCenter);

  CGContext context({24, 24});
  alert->setTitleIcon(context.makeImage());
  alert->setTitleAlignment(NSTextAlignment::kCenter);
  present(alert);
  const auto iconCentre = [&] {
    screen.window().layoutIfNeeded();
    return alert->titleIconImageView()->frame().midX() - alert->view()->bounds().midX();
  };
  EXPECT_NEAR(iconCentre(), 0, 1);
  alert->setTitleAlignment(NSTextAlignment::kLeft);
  EXPECT_LT(iconCentre(), -50);
  alert->setTitleIconAlignment(NSTextAlignment::kRight);
  alert->setTitleAlignment(NSTextAlignment::kLeft);
  EXPECT_EQ(alert->titleIconAlignment(), NSTextAlignment::kRight);
  EXPECT_GT(iconCentre(), 50);
}

TEST_F(AlertTest, AButtonAskedForBeforeShowingIsATextButtonThatTheDialogShows) {
  const auto alert = makeAlert("Hello", {"OK"});
  const auto stranger = TKVx_FLXAlertAction::actionWithTitle("Other", nullptr);
  EXPECT_EQ(alert->buttonForAction(stranger), nullptr);
  EXPECT_EQ(alert->PYXButtonForAction(alert->actions()[0]), nullptr);
  const auto early = alert->buttonForAction(alert->actions()[0]);
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(early->inkColor(), UIColor::withWhite(0, 0.06f));
  EXPECT_EQ(early->backgroundColorForState(UIControlStateNormal), UIColor::clearColor());
  EXPECT_EQ(early->imageTintColorForState(UIControlStateNormal), UIColor::blackColor());
  EXPECT_EQ(early->disabledAlpha(), 1) << "a disabled action stays opaque";
  early->setTitleColor(UIColor::redColor());
  alert->actions()[0]->setAccessibilityIdentifier("ok-button");  // Named after its button was made.
  present(alert);
  EXPECT_EQ(early.get(), &button(*alert, 0));
  EXPECT_EQ(early->superview() != nullptr, true);
  EXPECT_EQ(early->accessibilityIdentifier(), "ok-button");
  EXPECT_EQ(alert->PYXButtonForAction(alert->actions()[0]), nullptr);
}

TEST_F(AlertTest, ItsTextsAreBlackUnlessColouredAndAnAttributedMessageKeepsItsOwnColours) {
  const auto plain = makeAlert("Hello", {"OK"});
  present(plain);
  EXPECT_EQ(viewOf(*plain).titleLabel().textColor(), UIColor::blackColor());
  EXPECT_EQ(viewOf(*plain).messageTextView().textColor(), UIColor::blackColor());
  plain->dismissViewController(false);

  const auto attributed =
      MakeController<Alert>("Welcome", NSAttributedString("Red", {.foregroundColor = UIColor::redColor()}));
  attributed->setAttributedLinkColor(UIColor::greenColor());
  present(attributed);
  UITextView& text = viewOf(*attributed).messageTextView();
  EXPECT_EQ(text.attributedText().string(), "Red");
  EXPECT_EQ(text.attributedText().attributesAt(0).foregroundColor, UIColor::redColor());
  EXPECT_EQ(text.tintColor(), UIColor::greenColor());
  attributed->setAttributedLinkColor(UIColor::blueColor());
  EXPECT_EQ(text.tintColor(), UIColor::blueColor());
}

TEST_F(AlertTest, ItsPartsAreLabelledForAScreenReader) {
  const auto alert = makeAlert("Hello", {});
  CGContext context({24, 24});
  alert->setTitleIcon(context.makeImage());
  alert->setImageAccessibilityLabel("Warning");
  present(alert);
  EXPECT_EQ(viewOf(*alert).titleLabel().accessibilityLabel(), "Welcome");
  EXPECT_EQ(viewOf(*alert).messageTextView().accessibilityLabel(), "Hello");
  EXPECT_EQ(alert->titleIconImageView()->accessibilityLabel(), "Warning");
  alert->setImageAccessibilityLabel(std::nullopt);
  alert->titleIconImageView()->setAccessibilityLabel("Icon");
  EXPECT_EQ(alert->imageAccessibilityLabel(), "Icon");
}

TEST_F(AlertTest, ItsDelegateHearsItComeAndGoAndATraitChangeReachesTheBlock) {
  struct Appearances : FLXAlertControllerDelegate {
    void alertControllerWillAppear(Alert&, bool animated) override {
      log.push_back(absl::StrCat("will appear ", animated));
    }
    void alertControllerDidAppear(Alert&, bool animated) override {
      log.push_back(absl::StrCat("did appear ", animated));
    }
    void alertControllerWillDisappear(Alert&, bool) override { log.push_back("will disappear"); }
    void alertControllerDidDisappear(Alert&, bool) override { log.push_back("did disappear"); }
    std::vector<std::string> log;
  };
  const auto alert = makeAlert("Hello", {"OK"});
  const auto appearances = std::make_shared<Appearances>();
  alert->delegate = appearances;
  int traitChanges = 0;
  alert->traitCollectionDidChangeBlock = [&](Alert&, const UITraitCollection&) { ++traitChanges; };
  present(alert);
  UIScreen::main().setTraits(UITraitCollection::dark());
  EXPECT_EQ(traitChanges, 1);
  screen.tap(button(*alert, 0));
  RunFor(1);
  EXPECT_THAT(appearances->log, ElementsAre("will appear 1", "did appear 1", "will disappear", "did disappear"));
}

TEST_F(AlertTest, ItsCardCanBeRestyledWhileShown) {
  const auto alert = makeAlert("Hello", {"OK"});
  present(alert);
  alert->setScrimColor(UIColor::withWhite(0, 0.5));
  alert->setCornerRadius(12);
  alert->setElevation(2);
  alert->setShadowColor(UIColor::redColor());
  const auto presentation = TKVx_flx_dialogPresentationController(*alert);
  EXPECT_NEAR(screen.pixel({5, 5}) & 0xFF, 255 * 0.5, 1);
  EXPECT_EQ(presentation->dialogCornerRadius(), 12);
  EXPECT_EQ(presentation->dialogElevation(), 2);
  EXPECT_EQ(presentation->dialogShadowColor(), UIColor::redColor());
}

TEST_F(AlertTest, ButtonColoursAndRipplesSetBeforeShowingReachItsButtons) {
  const auto plain = makeAlert("Hello", {"OK"});
  present(plain);
  EXPECT_EQ(button(*plain, 0).currentTitleColor(), UIColor::blackColor());
  plain->dismissViewController(false);

  const auto styled = makeAlert("Hello", {"OK"});
  styled->setButtonTitleColor(UIColor::redColor());
  styled->setButtonInkColor(UIColor::greenColor());
  styled->setEnableRippleBehavior(true);
  present(styled);
  auto& shown = static_cast<TKVx_FLXButton&>(button(*styled, 0));
  EXPECT_EQ(shown.currentTitleColor(), UIColor::redColor());
  EXPECT_EQ(shown.inkColor(), UIColor::greenColor());
  EXPECT_TRUE(shown.enableRippleBehavior());
}

TEST_F(AlertTest, ItsLookSetBeforeShowingIsTheOneShown) {
  const auto alert = makeAlert("Hello", {"OK"});
  alert->setActionsHorizontalAlignment(FLXContentHorizontalAlignment::kLeading);
  alert->setBackgroundColor(UIColor::redColor());
  alert->setAdjustsFontForContentSizeCategory(true);
  const auto accessory = MakeView<UITextView>();
  accessory->setText("Terms");
  alert->setAccessoryView(accessory);
  alert->setShouldPlaceAccessoryViewAboveMessage(true);
  present(alert);
  EXPECT_EQ(button(*alert, 0).frame().minX(), 8);
  EXPECT_TRUE(viewOf(*alert).titleLabel().adjustsFontForContentSizeCategory());
  EXPECT_LT(screen.frameOf(*accessory).maxY(), screen.frameOf(viewOf(*alert).messageTextView()).minY());
  const CGRect card = alert->view()->frame();
  EXPECT_EQ(screen.pixel({card.minX() + 6, card.midY()}), 0xFFFF0000);
}

TEST_F(AlertTest, ALargeDialogFillsTheRoomInsideTheEdgeInsetsAndTheSafeArea) {
  const struct {
    CGSize screen;
    UIEdgeInsets safeArea;
    CGRect frame;
  } cases[] = {
      {{390, 844}, {}, {20, 24, 350, 796}},               // The dialog's own insets.
      {{844, 390}, {0, 44, 21, 44}, {44, 24, 756, 342}},  // The safe area where it is wider.
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.frame);
    UIScreen::main().setGeometry({.size = test.screen, .safeAreaInsets = test.safeArea});
    const auto transition = std::make_shared<TKVx_FLXDialogTransitionController>();
    const auto dialog = MakeController();
    dialog->setModalPresentationStyle(UIModalPresentationStyle::kCustom);
    dialog->setTransitioningDelegate(transition);
    dialog->setPreferredContentSize({2000, 2000});
    present(dialog);
    EXPECT_EQ(dialog->view()->frame(), test.frame);
    dialog->dismissViewController(false);
    RunFor(1);
  }
}

TEST_F(AlertTest, AScreenReadersEscapeDismissesAsTheScrimDoesAndRunsNoHandler) {
  const auto alert = makeAlert("Hello", {"OK"});
  TKVx_flx_dialogPresentationController(*alert)->dialogPresentationControllerDelegate = recorder;
  present(alert);
  recorder->allows = false;
  EXPECT_FALSE(alert->accessibilityPerformEscape());
  recorder->allows = true;
  EXPECT_TRUE(alert->accessibilityPerformEscape());
  RunFor(1);
  EXPECT_FALSE(isShown());
  EXPECT_THAT(recorder->log, ElementsAre("will dismiss", "gone", "dismissed"));
}

TEST_F(AlertTest, WhileShownOnlyTheDialogIsReadAndItsSurroundingsFadeWithIt) {
  const auto alert = makeAlert("Hello", {"OK"});
  alert->view()->layer().setCornerRadius(6);
  present(alert, 0.1);
  const auto presentation = TKVx_flx_dialogPresentationController(*alert);
  EXPECT_EQ(presentation->dialogCornerRadius(), 6) << "the shadow follows the dialog's own rounding";
  EXPECT_NEAR(screen.pixel({5, 5}) & 0xFF, 255 * (1 - 0.32 / 2), 2);
  RunFor(0.2);
  EXPECT_TRUE(screen.rootView().accessibilityElementsHidden());
  EXPECT_TRUE(alert->view()->accessibilityViewIsModal());
  const auto& posted = screen.accessibilityNotifications();
  EXPECT_TRUE(std::ranges::any_of(posted, [&](const UIAccessibilityNotification& each) {
    return each.kind == UIAccessibilityNotification::Kind::kScreenChanged && each.element.lock() == alert->view();
  }));

  UIScreen::main().setKeyboardHeight(400, 0.2);
  RunFor(0.1);
  const CGFloat top = alert->view()->layer().presentation().position.y;
  RunFor(0.2);
  EXPECT_GT(top, alert->view()->layer().position().y + 5) << "it moves with the keyboard";

  alert->dismissViewController(true);
  RunFor(0.1);
  EXPECT_NEAR(screen.pixel({5, 5}) & 0xFF, 255 * (1 - 0.32 / 2), 2);
}

TEST_F(AlertTest, ADialogsPresentationTakesNewInsetsAtOnceAndPassesOnTraitChanges) {
  const auto transition = std::make_shared<TKVx_FLXDialogTransitionController>();
  const auto dialog = MakeController();
  dialog->setModalPresentationStyle(UIModalPresentationStyle::kCustom);
  dialog->setTransitioningDelegate(transition);
  dialog->setPreferredContentSize({2000, 100});
  present(dialog);
  const auto presentation = TKVx_flx_dialogPresentationController(*dialog);
  int traitChanges = 0;
  presentation->traitCollectionDidChangeBlock = [&](auto&, const UITraitCollection&) { ++traitChanges; };
  presentation->setDialogEdgeInsets({24, 40, 24, 40});
  EXPECT_EQ(dialog->view()->frame().minX(), 40);
  UIScreen::main().setTraits(UITraitCollection::dark());
  EXPECT_EQ(traitChanges, 1);
}
