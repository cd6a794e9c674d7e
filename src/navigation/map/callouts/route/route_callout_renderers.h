#pragma once

#include <optional>
#include <string>

#include "navigation/directions/model/resources/directions_resources.h"
#include "navigation/map/callouts/route/route_callout_renderer.h"

class TKVDDistanceFormatter;

double TKVx_DurationRoundedToNearestMinute(double seconds);

/// A space and the image, no taller than the font's letters. Empty without an image.
NSAttributedString TKVDIconAttributedString(const UIImage& image, const UIFont& font, const UIColor& color);
/// The icons of a route's traffic problems and closures.
NSAttributedString TKVDCalloutAttachmentStringForRoute(const TKVDTrip& trip, const UIFont& font, const UIColor& color);

/// Shows a time or a distance, and hides rather than show a wrong one.
class RouteMeasureCalloutRenderer : public TKVx_RouteCalloutRenderer {
 public:
  /// With `useLocation` it measures what remains of a route rather than all of it.
  RouteMeasureCalloutRenderer(const TKVScreenInfo& screenInfo, bool nightMode, bool useLocation)
      : TKVx_RouteCalloutRenderer(screenInfo), nightMode_(nightMode), useLocation_(useLocation) {}

  bool isVisible() const override { return hasValidTextContent_ && TKVx_RouteCalloutRenderer::isVisible(); }

 protected:
  bool nightMode() const { return nightMode_; }
  // In seconds and in metres; 0 without a route, negative when the location is not on it.
  double durationForRoute(const TKVx_RouteInterpolator::Ptr& route, const TKVDLocation::Ptr& location) const;
  double distanceForRoute(const TKVx_RouteInterpolator::Ptr& route, const TKVDLocation::Ptr& location) const;

  /// Hides the callout unless `valid`, which it returns.
  bool acceptContent(bool valid);
  /// Notes the value to show, and returns whether the text must be made for it.
  bool needsContentFor(double value);

 private:
  bool nightMode_;
  bool useLocation_;
  bool hasValidTextContent_ = false;
  std::optional<double> shownValue_;
};

/// A route's own time or distance: white on blue for the selected route.
class TKVx_RouteAbsoluteCalloutRenderer : public RouteMeasureCalloutRenderer {
 public:
  TKVx_RouteAbsoluteCalloutRenderer(const TKVScreenInfo& screenInfo, bool nightMode, bool useLocation);

 protected:
  void updateContent(const TKVDRouteCalloutModel& model, const TKVx_RouteState& routeState, std::string text);
};

/// The route's travel time, to the nearest minute.
class TKVx_RouteAbsoluteTimeCalloutRenderer final : public TKVx_RouteAbsoluteCalloutRenderer {
 public:
  using TKVx_RouteAbsoluteCalloutRenderer::TKVx_RouteAbsoluteCalloutRenderer;

  void updateWithCalloutModel(const TKVDRouteCalloutModel& model, const TKVx_RouteState& routeState,
                              const TKVDLocation::Ptr& location) override;
};

/// The route's length, in the driver's units.
class TKVx_RouteAbsoluteDistanceCalloutRenderer final : public TKVx_RouteAbsoluteCalloutRenderer {
 public:
  TKVx_RouteAbsoluteDistanceCalloutRenderer(const TKVScreenInfo& screenInfo, bool nightMode, bool useLocation,
                                            std::shared_ptr<TKVDDistanceFormatter> distanceFormatter)
      : TKVx_RouteAbsoluteCalloutRenderer(screenInfo, nightMode, useLocation),
        formatter_(std::move(distanceFormatter)) {}

  void updateWithCalloutModel(const TKVDRouteCalloutModel& model, const TKVx_RouteState& routeState,
                              const TKVDLocation::Ptr& location) override;

 private:
  std::shared_ptr<TKVDDistanceFormatter> formatter_;
};

/// How a route compares with the selected one.
class TKVx_RouteRelativeCalloutRenderer : public RouteMeasureCalloutRenderer {
 public:
  TKVx_RouteRelativeCalloutRenderer(const TKVScreenInfo& screenInfo, bool nightMode, bool useLocation);

 protected:
  void updateSimilarText(const TKVDTrip::Ptr& route, directions_strings::ID text);
  /// A format of two lines shows the line with the number larger.
  void updateDiffText(const TKVDTrip::Ptr& route, directions_strings::ID format, const std::string& number);

 private:
  NSAttributedString comparisonLine(const TKVDTrip::Ptr& route, std::string text) const;
};

/// How many minutes slower or faster the route is than the selected one, or that it is about as fast.
class TKVx_RouteRelativeTimeCalloutRenderer final : public TKVx_RouteRelativeCalloutRenderer {
 public:
  /// A difference of fewer seconds than the threshold counts as similar.
  TKVx_RouteRelativeTimeCalloutRenderer(int32_t similarETAThreshold, const TKVScreenInfo& screenInfo, bool nightMode,
                                        bool useLocation)
      : TKVx_RouteRelativeCalloutRenderer(screenInfo, nightMode, useLocation), threshold_(similarETAThreshold) {}

  void updateWithCalloutModel(const TKVDRouteCalloutModel& model, const TKVx_RouteState& routeState,
                              const TKVDLocation::Ptr& location) override;

 private:
  int32_t threshold_;
};

/// How much longer or shorter the route is than the selected one, or that it is about as long.
class TKVx_RouteRelativeDistanceCalloutRenderer final : public TKVx_RouteRelativeCalloutRenderer {
 public:
  /// A difference of fewer metres than the threshold counts as similar.
  TKVx_RouteRelativeDistanceCalloutRenderer(int32_t similarDistanceThreshold, const TKVScreenInfo& screenInfo,
                                            bool nightMode, bool useLocation,
                                            std::shared_ptr<TKVDDistanceFormatter> distanceFormatter)
      : TKVx_RouteRelativeCalloutRenderer(screenInfo, nightMode, useLocation),
        threshold_(similarDistanceThreshold),
        formatter_(std::move(distanceFormatter)) {}

  void updateWithCalloutModel(const TKVDRouteCalloutModel& model, const TKVx_RouteState& routeState,
                              const TKVDLocation::Ptr& location) override;

 private:
  int32_t threshold_;
  std::shared_ptr<TKVDDistanceFormatter> formatter_;
};

/// What a prompt calls a route.
class TKVx_RouteTextLabelCalloutRenderer final : public TKVx_RouteCalloutRenderer {
 public:
  TKVx_RouteTextLabelCalloutRenderer(std::string label, const TKVScreenInfo& screenInfo, bool selected, bool nightMode);

  void updateWithCalloutModel(const TKVDRouteCalloutModel& model, const TKVx_RouteState& routeState,
                              const TKVDLocation::Ptr& location) override;
};
