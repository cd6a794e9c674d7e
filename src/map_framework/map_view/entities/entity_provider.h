#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "map_framework/geometry/camera.h"
#include "platform/graphics/bitmap.h"

struct TKVSceneLine;

/// The dot that a textured line is a row of: a round one with a rim, or a picture. Colours are 0xRRGGBB.
struct TKVDotTexture {
  uint32_t fill = 0;
  uint32_t rim = 0;
  float opacity = 1;
  /// When there is one, each dot is this picture, as wide as the line; the fill and the rim are not used.
  CGImage picture;
};

/// What a renderer keeps for those who draw with it.
struct TKVRendererResources {
  std::map<std::string, TKVDotTexture, std::less<>> textureCache;
};

/// Something on a map, which tells the map when it has to be drawn again.
class TKVMapContent {
 public:
  void setRedrawHandler(std::function<void()> handler) { redraw_ = std::move(handler); }

 protected:
  void setNeedsRedraw() const {
    if (redraw_) redraw_();
  }

 private:
  std::function<void()> redraw_;
};

/// Puts lines on the ground. A provider of a higher pass draws over one of a lower.
class TKVEntityProvider : public TKVMapContent {
 public:
  explicit TKVEntityProvider(int passID) : passID_(passID) {}
  virtual ~TKVEntityProvider() = default;

  int passID() const { return passID_; }

  /// The camera is kept at what each frame shows.
  virtual void didCreateRenderer(TKVRendererResources& /*resources*/,
                                 std::shared_ptr<const tkvcore::vector::Camera> /*behaviorCamera*/) {}
  /// Also called when the provider is removed from its map.
  virtual void willDestroyRenderer() {}

  /// From the bottom to the top.
  virtual void appendLines(std::vector<TKVSceneLine>& lines) const = 0;
  virtual bool isAnimating() const { return false; }
  /// Returns whether the tap was taken.
  virtual bool handleTap(CGPoint /*point*/, const tkvcore::vector::Camera& /*camera*/) { return false; }

 private:
  int passID_;
};
