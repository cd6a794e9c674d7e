#include <cmath>
#include <iostream>

#include <gmock/gmock.h>

#include "kits/style/appearance/style.h"
#include "kits/style/appearance/style_colors.h"
#include "kits/style/environment/probes.h"
#include "kits/style/rtl/layout_direction.h"
#include "kits/style/views/buttons/buttons.h"
#include "kits/tokens/design_system.h"
#include "map_framework/appearance/palettes.h"
#include "map_framework/services/services.h"
#include "navigation/telemetry/usage/user_event3_logger.h"
#include "navigation/telemetry/usage/user_event_logger.h"
#include "navigation/ui/prompts/prompt_buttons.h"
#include "navigation/ui/prompts/prompt_controller.h"
#include "navigation/ui/prompts/prompt_view.h"
#include "navigation/voice/alerts/chime_generator.h"
#include "support/views/test_window.h"
#include "support/voice/voice_rig.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;
using Controller = TKVx_XEJNavPromptController;

constexpr int32_t kDismissVeType = 501;

/// Stands in for the map: it holds the card, and writes down what happens.
struct Owner : TKVx_TKVNPromptOverlayHost, TKVx_TKVNPromptControllerDelegate {
  CGRect maxViewport() const override { return map->bounds(); }
  std::shared_ptr<UIView> view() const override { return map; }
  void addOverlayView(const std::shared_ptr<UIView>& overlay, LayoutBlock block) override {
    map->addSubview(overlay);
    layout = block;
    overlay->setFrame(layout(overlay->frame(), map->frame()));
  }
  void removeOverlayView(const std::shared_ptr<UIView>& overlay) override { removedOverlays.push_back(overlay.get()); }
  void navPromptDidAppear(Controller&, bool isAudioOnly) override { events.push_back(isAudioOnly ? "heard" : "seen"); }
  void navPromptDidDismiss(Controller&, TKVNPromptDismissalReason reason) override {
    events.push_back("gone " + std::to_string(static_cast<int>(reason)));
  }
  std::optional<UIEdgeInsets> navPromptMarginsForFooterFrame(const CGRect& frame) override {
    footerFrames.push_back(frame);
    return footerMargins;
  }

  std::shared_ptr<UIView> map = MakeView(CGRect(0, 0, 390, 844));
  LayoutBlock layout;
  std::vector<std::string> events;
  std::vector<const UIView*> removedOverlays;
  std::optional<UIEdgeInsets> footerMargins;
  std::vector<CGRect> footerFrames;
};

/// A view with a safe area of its own.
struct SafeAreaView : UIView {
  using UIView::UIView;
  UIEdgeInsets safeAreaInsets() const override { return safeArea; }
  UIEdgeInsets safeArea;
};

class PromptTest : public ViewTest {
 protected:
  PromptTest() {
    screen.show(owner->map);
    model->dismissButton = {"No thanks", TKVNPromptIcon::dismissButtonIcon(), handler("dismiss"), kDismissVeType};
  }

  TKVNPromptButton::Action handler(const std::string& name) {
    return [this, name](bool tapped) { owner->events.push_back(name + (tapped ? " tapped" : " timed out")); };
  }
  void offer(bool isDefault) {
    model->addAcceptButton({"Reroute", TKVNPromptIcon::acceptButtonIcon(), handler("accept")}, isDefault);
  }
  void present() { prompt = Controller::present({model, clock, voice.controller, logger}, owner, owner); }
  void presentAndWait() {
    present();
    dispatch::RunFor(0.5);
  }
  TKVNPromptView& card() const { return *prompt->promptView(); }
  auto buttons() const { return FindViews<TKVx_XEJNavPromptButton>(card()); }
  std::vector<int> interactions() const {
    dispatch::RunUntilIdle();
    std::vector<int> actions;
    for (const auto& event : transport->queuedEventsCopy()) {
      if (event.logged_ue3().has_user_interaction()) actions.push_back(event.logged_ue3().user_interaction().action());
    }
    return actions;
  }

  /// The type and ei of each prefetch upgrade sent.
  std::vector<std::pair<int32_t, std::string>> prefetchUpgrades() const {
    dispatch::RunUntilIdle();
    std::vector<std::pair<int32_t, std::string>> upgrades;
    for (const auto& event : transport->queuedEventsCopy()) {
      if (event.has_prefetch_upgrade())
        upgrades.emplace_back(event.prefetch_upgrade().type(), event.prefetch_upgrade().ei());
    }
    return upgrades;
  }

