#pragma once

#include <gmock/gmock.h>

#include "kits/content/controller/content_controller.h"
#include "kits/content/rows/text_content_view.h"
#include "platform/graphics/context.h"
#include "support/views/test_window.h"

inline std::shared_ptr<TKVx_DRUXTextContentViewObject> TextRow(DRUXText title = "Row", DRUXText subtitle = {},
                                                               UIImage image = {}) {
  return std::make_shared<TKVx_DRUXTextContentViewObject>(std::move(title), std::move(subtitle), std::move(image));
}

inline UIImage Square(CGFloat side) {
  return RenderImage({side, side}, 0, [&](CGContext& context) { context.fillRect({0, 0, side, side}); });
}

/// An empty row of a known height.
class FixedRow : public TKVx_DRUXBaseContentViewObject {
 public:
  explicit FixedRow(CGFloat height) {
    userInfo = height;
    paddingProvider = [](const TKVx_DRUXBaseContentViewObject& row, const UITraitCollection&) {
      return UIEdgeInsets{.top = std::any_cast<CGFloat>(row.userInfo)};
    };
  }
};

inline std::shared_ptr<FixedRow> RowOfHeight(CGFloat height) { return std::make_shared<FixedRow>(height); }

/// A list of 320 x 400 at the top left of the screen.
class ListTest : public ViewTest {
 protected:
  void show(const DRUXSectionedArray& rows) {
    model = std::make_shared<TKVx_DRUXMutableCollectionViewModel>(rows, list);
    list->setModel(model);
    screen.show(list->collectionView(), {0, 0, 320, 400});
  }
  UICollectionView& view() const { return *list->collectionView(); }
  TKVx_DRUXCollectionViewCell& cell(int item, int section = 0) const {
    screen.window().layoutIfNeeded();
    const auto found = view().cellForItemAtIndexPath({section, item});
    if (!found) throw std::out_of_range("No such cell in sight");
    return dynamic_cast<TKVx_DRUXCollectionViewCell&>(*found);
  }
  /// Shows one row outside the list.
  template <typename View = TKVx_DRUXTextContentView>
  std::shared_ptr<View> showAlone(const ContentViewObjectPtr& object, CGSize size) {
    return screen.show(std::dynamic_pointer_cast<View>(TKVx_DRUXCreateViewFromContentViewObject(object)), {{}, size});
  }

  std::shared_ptr<TKVx_DRUXCollectionContentController> list = std::make_shared<TKVx_DRUXCollectionContentController>();
  std::shared_ptr<TKVx_DRUXMutableCollectionViewModel> model;
};
