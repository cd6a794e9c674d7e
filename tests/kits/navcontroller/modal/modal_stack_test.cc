#include "kits/navcontroller/dialogs/dialog_link_text_view.h"
#include "kits/navcontroller/modal/modal_view.h"
#include "kits/navcontroller/modal/modal_window_controller.h"
#include "kits/navcontroller/resources/dialog_resources.h"
#include "map_framework/components/shadows/shadow_layer.h"
#include "platform/foundation/application.h"
#include "platform/views/controls/button.h"
#include "platform/views/scenes/application.h"
#include "support/views/test_window.h"

namespace {

using dispatch::RunFor;
using testing::ElementsAre;

/// A modal view that writes down what the stack tells it.
class RecordingModal : public TKVx_XUBModalView {
 public:
  explicit RecordingModal(std::weak_ptr<const void> target = {}, bool dims = true)
      : TKVx_XUBModalView(std::move(target)), dims_(dims) {}
  void dismissDialog(bool animated) override { calls.push_back(animated ? "dismissDialog animated" : "dismissDialog"); }
  void revealDialog() override { calls.push_back("revealDialog"); }
  void dismissWithCancelAction(bool cancel) override { calls.push_back(cancel ? "cancel" : "dismiss"); }
  void dismiss() override { calls.push_back("dismiss()"); }
  bool shouldDimBackground() const override { return dims_; }
  std::vector<std::string> calls;

 private:
  bool dims_;
};

class ModalStackTest : public ViewTest {
 protected:
  void SetUp() override {
    for (const char* name : {TKVx_kXUBModalWindowControllerDidAddModalNotification,
                             TKVx_kXUBModalWindowControllerWillRemoveModalNotification,
                             TKVx_kXUBModalWindowControllerDidRemoveModalNotification}) {
      observations.push_back(
          foundation::NotificationCenter::defaultCenter().observe(name, [this](const foundation::Notification& note) {
            posted.push_back(note.name);
            if (const auto* next = note.find<std::shared_ptr<TKVx_XUBModalPresentation>>(
                    TKVx_kXUBModalWindowControllerWillRemoveNextModalKey)) {
              nextModals.push_back(next->get());
            }
          }));
    }
  }
  void TearDown() override {
    for (const auto& modal : stack.modalViewStack()) stack.dismissModal(modal);
  }

