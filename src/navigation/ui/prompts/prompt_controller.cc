#include "navigation/ui/prompts/prompt_controller.h"

#include <algorithm>

#include "kits/style/appearance/style_colors.h"
#include "kits/style/environment/probes.h"
#include "kits/style/images/image_helpers.h"
#include "kits/tokens/design_system.h"
#include "navigation/telemetry/usage/user_event3_logger.h"
#include "navigation/ui/prompts/prompt_buttons.h"
#include "navigation/ui/prompts/prompt_view.h"

namespace {

constexpr double kSlideSeconds = 0.4;
/// In a lower view the first design sets the buttons beside the texts.
constexpr CGFloat kCompressedBelowHeight = 420;
constexpr int32_t kUnspokenPromptVeType = 11139;
constexpr int32_t kPrefetchUpgradeDisplayed = 1;

void PostLayoutChanged(std::weak_ptr<UIAccessibilityElement> element) {
  UIAccessibility::shared().post(
      {.kind = UIAccessibilityNotification::Kind::kLayoutChanged, .element = std::move(element)});
}

}  // namespace

TKVx_XEJNavPromptController::TKVx_XEJNavPromptController(TKVNPromptModel::Ptr model,
                                                         std::shared_ptr<TKVTimingClock> clock, bool navKV8Enabled)
    : model_(std::move(model)),
      clock_(std::move(clock)),
      timeoutInterval_(model_->promptViewTimeoutInterval()),
      navKV8Enabled_(navKV8Enabled) {}

TKVx_XEJNavPromptController::~TKVx_XEJNavPromptController() {
  stopCountdown();
  if (tapShield_) tapShield_->removeFromSuperview();
}

auto TKVx_XEJNavPromptController::create(TKVNPromptModel::Ptr model, std::shared_ptr<TKVTimingClock> clock,
                                         bool suppressPromptView, bool navKV8Enabled) -> Ptr {
  const Ptr controller(new TKVx_XEJNavPromptController(std::move(model), std::move(clock), navKV8Enabled));
  if (!suppressPromptView && !controller->model_->audioOnly) controller->buildCard();
  return controller;
}

auto TKVx_XEJNavPromptController::present(const TKVNavigationPromptHost::Presentation& presentation,
                                          const std::shared_ptr<TKVx_TKVNPromptOverlayHost>& host,
                                          std::weak_ptr<TKVx_TKVNPromptControllerDelegate> delegate) -> Ptr {
  const Ptr controller =
      create(presentation.prompt, presentation.clock, /*suppressPromptView=*/false, /*navKV8Enabled=*/true);
  controller->setDelegate(std::move(delegate));
  controller->setNightMode(presentation.nightMode);
  controller->showWithOverlayHost(host, presentation.alertController, presentation.logger, presentation.isBackground);
  return controller;
}

TextAttributes TKVx_XEJNavPromptController::fontAttributesForNightMode(bool nightMode) {
  return {.font = TKVx_InjectWEFFont()->titleMedium(),
          .foregroundColor = TKVx_XEJStyleMediumTextColorForNightMode(nightMode)};
}

CGFloat TKVx_XEJNavPromptController::promptHeight() const { return promptView_ ? promptView_->frame().height() : 0; }

void TKVx_XEJNavPromptController::setCompressed(bool compressed) {
  if (promptView_) promptView_->setCompressed(compressed);
}

void TKVx_XEJNavPromptController::setNightMode(bool nightMode) {
  if (promptView_ && promptView_->isNightMode() != nightMode) promptView_->setNightMode(nightMode);
}

void TKVx_XEJNavPromptController::buildCard() {
  const auto dismissButton = makeButton(/*isAccept=*/false);
  const auto acceptButton = makeButton(/*isAccept=*/true);
  if (model_->promptType == TKVNPromptType::kNavigationPopup) {
    promptView_ = MakeView<TKVNBorderPromptView>(*model_, dismissButton, acceptButton, nullptr, navKV8Enabled_);
  } else {
    promptView_ = MakeView<TKVNPromptView>(*model_, dismissButton, acceptButton, nullptr, navKV8Enabled_);
  }
}

