#include "kits/content/rows/text_content_view_object.h"

#include <absl/strings/str_cat.h>
#include <absl/strings/str_replace.h>

#include "kits/content/rows/text_content_view.h"
#include "kits/tokens/design_system.h"
#include "map_framework/appearance/palettes.h"

using Object = TKVx_DRUXTextContentViewObject;

Object::TKVx_DRUXTextContentViewObject(DRUXText title, DRUXText subtitle, UIImage image)
    : title(std::move(title)),
      textFont(TKVx_InjectWEFFont()->titleSmall()),
      textColor(TKVx_DRUXDynamicPalette::sharedInstance().grey900()),
      subtitle(std::move(subtitle)),
      detailTextFont(TKVx_InjectWEFFont()->bodyMedium()),
      detailTextColor(TKVx_DRUXDynamicPalette::sharedInstance().grey650()),
      image(std::move(image)) {
  setIsAccessibilityElement(true);
}

const TKVx_DRUXTextContentLayoutSource& Object::layoutSource() const {
  static const TKVx_DRUXTextContentLayoutSource shared;
  return layoutSource_ ? *layoutSource_ : shared;
}

std::string Object::textForPasteboard() const {
  const bool both = !title.string().empty() && !subtitle.string().empty();
  return textForPasteboard_.value_or(absl::StrCat(title.string(), both ? " " : "", subtitle.string()));
}

UIEdgeInsets Object::resolvedPadding() const {
  return paddingProvider ? paddingProvider(*this, traitCollection) : padding.valueFor(DRUXCurrentDeviceStyle());
}

void Object::updateInsetsForCardStyle() {
  textInsets.left = TKVx_DRUXStyle::pdCardContentMetric();
  imageViewInsets.left = DRUXStyledCGFloatMetric::constant(imageViewInsets.left.small);
}

const ContentViewClass& Object::contentViewClass() const { return ContentViewClass::of<TKVx_DRUXTextContentView>(); }

std::string Object::description() const {
  return absl::StrCat(CollectionObject::description(), " {\n", describeFields(), "}");
}

std::string Object::describeFields() const {
  return DescribeField("title", title.string()) + DescribeField("subtitle", subtitle.string());
}

std::string DescribeField(const std::string& name, const std::string& value) {
  return absl::StrCat("  ", name, ": \"", absl::StrReplaceAll(value, {{"\n", "\n  "}}), "\",\n");
}
