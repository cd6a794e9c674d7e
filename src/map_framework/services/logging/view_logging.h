#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>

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

// How view logging is described to the registry: one process-wide stub, whatever the factories are given.
extern const TKVx_QNVAPI QNVGenerated_DRUXViewLogging_API;
extern const TKVx_QNVImplementation QNVGenerated_DRUXViewLoggingStub_DRUXViewLogging;
std::shared_ptr<void> QNVGenerated_DRUXViewLoggingStub_DRUXViewLogging_ImplementationFactory(TKVx_QNVScopeTagSet tags);
std::shared_ptr<void> QNVGenerated_DRUXViewLoggingStub_DRUXViewLogging_ImplementationFactoryWithTagsAndOptions(
    TKVx_QNVScopeTagSet tags);
const TKVx_QNVImplementation* QNVGenerated_DRUXViewLoggingStub_DRUXViewLogging_Identifier();
const std::type_info& QNVGenerated_DRUXViewLogging_API_Protocol();
/// Hands the binding to the shared registry once.
void TKVRegisterDRUXViewLoggingService();

/// An object given to `install` comes first; else whatever the record is bound to, the stub unless a host rebinds it.
std::shared_ptr<TKVx_DRUXViewLogging> InjectDRUXViewLogging();