std::shared_ptr<TKVx_XEJNavPromptButton> TKVx_XEJNavPromptController::makeButton(bool isAccept) {
  const TKVNPromptButton& description = isAccept ? model_->acceptButton : model_->dismissButton;
  if (description.title.empty() || !description.handler) return nullptr;
  const auto answering = [&](bool tapped) {
    return [weak = weak_from_this(), isAccept, tapped] {
      if (const auto self = weak.lock()) self->answer(isAccept, tapped);
    };
  };

  std::shared_ptr<TKVx_XEJNavPromptButton> button;
  if (model_->defaultButton == (isAccept ? TKVNPromptDefaultButton::kAccept : TKVNPromptDefaultButton::kDismiss)) {
    using Palette = XEJNavPromptCountdownPalette;
    const auto chosen = static_cast<Palette>(model_->countdownButtonColorPaletteOverride);
    button = countdownButton_ = MakeView<TKVx_XEJNavPromptCountdownButton>(clock_);
    countdownButton_->setPalette(chosen != Palette::kUndefined ? chosen : isAccept ? Palette::kGreen : Palette::kBlue);
    countdownButton_->setTimeoutInterval(timeoutInterval_);
    countdownButton_->setTimeoutAction(answering(/*tapped=*/false));
  } else {
    button = MakeView<TKVx_XEJNavPromptButton>();
  }
  button->setTitle(description.title);
  button->setAccessibilityLabel(description.title);
  if (const UIImage& icon = description.icon.dayIcon) {
    button->setDayImage(TKVx_DRUXTintedImage(icon, button->titleColorForState(UIControlStateNormal)),
                        TKVx_DRUXTintedImage(icon, button->titleColorForState(UIControlStateSelected)));
  }
  button->setAction(answering(/*tapped=*/true));
  return button;
}

void TKVx_XEJNavPromptController::answer(bool isAccept, bool tapped) {
  if (reason_) return;
  // Settled first, as the handler may well have the prompt dismissed.
  reason_ = tapped ? (isAccept ? Reason::kAccepted : Reason::kDismissed)
                   : (isAccept ? Reason::kAcceptTimedOut : Reason::kDismissTimedOut);
  const TKVNPromptButton button = isAccept ? model_->acceptButton : model_->dismissButton;
  if (button.handler) button.handler(tapped);
  dismissAnimated(true, *reason_);
  if (!mayLogUserEvents()) return;
  logger_->addUserInteraction(tapped ? TKVUserAction::kTap : TKVUserAction::kTimeout, button.veType,
                              {.ei = model_->ei, .ved = model_->ved});
}

void TKVx_XEJNavPromptController::tapShieldTapped() {
  if (model_->dismissButton.handler) {
    answer(/*isAccept=*/false, /*tapped=*/true);
  } else {
    dismissAnimated(true, Reason::kNoDecision);
  }
}

TKVx_AlertPlayJob::Ptr TKVx_XEJNavPromptController::playAudioAlertForNavPromptModel(
    const TKVNPromptModel& model, TKVUserEvent3Logger* logger, TKVx_AlertController* alertController) {
  if (model.speechMessage) {
    const auto job = alertController ? alertController->triggerAlertForNavigationMessage(model.speechMessage) : nullptr;
    if (!job && logger) logger->addImpressionEi(model.ei, model.ved, kUnspokenPromptVeType);
    return job;
  }
  if (model.audioURL.empty() || !alertController) return nullptr;
  return alertController->triggerAlertWithMediaFileURL(model.audioURL);
}

