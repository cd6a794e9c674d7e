#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "map_framework/components/support/right_to_left.h"
#include "platform/views/view.h"

class UILabel;

/// Spacing within a line or between lines. Flexible spacing counts only within a line.
struct TKVx_XUBMultiLineViewMetric {
  /// Which of the spacings made below this is; `value` is in points.
  enum class Type { kMinimumDimension = 1, kSpace = 2, kFlexibleSpace = 3, kFlexibleEdges = 4 };

  /// The least width of the next view, or the least height of the next line.
  static TKVx_XUBMultiLineViewMetric metricWithMinimumDimension(CGFloat value) {
    return {Type::kMinimumDimension, value};
  }
  static TKVx_XUBMultiLineViewMetric metricWithSpace(CGFloat value) { return {Type::kSpace, value}; }
  /// A gap that takes a share of the spare width. The layout does not reserve the minimum.
  static TKVx_XUBMultiLineViewMetric metricWithFlexibleMinimumSpace(CGFloat value) {
    return {Type::kFlexibleSpace, value};
  }
  static TKVx_XUBMultiLineViewMetric metricWithFlexibleSpace() { return metricWithFlexibleMinimumSpace(0); }
  /// Gives its share to the views beside it.
  static TKVx_XUBMultiLineViewMetric metricWithFlexibleEdges() { return {Type::kFlexibleEdges, 0}; }

  std::string description() const;

  Type type;
  CGFloat value;
};

/// Marks a button that is always measured by its own `sizeThatFits`.
class TKVx_XUBMultiLineButtonImplementsSizeThatFits {
 protected:
  ~TKVx_XUBMultiLineButtonImplementsSizeThatFits() = default;
};

/// Places views, which have to be in it already, in lines from the top. A view that gets no width is hidden. A table
/// (collection view) is as wide as it may be and as high as its content.
class TKVx_XUBMultiLineView : public UIView, public XUBRightToLeftOptOut {
 public:
  using Metric = TKVx_XUBMultiLineViewMetric;
  /// Null views are skipped.
  using Element = std::variant<std::shared_ptr<UIView>, Metric>;
  using Line = std::vector<Element>;
  /// A view is a line of its own; a metric goes between lines.
  using Item = std::variant<std::shared_ptr<UIView>, Metric, Line>;
  using Lines = std::vector<Item>;

  explicit TKVx_XUBMultiLineView(const CGRect& frame = {}, std::shared_ptr<CALayer> layer = nullptr)
      : UIView(frame, std::move(layer)) {}

  virtual Lines lines() const { return lines_; }
  void setLines(Lines lines);
  virtual UIEdgeInsets edgeInsets() const { return edgeInsets_; }
  void setEdgeInsets(const UIEdgeInsets& insets) { edgeInsets_ = insets; }

  /// Measures lines at their natural width.
  bool ignoreFlexibilityInSizeThatFits() const { return ignoreFlexibility_; }
  void setIgnoreFlexibilityInSizeThatFits(bool ignore) { ignoreFlexibility_ = ignore; }
  /// Off at first. A subclass does its own mirroring.
  bool shouldLayoutForRTL() const override { return shouldLayoutForRTL_; }
  void setShouldLayoutForRTL(bool should) { shouldLayoutForRTL_ = should; }
  bool debugColorizeSubviews() const { return debugColorizeSubviews_; }
  void setDebugColorizeSubviews(bool colorize) { debugColorizeSubviews_ = colorize; }

  /// Passes it on to the labels of the lines that are lists.
  void setHighlighted(bool highlighted);

  void layoutSubviews() override;
  CGSize sizeThatFits(CGSize size) const override { return sizeOfContentsWithSize(size, /*shouldLayout=*/false); }
  /// The proposed height is not used.
  CGSize sizeOfContentsWithSize(CGSize size, bool shouldLayout) const;
  /// Allows for a label that shrinks its text in order to need fewer lines.
  static CGSize sizeOfLabel(const UILabel& label, CGFloat maxWidth);

 private:
  Lines lines_;
  UIEdgeInsets edgeInsets_ = UIEdgeInsets::all(20);
  bool ignoreFlexibility_ = false;
  bool shouldLayoutForRTL_ = false;
  bool debugColorizeSubviews_ = false;
};
