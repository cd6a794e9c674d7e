#include "platform/views/controls/link_label.h"

#include <re2/re2.h>

#include "platform/views/input/gesture_recognizer.h"

namespace {

/// How far beside a link a finger may land.
constexpr CGFloat kLinkSlop = 6;

void MarkWebAddresses(NSAttributedString& text) {
  static const LazyRE2 kAddress = {R"((?i)\b((?:https?://|www\.)[^\s<>"]*[^\s<>".,;:!?)']))"};
  const std::string plain = text.string();
  re2::StringPiece rest(plain), match;
  while (RE2::FindAndConsume(&rest, *kAddress, &match)) {
    const TextRange range{static_cast<size_t>(match.data() - plain.data()), match.size()};
    if (text.attributesAt(range.location).link) continue;
    const bool lacksScheme = match[0] == 'w' || match[0] == 'W';
    text.addAttributes({.link = (lacksScheme ? "https://" : "") + std::string(match)}, range);
  }
}

}  // namespace

LinkLabel::LinkLabel(const CGRect& frame) : UILabel(frame) {
  UILabel::setUserInteractionEnabled(true);
  const auto tap = std::make_shared<UITapGestureRecognizer>();
  addGestureRecognizer(tap);
  observe(tap->recognized, [this, source = tap.get()] {
    if (const auto link = linkAtPoint(source->locationInView(this))) didSelectLink.emit(*link);
  });
}

void LinkLabel::addLink(const std::string& url, TextRange range) {
  NSAttributedString text = attributedText();
  text.addAttributes({.link = url}, range);
  setAttributedText(text);
}

NSAttributedString LinkLabel::displayedText() const {
  NSAttributedString text = UILabel::displayedText();
  if (detectsLinks_) MarkWebAddresses(text);
  text.editAttributes(text.fullRange(), [this](TextAttributes& attributes) {
    if (!attributes.link) return;
    attributes.foregroundColor = tintColor();
    attributes.merge(linkAttributes_);
  });
  return text;
}

std::vector<LinkLabel::Link> LinkLabel::links() const {
  const NSAttributedString text = displayedText();
  std::vector<Link> links;
  for (const auto& [range, attributes] : text.runs()) {
    if (!attributes.link) continue;
    if (!links.empty() && links.back().url == *attributes.link && links.back().range.end() == range.location) {
      links.back().range.length += range.length;
    } else {
      links.push_back({*attributes.link, range});
    }
  }
  return links;
}

std::vector<CGRect> LinkLabel::rectsForRange(TextRange range) const {
  const TextLayout layout = textLayout(bounds().size);
  const CGPoint origin = textOrigin(layout, bounds());
  std::vector<CGRect> rects = layout.rectsForRange(range);
  for (CGRect& rect : rects) rect = rect.offsetBy(origin.x, origin.y);
  return rects;
}

std::optional<LinkLabel::Link> LinkLabel::linkAtPoint(CGPoint point) const {
  std::optional<Link> beside;
  for (const Link& link : links()) {
    for (const CGRect& rect : rectsForRange(link.range)) {
      if (rect.contains(point)) return link;
      if (!beside && rect.insetBy(-kLinkSlop, -kLinkSlop).contains(point)) beside = link;
    }
  }
  return beside;
}

std::vector<UIAccessibilityCustomAction> LinkLabel::accessibilityCustomActions() const {
  std::vector<UIAccessibilityCustomAction> actions = UILabel::accessibilityCustomActions();
  for (const Link& link : links()) {
    const auto select = guarded([this, link] { didSelectLink.emit(link); });
    actions.push_back({attributedText().substring(link.range).string(), [select] { return select(), true; }});
  }
  return actions;
}