  VoiceRig voice;
  std::shared_ptr<TKVTimingClock> clock = TKVx_InjectTKVTimingClock();
  std::shared_ptr<TKVUserEvent3Transport> transport = TKVCreateUserEvent3Transport(voice.connection, clock);
  std::shared_ptr<TKVNUserDefaults> defaults = InjectTKVNUserDefaults(voice.session);
  std::shared_ptr<TKVUserEvent3Logger> logger = std::make_shared<TKVUserEvent3Logger>(
      clock, defaults, TKVUserEventLogger::create(clock, defaults, transport), transport);
  std::shared_ptr<Owner> owner = std::make_shared<Owner>();
  TKVNPromptModel::Ptr model =
      TKVNPromptModel::create(NSAttributedString("Faster route"), NSAttributedString("Saves 6 min"), {});
  Controller::Ptr prompt;
};

TEST_F(PromptTest, SlidesInCountsDownAndDismissesItselfOnce) {
  model->ei = "prompt-ei";
  model->promptDisplayedHandler = [this] { owner->events.push_back("displayed"); };
  present();
  EXPECT_THAT(prefetchUpgrades(), ElementsAre(std::pair(1, "prompt-ei")));
  dispatch::RunFor(0.2);
  EXPECT_NEAR(card().layer().presentation().position.y, 844, 1);
  EXPECT_THAT(owner->events, ElementsAre("displayed"));
  dispatch::RunFor(2.31);
  EXPECT_EQ(card().frame().maxY(), 844);
  EXPECT_FLOAT_EQ(FindViews<TKVx_XEJNavPromptCountdownButton>(card()).front()->progressRatio(), 0.25);
  prompt->setProgressForTesting(0.75);
  EXPECT_FLOAT_EQ(FindViews<TKVx_XEJNavPromptCountdownButton>(card()).front()->progressRatio(), 0.75);

  dispatch::RunFor(30);
  prompt->dismiss();
  EXPECT_THAT(owner->events, ElementsAre("displayed", "seen", "dismiss timed out", "gone 4"));
  EXPECT_THAT(owner->removedOverlays, ElementsAre(prompt->promptView().get()));
  EXPECT_THAT(interactions(), ElementsAre(7));
  EXPECT_THAT(owner->map->subviews(), ElementsAre());
}

TEST_F(PromptTest, ACardThatComesAndGoesMovesTheReaderAndALeavingOneStopsItsSoundAndCountdown) {
  using Kind = UIAccessibilityNotification::Kind;
  model->audioURL = *TKVNErrorGuidanceEventChimeURL();
  present();
  const auto chime = voice.controller->currentPlayJob();
  ASSERT_TRUE(chime);
  const auto shield = owner->map->subviews().at(0);
  EXPECT_FALSE(shield->isAccessibilityElement()) << "the invisible button behind the card";
  dispatch::RunFor(1);
  const auto layoutChanges = [&] {
    std::vector<std::shared_ptr<UIAccessibilityElement>> moves;
    for (const auto& note : screen.accessibilityNotifications()) {
      if (note.kind == Kind::kLayoutChanged) moves.push_back(note.element.lock());
    }
    return moves;
  };
  EXPECT_THAT(layoutChanges(), ElementsAre(prompt->promptView()));

  const auto countdown = FindViews<TKVx_XEJNavPromptCountdownButton>(card()).at(0);
  const CGFloat restingY = card().frame().minY();
  screen.tap(*countdown);
  EXPECT_TRUE(prompt->hasShown());
  dispatch::RunFor(0.2);
  EXPECT_GT(card().layer().presentation().frame().minY(), restingY + 10) << "slides down";
  const float progress = countdown->progressRatio();
  dispatch::RunFor(3);
  EXPECT_EQ(countdown->progressRatio(), progress);
  EXPECT_THAT(layoutChanges(), ElementsAre(prompt->promptView(), nullptr));
  EXPECT_TRUE(chime->cancelled());
}

TEST_F(PromptTest, ATapCancelsThePlainTimeout) {
  model->defaultButton = TKVNPromptDefaultButton::kNone;
  presentAndWait();
  screen.tap(*buttons().front());
  dispatch::RunFor(30);
  EXPECT_THAT(owner->events, ElementsAre("seen", "dismiss tapped", "gone 2"));
  EXPECT_THAT(interactions(), ElementsAre(1));

  owner->events.clear();
  present();
  dispatch::RunFor(30);
  EXPECT_THAT(owner->events, ElementsAre("seen", "gone 4"));

  owner->events.clear();
  model->promptType = TKVNPromptType::kCarPlayRouteCompleted;  // Stays until it is answered.
  ASSERT_EQ(model->promptViewTimeoutInterval(), 0);
  present();
  dispatch::RunFor(60);
  EXPECT_THAT(owner->events, ElementsAre("seen"));
}

