#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "platform/graphics/path.h"
#include "platform/graphics/traits.h"

namespace graphics_internal {
class Canvas;
}

/// How paint combines with what is already there. Pixels outside the painted shape never change.
enum class CGBlendMode {
  kNormal = 0,
  kMultiply,
  kScreen,
  kOverlay,
  kDarken,
  kLighten,
  kColorDodge,
  kColorBurn,
  kSoftLight,
  kHardLight,
  kDifference,
  kExclusion,
  kHue,
  kSaturation,
  kColor,
  kLuminosity,
  kClear = 16,
  kCopy,
  kSourceIn,
  kSourceOut,
  kSourceAtop,
  kDestinationOver,
  kDestinationIn = 22,
  kDestinationOut,
  kDestinationAtop,
  kXOR,
};
enum class CGLineCap { kButt = 0, kRound = 1, kSquare = 2 };
enum class CGLineJoin { kMiter = 0, kRound = 1, kBevel = 2 };
/// How smoothly an image is scaled when drawn; none takes the nearest pixel.
enum class CGInterpolationQuality { kDefault = 0, kNone = 1, kLow = 2, kHigh = 3 };

/// Colours that run along a line or between two circles, and continue beyond both ends.
struct CGGradient {
  enum class Shape { kLinear, kRadial };
  /// A colour at a fraction of the way from start to end, from 0 to 1.
  struct Stop {
    CGFloat location = 0;
    UIColor color;
  };

  Shape shape = Shape::kLinear;
  std::vector<Stop> stops = {};
  CGPoint start = {};
  CGPoint end = {};
  CGFloat startRadius = 0;
  CGFloat endRadius = 0;
  /// From the gradient's coordinates to those of the shape it paints.
  CGAffineTransform transform = {};
};

/// The offset and blur are in the context's points, y down, whatever the current transform.
struct Shadow {
  CGSize offset = {};
  /// The distance over which an edge fades out: twice the standard deviation.
  CGFloat blur = 0;
  /// No colour, no shadow.
  UIColor color = {};

  bool operator==(const Shadow&) const = default;
};

/// Draws into a bitmap, in points, with the origin at the top left and y growing downwards. Input
/// that cannot be drawn (a singular transform, a coordinate that is not finite) draws nothing.
class CGContext {
 public:
  /// A transparent canvas; scale 0 is the screen's. A size that is empty or unreasonably large
  /// gives a context that tests false, ignores all drawing and yields no image.
  explicit CGContext(CGSize size, CGFloat scale = 0, Bitmap::Format format = Bitmap::Format::kColor);
  ~CGContext();
  CGContext(const CGContext&) = delete;
  CGContext& operator=(const CGContext&) = delete;

  explicit operator bool() const { return bitmap() != nullptr; }
  CGSize size() const;
  CGFloat scale() const;
  /// The live pixels, which later drawing changes.
  const Bitmap* bitmap() const;
  /// Copies of the pixels drawn so far.
  CGImage makeCGImage() const;
  UIImage makeImage() const { return UIImage(makeCGImage(), scale()); }

  /// Saves everything set below: traits, transform, clip and paint.
  void saveGState();
  /// Does nothing without a matching save.
  void restoreGState();

  /// What dynamic colours and images resolve against; at first the current traits.
  const UITraitCollection& traits() const;
  void setTraits(const UITraitCollection& traits);

  /// From the current coordinates to pixels.
  CGAffineTransform ctm() const;
  void concatCTM(const CGAffineTransform& transform);
  void translateCTM(CGFloat x, CGFloat y) { concatCTM(CGAffineTransform::translation(x, y)); }
  void scaleCTM(CGFloat x, CGFloat y) { concatCTM(CGAffineTransform::scale(x, y)); }
  void rotateCTM(CGFloat radians) { concatCTM(CGAffineTransform::rotation(radians)); }

  void clipToRect(const CGRect& rect) { clipToPath(CGPath::withRect(rect)); }
  void clipToPath(const CGPath& path, FillRule rule = FillRule::kNonZero);
  /// Later drawing takes effect as far as `mask`, drawn into `rect`, is opaque.
  void clipToMask(const CGRect& rect, const UIImage& mask);
  /// A box around what can still be painted, in the current coordinates.
  CGRect clipBoundingBox() const;

  /// Both colours start as black.
  void setFillColor(const UIColor& color);
  void setStrokeColor(const UIColor& color);
  void setLineWidth(CGFloat width);
  void setLineCap(CGLineCap cap);
  void setLineJoin(CGLineJoin join);
  void setMiterLimit(CGFloat limit);
  /// Lengths that are all 0, or any of them negative, give a solid line.
  void setLineDash(CGFloat phase, std::vector<CGFloat> lengths);
  CGFloat alpha() const;
  void setAlpha(CGFloat alpha);
  void setBlendMode(CGBlendMode mode);
  void setShadow(const Shadow& shadow);
  void setShouldAntialias(bool antialias);
  void setInterpolationQuality(CGInterpolationQuality quality);

  /// Drawing up to the matching end is composited as one, with the alpha, shadow and blend mode now
  /// in force. The pair saves and restores the state.
  void beginTransparencyLayer();
  void endTransparencyLayer();

  void fillPath(const CGPath& path, FillRule rule = FillRule::kNonZero);
  void fillPath(const CGPath& path, const CGGradient& gradient, FillRule rule = FillRule::kNonZero);
  void strokePath(const CGPath& path);
  void strokePath(const CGPath& path, const CGGradient& gradient);
  void fillRect(const CGRect& rect) { fillPath(CGPath::withRect(rect)); }
  void fillEllipse(const CGRect& rect) { fillPath(CGPath::withEllipse(rect)); }
  void strokeEllipse(const CGRect& rect) { strokePath(CGPath::withEllipse(rect)); }
  void clearRect(const CGRect& rect);
  /// Paints only the shadow that filling `path` would cast.
  void drawShadow(const CGPath& path, const Shadow& shadow);

  /// Stretches the image over `rect` with its top at the least y, honouring its orientation, its
  /// cap insets and the traits.
  void drawImage(const UIImage& image, const CGRect& rect);
  void drawImage(const UIImage& image, const CGRect& rect, CGBlendMode mode, CGFloat alpha = 1);
  void drawImageAtPoint(const UIImage& image, CGPoint point) { drawImage(image, CGRect(point, image.size())); }

 private:
  std::unique_ptr<graphics_internal::Canvas> canvas_;
};

/// Saves a context's state and restores it when the scope ends.
class ScopedGState {
 public:
  explicit ScopedGState(CGContext& context) : context_(context) { context_.saveGState(); }
  ~ScopedGState() { context_.restoreGState(); }
  ScopedGState(const ScopedGState&) = delete;
  ScopedGState& operator=(const ScopedGState&) = delete;

 private:
  CGContext& context_;
};

/// The image that `draw` paints on a transparent canvas; scale 0 is the screen's.
UIImage RenderImage(CGSize size, CGFloat scale, const std::function<void(CGContext&)>& draw);
