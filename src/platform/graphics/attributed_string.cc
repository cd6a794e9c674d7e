#include "platform/graphics/attributed_string.h"

#include <algorithm>
#include <ostream>

namespace {

template <typename Attribute>
void TakeIfSet(Attribute& attribute, const Attribute& other) {
  if (other) attribute = other;
}

}  // namespace

void TextAttributes::merge(const TextAttributes& other) {
  TakeIfSet(font, other.font);
  TakeIfSet(foregroundColor, other.foregroundColor);
  TakeIfSet(backgroundColor, other.backgroundColor);
  TakeIfSet(paragraphStyle, other.paragraphStyle);
  TakeIfSet(kern, other.kern);
  TakeIfSet(baselineOffset, other.baselineOffset);
  TakeIfSet(underline, other.underline);
  TakeIfSet(strikethrough, other.strikethrough);
  TakeIfSet(link, other.link);
  TakeIfSet(attachment, other.attachment);
  for (const auto& [key, value] : other.custom) custom[key] = value;
}

NSAttributedString::NSAttributedString(std::string text, TextAttributes attributes) : text_(std::move(text)) {
  if (!empty()) runs_.push_back({fullRange(), std::move(attributes)});
}

NSAttributedString NSAttributedString::withAttachment(NSTextAttachment attachment, TextAttributes attributes) {
  attributes.attachment = std::move(attachment);
  return NSAttributedString(std::string(kAttachmentCharacter), std::move(attributes));
}

const TextAttributes& NSAttributedString::attributesAt(size_t index) const {
  static const TextAttributes kNone;
  const auto run = std::ranges::partition_point(runs_, [index](const Run& run) { return run.range.end() <= index; });
  return run == runs_.end() ? kNone : run->attributes;
}

NSAttributedString NSAttributedString::substring(TextRange range) const {
  range = clamped(range);
  NSAttributedString result;
  for (const Run& run : runs_) {
    const size_t begin = std::max(run.range.location, range.location);
    const size_t end = std::min(run.range.end(), range.end());
    if (begin < end) result.appendRun(std::string_view(text_).substr(begin, end - begin), run.attributes);
  }
  return result;
}

void NSAttributedString::append(const NSAttributedString& other) {
  if (&other == this) return append(NSAttributedString(other));
  for (const Run& run : other.runs_)
    appendRun(std::string_view(other.text_).substr(run.range.location, run.range.length), run.attributes);
}

void NSAttributedString::replace(TextRange range, const NSAttributedString& replacement) {
  range = clamped(range);
  NSAttributedString result = substring({0, range.location});
  result.append(replacement);
  result.append(substring({range.end(), length()}));
  *this = std::move(result);
}

void NSAttributedString::replaceCharacters(TextRange range, std::string text) {
  range = clamped(range);
  TextAttributes attributes =
      attributesAt(range.length == 0 && range.location > 0 ? range.location - 1 : range.location);
  attributes.attachment.reset();
  replace(range, NSAttributedString(std::move(text), std::move(attributes)));
}

void NSAttributedString::addAttributes(const TextAttributes& attributes, TextRange range) {
  editAttributes(range, [&](TextAttributes& existing) { existing.merge(attributes); });
}

void NSAttributedString::addDefaultAttributes(const TextAttributes& defaults) {
  editAttributes(fullRange(), [&](TextAttributes& existing) {
    TextAttributes merged = defaults;
    merged.merge(existing);
    existing = std::move(merged);
  });
}

void NSAttributedString::editAttributes(TextRange range, const std::function<void(TextAttributes&)>& edit) {
  NSAttributedString edited = substring(range);
  for (Run& run : edited.runs_) edit(run.attributes);
  replace(range, edited);  // Joins the runs that have become equal.
}

TextRange NSAttributedString::clamped(TextRange range) const {
  const size_t location = std::min(range.location, length());
  return {location, std::min(range.length, length() - location)};
}

void NSAttributedString::appendRun(std::string_view text, const TextAttributes& attributes) {
  if (runs_.empty() || runs_.back().attributes != attributes) runs_.push_back({{length(), 0}, attributes});
  runs_.back().range.length += text.size();
  text_ += text;
}

std::ostream& operator<<(std::ostream& out, const NSAttributedString& text) {
  for (const NSAttributedString::Run& run : text.runs())
    out << '[' << text.string().substr(run.range.location, run.range.length) << ']';
  return out;
}