TEST_F(PromptTest, AButtonNeedsBothATitleAndAHandlerAndWithoutItsCountdownThePromptStillTimesOut) {
  const struct {
    std::string title;
    bool hasHandler;
  } cases[] = {{"", true}, {"No thanks", false}};
  for (const auto& [title, hasHandler] : cases) {
    model->dismissButton.title = title;
    if (!hasHandler) model->dismissButton.handler = {};
    owner->events.clear();
    presentAndWait();
    EXPECT_THAT(buttons(), ElementsAre()) << title;
    dispatch::RunFor(model->promptViewTimeoutInterval());
    EXPECT_THAT(owner->events, ElementsAre("seen", "gone 4")) << title;
  }
}

TEST_F(PromptTest, EachButtonIsNamedAndTintedByItsTitleAndItsCountdownTakesTheColourOfItsRole) {
  // The red, green and blue of an image's most opaque pixel.
  const auto inkOf = [](const UIImage& image) {
    const CGImage& bitmap = image.bitmap();
    uint32_t ink = 0;
    for (int y = 0; y < bitmap->height(); ++y) {
      for (int x = 0; x < bitmap->width(); ++x) {
        if (bitmap->alphaAt(x, y) > ink >> 24) ink = bitmap->argbAt(x, y);
      }
    }
    return ink & 0xFFFFFF;
  };
  using Palette = XEJNavPromptCountdownPalette;
  for (const auto& [acceptIsDefault, palette] : {std::pair(false, Palette::kBlue), std::pair(true, Palette::kGreen)}) {
    model = TKVNPromptModel::create(NSAttributedString("Faster route"), {}, {});
    model->dismissButton = {"No thanks", TKVNPromptIcon::dismissButtonIcon(), handler("dismiss"), kDismissVeType};
    offer(acceptIsDefault);
    presentAndWait();
    for (const auto& button : buttons()) {
      EXPECT_EQ(button->accessibilityLabel(), button->titleForState(UIControlStateNormal));
      for (const UIControlState state : {UIControlStateNormal, UIControlStateSelected}) {
        EXPECT_EQ(inkOf(button->imageForState(state)), button->titleColorForState(state).components().argb() & 0xFFFFFF)
            << button->accessibilityLabel() << " " << state;
      }
    }
    const auto countdowns = FindViews<TKVx_XEJNavPromptCountdownButton>(card());
    ASSERT_EQ(countdowns.size(), 1u);
    EXPECT_EQ(countdowns[0]->titleForState(UIControlStateNormal), acceptIsDefault ? "Reroute" : "No thanks");
    EXPECT_EQ(countdowns[0]->palette(), palette);
  }
}

TEST_F(PromptTest, ATouchOutsideDismissesAMessageButNotAnOffer) {
  presentAndWait();
  screen.tap({200, 200});
  dispatch::RunFor(1);
  EXPECT_THAT(std::exchange(owner->events, {}), ElementsAre("seen", "dismiss tapped", "gone 2"));

  offer(false);
  presentAndWait();
  screen.tap({200, 200});
  dispatch::RunFor(1);
  EXPECT_THAT(owner->events, ElementsAre("seen"));
}

TEST_F(PromptTest, ATouchOutsideAPromptWithoutHandlersSaysNothingWasDecided) {
  model->dismissButton.handler = {};
  presentAndWait();
  screen.tap({200, 200});
  dispatch::RunFor(1);
  EXPECT_THAT(owner->events, ElementsAre("seen", "gone 0"));
  EXPECT_THAT(interactions(), ElementsAre());
}

TEST_F(PromptTest, AnAnswerIsLoggedForItsButtonAndThePromptsIdsUnlessTheCarIsToldNotTo) {
  struct Car : XEJCarPlayConnectionReporter {
    bool isCarPlayConnected() const override { return true; }
    bool isCarPlaySceneActive() const override { return true; }
  };
  const auto car = std::make_shared<Car>();
  TKVx_XEJSetCarPlayConnectionReporter(car);
  model->ei = "prompt-ei";
  model->ved = "prompt-ved";
  model->veType = 700;
  presentAndWait();
  logger->queueImpressions();  // Else the answer is linked to the prompt's impression in place of its ids.
  screen.tap(*buttons().front());
  dispatch::RunUntilIdle();
  std::vector<TKVx_LOGPRWUserInteraction> logged;
  for (const auto& event : transport->queuedEventsCopy()) {
    if (event.logged_ue3().has_user_interaction()) logged.push_back(event.logged_ue3().user_interaction());
  }
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].client_leaf_ve().ui_type(), kDismissVeType);
  EXPECT_EQ(logged[0].content_ei(), "prompt-ei");
  EXPECT_EQ(logged[0].content_ve().server_ved(), "prompt-ved");

  // Told not to log while the car is connected, the prompt still logs itself but not its buttons or answers.
  prompt = Controller::create(model, clock, false, true);
  prompt->setShouldLogUserEventsWhenCarPlayConnected(false);
  prompt->showWithOverlayHost(owner, voice.controller, logger, false);
  EXPECT_TRUE(logger->pendingImpressions().indexOfImpression("prompt-ei", "prompt-ved", 700));
  EXPECT_FALSE(logger->pendingImpressions().indexOfImpression("", "", kDismissVeType));
  dispatch::RunFor(0.5);
  screen.tap(*buttons().front());
  EXPECT_THAT(interactions(), ElementsAre(1));
  TKVx_XEJSetCarPlayConnectionReporter({});
  dispatch::RunFor(1);  // Lets the card slide away.
}

