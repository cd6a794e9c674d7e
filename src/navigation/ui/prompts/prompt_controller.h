#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "navigation/api/display.h"
#include "navigation/guidance/prompts/prompt_model.h"
#include "navigation/voice/alert_controller.h"
#include "platform/dispatch/queue.h"
#include "platform/views/view.h"

class TKVNPromptView;
class TKVx_XEJNavPromptButton;
class TKVx_XEJNavPromptController;
class TKVx_XEJNavPromptCountdownButton;

/// How a prompt went away: answered by a tap, answered when its countdown ran out, or without an answer.
enum class TKVNPromptDismissalReason : int32_t {
  kNoDecision = 0,
  kAccepted = 1,
  kDismissed = 2,
  kAcceptTimedOut = 3,
  kDismissTimedOut = 4,
};

/// Hears at most once that a prompt has appeared, and then once that it has gone.
class TKVx_TKVNPromptControllerDelegate {
 public:
  virtual ~TKVx_TKVNPromptControllerDelegate() = default;
  virtual void navPromptDidAppear(TKVx_XEJNavPromptController& prompt, bool isAudioOnly) = 0;
  virtual void navPromptDidDismiss(TKVx_XEJNavPromptController& prompt, TKVNPromptDismissalReason reason) = 0;
  /// The margins around the card in the second design, for the frame of the host's view.
  virtual std::optional<UIEdgeInsets> navPromptMarginsForFooterFrame(const CGRect& /*frame*/) { return std::nullopt; }
};

/// Where a prompt's card is shown.
class TKVx_TKVNPromptOverlayHost {
 public:
  /// Gives the overlay's new frame. The host calls it on adding the overlay and whenever it lays out.
  using LayoutBlock = std::function<CGRect(const CGRect& currentFrame, const CGRect& hostFrame)>;

  virtual ~TKVx_TKVNPromptOverlayHost() = default;
  virtual CGRect maxViewport() const = 0;
  /// May be null.
  virtual std::shared_ptr<UIView> view() const = 0;
  virtual void addOverlayView(const std::shared_ptr<UIView>& overlay, LayoutBlock layoutBlock) = 0;
  virtual void removeOverlayView(const std::shared_ptr<UIView>& overlay) = 0;
};

/// Shows one prompt, once: speaks it, slides its card in, runs its countdown, and passes on the driver's answer.
class TKVx_XEJNavPromptController : public TKVNavigationShownPrompt,
                                    public TKVx_AlertControllerListener,
                                    public std::enable_shared_from_this<TKVx_XEJNavPromptController> {
 public:
  using Ptr = std::shared_ptr<TKVx_XEJNavPromptController>;
  using Reason = TKVNPromptDismissalReason;

  static Ptr create(TKVNPromptModel::Ptr model, std::shared_ptr<TKVTimingClock> clock, bool suppressPromptView,
                    bool navKV8Enabled);
  /// Makes a controller in the second design and shows it, as a `TKVNavigationPromptHost` is asked to.
  static Ptr present(const TKVNavigationPromptHost::Presentation& presentation,
                     const std::shared_ptr<TKVx_TKVNPromptOverlayHost>& host,
                     std::weak_ptr<TKVx_TKVNPromptControllerDelegate> delegate);
  ~TKVx_XEJNavPromptController() override;

  static TextAttributes fontAttributesForNightMode(bool nightMode);
  /// Null when nothing is played. The logger and the alert controller may be null.
  static TKVx_AlertPlayJob::Ptr playAudioAlertForNavPromptModel(const TKVNPromptModel& model,
                                                                TKVUserEvent3Logger* logger,
                                                                TKVx_AlertController* alertController);

  /// Holds the host weakly. Any of the three may be null.
  void showWithOverlayHost(const std::shared_ptr<TKVx_TKVNPromptOverlayHost>& host,
                           TKVx_AlertController::Ptr alertController, std::shared_ptr<TKVUserEvent3Logger> logger,
                           bool isBackground);
  /// Only the first reason counts. A further call without animation cuts the animation short.
  void dismissAnimated(bool animated, Reason reason);
  void dismiss() override { dismissAnimated(false, Reason::kNoDecision); }
  void stopCountdown();
  /// Fills the countdown that far, from 0 to 1, and lays the card out.
  void setProgressForTesting(float progress);

  const TKVNPromptModel::Ptr& model() const { return model_; }
  bool hasShown() const { return hasShown_; }
  /// Null for a prompt that is only heard.
  const std::shared_ptr<TKVNPromptView>& promptView() const { return promptView_; }
  CGFloat promptHeight() const;
  void setCompressed(bool compressed);
  void setNightMode(bool nightMode) override;
  std::shared_ptr<TKVx_TKVNPromptControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TKVx_TKVNPromptControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  bool shouldLogUserEventsWhenCarPlayConnected() const { return logsWhenCarPlayConnected_; }
  void setShouldLogUserEventsWhenCarPlayConnected(bool logs) { logsWhenCarPlayConnected_ = logs; }

  void alertControllerDidFinishSpeaking(TKVx_AlertController& controller, const TKVx_AlertPlayJob::Ptr& alert) override;

 private:
  enum class Phase { kWaiting, kAppearing, kShown, kLeaving, kGone };

  TKVx_XEJNavPromptController(TKVNPromptModel::Ptr model, std::shared_ptr<TKVTimingClock> clock, bool navKV8Enabled);

  void buildCard();
  /// Null when the model has no such button.
  std::shared_ptr<TKVx_XEJNavPromptButton> makeButton(bool isAccept);
  void answer(bool isAccept, bool tapped);
  void tapShieldTapped();

  void startTimeout();
  void slideIn();
  void addTapShield();
  void didAppear();
  void slideOut();
  void didDismiss();

  /// Readies the card for the host's view, and returns its frame at the bottom of the room inside the margins.
  CGRect fitCardToHostView(const UIView* hostView);
  UIEdgeInsets promptMarginsKV8ForHostView(const UIView* hostView) const;

  bool mayLogUserEvents() const;
  void reportDisplayed();

  const TKVNPromptModel::Ptr model_;
  const std::shared_ptr<TKVTimingClock> clock_;
  const double timeoutInterval_;
  const bool navKV8Enabled_;
  std::shared_ptr<TKVNPromptView> promptView_;
  std::shared_ptr<TKVx_XEJNavPromptCountdownButton> countdownButton_;
  std::shared_ptr<UIView> tapShield_;
  Observation tapShieldObservation_;
  std::weak_ptr<TKVx_TKVNPromptOverlayHost> host_;
  std::weak_ptr<TKVx_TKVNPromptControllerDelegate> delegate_;
  std::shared_ptr<TKVUserEvent3Logger> logger_;
  TKVx_AlertController::Ptr alertController_;
  TKVx_AlertPlayJob::Ptr alertPlayJob_;
  dispatch::ScheduledTask timeoutTask_;
  Phase phase_ = Phase::kWaiting;
  std::optional<Reason> reason_;
  bool hasShown_ = false;
  bool logsWhenCarPlayConnected_ = true;
};