  TKVx_XUBModalWindowController& stack = TKVx_XUBModalWindowController::sharedController();
  std::vector<std::string> posted;
  std::vector<const TKVx_XUBModalPresentation*> nextModals;
  std::vector<Observation> observations;
};

TEST_F(ModalStackTest, StacksModalViewsAndRunsEveryCompletion) {
  const auto first = MakeView<RecordingModal>();
  const auto second = MakeView<RecordingModal>(std::weak_ptr<const void>(), /*dims=*/false);
  stack.presentModal(first);
  RunFor(0.25);
  EXPECT_EQ(stack.modalViewController()->dimmingBackgroundView()->alpha(), 0.5);
  EXPECT_EQ(first->frame(), stack.window()->bounds());

  posted.clear();
  stack.presentModal(second);
  EXPECT_EQ(stack.modalViewController()->view()->subviews().back(), second);
  EXPECT_THAT(posted, ElementsAre(TKVx_kXUBModalWindowControllerDidAddModalNotification));  // At once: it does not dim.
  EXPECT_EQ(stack.modalViewController()->dimmingBackgroundView()->alpha(), 0);
  EXPECT_THAT(first->calls, ElementsAre("dismissDialog"));

  // Popping the top one above another still gives its completion. It is announced while still in the window.
  posted.clear();
  bool inWindowWhenAnnounced = false;
  const Observation leaving = foundation::NotificationCenter::defaultCenter().observe(
      TKVx_kXUBModalWindowControllerWillRemoveModalNotification,
      [&](const foundation::Notification&) { inWindowWhenAnnounced = second->superview() != nullptr; });
  std::vector<bool> completions;
  stack.dismissModal(second, std::nullopt, [&](bool finished) { completions.push_back(finished); });
  EXPECT_THAT(completions, ElementsAre(true));
  EXPECT_TRUE(stack.window()->isKeyWindow());  // Key while a modal view remains.
  EXPECT_THAT(first->calls, ElementsAre("dismissDialog", "revealDialog"));
  EXPECT_THAT(posted, ElementsAre(TKVx_kXUBModalWindowControllerWillRemoveModalNotification));
  EXPECT_THAT(nextModals, ElementsAre(first.get()));
  EXPECT_TRUE(inWindowWhenAnnounced);
  EXPECT_FALSE(second->superview());

  posted.clear();
  stack.dismissModal(first, std::nullopt, [&](bool finished) { completions.push_back(finished); });
  EXPECT_THAT(completions, ElementsAre(true, true));
  EXPECT_THAT(posted, ElementsAre(TKVx_kXUBModalWindowControllerWillRemoveModalNotification,
                                  TKVx_kXUBModalWindowControllerDidRemoveModalNotification));
  EXPECT_FALSE(stack.hasWindow());
  EXPECT_TRUE(screen.window().isKeyWindow());

  // Without a modal window nothing happens.
  stack.dismissModal(first, std::nullopt, [&](bool finished) { completions.push_back(finished); });
  EXPECT_EQ(completions.size(), 2u);
}

TEST_F(ModalStackTest, TheLastModalViewFadesOutWithTheDimmingAndLeavesInOrder) {
  const auto modal = MakeView<RecordingModal>();
  const auto focus = MakeView<UIView>();
  modal->setViewToReceiveVoiceOverFocusAfterDismissal(focus);
  modal->setPostScreenChangeNotificationOnDismiss(true);
  stack.presentModal(modal);
  EXPECT_TRUE(posted.empty());  // Added once the dimming is in.
  RunFor(0.25);
  EXPECT_THAT(posted, ElementsAre(TKVx_kXUBModalWindowControllerDidAddModalNotification));

  std::vector<std::string> steps;
  const Observation reader = UIAccessibility::shared().posted.observe([&](const UIAccessibilityNotification& note) {
    if (note.kind != UIAccessibilityNotification::Kind::kScreenChanged) return;
    steps.push_back(note.element.lock() == focus ? "screen changed to the focus" : "screen changed");
  });
  const Observation removed = foundation::NotificationCenter::defaultCenter().observe(
      TKVx_kXUBModalWindowControllerDidRemoveModalNotification, [&](const foundation::Notification&) {
        steps.push_back(modal->superview() ? "did remove, still in the window" : "did remove");
      });
  const UIView& dimming = *stack.modalViewController()->dimmingBackgroundView();
  std::vector<UIViewKeyframe> fade = {{.changes = [&] { modal->setAlpha(0); }}};
  stack.dismissModal(modal, std::move(fade), [&](bool) {
    // Before anything leaves: the window and the modal view in it.
    steps.push_back(stack.hasWindow() && modal->superview() ? "completion, window there" : "completion");
  });
  RunFor(0.0375);
  EXPECT_GT(dimming.layer().presentation().opacity, 0.4);  // Eased in: a steady fade would be at 0.375.
  RunFor(0.0325);
  EXPECT_TRUE(steps.empty());
  EXPECT_GT(dimming.layer().presentation().opacity, 0);
  EXPECT_LT(dimming.layer().presentation().opacity, 0.5);
  EXPECT_LT(modal->layer().presentation().opacity, 1);
  RunFor(0.1);
  EXPECT_THAT(steps, ElementsAre("completion, window there", "screen changed to the focus", "did remove"));
  EXPECT_FALSE(stack.hasWindow());

  // A plain modal view tells a screen reader nothing when it leaves.
  const auto plain = MakeView<RecordingModal>();
  stack.presentModal(plain);
  steps.clear();
  stack.dismissModal(plain);
  EXPECT_THAT(steps, ElementsAre("did remove"));
}

TEST_F(ModalStackTest, PoppingAModalViewBelowTheTopRevealsNothing) {
  const auto bottom = MakeView<RecordingModal>();
  const auto top = MakeView<RecordingModal>();
  stack.presentModal(bottom);
  stack.presentModal(top);
  stack.dismissModal(bottom);
  EXPECT_TRUE(top->calls.empty());
  EXPECT_EQ(stack.modalViewStack().size(), 1u);
}

TEST_F(ModalStackTest, AHostHearsTheStackUnderTheNamesItListensFor) {
  std::vector<std::string> heard;
  std::vector<Observation> listening;
  for (const char* name :
       {"kXUBModalWindowControllerWillAddModalNotification", "kXUBModalWindowControllerDidAddModalNotification",
        "kXUBModalWindowControllerWillRemoveModalNotification",
        "kXUBModalWindowControllerDidRemoveModalNotification"}) {
    listening.push_back(
        foundation::NotificationCenter::defaultCenter().observe(name, [&heard](const foundation::Notification& note) {
          heard.push_back(note.name);
          if (note.find<std::shared_ptr<TKVx_XUBModalPresentation>>(
                  "kXUBModalWindowControllerWillRemoveNextModalKey")) {
            heard.push_back("with the next one");
          }
        }));
  }
  const auto bottom = MakeView<RecordingModal>(std::weak_ptr<const void>(), /*dims=*/false);
  const auto top = MakeView<RecordingModal>(std::weak_ptr<const void>(), /*dims=*/false);
  stack.presentModal(bottom);
  stack.presentModal(top);
  stack.dismissModal(top);
  stack.dismissModal(bottom);
  EXPECT_THAT(heard, ElementsAre("kXUBModalWindowControllerWillAddModalNotification",
                                 "kXUBModalWindowControllerDidAddModalNotification",
                                 "kXUBModalWindowControllerWillAddModalNotification",
                                 "kXUBModalWindowControllerDidAddModalNotification",
                                 "kXUBModalWindowControllerWillRemoveModalNotification", "with the next one",
                                 "kXUBModalWindowControllerWillRemoveModalNotification",
                                 "kXUBModalWindowControllerDidRemoveModalNotification"));
}

/// A modal view of its own dimming and pace, that writes down how the stack places it.
class PacedModal : public RecordingModal {
 public:
  std::optional<double> backgroundDimAlpha() const override { return 0.3; }
  double showAnimationDuration() const override { return 0.4; }
  double hideAnimationDuration() const override { return 0.6; }
  void sizeToFitContents() override { calls.push_back("sized at width " + std::to_string(int(frame().size.width))); }
  void reposition() override { calls.push_back("reposition"); }
  void willRotateToInterfaceOrientation(UIInterfaceOrientation, double) override { calls.push_back("will rotate"); }
  void didRotateFromInterfaceOrientation(UIInterfaceOrientation) override { calls.push_back("did rotate"); }
  /// No word on telling a screen reader.
  std::optional<bool> shouldPostScreenChangeNotificationOnDismiss() const override { return std::nullopt; }
};

TEST_F(ModalStackTest, AModalViewsOwnDimmingAndPaceAreKeptAndTheDimmingReachesPastTheWindow) {
  const auto modal = MakeView<PacedModal>();
  modal->setFrame({0, 0, 10, 10});
  stack.presentModal(modal);
  const UIView& root = *stack.modalViewController()->view();
  const std::shared_ptr<UIView> dimming = stack.modalViewController()->dimmingBackgroundView();  // Outlives the window.
  const int width = int(root.bounds().size.width);
  EXPECT_THAT(modal->calls, ElementsAre("sized at width " + std::to_string(width)));  // Framed first, then sized.
  EXPECT_EQ(dimming->frame(), root.bounds().inset(UIEdgeInsets::all(-40)));
  EXPECT_EQ(root.subviews().front(), dimming);
  EXPECT_EQ(dimming->backgroundColor(), UIColor::blackColor());
  EXPECT_EQ(root.backgroundColor(), UIColor::clearColor());  // The application shows through, only dimmed.
  RunFor(0.3);
  EXPECT_TRUE(posted.empty());
  EXPECT_LT(dimming->layer().presentation().opacity, 0.3);
  RunFor(0.15);
  EXPECT_THAT(posted, ElementsAre(TKVx_kXUBModalWindowControllerDidAddModalNotification));
  EXPECT_DOUBLE_EQ(dimming->alpha(), 0.3);

  // Its own hiding time, also with nothing else to animate; a screen reader hears of the change, as it was not told
  // otherwise.
  int screenChanges = 0;
  const Observation reader = UIAccessibility::shared().posted.observe([&](const UIAccessibilityNotification& note) {
    screenChanges += note.kind == UIAccessibilityNotification::Kind::kScreenChanged;
  });
  bool done = false;
  stack.dismissModal(modal, std::vector<UIViewKeyframe>(), [&](bool) { done = true; });
  RunFor(0.45);
  EXPECT_FALSE(done);
  EXPECT_GT(dimming->layer().presentation().opacity, 0);
  RunFor(0.2);
  EXPECT_TRUE(done);
  EXPECT_EQ(dimming->alpha(), 0);
  EXPECT_EQ(screenChanges, 1);
}

TEST_F(ModalStackTest, AModalViewLeavingBeforeItsDimmingIsInIsStillAnnouncedAsAdded) {
  const auto modal = MakeView<RecordingModal>();
  stack.presentModal(modal);
  RunFor(0.05);
  stack.dismissModal(modal, std::vector<UIViewKeyframe>());
  RunFor(0.3);
  // The cut-short fade still ends in its announcement.
  EXPECT_THAT(posted, ElementsAre(TKVx_kXUBModalWindowControllerWillRemoveModalNotification,
                                  TKVx_kXUBModalWindowControllerDidAddModalNotification,
                                  TKVx_kXUBModalWindowControllerDidRemoveModalNotification));
}

TEST_F(ModalStackTest, EveryStackedModalViewIsPlacedAgainWhenTheWindowChangesAndHearsOfRotations) {
  const auto bottom = MakeView<PacedModal>();
  const auto top = MakeView<PacedModal>();
  stack.presentModal(bottom);
  stack.presentModal(top);
  TKVx_XUBModalWindowViewController& root = *stack.modalViewController();
  root.view()->layoutIfNeeded();
  for (auto* modal : {bottom.get(), top.get()}) modal->calls.clear();

  stack.window()->setFrame({0, 0, 500, 300});
  root.view()->layoutIfNeeded();
  root.view()->setNeedsLayout();
  root.view()->layoutIfNeeded();  // The same bounds again: nothing more.
  for (auto* modal : {bottom.get(), top.get()}) {
    EXPECT_EQ(modal->frame(), CGRect(0, 0, 500, 300));
    EXPECT_THAT(modal->calls, ElementsAre("sized at width 500", "reposition"));
    modal->calls.clear();
  }
  EXPECT_EQ(root.dimmingBackgroundView()->frame(), CGRect(-40, -40, 580, 380));  // It follows the window's size.

  UIViewControllerTransitionCoordinator coordinator(0.3);
  root.viewWillTransitionToSize({500, 300}, coordinator);
  coordinator.runAnimations();
  root.willRotateToInterfaceOrientation(UIInterfaceOrientation::kLandscapeLeft, 0.3);
  root.didRotateFromInterfaceOrientation(UIInterfaceOrientation::kPortrait);
  for (auto* modal : {bottom.get(), top.get()}) {
    EXPECT_THAT(modal->calls, ElementsAre("sized at width 500", "reposition", "will rotate", "did rotate"));
  }
  for (auto* modal : {top.get(), bottom.get()}) stack.dismissModal(UIView::shared(modal));
}

TEST_F(ModalStackTest, AModalViewShownTwiceLeavesWholeAndHidingTheStackHidesTheDimmingToo) {
  const auto modal = MakeView<RecordingModal>();
  stack.presentModal(modal);
  RunFor(0.25);
  stack.setModalViewStackHidden(true);
  EXPECT_TRUE(modal->isHidden());
  EXPECT_TRUE(stack.modalViewController()->dimmingBackgroundView()->isHidden());
  stack.presentModal(modal);  // Shown again, which shows the stack again.
  EXPECT_FALSE(modal->isHidden());
  EXPECT_FALSE(stack.modalViewController()->dimmingBackgroundView()->isHidden());
  EXPECT_EQ(stack.modalViewStack().size(), 2u);
  stack.dismissModal(modal);
  EXPECT_TRUE(stack.modalViewStack().empty());
  EXPECT_FALSE(stack.hasWindow());
  // Key goes back only with a single modal view; the next one that leaves alone gives it.
  const auto single = MakeView<RecordingModal>();
  stack.presentModal(single);
  stack.dismissModal(single);
  EXPECT_TRUE(screen.window().isKeyWindow());
}

/// An application controller with wishes of its own, or one that lets a child speak for its status bar.
class Wishing : public UIViewController {
 public:
  UIStatusBarStyle preferredStatusBarStyle() const override { return style; }
  bool prefersStatusBarHidden() const override { return hidden; }
  UIInterfaceOrientationMask supportedInterfaceOrientations() const override {
    return asker ? asker->supportedInterfaceOrientations() : mask;
  }
  UIViewController* childViewControllerForStatusBarStyle() const override { return speaker.get(); }
  UIViewController* childViewControllerForStatusBarHidden() const override { return speaker.get(); }
  UIStatusBarStyle style = UIStatusBarStyle::kDefault;
  bool hidden = false;
  UIInterfaceOrientationMask mask = UIInterfaceOrientationMaskPortrait;
  std::shared_ptr<Wishing> speaker;
  /// Asks back instead of answering.
  const UIViewController* asker = nullptr;
};

TEST_F(ModalStackTest, TheApplicationsControllersAnswerForTheModalWindow) {
  const auto root = MakeController<Wishing>();
  root->speaker = MakeController<Wishing>();
  root->speaker->style = UIStatusBarStyle::kLightContent;
  root->speaker->hidden = true;
  screen.window().setRootViewController(root);
  const auto modal = MakeView<RecordingModal>();
  stack.presentModal(modal);
  const TKVx_XUBModalWindowViewController& modalRoot = *stack.modalViewController();
  EXPECT_EQ(modalRoot.supportedInterfaceOrientations(), UIInterfaceOrientationMaskPortrait);
  EXPECT_EQ(modalRoot.preferredStatusBarStyle(), UIStatusBarStyle::kLightContent);
  EXPECT_TRUE(modalRoot.prefersStatusBarHidden());
  root->speaker = nullptr;
  EXPECT_EQ(modalRoot.preferredStatusBarStyle(), UIStatusBarStyle::kDefault);
  EXPECT_FALSE(modalRoot.prefersStatusBarHidden());
  stack.dismissModal(modal);
}

TEST_F(ModalStackTest, TheTopPresentedControllerDecidesTurningAndTheLastFullScreenOneTheStatusBar) {
  const auto root = MakeController<Wishing>();
  screen.window().setRootViewController(root);
  const auto full = MakeController<Wishing>();
  full->style = UIStatusBarStyle::kLightContent;
  full->mask = UIInterfaceOrientationMaskAll;
  const auto sheet = MakeController<Wishing>();
  sheet->setModalPresentationStyle(UIModalPresentationStyle::kFormSheet);
  sheet->style = UIStatusBarStyle::kDarkContent;
  sheet->hidden = true;
  sheet->mask = UIInterfaceOrientationMaskLandscape;
  root->presentViewController(full, false);
  full->presentViewController(sheet, false);
  RunFor(0.1);
  ASSERT_EQ(root->presentedViewController(), full);
  const auto modal = MakeView<RecordingModal>();
  stack.presentModal(modal);
  const TKVx_XUBModalWindowViewController& modalRoot = *stack.modalViewController();
  EXPECT_EQ(modalRoot.displacedTopViewController(), sheet.get());
  EXPECT_EQ(modalRoot.displacedFullscreenViewController(), full.get());
  EXPECT_EQ(modalRoot.targetViewControllerForInterfaceOrientationQuery(false), sheet.get());
  EXPECT_EQ(modalRoot.targetViewControllerForInterfaceOrientationQuery(true), nullptr);
  EXPECT_EQ(modalRoot.supportedInterfaceOrientations(), UIInterfaceOrientationMaskLandscape);
  EXPECT_EQ(modalRoot.preferredStatusBarStyle(), UIStatusBarStyle::kLightContent);
  EXPECT_FALSE(modalRoot.prefersStatusBarHidden());

  // A controller that asks the modal window back gets the plain answer rather than asking forever.
  sheet->asker = &modalRoot;
  EXPECT_EQ(modalRoot.supportedInterfaceOrientations(), modalRoot.UIViewController::supportedInterfaceOrientations());

  // Fading out, the modal window has let the application's window go and has no wishes of its own.
  full->style = UIStatusBarStyle::kLightContent;
  sheet->setModalPresentationStyle(UIModalPresentationStyle::kFullScreen);
  EXPECT_TRUE(modalRoot.prefersStatusBarHidden());
  stack.dismissModal(modal, std::vector<UIViewKeyframe>());
  EXPECT_FALSE(modalRoot.prefersStatusBarHidden());
  EXPECT_EQ(modalRoot.preferredStatusBarStyle(), UIStatusBarStyle::kDefault);
  RunFor(0.2);
}

TEST_F(ModalStackTest, LeavesTheKeyWindowAloneWhenAnotherHasTakenIt) {
  const auto modal = MakeView<RecordingModal>();
  stack.presentModal(modal);
  const auto other = MakeView<UIWindow>();
  other->makeKeyAndVisible();
  stack.dismissModal(modal);
  EXPECT_TRUE(other->isKeyWindow());
  EXPECT_EQ(stack.displacedKeyWindow().get(), &screen.window());

  // The next presentation keeps the one remembered and gives it back when it ends, so nothing is left remembered.
  stack.presentModal(modal);
  stack.dismissModal(modal);
  EXPECT_TRUE(screen.window().isKeyWindow());
  EXPECT_FALSE(stack.displacedKeyWindow());
}

TEST_F(ModalStackTest, AWindowShownAboveAndHiddenAgainGivesKeyBackToTheModalWindowWhichGivesItBack) {
  int screenChanges = 0;
  const Observation reader = UIAccessibility::shared().posted.observe([&](const UIAccessibilityNotification& note) {
    screenChanges += note.kind == UIAccessibilityNotification::Kind::kScreenChanged;
  });
  screen.window().setOverrideUserInterfaceStyle(UIUserInterfaceStyle::kDark);
  const auto modal = MakeView<RecordingModal>();
  stack.presentModal(modal);
  EXPECT_EQ(screenChanges, 1);  // The modal window took key.
  EXPECT_EQ(stack.window()->windowLevel(), UIWindowLevelAlert - 10);
  EXPECT_EQ(stack.window()->overrideUserInterfaceStyle(), UIUserInterfaceStyle::kDark);
  const auto above = MakeView<UIWindow>();
  above->setWindowLevel(UIWindowLevelAlert);
  above->makeKeyAndVisible();
  EXPECT_FALSE(screen.window().accessibilityElementsHidden());
  above->setHidden(true);
  EXPECT_TRUE(stack.window()->isKeyWindow());
  EXPECT_EQ(screenChanges, 2);
  EXPECT_TRUE(screen.window().accessibilityElementsHidden());

  stack.dismissModal(modal);
  EXPECT_TRUE(screen.window().isKeyWindow());
  EXPECT_FALSE(screen.window().accessibilityElementsHidden());
  EXPECT_FALSE(stack.displacedKeyWindow());
}

TEST_F(ModalStackTest, PutsItsWindowOnTheFirstSceneOrTheMainScreensOrElseCoversTheKeyWindow) {
  auto& application = UIApplication::shared();
  const auto external = UIScreen::create();
  external->setGeometry({.size = {1280, 720}});
  const auto beside = std::make_shared<UIWindowScene>(*external);
  application.disconnectScene(screen.scene());
  application.connectScene(beside);
  application.connectScene(screen.scene());
  screen.window().setFrame({0, 0, 300, 400});

  const auto modal = MakeView<RecordingModal>();
  const auto present = [&](bool forceMainScreen) {
    stack.presentModal(modal, forceMainScreen);
    const auto window = stack.window();
    stack.dismissModal(modal);
    return window;
  };
  const auto first = present(false);
  EXPECT_EQ(first->windowScene(), beside);
  EXPECT_EQ(first->frame(), CGRect(0, 0, 1280, 720));
  const auto onMain = present(true);
  EXPECT_EQ(onMain->windowScene(), screen.scene());
  EXPECT_EQ(onMain->frame(), UIScreen::main().bounds());

  application.disconnectScene(screen.scene());
  screen.window().makeKeyWindow();  // Covered below, whichever window an earlier test left remembered.
  const auto covering = present(true);
  EXPECT_EQ(covering->windowScene(), nullptr);
  EXPECT_EQ(&covering->screen(), &UIScreen::main());
  EXPECT_EQ(covering->frame(), CGRect(0, 0, 300, 400));
  application.disconnectScene(beside);
}

TEST_F(ModalStackTest, TheApplicationDelegatesWindowAnswersForTheModalWindowWhileItShows) {
  auto host = MakeView<UIWindow>();
  const auto root = MakeController<Wishing>();
  host->setRootViewController(root);
  UIApplication::shared().setDelegateWindow(host);
  const auto modal = MakeView<RecordingModal>();
  stack.presentModal(modal);
  EXPECT_EQ(stack.modalViewController()->displacedWindow(), host.get());
  EXPECT_EQ(stack.displacedKeyWindow().get(), &screen.window());

  // The application lets its window go while the modal window shows: its controllers still answer, until the end.
  const std::weak_ptr<UIWindow> watched = host;
  host.reset();
  ASSERT_FALSE(watched.expired());
  EXPECT_EQ(stack.modalViewController()->displacedRootViewController(), root.get());
  EXPECT_EQ(stack.modalViewController()->supportedInterfaceOrientations(), UIInterfaceOrientationMaskPortrait);
  stack.dismissModal(modal);
  EXPECT_TRUE(watched.expired());
}

TEST_F(ModalStackTest, SendsTheTargetsActionsOnlyWhileItLives) {
  auto target = std::make_shared<int>(0);
  const auto modal = MakeView<RecordingModal>(target);
  modal->setUserObject(std::string("at tap time"));
  std::vector<std::string> received;
  const auto record = [&](TKVx_XUBModalView& sender, const std::any& object) {
    EXPECT_EQ(&sender, modal.get());
    received.push_back(object.has_value() ? std::any_cast<std::string>(object) : "none");
  };
  modal->addTitleWithSelector("Own", std::string("given"), record);
  modal->addTitleWithSelector("Default", record);
  modal->addButtonWithSelector(MakeView<UIButton>(), std::any(), record);
  const auto& actions = modal->dialogView()->actions();
  ASSERT_EQ(actions.size(), 3u);
  for (const auto& action : actions) action.button->tapped.emit();
  EXPECT_THAT(received, ElementsAre("given", "at tap time", "none"));
  EXPECT_THAT(modal->calls, ElementsAre("dismiss", "dismiss"));

  target.reset();
  modal->addTitleWithSelector("Gone", record);
  modal->addButtonWithSelector(MakeView<UIButton>(), std::any(), record);
  modal->dialogView()->actions()[3].button->tapped.emit();
  modal->dialogView()->actions()[4].button->tapped.emit();
  EXPECT_EQ(received.size(), 3u);
  EXPECT_THAT(modal->calls, ElementsAre("dismiss", "dismiss", "dismiss"));  // The dialog goes all the same.
}

/// Sees every action on its way to the dialog, as the action sheet does when it holds one back.
class WatchingModal : public RecordingModal {
 public:
  using TKVx_XUBModalView::addTitle;
  void addTitle(const std::string& title, const UIImage& icon, XUBDialogActionStyle style, std::string_view identifier,
                UIAccessibilityTraits traits, std::function<void()> action) override {
    seen.push_back(title);
    RecordingModal::addTitle(title, icon, style, identifier, traits, std::move(action));
  }
  std::vector<std::string> seen;
};

TEST_F(ModalStackTest, EveryShortFormOfAnActionFillsInTheRestAndPassesThroughOneOverridableForm) {
  const UIImage icon = XUBDialogResources::dialogMessageImage();
  const auto selector = [](TKVx_XUBModalView&, const std::any&) {};
  const std::string cancelId = TKVx_kXUBDialogViewCancelButtonAutomationIdentifier;
  using Style = XUBDialogActionStyle;
  struct Case {
    std::function<void(TKVx_XUBModalView&)> add;
    Style style;
    std::string identifier;
    bool hasIcon;
    UIAccessibilityTraits traits;
  };
  const Case cases[] = {
      {[&](auto& m) { m.addTitle("t", [] {}); }, Style::kDefault, "", false, 0},
      {[&](auto& m) { m.addTitle("t", icon, [] {}); }, Style::kDefault, "", true, 0},
      {[&](auto& m) { m.addTitle("t", "id", [] {}); }, Style::kDefault, "id", false, 0},
      {[&](auto& m) { m.addTitle("t", icon, "id", [] {}); }, Style::kDefault, "id", true, 0},
      {[&](auto& m) { m.addTitle("t", icon, "id", UIAccessibilityTraitLink, [] {}); }, Style::kDefault, "id", true,
       UIAccessibilityTraitLink},
      {[&](auto& m) { m.addTitle("t", Style::kDestructive, "id", [] {}); }, Style::kDestructive, "id", false, 0},
      {[&](auto& m) { m.addTitleWithCancelAction("t", [] {}); }, Style::kCancel, cancelId, false, 0},
      {[&](auto& m) { m.addTitleWithDestructiveAction("t", [] {}); }, Style::kDestructive, "", false, 0},
      {[&](auto& m) { m.addTitleWithSelector("t", selector); }, Style::kDefault, "", false, 0},
      {[&](auto& m) { m.addTitleWithSelector("t", icon, selector); }, Style::kDefault, "", true, 0},
      {[&](auto& m) { m.addTitleWithSelector("t", icon, UIAccessibilityTraitLink, selector); }, Style::kDefault, "",
       true, UIAccessibilityTraitLink},
      {[&](auto& m) { m.addTitleWithIdentifiedSelector("t", "id", selector); }, Style::kDefault, "id", false, 0},
      {[&](auto& m) { m.addTitleWithSelector("t", icon, "id", selector); }, Style::kDefault, "id", true, 0},
      {[&](auto& m) { m.addTitleWithSelector("t", Style::kCancel, "id", selector); }, Style::kCancel, "id", false, 0},
      {[&](auto& m) { m.addTitleWithCancelSelector("t", selector); }, Style::kCancel, cancelId, false, 0},
      {[&](auto& m) { m.addTitleWithDestructiveSelector("t", selector); }, Style::kDestructive, "", false, 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto modal = MakeView<WatchingModal>();  // One each, as a dialog shows icons on every row or on none.
    modal->dialogView()->setShouldDrawButtonDividers(true);
    cases[i].add(*modal);
    EXPECT_THAT(modal->seen, ElementsAre("t")) << i;
    const auto& actions = modal->dialogView()->actions();
    ASSERT_EQ(actions.size(), 1u) << i;
    const UIButton& button = *actions[0].button;
    EXPECT_EQ(actions[0].style, cases[i].style) << i;
    EXPECT_EQ(button.accessibilityIdentifier(), cases[i].identifier) << i;
    EXPECT_EQ(static_cast<bool>(button.currentImage()), cases[i].hasIcon) << i;
    EXPECT_EQ(button.accessibilityTraits() & UIAccessibilityTraitLink, cases[i].traits) << i;
    EXPECT_EQ(actions[0].insets, UIEdgeInsets()) << i;
    EXPECT_TRUE(actions[0].horizontalDivider) << i;  // A line above the row, where the dialog draws them.
  }
}

TEST_F(ModalStackTest, OnlyTheCancelIdentifierItselfCancels) {
  const auto modal = MakeView<RecordingModal>();
  const std::string sameText = TKVx_kXUBDialogViewCancelButtonAutomationIdentifier;
  modal->addTitleWithCancelAction("Close", [&] { modal->calls.push_back("action"); });  // Its action comes first.
  modal->addTitle("Look alike", UIImage(), XUBDialogActionStyle::kCancel, sameText, [] {});
  // The identifier's own text, cut short: it starts where the identifier starts but is not it.
  const std::string_view shortened = std::string_view(TKVx_kXUBDialogViewCancelButtonAutomationIdentifier).substr(0, 9);
  modal->addTitle("Cut short", UIImage(), XUBDialogActionStyle::kCancel, shortened, [] {});
  for (const auto& action : modal->dialogView()->actions()) action.button->tapped.emit();
  EXPECT_THAT(modal->calls, ElementsAre("action", "cancel", "dismiss", "dismiss"));
  // A second tap on a button whose action has run does nothing.
  modal->dialogView()->actions()[0].button->tapped.emit();
  EXPECT_EQ(modal->calls.size(), 4u);
}

TEST_F(ModalStackTest, AScreenReaderStartsAtTheFirstLabelledTextThenTheBackgroundThenTheFirstAction) {
  const auto empty = MakeView<RecordingModal>();
  EXPECT_EQ(empty->accessibilityElementForVoiceOverPresentation(), empty->dialogView());

  const auto modal = MakeView<RecordingModal>();
  const TKVx_XUBDialogView& dialog = *modal->dialogView();
  modal->addTitle("Go", [] {});
  EXPECT_EQ(modal->accessibilityElementForVoiceOverPresentation(), dialog.actions()[0].button);
  modal->setShouldDismissOnBackgroundTap(true);
  EXPECT_EQ(modal->accessibilityElementForVoiceOverPresentation(), modal->backgroundCancelButton());
  dialog.attributedTextLabel()->setText("Terms apply");
  EXPECT_EQ(modal->accessibilityElementForVoiceOverPresentation().get(), dialog.attributedTextLabel().get());
  dialog.subtitleLabel()->setText("Tolls ahead");
  EXPECT_EQ(modal->accessibilityElementForVoiceOverPresentation(), dialog.subtitleLabel());
  dialog.titleLabel()->setText("Route");
  EXPECT_EQ(modal->accessibilityElementForVoiceOverPresentation(), dialog.titleLabel());
}

TEST_F(ModalStackTest, CancelsWhenTheApplicationGoesToTheBackgroundOnlyWhileAsked) {
  const auto modal = MakeView<RecordingModal>();
  const auto background = [] {
    foundation::NotificationCenter::defaultCenter().post(UIApplicationDidEnterBackgroundNotification);
  };
  background();
  EXPECT_TRUE(modal->calls.empty());
  modal->setShouldDismissOnApplicationBackground(true);
  EXPECT_TRUE(modal->shouldDismissOnApplicationBackground());
  background();
  EXPECT_THAT(modal->calls, ElementsAre("cancel"));
  modal->setShouldDismissOnApplicationBackground(false);
  background();
  EXPECT_THAT(modal->calls, ElementsAre("cancel"));
  EXPECT_FALSE(modal->shouldDismissOnApplicationBackground());

  // Only touches outside the dialog go to the background.
  modal->setFrame({0, 0, 300, 600});
  modal->dialogView()->setFrame({50, 200, 200, 100});
  EXPECT_FALSE(modal->shouldReceiveTouch({100, 250}));
  EXPECT_TRUE(modal->shouldReceiveTouch({100, 350}));
}

TEST_F(ModalStackTest, AReaderDismissesThroughTheBackgroundAtTheMiddleOfTheScreen) {
  const auto modal = MakeView<RecordingModal>();
  modal->setShouldDismissOnBackgroundTap(true);
  stack.presentModal(modal);
  RunFor(0.25);
  const auto& background = modal->backgroundCancelButton();
  const CGPoint middle = stack.window()->bounds().center();
  EXPECT_EQ(background->accessibilityActivationPoint(), middle);
  UIAccessibility::shared().setFocusedElement(background);
  ASSERT_TRUE(UIAccessibility::shared().activateFocusedElement());
  EXPECT_THAT(modal->calls, ElementsAre("cancel"));

  // The point is fixed when the modal view is made: a window of another size later leaves it where it was.
  stack.window()->setFrame({0, 0, 500, 300});
  stack.modalViewController()->view()->layoutIfNeeded();
  ASSERT_EQ(background->frame(), CGRect(0, 0, 500, 300));
  EXPECT_EQ(background->accessibilityActivationPoint(), middle);
}

TEST_F(ModalStackTest, AReadyButtonRunsItsActionAndThenDismissesAndNoButtonAddsNothing) {
  const auto modal = MakeView<RecordingModal>();
  modal->addButton(MakeView<UIButton>(), [&] { modal->calls.push_back("action"); });
  modal->addButton(nullptr, [] {});
  modal->addButtonWithSelector(nullptr, [](TKVx_XUBModalView&, const std::any&) {});
  const auto& actions = modal->dialogView()->actions();
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].style, XUBDialogActionStyle::kButton);
  actions[0].button->tapped.emit();
  EXPECT_THAT(modal->calls, ElementsAre("action", "dismiss()"));
}

