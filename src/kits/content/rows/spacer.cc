#include "kits/content/rows/spacer.h"

#include <absl/strings/str_format.h>

using Object = TKVx_DRUXSpacerContentViewObject;
using View = TKVx_DRUXSpacerContentView;

const ContentViewClass& Object::contentViewClass() const { return ContentViewClass::of<View>(); }

std::string Object::description() const {
  return absl::StrFormat("%s contentHeight: %g", CollectionObject::description(), contentHeight);
}

CGFloat View::heightForObject(const TKVx_DRUXContentViewObject& object, CGFloat /*width*/) {
  const auto* spacer = dynamic_cast<const Object*>(&object);
  return spacer ? spacer->contentHeight + TKVx_DRUXPaddingFromContentViewObject(object).vertical() : 0;
}

void View::updateViewWithObject(const ContentViewObjectPtr& object) {
  if (dynamic_cast<const Object*>(object.get())) TKVx_DRUXBaseContentView::updateViewWithObject(object);
}
