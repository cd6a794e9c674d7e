#pragma once

#include <cstdint>
#include <memory>

#include "map_framework/map_view/callouts/callout_strategy.h"
#include "map_framework/map_view/styles/style_table.h"

/// The parts of a callout's image, in pixels of the map's screen from the image's top left.
struct CalloutImageLayout {
  CGPoint anchor;
  CGRect body;
  CGRect arrow;
  CGSize imageSize;

  bool operator==(const CalloutImageLayout&) const = default;
};

/// Draws a callout. The map keeps the image until the placement or the content changes.
class TKVCalloutContentSource {
 public:
  virtual ~TKVCalloutContentSource() = default;

  /// The style table may be null.
  virtual CalloutImageLayout layoutForArrowPosition(tkvcore::vector::ArrowPosition position, float zoomLevel,
                                                    bool smallSize, const TKVStyleTable* globalStyleTable) = 0;
  /// Drawn to fill the layout's image size, whatever its own scale.
  virtual UIImage imageWithArrowPosition(tkvcore::vector::ArrowPosition position, float zoomLevel, bool smallSize,
                                         const TKVStyleTable* globalStyleTable) = 0;
  virtual bool isVisible() const = 0;
  virtual bool hasRenderedSinceContentUpdate() const = 0;
};

/// What kind of thing a callout tells of.
enum class TKVCalloutModelType : int32_t { kGeneric = 0, kTrafficIncident = 1 };

/// What a callout is about.
class TKVCalloutModel {
 public:
  virtual ~TKVCalloutModel() = default;
  virtual TKVCalloutModelType modelType() const { return TKVCalloutModelType::kGeneric; }
  /// A higher one is placed first; equals, in the order they were added.
  virtual int16_t rank() const { return 0; }
};

/// A bubble that points at something on the map.
class TKVCallout {
 public:
  using Ptr = std::shared_ptr<TKVCallout>;
  using StrategyResult = tkvcore::vector::CalloutStrategy::StrategyResult;

  /// It appears `revealDelay` seconds from now. The model may be null.
  TKVCallout(std::shared_ptr<TKVCalloutContentSource> contentSource,
             std::shared_ptr<const tkvcore::vector::CalloutStrategy> strategy,
             std::shared_ptr<const TKVCalloutModel> model, double revealDelay = 0);

  const std::shared_ptr<TKVCalloutContentSource>& contentSource() const { return contentSource_; }
  const std::shared_ptr<const tkvcore::vector::CalloutStrategy>& strategy() const { return strategy_; }
  const std::shared_ptr<const TKVCalloutModel>& model() const { return model_; }
  double revealDelay() const { return revealDelay_; }
  /// Where the latest frame put it.
  const StrategyResult& lastStrategyResult() const { return lastStrategyResult_; }

 private:
  friend class TKVCalloutManager;

  bool isShowable() const;

  std::shared_ptr<TKVCalloutContentSource> contentSource_;
  std::shared_ptr<const tkvcore::vector::CalloutStrategy> strategy_;
  std::shared_ptr<const TKVCalloutModel> model_;
  double revealDelay_;
  double revealTime_;
  StrategyResult lastStrategyResult_;
  UIImage image_;  // For the last result.
  bool wasShowable_ = false;
};
