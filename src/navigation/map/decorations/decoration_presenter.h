#pragma once

#include <memory>

#include "navigation/directions/model/route_state/route_state.h"
#include "navigation/map/decorations/callout_model.h"
#include "navigation/map/decorations/polyline_model.h"

class TKVDDecorationPresenter;

/// Why a presenter made new models.
enum class TKVDDecorationModelReason : int64_t { kDecorationsResolved = 1 };

/// Each call replaces all earlier models of its kind.
class TKVDDecorationPresenterDelegate {
 public:
  virtual ~TKVDDecorationPresenterDelegate() = default;
  virtual void decorationPresenterDidGenerateCalloutModels(TKVDDecorationPresenter& presenter,
                                                           const TKVDTripCalloutModels& models,
                                                           TKVDDecorationModelReason reason) = 0;
  virtual void decorationPresenterDidGeneratePolylineModels(TKVDDecorationPresenter& presenter,
                                                            const TKVDTripPolylineModels& models,
                                                            TKVDDecorationModelReason reason) = 0;
};

/// Decides which decorations are shown, and how.
class TKVDDecorationPresenter {
 public:
  virtual ~TKVDDecorationPresenter() = default;

  /// Answers to the delegate. The route state may be null.
  virtual void generateModelsFromResolvedTripDecorations(const TKVDResolvedDecorations& decorations,
                                                         TKVx_RouteState::Ptr routeState) = 0;

  std::shared_ptr<TKVDDecorationPresenterDelegate> presenterDelegate() const { return delegate_.lock(); }
  void setPresenterDelegate(std::weak_ptr<TKVDDecorationPresenterDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

 private:
  std::weak_ptr<TKVDDecorationPresenterDelegate> delegate_;
};
