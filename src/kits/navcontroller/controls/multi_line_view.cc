#include "kits/navcontroller/controls/multi_line_view.h"

#include <algorithm>
#include <cmath>

#include <absl/strings/str_format.h>

#include "platform/foundation/random.h"
#include "platform/views/collections/collection_view.h"
#include "platform/views/controls/button.h"

namespace {

using Metric = TKVx_XUBMultiLineViewMetric;
using Line = TKVx_XUBMultiLineView::Line;

UIColor RandomColor() {
  const auto channel = [] { return static_cast<CGFloat>(64 + foundation::RandomUInt64() % 128) / 255; };
  return {channel(), channel(), channel()};
}

bool HasWrappingTitleOnly(const UIButton& button) {
  return !button.titleLabel()->text().empty() && !button.currentImage() && button.titleLabel()->numberOfLines() != 1 &&
         !dynamic_cast<const TKVx_XUBMultiLineButtonImplementsSizeThatFits*>(&button);
}

CGSize NaturalSize(UIView& view, CGFloat available) {
  if (const auto* label = dynamic_cast<UILabel*>(&view)) return TKVx_XUBMultiLineView::sizeOfLabel(*label, available);
  if (const auto* button = dynamic_cast<UIButton*>(&view); button && HasWrappingTitleOnly(*button)) {
    const UIEdgeInsets insets = button->contentEdgeInsets() + button->titleEdgeInsets();
    const CGSize title = TKVx_XUBMultiLineView::sizeOfLabel(*button->titleLabel(), available - insets.horizontal());
    return {title.width + insets.horizontal(), title.height + insets.vertical()};
  }
  if (auto* table = dynamic_cast<UICollectionView*>(&view)) {
    const CGRect frame = view.frame();
    table->setFrame({0, 0, available, 0});
    table->reloadData();
    table->layoutIfNeeded();
    const CGFloat height = table->contentSize().height;
    table->setFrame(frame);
    return {available, height};
  }
  return view.sizeThatFits({available, kCGFloatMax});
}

/// Measures one line and may place its views. A second pass shares out the spare width.
class TKVx_XUBMultiLineViewLine {
 public:
  struct Options {
    CGFloat maxWidth;
    /// Where the line starts; none to measure only.
    std::optional<CGPoint> origin;
    bool countsFlexibility;
    bool colorizes;
  };

  TKVx_XUBMultiLineViewLine(const Line& elements, const Options& options) : elements_(elements), options_(options) {}

  CGSize run() {
    int flexibleCount = 0;
    for (const auto& element : elements_) {
      const auto* metric = std::get_if<Metric>(&element);
      if (!metric) continue;
      if (metric->type == Metric::Type::kMinimumDimension || metric->type == Metric::Type::kSpace) {
        totalFixedSpace_ += metric->value;
      } else if (options_.countsFlexibility) {
        ++flexibleCount;
      }
    }
    runPass();
    if (const CGFloat slack = options_.maxWidth - size_.width; flexibleCount > 0 && slack != 0) {
      share_ = std::floor(slack / flexibleCount);
      roundingError_ = slack - flexibleCount * share_;
      runPass();
    }
    if (baseline_) alignImagesToBaseline();
    return size_;
  }

 private:
  void runPass() {
    size_.width = 0;
    CGFloat unclaimed = options_.maxWidth - totalFixedSpace_;
    CGFloat pendingMinimum = 0;
    for (size_t index = 0; index < elements_.size(); ++index) {
      if (const auto* metric = std::get_if<Metric>(&elements_[index])) {
        if (metric->type == Metric::Type::kSpace) size_.width += metric->value;
        if (metric->type == Metric::Type::kFlexibleSpace) size_.width += takeShare();
        if (metric->type == Metric::Type::kMinimumDimension) pendingMinimum = std::max(pendingMinimum, metric->value);
      } else if (UIView* view = viewAt(index)) {
        unclaimed += pendingMinimum;
        const CGFloat available = std::max(unclaimed, 0.0);
        const CGSize natural = NaturalSize(*view, available);
        const CGSize size{std::min(available, std::max(std::ceil(natural.width), pendingMinimum)),
                          std::ceil(natural.height)};
        if (options_.origin) place(*view, index, size);
        size_ = {size_.width + size.width, std::max(size_.height, size.height)};
        unclaimed -= size.width;
        pendingMinimum = 0;
      }
    }
  }

  void place(UIView& view, size_t index, CGSize size) {
    CGRect frame(options_.origin->x + std::ceil(size_.width), options_.origin->y, std::ceil(size.width), size.height);
    if (index > 0 && isFlexibleEdge(index - 1)) frame.size.width += takeShare();
    if (index + 1 < elements_.size() && isFlexibleEdge(index + 1)) frame.size.width += takeShare();
    view.setFrame(frame);
    view.setHidden(size.width == 0 && !dynamic_cast<UIButton*>(&view));
    if (const auto* label = dynamic_cast<UILabel*>(&view); label && !view.isHidden())
      baseline_ = std::max(baseline_.value_or(0), frame.maxY() + label->font().descender());
    if (options_.colorizes) view.setBackgroundColor(RandomColor());
  }

  void alignImagesToBaseline() const {
    for (size_t index = 0; index < elements_.size(); ++index) {
      auto* image = dynamic_cast<UIImageView*>(viewAt(index));
      if (!image) continue;
      const CGRect frame = image->frame();
      image->setFrame({{frame.origin.x, std::floor(*baseline_) - frame.size.height}, frame.size});
    }
  }

