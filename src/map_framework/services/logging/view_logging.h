#pragma once

#include <cstdint>
#include <memory>

#include "map_framework/services/logging/visual_elements.h"
#include "map_framework/services/registry.h"

class UIView;

/// What a view is logged as: the element it shows.
using TKVx_DRUXLoggingParams = TKVVisualElement;

/// Ties views to the elements that they show, for a host that logs their impressions and taps.
class TKVx_DRUXViewLogging {
 public:
  using Params = std::shared_ptr<const TKVx_DRUXLoggingParams>;

  virtual ~TKVx_DRUXViewLogging() = default;
  virtual Params loggingParametersForView(const UIView& view) const = 0;
  /// Null clears them.
  virtual void setLoggingParameters(Params parameters, UIView& view) = 0;
  virtual void setIdentifier(int64_t identifier, UIView& view, bool logTaps) = 0;
};

/// The library's own views log nothing by themselves.
class TKVx_DRUXViewLoggingStub final : public TKVx_DRUXViewLogging {
 public:
  Params loggingParametersForView(const UIView&) const override { return nullptr; }
  void setLoggingParameters(Params, UIView&) override {}
  void setIdentifier(int64_t, UIView&, bool) override {}
};

inline std::shared_ptr<TKVx_DRUXViewLogging> InjectDRUXViewLogging() {
  return TKVx_QNVRegistry::shared().serviceOrDefault<TKVx_DRUXViewLogging, TKVx_DRUXViewLoggingStub>();
}