TEST_F(PromptTest, APromptSpeaksItsMessageBeforeItsSoundAndLogsAMessageThatCouldNotBeSpoken) {
  model->ei = "prompt-ei";
  model->ved = "prompt-ved";
  model->audioURL = *TKVNErrorGuidanceEventChimeURL();
  model->speechMessage = TKVx_SpeechMessage::speechMessageForNavigationPrompt(
      {"Faster route"}, TKVx_TTSConfiguration{"https://speech.test/?$TEXT", "", {}, true});
  const auto unspoken = [&] {
    return logger->pendingImpressions().indexOfImpression("prompt-ei", "prompt-ved", 11139);
  };
  const auto job = Controller::playAudioAlertForNavPromptModel(*model, logger.get(), voice.controller.get());
  ASSERT_TRUE(job);
  EXPECT_EQ(job->speechMessage(), model->speechMessage);
  EXPECT_FALSE(unspoken());
  voice.controller->cancelNavigationPromptAlert(job);

  voice.controller->setEnabled(false);
  EXPECT_FALSE(Controller::playAudioAlertForNavPromptModel(*model, logger.get(), voice.controller.get()));
  EXPECT_TRUE(unspoken());
}

TEST_F(PromptTest, AnAnswerKeepsItsReasonWhenItsHandlerDropsThePrompt) {
  offer(false);
  model->acceptButton.handler = [this](bool) { std::exchange(prompt, nullptr)->dismiss(); };
  presentAndWait();
  screen.tap(*buttons().back());
  EXPECT_THAT(owner->events, ElementsAre("seen", "gone 1"));
  EXPECT_THAT(owner->map->subviews(), ElementsAre());
}

TEST_F(PromptTest, AnOfferThatAcceptsItselfSaysSoBeforeItLeaves) {
  offer(true);
  model->countdownConfirmationDescription = "Taking the faster route";
  presentAndWait();
  screen.tap(*buttons().back());
  dispatch::RunFor(0.1);
  EXPECT_THAT(VisibleTexts(card()), Not(Contains("Taking the faster route"))) << "a tap needs no confirmation";
  dispatch::RunFor(1);
  owner->events.clear();

  present();
  dispatch::RunFor(model->promptViewTimeoutInterval() + 1);
  EXPECT_THAT(VisibleTexts(card()), ElementsAre("Taking the faster route"));
  const auto green = FindViews<TKVx_XEJNavPromptCountdownButton>(card()).front()->progressTintColorForNightMode(false);
  EXPECT_EQ(screen.pixel({30, 820}), green.components().argb());
  dispatch::RunFor(0.6);
  EXPECT_THAT(owner->events, ElementsAre("seen", "accept timed out", "gone 3"));
}

TEST_F(PromptTest, AnAudioPromptThatCannotPlayNeverAppears) {
  model->audioOnly = true;
  present();
  EXPECT_THAT(owner->events, ElementsAre("gone 0"));
  EXPECT_EQ(prompt->promptHeight(), 0);
}

TEST_F(PromptTest, AnAudioPromptIsThereForAsLongAsItSounds) {
  model->audioOnly = true;
  model->audioURL = *TKVNErrorGuidanceEventChimeURL();
  model->ei = "prompt-ei";
  model->veType = 700;
  model->promptDisplayedHandler = [this] { owner->events.push_back("displayed"); };
  present();
  EXPECT_THAT(owner->events, ElementsAre("displayed", "heard"));
  EXPECT_TRUE(logger->pendingImpressions().indexOfImpression("prompt-ei", "", 700));
  EXPECT_THAT(prefetchUpgrades(), ElementsAre(std::pair(1, "prompt-ei")));
  EXPECT_EQ(prompt->promptView(), nullptr);
  dispatch::RunFor(5);
  EXPECT_THAT(voice.sink->heard(), ElementsAre("chime"));
  EXPECT_THAT(owner->events, ElementsAre("displayed", "heard", "gone 0"));
}