  UIView* viewAt(size_t index) const {
    const auto* view = std::get_if<std::shared_ptr<UIView>>(&elements_[index]);
    return view ? view->get() : nullptr;
  }
  bool isFlexibleEdge(size_t index) const {
    const auto* metric = std::get_if<Metric>(&elements_[index]);
    return metric && metric->type == Metric::Type::kFlexibleEdges;
  }
  /// Nothing in the first pass. The first to ask also gets what the equal shares leave over.
  CGFloat takeShare() { return share_ + std::exchange(roundingError_, 0); }

  const Line& elements_;
  Options options_;
  CGSize size_;
  CGFloat totalFixedSpace_ = 0;
  CGFloat share_ = 0;
  CGFloat roundingError_ = 0;
  std::optional<CGFloat> baseline_;
};

/// Each view of the lines once, in order.
std::vector<UIView*> PlacedViews(const TKVx_XUBMultiLineView::Lines& lines) {
  std::vector<UIView*> views;
  const auto add = [&](const std::shared_ptr<UIView>* view) {
    if (view && *view && std::ranges::find(views, view->get()) == views.end()) views.push_back(view->get());
  };
  for (const auto& item : lines) {
    add(std::get_if<std::shared_ptr<UIView>>(&item));
    if (const auto* line = std::get_if<Line>(&item)) {
      for (const auto& element : *line) add(std::get_if<std::shared_ptr<UIView>>(&element));
    }
  }
  return views;
}

bool IsPlain(const NSAttributedString& text) {
  return text.runs().size() == 1 && text.attributesAt(0) == TextAttributes();
}

}  // namespace

std::string TKVx_XUBMultiLineViewMetric::description() const {
  return absl::StrFormat("{TKVx_XUBMultiLineViewMetric {metric:%d}, {value:%f}}", static_cast<int>(type), value);
}

void TKVx_XUBMultiLineView::setLines(Lines lines) {
  lines_ = std::move(lines);
  setNeedsLayout();
}

void TKVx_XUBMultiLineView::setHighlighted(bool highlighted) {
  for (const Item& item : lines()) {
    const auto* line = std::get_if<Line>(&item);
    if (!line) continue;
    for (const Element& element : *line) {
      const auto* view = std::get_if<std::shared_ptr<UIView>>(&element);
      if (auto* label = view ? dynamic_cast<UILabel*>(view->get()) : nullptr) label->setHighlighted(highlighted);
    }
  }
}

void TKVx_XUBMultiLineView::layoutSubviews() {
  sizeOfContentsWithSize(bounds().size, /*shouldLayout=*/true);
  if (typeid(*this) != typeid(TKVx_XUBMultiLineView) || !TKVx_xub_shouldRelayoutSubviewsForRTL(*this)) return;
  // Only what was just placed: mirroring the other subviews would flip them back and forth at each layout.
  for (UIView* view : PlacedViews(lines())) {
    TKVx_XUBRelayoutFrameForRTLWithinContainerBounds(*view, bounds());
    TKVx_XUBAlignTextForRTLInView(*view);
  }
}

CGSize TKVx_XUBMultiLineView::sizeOfContentsWithSize(CGSize size, bool shouldLayout) const {
  const UIEdgeInsets insets = edgeInsets();
  TKVx_XUBMultiLineViewLine::Options options{.maxWidth = size.width - insets.horizontal(),
                                             .origin = {},
                                             .countsFlexibility = shouldLayout || !ignoreFlexibility_,
                                             .colorizes = debugColorizeSubviews_};
  CGSize total;
  CGFloat minimumHeight = 0;
  const auto addLine = [&](const Line& line) {
    if (shouldLayout) options.origin = CGPoint{insets.left, insets.top + total.height};
    const CGSize lineSize = TKVx_XUBMultiLineViewLine(line, options).run();
    total = {std::ceil(std::max(lineSize.width, total.width)),
             std::ceil(std::max(std::exchange(minimumHeight, 0), lineSize.height) + total.height)};
  };
  for (const Item& item : lines()) {
    if (const auto* metric = std::get_if<Metric>(&item)) {
      if (metric->type == Metric::Type::kMinimumDimension) minimumHeight = metric->value;
      if (metric->type == Metric::Type::kSpace) total.height += metric->value;
    } else if (const auto* line = std::get_if<Line>(&item)) {
      addLine(*line);
    } else if (const auto& view = std::get<std::shared_ptr<UIView>>(item)) {
      addLine({view});
    }
  }
  return {total.width + insets.horizontal(), total.height + insets.vertical()};
}

CGSize TKVx_XUBMultiLineView::sizeOfLabel(const UILabel& label, CGFloat maxWidth) {
  CGSize size = label.sizeThatFits({maxWidth, kCGFloatMax});
  if (label.numberOfLines() != 0 || !label.adjustsFontSizeToFitWidth() || !(label.minimumScaleFactor() > 0) ||
      !IsPlain(label.attributedText())) {
    return size;
  }
  const auto layoutAt = [&](CGFloat pointSize) {
    return TextLayout(NSAttributedString(label.text(), {.font = label.font().withSize(pointSize)}),
                      {.size = {maxWidth, 0}});
  };
  const CGFloat fullSize = label.font().pointSize();
  size_t lineCount = layoutAt(fullSize).lines().size();
  for (CGFloat points = fullSize - 1; lineCount > 1 && points >= label.minimumScaleFactor() * fullSize; --points) {
    const TextLayout layout = layoutAt(points);
    if (layout.lines().size() >= lineCount) continue;
    lineCount = layout.lines().size();
    size = layout.size();
  }
  return size;
}
