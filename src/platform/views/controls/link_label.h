#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/views/controls/label.h"

/// A label whose links can be tapped. It takes only the touches that come down on a link, and opens nothing itself.
class LinkLabel : public UILabel {
 public:
  /// A URL and the bytes of the text that show it.
  struct Link {
    std::string url;
    TextRange range;
    bool operator==(const Link&) const = default;
  };

  explicit LinkLabel(const CGRect& frame = {});

  Signal<const Link&> didSelectLink;

  /// Makes a stretch of the present text a link.
  void addLink(const std::string& url, TextRange range);
  /// Whether web addresses in the text become links by themselves; off at first.
  void setAutoDetectLinks(bool detects) { updateText(detectsLinks_, detects); }
  /// Laid over each link. Without a colour, links take the tint colour.
  const TextAttributes& linkAttributes() const { return linkAttributes_; }
  void setLinkAttributes(const TextAttributes& attributes) { updateText(linkAttributes_, attributes); }
  void setLinkColor(const UIColor& color) { updateText(linkAttributes_.foregroundColor, color); }

  /// In the order of the text.
  std::vector<Link> links() const;
  /// The link under a point or, failing that, just beside it.
  std::optional<Link> linkAtPoint(CGPoint point) const;
  /// The boxes in the label that a stretch of the text covers.
  std::vector<CGRect> rectsForRange(TextRange range) const;

  bool pointInside(CGPoint point) const override { return UILabel::pointInside(point) && linkAtPoint(point); }
  /// One for each link.
  std::vector<UIAccessibilityCustomAction> accessibilityCustomActions() const override;

 protected:
  NSAttributedString displayedText() const override;
  void tintColorDidChange() override { setNeedsDisplay(); }

 private:
  TextAttributes linkAttributes_;
  bool detectsLinks_ = false;
};
