#pragma once

#include <functional>
#include <memory>

#include "navigation/api/values/display_options.h"

// What the navigator needs of whoever draws for it. The library's own views implement these; so may a host that has
// its own.

class TKVNPromptModel;
class TKVTimingClock;
class TKVUserEvent3Logger;
class TKVx_AlertController;
struct TKVDIncident;

/// Puts the terms before the user. See `TKVNavigationServices::setTermsPresenter`.
class TKVNavigationTermsPresenter {
 public:
  virtual ~TKVNavigationTermsPresenter() = default;

  /// Shows the dialog that the options ask for and calls `answer` once, now or later. Returns false, and does not call
  /// it, when there is nowhere to show a dialog.
  virtual bool presentTermsDialog(const TKVNavigationTermsAndConditionsOptions& options,
                                  std::function<void(bool accepted)> answer) = 0;
};

/// A prompt on screen. The navigator holds it until it is dismissed or another takes its place.
class TKVNavigationShownPrompt {
 public:
  virtual ~TKVNavigationShownPrompt() = default;

  /// Redraws it in the colours for low light, or back.
  virtual void setNightMode(bool nightMode) = 0;
  /// Takes it away without animation. It may have gone by itself already.
  virtual void dismiss() = 0;
};

/// Shows the navigator's prompts, such as a traffic report or the offer of a faster route.
class TKVNavigationPromptHost {
 public:
  /// The prompt, and what its view needs to time, log and dismiss it.
  struct Presentation {
    std::shared_ptr<TKVNPromptModel> prompt;
    std::shared_ptr<TKVTimingClock> clock;
    std::shared_ptr<TKVx_AlertController> alertController;
    std::shared_ptr<TKVUserEvent3Logger> logger;
    bool nightMode = false;
    bool isBackground = false;
  };

  virtual ~TKVNavigationPromptHost() = default;

  /// Null when it is not shown.
  virtual std::shared_ptr<TKVNavigationShownPrompt> showPrompt(const Presentation& presentation) = 0;
};

/// What the location simulator needs of the map's controller.
class TKVNavigationIncidentPresenter {
 public:
  virtual ~TKVNavigationIncidentPresenter() = default;

  /// Opens the card of an incident on the route.
  virtual void showDetailsForIncident(const TKVDIncident& incident) = 0;
};