void TKVx_XEJNavPromptController::showWithOverlayHost(const std::shared_ptr<TKVx_TKVNPromptOverlayHost>& host,
                                                      TKVx_AlertController::Ptr alertController,
                                                      std::shared_ptr<TKVUserEvent3Logger> logger, bool isBackground) {
  if (phase_ != Phase::kWaiting) return;
  const auto self = shared_from_this();
  hasShown_ = true;
  host_ = host;
  alertController_ = std::move(alertController);
  logger_ = std::move(logger);
  alertPlayJob_ = playAudioAlertForNavPromptModel(*model_, logger_.get(), alertController_.get());

  if (model_->audioOnly) {
    if (!alertPlayJob_) return dismiss();
    alertController_->addListener(self);
    phase_ = Phase::kAppearing;
    reportDisplayed();
    didAppear();
    return;
  }
  startTimeout();
  phase_ = Phase::kAppearing;
  promptView_ ? slideIn() : didAppear();
  reportDisplayed();
  if (!mayLogUserEvents() || isBackground) return;
  for (const int32_t veType : {model_->dismissButton.veType, model_->acceptButton.veType}) {
    if (veType > 0) logger_->addImpressionVeType(veType);
  }
}

bool TKVx_XEJNavPromptController::mayLogUserEvents() const {
  return logger_ && (logsWhenCarPlayConnected_ || !TKVx_XEJIsCarPlayConnected());
}

void TKVx_XEJNavPromptController::reportDisplayed() {
  if (model_->promptDisplayedHandler) model_->promptDisplayedHandler();
  if (!logger_) return;
  logger_->addPrefetchUpgrade(kPrefetchUpgradeDisplayed, model_->ei);
  logger_->addImpressionEi(model_->ei, model_->ved, model_->veType);
}

void TKVx_XEJNavPromptController::startTimeout() {
  if (countdownButton_) {
    countdownButton_->startCountdown();
  } else if (timeoutInterval_ > 0) {
    timeoutTask_ = clock_->scheduleTaskAfterTimeInterval(timeoutInterval_, [weak = weak_from_this()] {
      if (const auto self = weak.lock()) self->dismissAnimated(true, Reason::kDismissTimedOut);
    });
  }
}

void TKVx_XEJNavPromptController::stopCountdown() {
  if (countdownButton_) countdownButton_->stopCountdown();
}

void TKVx_XEJNavPromptController::setProgressForTesting(float progress) {
  if (countdownButton_) countdownButton_->setProgressRatio(progress);
  if (promptView_) promptView_->layoutIfNeeded();
}

UIEdgeInsets TKVx_XEJNavPromptController::promptMarginsKV8ForHostView(const UIView* hostView) const {
  const auto listener = delegate();
  auto margins =
      listener ? listener->navPromptMarginsForFooterFrame(hostView ? hostView->frame() : CGRectZero) : std::nullopt;
  if (margins && dynamic_cast<TKVNBorderPromptView*>(promptView_.get()))
    margins->bottom = std::max(hostView ? hostView->safeAreaInsets().bottom : 0, TKVNPromptView::borderMarginFull());
  return margins.value_or(UIEdgeInsetsZero);
}

CGRect TKVx_XEJNavPromptController::fitCardToHostView(const UIView* hostView) {
  const CGRect bounds = hostView ? hostView->bounds() : CGRectZero;
  promptView_->setCompressed(!navKV8Enabled_ && bounds.height() < kCompressedBelowHeight);
  promptView_->updateForViewportSafeAreaInsets(hostView ? hostView->safeAreaInsets() : UIEdgeInsetsZero);
  const CGRect room =
      bounds.inset(navKV8Enabled_ ? promptMarginsKV8ForHostView(hostView) : promptView_->promptMargins());
  return room.inset({.top = room.size.height - promptView_->sizeThatFits(room.size).height});
}