TEST_F(PromptTest, InTheBackgroundOnlyThePromptItselfIsSeenInTheLog) {
  model->veType = 700;
  for (const bool isBackground : {true, false}) {
    prompt = Controller::present({model, clock, voice.controller, logger, false, isBackground}, owner, owner);
    const auto& impressions = logger->pendingImpressions();
    EXPECT_TRUE(impressions.indexOfImpression("", "", 700));
    EXPECT_EQ(impressions.indexOfImpression("", "", kDismissVeType).has_value(), !isBackground);
    prompt->dismiss();
    dispatch::RunFor(1);
    logger->queueImpressions();
  }
}

TEST_F(PromptTest, TheFirstDesignCompressesInALowViewAndDropsIconsThatDoNotFit) {
  offer(false);
  prompt = Controller::create(model, clock, false, /*navKV8Enabled=*/false);
  prompt->setNightMode(true);
  EXPECT_TRUE(card().isNightMode());
  owner->map->setFrame({0, 0, 568, 420});
  prompt->showWithOverlayHost(owner, nullptr, nullptr, false);
  dispatch::RunFor(0.5);
  EXPECT_FALSE(card().isCompressed());
  EXPECT_TRUE(buttons().front()->currentImage());

  owner->map->setFrame({0, 0, 568, 419});
  card().setFrame(owner->layout(card().frame(), owner->map->frame()));
  card().layoutIfNeeded();
  EXPECT_TRUE(card().isCompressed());
  EXPECT_EQ(card().frame().maxY(), 419);
  EXPECT_FALSE(buttons().front()->currentImage());
  for (const auto& label : {FindViews<UILabel>(card())[0], FindViews<UILabel>(card())[1]})
    EXPECT_LE(label->frame().maxX(), buttons().front()->frame().minX());
}

TEST_F(PromptTest, ALongTitleGivesWayToTheShortOneOnlyWhileItDoesNotFit) {
  const std::string longTitle =
      "There is a much faster route by way of the old harbour road and the northern bypass, past the ferry terminal";
  model->setTitle(NSAttributedString(longTitle));
  model->setShortTitle(NSAttributedString("Faster route"));
  presentAndWait();
  EXPECT_THAT(VisibleTexts(card()), Contains("Faster route"));
  card().setFrame({{}, card().sizeThatFits({800, 0})});
  card().layoutIfNeeded();
  EXPECT_THAT(VisibleTexts(card()), Contains(longTitle));
}

TEST_F(PromptTest, AnAccessoryTopsTheTextsAndItsIconKeepsClearOfThem) {
  model->accessoryIcon = TKVNPromptIcon::searchAlongRouteIcon();
  model->accessoryLabel = NSAttributedString("Sponsored");
  model->accessoryIconAccessibilityLabel = "About this advert";
  presentAndWait();
  const auto labels = FindViews<UILabel>(card());
  const auto labelSaying = [&](const std::string& text) {
    return *std::ranges::find(labels, text, [](const auto& label) { return label->text(); });
  };
  const auto accessory = labelSaying("Sponsored");
  const auto title = labelSaying("Faster route");
  const TKVx_XEJButton& icon = *card().accessoryIconView();

  EXPECT_EQ(icon.frame().size, (CGSize{15, 15}));
  EXPECT_EQ(icon.accessibilityLabel(), "Sponsored");
  EXPECT_EQ(icon.frame().minY(), accessory->frame().minY());
  EXPECT_EQ(title->frame().minY(), accessory->frame().maxY() + 8);
  EXPECT_LE(title->frame().maxX(), icon.frame().minX() - 16);
  EXPECT_LE(accessory->frame().maxX(), icon.frame().minX() - 16);
}

TEST_F(PromptTest, TheHostMayGiveTheCardItsMarginsAndItsAccessoryButton) {
  prompt = Controller::create(model, clock, false, /*navKV8Enabled=*/false);
  prompt->showWithOverlayHost(owner, nullptr, nullptr, false);
  dispatch::RunFor(0.5);
  EXPECT_EQ(card().frame().minX(), 0);
  card().setPromptMargins({.left = 20, .right = 20});
  card().setFrame(owner->layout(card().frame(), owner->map->frame()));
  EXPECT_EQ(card().frame().minX(), 20);
  EXPECT_EQ(card().frame().maxX(), 370);

  const auto button = MakeView<TKVx_XEJButton>();
  card().setAccessoryIconView(button);
  card().layoutIfNeeded();
  EXPECT_EQ(button->superview(), &card());
  EXPECT_EQ(button->frame().size, (CGSize{15, 15})) << "placed as the card's own";
}

