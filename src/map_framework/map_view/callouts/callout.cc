#include "map_framework/map_view/callouts/callout.h"

#include "platform/views/layers/animation.h"

TKVCallout::TKVCallout(std::shared_ptr<TKVCalloutContentSource> contentSource,
                       std::shared_ptr<const tkvcore::vector::CalloutStrategy> strategy,
                       std::shared_ptr<const TKVCalloutModel> model, double revealDelay)
    : contentSource_(std::move(contentSource)),
      strategy_(std::move(strategy)),
      model_(std::move(model)),
      revealDelay_(revealDelay),
      revealTime_(CACurrentMediaTime() + revealDelay) {}

bool TKVCallout::isShowable() const {
  return contentSource_ && strategy_ && contentSource_->isVisible() && CACurrentMediaTime() >= revealTime_;
}
