#include "kits/style/svg/transforms.h"

#include <array>
#include <cmath>

#include <absl/strings/ascii.h>

namespace svg::internal {
namespace {

using Transform = CGAffineTransform;
/// The numbers that a form does not have are 0.
using Numbers = std::array<double, 6>;

Transform Translation(const Numbers& n) { return Transform::translation(n[0], n[1]); }

Transform Rotation(const Numbers& n) {
  return Transform::translation(n[1], n[2]).rotatedBy(DegreesToRadians(n[0])).translatedBy(-n[1], -n[2]);
}

struct TransformForm {
  std::string_view keyword;
  size_t count;
  Transform (*make)(const Numbers&);
};

constexpr TransformForm kForms[] = {
    {"matrix", 6, [](const Numbers& n) { return Transform{n[0], n[1], n[2], n[3], n[4], n[5]}; }},
    {"translate", 2, Translation},
    {"translate", 1, Translation},
    {"scale", 2, [](const Numbers& n) { return Transform::scale(n[0], n[1]); }},
    {"scale", 1, [](const Numbers& n) { return Transform::scale(n[0], n[0]); }},
    {"rotate", 3, Rotation},
    {"rotate", 1, Rotation},
    {"skewX", 1, [](const Numbers& n) { return Transform{.c = std::tan(DegreesToRadians(n[0]))}; }},
    {"skewY", 1, [](const Numbers& n) { return Transform{.b = std::tan(DegreesToRadians(n[0]))}; }},
};

double AlignedOffset(PreserveAspectRatio::Alignment alignment, double slack) {
  using enum PreserveAspectRatio::Alignment;
  return alignment == kMin ? 0 : alignment == kMid ? slack / 2 : slack;
}

}  // namespace

bool TransformIterator::Next() {
  ConsumeWhitespace(text_);
  if (!first_) ConsumeWhile(text_, [](unsigned char c) { return c == ',' || absl::ascii_isspace(c); });
  for (const TransformForm& form : kForms) {
    std::string_view rest = text_;
    Numbers numbers{};
    if (ConsumeString(rest, form.keyword) && ConsumeParenthesizedFloats(rest, std::span(numbers).first(form.count))) {
      text_ = rest;
      transform_ = form.make(numbers);
      first_ = false;
      return true;
    }
  }
  return false;
}

CGAffineTransform ParseTransformList(std::string_view text) {
  Transform combined;
  for (TransformIterator list(text); list.Next();) combined = list.transform().concatenating(combined);
  return combined;
}

std::optional<CGRect> ParseViewBox(std::string_view text) {
  std::array<double, 4> box;
  if (!ParseFloats(text, box)) return std::nullopt;
  return CGRect(box[0], box[1], box[2], box[3]);
}

CGAffineTransform CGAffineTransformToNormalizeRect(const CGRect& rect) {
  return Transform::translation(rect.minX(), rect.minY()).scaledBy(rect.width(), rect.height());
}

CGAffineTransform CGAffineTransformForPreserveAspectRatio(const PreserveAspectRatio& ratio, const CGRect& box,
                                                          CGSize viewport) {
  double scaleX = viewport.width / box.size.width;
  double scaleY = viewport.height / box.size.height;
  if (!ratio.none) scaleX = scaleY = ratio.slice ? std::fmax(scaleX, scaleY) : std::fmin(scaleX, scaleY);
  const double x = AlignedOffset(ratio.x, viewport.width - scaleX * box.size.width);
  const double y = AlignedOffset(ratio.y, viewport.height - scaleY * box.size.height);
  return {scaleX, 0, 0, scaleY, x - box.origin.x * scaleX, y - box.origin.y * scaleY};
}

}  // namespace svg::internal