TEST_F(ModalStackTest, TheBackgroundCancelsOnATapOnlyWhileAsked) {
  const auto modal = MakeView<RecordingModal>();
  // It covers the screen it is made for, and a reader stays inside it.
  EXPECT_EQ(modal->frame(), screen.rootController().view()->bounds());
  EXPECT_TRUE(modal->accessibilityViewIsModal());
  EXPECT_EQ(modal->autoresizingMask(), UIViewAutoresizingFlexibleSize);
  const auto& background = modal->backgroundCancelButton();
  // Once allowed, a reader finds it as a plain element that says what a tap does.
  EXPECT_EQ(background->autoresizingMask(), UIViewAutoresizingFlexibleSize);
  EXPECT_EQ(background->accessibilityLabel(), XUBDialogResources::dialogDismissModalViewVoiceOverMessage());
  EXPECT_EQ(background->accessibilityHint(), XUBDialogResources::dialogDismissModalViewVoiceOverHint());
  EXPECT_FALSE(background->isEnabled());
  EXPECT_FALSE(background->isAccessibilityElement());
  stack.presentModal(modal);
  RunFor(0.25);
  modal->dialogView()->setFrame({100, 300, 200, 100});
  const auto tap = [&](CGPoint point) {
    stack.window()->sendTouch(UITouchPhase::kBegan, point);
    stack.window()->sendTouch(UITouchPhase::kEnded, point);
    dispatch::RunUntilIdle();
  };
  tap({20, 20});
  EXPECT_TRUE(modal->calls.empty());
  modal->setShouldDismissOnBackgroundTap(true);
  EXPECT_TRUE(background->isAccessibilityElement());
  EXPECT_EQ(background->accessibilityTraits(), UIAccessibilityTraitNone);
  tap({20, 20});
  tap({150, 350});  // On the dialog.
  EXPECT_THAT(modal->calls, ElementsAre("cancel"));
  modal->setShouldDismissOnBackgroundTap(false);
  EXPECT_FALSE(background->isEnabled());
  EXPECT_FALSE(background->isAccessibilityElement());
}

