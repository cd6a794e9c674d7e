#pragma once

#include "platform/views/view.h"

class TKVMapView;

/// A view of the host's own that hangs under the header during guidance.
class TKVNavigationAccessoryView : public UIView {
 public:
  using UIView::UIView;

  /// It will be as wide as `size`, whose height is that of the map's free part.
  virtual CGFloat heightForAccessoryViewConstrainedToSize(CGSize size, TKVMapView& mapView) = 0;
};