TEST_F(PromptTest, TheSecondDesignTakesItsMarginsFromTheHostAndSettlesOnTheBottomOfItsView) {
  const auto map = MakeView<SafeAreaView>(CGRect(0, 0, 390, 844));
  map->safeArea.bottom = 20;
  owner->map = map;
  screen.show(map);
  owner->footerMargins = UIEdgeInsets{.left = 12, .bottom = 30, .right = 12};
  present();
  EXPECT_EQ(owner->layout(card().frame(), map->frame()), card().frame()) << "left alone while it slides";
  dispatch::RunFor(0.5);
  EXPECT_THAT(owner->footerFrames, Contains(map->frame()));
  EXPECT_EQ(card().frame().minX(), 12);
  EXPECT_EQ(card().frame().maxX(), 378);
  EXPECT_EQ(card().frame().maxY(), 814);
  EXPECT_EQ(prompt->promptHeight(), card().frame().height());
  EXPECT_GT(prompt->promptHeight(), 0);
  const CGRect relaidOut = owner->layout(card().frame(), map->frame());
  EXPECT_EQ(relaidOut.minX(), 12);
  EXPECT_EQ(relaidOut.width(), 366);
  EXPECT_EQ(relaidOut.maxY(), 844) << "on the view's own bottom edge";
  EXPECT_EQ(relaidOut.height(), card().frame().height());
  prompt->dismiss();

  // A border card keeps clear of the safe area or its own margin, whichever is more, but only with the host's margins.
  model->promptType = TKVNPromptType::kNavigationPopup;
  const struct {
    std::optional<UIEdgeInsets> footer;
    CGFloat safeBottom, cardBottom;
  } cases[] = {{UIEdgeInsets{.bottom = 30}, 20, 824}, {UIEdgeInsets{.bottom = 30}, 0, 836}, {std::nullopt, 20, 844}};
  for (const auto& [footer, safeBottom, cardBottom] : cases) {
    owner->footerMargins = footer;
    map->safeArea.bottom = safeBottom;
    presentAndWait();
    EXPECT_EQ(card().frame().maxY(), cardBottom) << safeBottom;
    prompt->dismiss();
  }

  // Nor does the second design compress the card in a low view, as the first does.
  map->setFrame({0, 0, 568, 300});
  presentAndWait();
  EXPECT_FALSE(card().isCompressed());
}

TEST_F(PromptTest, APromptWhoseCardIsSuppressedIsReportedShownAtOnce) {
  prompt = Controller::create(model, clock, /*suppressPromptView=*/true, /*navKV8Enabled=*/true);
  prompt->setDelegate(owner);
  prompt->showWithOverlayHost(owner, voice.controller, logger, false);
  EXPECT_EQ(prompt->promptView(), nullptr);
  EXPECT_THAT(owner->map->subviews(), ElementsAre());
  EXPECT_THAT(owner->events, ElementsAre("seen"));
}

TEST_F(PromptTest, ABorderCardTakesItsMarginsFromTheHostsInsetsAndCompression) {
  model->promptType = TKVNPromptType::kNavigationPopup;
  prompt = Controller::create(model, clock, false, /*navKV8Enabled=*/false);
  prompt->showWithOverlayHost(owner, nullptr, nullptr, false);
  dispatch::RunFor(0.5);
  EXPECT_EQ(card().promptMargins(), (UIEdgeInsets{8, 8, 8, 8}));
  card().updateForViewportSafeAreaInsets({.top = 30});
  EXPECT_EQ(card().promptMargins(), (UIEdgeInsets{30, 8, 8, 8}));
  card().setCompressed(true);
  EXPECT_EQ(card().promptMargins(), (UIEdgeInsets{30, 4, 4, 4}));
}

TEST_F(PromptTest, ASubtitleThatIsShrunkToFitTakesTwoOfItsNewLines) {
  model->setSubtitle(NSAttributedString(
      "Heavy traffic for the next four kilometres on the northern bypass, past the ferry terminal and the old docks"));
  model->allowTruncationOnSubtitle = true;
  presentAndWait();
  const UILabel& subtitle = *FindViews<UILabel>(card())[1];
  EXPECT_LT(subtitle.font().pointSize(), TKVx_InjectWEFFont()->titleMedium().pointSize());
  EXPECT_EQ(subtitle.frame().height(), 2 * std::ceil(subtitle.font().lineHeight()));
}