void TKVx_XEJNavPromptController::slideIn() {
  const auto host = host_.lock();
  const auto hostView = host ? host->view() : nullptr;
  const CGRect frame = fitCardToHostView(hostView.get());
  promptView_->setFrame(frame.offsetBy(0, frame.height()));
  if (host) {
    host->addOverlayView(promptView_, [weak = weak_from_this(), weakView = std::weak_ptr(hostView)](
                                          const CGRect& currentFrame, const CGRect& /*hostFrame*/) {
      const auto self = weak.lock();
      const auto view = weakView.lock();
      if (!self || !view || self->phase_ != Phase::kShown) return currentFrame;
      const CGRect fitted = self->fitCardToHostView(view.get());
      return fitted.offsetBy(0, view->bounds().maxY() - fitted.maxY());
    });
  }
  promptView_->layoutIfNeeded();
  UIView::animate(
      {.duration = kSlideSeconds}, [&] { promptView_->setFrame(frame); },
      [self = shared_from_this()](bool /*finished*/) { self->didAppear(); });
  addTapShield();
}

void TKVx_XEJNavPromptController::addTapShield() {
  UIView* const container = promptView_->superview();
  if (!container) return;
  const auto shield = MakeView<UIButton>(container->bounds());
  shield->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
  shield->setIsAccessibilityElement(false);
  // An offer has to be answered; anything else goes away at a touch.
  if (!model_->acceptButton.handler) {
    tapShieldObservation_ = shield->touchDown.observe([weak = weak_from_this()] {
      if (const auto self = weak.lock()) self->tapShieldTapped();
    });
  }
  container->insertSubviewBelow(shield, promptView_.get());
  tapShield_ = shield;
}

void TKVx_XEJNavPromptController::didAppear() {
  if (phase_ != Phase::kAppearing) return;
  phase_ = Phase::kShown;
  if (promptView_) PostLayoutChanged(promptView_);
  if (const auto listener = delegate()) listener->navPromptDidAppear(*this, model_->audioOnly);
}

void TKVx_XEJNavPromptController::dismissAnimated(bool animated, Reason reason) {
  const auto self = shared_from_this();
  if (!reason_) reason_ = reason;
  didAppear();  // A card that is still sliding in has been seen too.
  if (phase_ != Phase::kLeaving && phase_ != Phase::kGone) {
    phase_ = Phase::kLeaving;
    clock_->cancelTask(timeoutTask_);
    stopCountdown();
    if (alertPlayJob_) alertController_->cancelNavigationPromptAlert(alertPlayJob_);
    if (const auto shield = std::exchange(tapShield_, nullptr)) shield->removeFromSuperview();
    if (promptView_) PostLayoutChanged({});
    if (promptView_ && animated) slideOut();
  }
  if (!promptView_ || !animated) didDismiss();
}

void TKVx_XEJNavPromptController::slideOut() {
  const auto completion = [self = shared_from_this()](bool /*finished*/) { self->didDismiss(); };
  const bool timedOut = reason_ == Reason::kAcceptTimedOut || reason_ == Reason::kDismissTimedOut;
  if (timedOut && countdownButton_ && !model_->countdownConfirmationDescription.empty()) {
    promptView_->animateCountdownConfirmationWithDescription(model_->countdownConfirmationDescription,
                                                             *countdownButton_, completion);
    return;
  }
  const CGRect frame = promptView_->frame();
  UIView::animate(
      {.duration = kSlideSeconds}, [&] { promptView_->setFrame(frame.offsetBy(0, frame.height())); }, completion);
}

void TKVx_XEJNavPromptController::didDismiss() {
  if (std::exchange(phase_, Phase::kGone) == Phase::kGone) return;
  const auto host = std::exchange(host_, {}).lock();
  if (promptView_) {
    if (host) host->removeOverlayView(promptView_);
    promptView_->removeFromSuperview();
  }
  if (const auto listener = delegate()) listener->navPromptDidDismiss(*this, *reason_);
}

void TKVx_XEJNavPromptController::alertControllerDidFinishSpeaking(TKVx_AlertController& controller,
                                                                   const TKVx_AlertPlayJob::Ptr& /*alert*/) {
  controller.removeListener(this);
  if (model_->audioOnly) dismiss();
}
