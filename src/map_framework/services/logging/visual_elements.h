#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "map_framework/services/logging_types.h"

class TKVx_LOGMapsData;

inline constexpr uint64_t kTKVVisualElementFingerprintNone = 0;

/// Something that the user can see or act on, as usage logs know it. An element answers what applies to it.
class TKVVisualElement {
 public:
  /// One of a container's elements.
  struct Child {
    std::string ei;
    std::string ved;
    int32_t veType = TKVx_kDRUXTypeForLoggingNone;
    bool visible = true;
  };

  virtual ~TKVVisualElement() = default;

  /// The type that the client gives it.
  virtual int32_t veType() const { return TKVx_kDRUXTypeForLoggingNone; }
  virtual bool isVisible() const { return true; }

  // What the server said about it; empty for nothing.
  virtual std::string ei() const { return {}; }
  virtual std::string ved() const { return {}; }
  virtual uint64_t fprint() const { return kTKVVisualElementFingerprintNone; }
  virtual bool fprintScrubbed() const { return false; }
  virtual const TKVx_LOGMapsData* mapsData() const { return nullptr; }

  /// A container has a count, and is logged as its elements.
  virtual std::optional<int> maximumVisualElementCount() const { return std::nullopt; }
  /// Fills in `child`, and returns whether there is an element at that index.
  virtual bool getVisualElementAtIndex(int /*index*/, Child& /*child*/) const { return false; }
};