TEST_F(PromptTest, APromptButtonIsAnOutlinedPillInTheKitsTitleFontAndPadsItsContent) {
  const auto button = MakeView<TKVx_XEJNavPromptButton>();
  EXPECT_EQ(button->backgroundColor(), TKVx_InjectWEFColor()->transparentSurface());
  EXPECT_EQ(button->titleColorForState(UIControlStateNormal),
            XEJStyleMediumTextColorForColorScheme(XEJColorScheme::kLight));
  EXPECT_EQ(button->titleColorForState(UIControlStateSelected),
            XEJStyleMediumTextColorForColorScheme(XEJColorScheme::kNight));
  EXPECT_EQ(button->titleLabel()->numberOfLines(), 1);
  EXPECT_EQ(button->titleLabel()->font(), TKVx_InjectWEFFont()->titleMedium());
  EXPECT_EQ(button->paddingBetweenImageAndText(), 4);
  EXPECT_TRUE(button->clipsToBounds());
  EXPECT_EQ(button->contentEdgeInsets(), (UIEdgeInsets{0, 16, 0, 16})) << "nothing in it";
  button->setTitle("Reroute");
  EXPECT_EQ(button->titleForState(UIControlStateNormal), "Reroute") << "not in capitals";
  EXPECT_EQ(button->contentEdgeInsets().left, 16) << "a title alone";
  const UIImage day = TKVNPromptIcon::acceptButtonIcon().dayIcon, night = day.withTintColor(UIColor::whiteColor());
  button->setDayImage(day, night);
  EXPECT_EQ(button->imageForState(UIControlStateSelected), night);
  EXPECT_FALSE(button->shouldBePreservedBetweenViewController(nullptr, nullptr)) << "it goes with its screen";
  const auto iconOnly = MakeView<TKVx_XEJNavPromptButton>();
  iconOnly->setImage(day);
  EXPECT_EQ(iconOnly->contentEdgeInsets().left, 16) << "an image alone";
  iconOnly->setTitle("Go");
  EXPECT_EQ(iconOnly->contentEdgeInsets(), (UIEdgeInsets{0, 14 + 2, 0, 18 + 2})) << "and then a title";

  screen.show(button, {0, 0, 120, 36});
  for (const bool nightMode : {false, true}) {
    button->setNightMode(nightMode);
    button->layoutIfNeeded();
    // With both an image and a title the content moves over to balance the image, and half the padding is added.
    EXPECT_EQ(button->contentEdgeInsets(), (UIEdgeInsets{0, 14 + 2, 0, 18 + 2}));
    EXPECT_EQ(button->layer().cornerRadius(), 18);
    EXPECT_EQ(button->layer().borderWidth(), nightMode ? 2 : 1);
    EXPECT_EQ(button->layer().borderColor(), button->titleLabel()->textColor());
  }
  EXPECT_EQ(Controller::fontAttributesForNightMode(true).font, TKVx_InjectWEFFont()->titleMedium());
  EXPECT_EQ(Controller::fontAttributesForNightMode(true).foregroundColor,
            TKVx_XEJStyleMediumTextColorForNightMode(true));
}

TEST_F(PromptTest, ACountdownFillsInItsPalettesColoursByDayAndByNight) {
  using Palette = XEJNavPromptCountdownPalette;
  const auto& colors = TKVx_DRUXNonDynamicPalette::sharedInstance();
  const struct {
    Palette palette;
    bool night;
    UIColor progress, track;
  } cases[] = {
      {Palette::kBlue, false, colors.blue700(), colors.blue600()},
      {Palette::kBlue, true, colors.blue800(), colors.blue700()},
      {Palette::kGreen, false, colors.green700(), colors.green600()},
      {Palette::kGreen, true, colors.green800(), colors.green700()},
      {Palette::kRed, false, colors.red700(), colors.red600()},
      {Palette::kRed, true, colors.red800(), colors.red700()},
  };
  const auto button = MakeView<TKVx_XEJNavPromptCountdownButton>(clock);
  screen.show(button, {0, 0, 120, 40});
  const auto bar = FindViews<UIProgressView>(*button).at(0);
  for (const auto& [palette, night, progress, track] : cases) {
    button->setPalette(palette);
    button->setNightMode(night);
    button->layoutIfNeeded();
    EXPECT_EQ(bar->progressTintColor(), progress) << static_cast<int>(palette) << night;
    EXPECT_EQ(bar->trackTintColor(), track) << static_cast<int>(palette) << night;
  }
  button->setPalette(Palette::kBlue);  // A new palette alone is enough.
  button->layoutIfNeeded();
  EXPECT_EQ(bar->progressTintColor(), colors.blue800());
  EXPECT_THAT(platform.reportedErrors(), ElementsAre());
  button->setPalette(Palette::kUndefined);
  EXPECT_EQ(button->progressTintColorForNightMode(false), TKVx_InjectWEFColor()->onConstantDarkVariant());
  EXPECT_THAT(platform.reportedErrors(), Contains("Color palette not defined."));

  // The model's override wins over the role's colour.
  model->countdownButtonColorPaletteOverride = 3;
  presentAndWait();
  EXPECT_EQ(FindViews<TKVx_XEJNavPromptCountdownButton>(card()).at(0)->palette(), Palette::kRed);
}