TEST_F(ModalStackTest, TheModalViewsAppearanceIsTheDialogsOwn) {
  const auto modal = MakeView<RecordingModal>();
  const TKVx_XUBDialogView& dialog = *modal->dialogView();
  modal->setDisableUppercaseDialogTitle(true);
  modal->setDialogBackgroundColor(UIColor::redColor());
  modal->setColorizeActionButtons(true);
  modal->setActionButtonTitleColor(UIColor::greenColor());
  modal->setActionButtonIconColor(UIColor::blueColor());
  modal->setActionButtonOpacity(0.5);
  modal->setActionButtonTitleFont(UIFont::systemFontOfSize(21));
  EXPECT_TRUE(dialog.disableUppercaseDialogTitle());
  EXPECT_EQ(dialog.backgroundColor(), UIColor::redColor());
  EXPECT_TRUE(dialog.colorizeActionButtons());
  EXPECT_EQ(dialog.actionButtonTitleColor(), UIColor::greenColor());
  EXPECT_EQ(dialog.actionButtonIconColor(), UIColor::blueColor());
  EXPECT_EQ(dialog.actionButtonOpacity(), 0.5);
  EXPECT_EQ(dialog.actionButtonTitleFont().pointSize(), 21);
}

TEST_F(ModalStackTest, AContainerShadowRisesToTheDialogsElevationAndOtherLayersAreLeftAlone) {
  TKVx_FLXShadowLayer shadow;
  TKVx_XUBModalView::applyContainerShadowToLayer(shadow);
  EXPECT_EQ(shadow.elevation(), 24);
  CALayer plain;
  plain.setShadowOpacity(0.3);
  TKVx_XUBModalView::applyContainerShadowToLayer(plain);
  EXPECT_FLOAT_EQ(plain.shadowOpacity(), 0.3);
}