TEST_F(PromptTest, ACountdownButtonFillsBehindItsTitleAndActsOnceWhenItIsFull) {
  const auto button = MakeView<TKVx_XEJNavPromptCountdownButton>(clock);
  EXPECT_FALSE(button->shouldRaiseOnTouch());
  EXPECT_FALSE(button->backgroundColor());
  EXPECT_EQ(button->titleColorForState(UIControlStateNormal),
            TKVx_XEJStyle::countdownButtonTextColorForNightMode(false));
  EXPECT_EQ(button->titleColorForState(UIControlStateSelected),
            TKVx_XEJStyle::countdownButtonTextColorForNightMode(true));
  button->setTitle("Reroute");
  screen.show(button, {10, 10, 120, 40});
  const auto bar = FindViews<UIProgressView>(*button).at(0);
  EXPECT_EQ(button->subviews().front(), bar) << "behind the title and image";
  EXPECT_FALSE(bar->isUserInteractionEnabled());
  EXPECT_EQ(bar->layer().cornerRadius(), 5);
  EXPECT_EQ(bar->frame(), button->bounds());
  EXPECT_EQ(button->layer().borderWidth(), 0);

  int actions = 0;
  button->setTimeoutAction([&] { ++actions; });
  button->startCountdown();  // No time set: no countdown.
  dispatch::RunFor(1);
  EXPECT_EQ(actions, 0);
  button->setTimeoutInterval(2);
  button->startCountdown();
  dispatch::RunFor(1.05);
  EXPECT_NEAR(button->progressRatio(), 0.5, 0.03);
  EXPECT_EQ(actions, 0);
  dispatch::RunFor(1.1);
  EXPECT_EQ(actions, 1);
  dispatch::RunFor(2);
  EXPECT_EQ(actions, 1);

  // A screen reader's user gets more time, but still none where there was none.
  TKVx_SetVoiceOverOverrideActive(true);
  EXPECT_EQ(button->timeoutInterval(), 30);
  button->setTimeoutInterval(0);
  EXPECT_EQ(button->timeoutInterval(), 0);
  TKVx_SetVoiceOverOverrideActive(false);
}

TEST_F(PromptTest, ACountdownFillsTheWayTheKitLaysOutWhateverTheSystemSays) {
  const bool rightToLeft = TKVx_XEJUseRTL();
  const UITraitCollection system = UITraitCollection::system();
  UITraitCollection::setSystem(system.overriddenBy(
      {.layoutDirection = rightToLeft ? UITraitLayoutDirection::kLeftToRight : UITraitLayoutDirection::kRightToLeft}));
  const auto button = MakeView<TKVx_XEJNavPromptCountdownButton>(clock);
  EXPECT_EQ(FindViews<UIProgressView>(*button).at(0)->isRightToLeft(), rightToLeft);
  EXPECT_EQ(button->isRightToLeft(), rightToLeft);
  UITraitCollection::setSystem(system);
}

// The interface's direction is decided once per process, so this runs in a process of its own.
TEST(PromptDeathTest, InARightToLeftInterfaceACountdownFillsFromTheRightWhateverTheSystemSaysLater) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const TestPlatform platform;
        UITraitCollection::setSystem(
            UITraitCollection::system().overriddenBy({.layoutDirection = UITraitLayoutDirection::kRightToLeft}));
        const bool rightToLeft = TKVx_XEJUseRTL();
        UITraitCollection::setSystem(
            UITraitCollection::system().overriddenBy({.layoutDirection = UITraitLayoutDirection::kLeftToRight}));
        const auto button = MakeView<TKVx_XEJNavPromptCountdownButton>(TKVx_InjectTKVTimingClock());
        std::cerr << "interface " << rightToLeft << ", bar "
                  << FindViews<UIProgressView>(*button).at(0)->isRightToLeft() << ".\n";
        std::exit(0);
      },
      testing::ExitedWithCode(0), "interface 1, bar 1\\.");
}

}  // namespace