TEST_F(ModalStackTest, AModalViewShowsOnTheFirstSceneWhateverTheLastPresentationAsked) {
  const auto first = MakeView<RecordingModal>();
  stack.presentModal(first, /*forceMainScreen=*/true);
  const auto modal = MakeView<RecordingModal>();
  modal->prepareToShow();
  EXPECT_FALSE(stack.forceMainScreen());
  EXPECT_EQ(stack.modalViewStack().back(), modal);

  // Its dismissal passes the animations and the completion on.
  bool done = false;
  modal->dismissWithAnimations(std::vector<UIViewKeyframe>{{.changes = [&] { modal->setAlpha(0); }}},
                               [&](bool) { done = true; });
  EXPECT_TRUE(done);  // Above another one: at once.
  stack.dismissModal(first);
  const auto last = MakeView<RecordingModal>();
  last->prepareToShow();
  done = false;
  last->dismissWithAnimations(std::vector<UIViewKeyframe>{{.changes = [&] { last->setAlpha(0); }}},
                              [&](bool) { done = true; });
  EXPECT_FALSE(done);
  RunFor(0.1);
  EXPECT_LT(last->layer().presentation().opacity, 1);
  RunFor(0.1);
  EXPECT_TRUE(done);
}

TEST_F(ModalStackTest, AfterATurnADialogWhoseRowsRunOverFlashesItsIndicator) {
  const auto modal = MakeView<RecordingModal>();
  for (int row = 0; row < 12; ++row) modal->addTitle("Row " + std::to_string(row), [] {});
  TKVx_XUBDialogView& dialog = *modal->dialogView();
  dialog.setFrame({0, 0, 200, 150});
  dialog.layoutIfNeeded();
  ASSERT_GT(dialog.scrollView()->contentSize().height, dialog.scrollView()->frame().height());
  const auto strip = [&] {
    const UIImage picture = dialog.snapshot();
    std::vector<uint32_t> pixels;
    const CGRect scroll = dialog.scrollView()->frame();
    for (CGFloat y = scroll.minY() + 2; y < scroll.maxY() - 2; y += 4) {
      const CGPoint point = {scroll.maxX() - 4.5, y};
      pixels.push_back(picture.bitmap()->argbAt(static_cast<int>(point.x * picture.scale()),
                                                static_cast<int>(point.y * picture.scale())));
    }
    return pixels;
  };
  const auto before = strip();
  modal->willRotateToInterfaceOrientation(UIInterfaceOrientation::kLandscapeLeft, 0.3);
  modal->didRotateFromInterfaceOrientation(UIInterfaceOrientation::kPortrait);
  EXPECT_NE(strip(), before);
}

TEST_F(ModalStackTest, TheDialogsShadowIsPutAwayWhileTheScreenTurnsAndComesBackAfter) {
  // 'w' for the start of a rotation, 'd' for its end.
  for (const std::string steps : {"wd", "wdwd", "d", "wwd"}) {
    const auto modal = MakeView<RecordingModal>();
    const CALayer& shadow = modal->dialogView()->layer();
    EXPECT_EQ(shadow.shadowRadius(), 8) << steps;
    EXPECT_EQ(shadow.shadowOffset(), CGSize(0, 2)) << steps;
    for (const char step : steps) {
      if (step == 'w') {
        modal->willRotateToInterfaceOrientation(UIInterfaceOrientation::kLandscapeLeft, 0.3);
        EXPECT_EQ(shadow.shadowOpacity(), 0) << steps;
      } else {
        modal->didRotateFromInterfaceOrientation(UIInterfaceOrientation::kPortrait);
      }
    }
    EXPECT_FLOAT_EQ(shadow.shadowOpacity(), 0.1) << steps;
  }
}

}  // namespace
