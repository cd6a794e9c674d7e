#include "kits/components/dialogs/alert_controller_view.h"

#include "platform/graphics/context.h"
#include "support/views/test_window.h"

namespace {

using AlertControllerViewTest = ViewTest;

UIImage Icon(CGSize size) {
  CGContext context(size);
  context.setFillColor(UIColor::redColor());
  context.fillPath(CGPath::withRect({{}, size}));
  return context.makeImage();
}

TEST_F(AlertControllerViewTest, TheMessageKeepsItsDistanceFromWhateverHeadsIt) {
  struct Case {
    std::string title;
    CGSize icon;
    NSTextAlignment alignment;
    CGRect iconFrame;
    CGFloat titleTop;
  };
  const Case cases[] = {
      {"Title", {24, 24}, NSTextAlignment::kLeft, {24, 24, 24, 24}, 60},
      {"", {24, 24}, NSTextAlignment::kRight, {232, 24, 24, 24}, 48},
      {"Title", {24, 24}, NSTextAlignment::kCenter, {128, 24, 24, 24}, 60},
      // Too wide to fit: scaled down whole, and the title follows right below it.
      {"Title", {464, 48}, NSTextAlignment::kJustified, {24, 24, 232, 24}, 60},
      {"Title", {}, NSTextAlignment::kLeft, {}, 24},
  };
  for (const Case& c : cases) {
    const auto view = MakeView<TKVx_FLXAlertControllerView>();
    view->setTitle(c.title);
    if (c.icon.width > 0) view->setTitleIcon(Icon(c.icon));
    view->setTitleIconAlignment(c.alignment);
    view->setMessage(NSAttributedString("Hello"));
    screen.show(view, {0, 0, 280, 300});
    const CGRect title = screen.frameOf(view->titleLabel());
    if (const auto& icon = view->titleIconImageView()) {
      EXPECT_EQ(icon->frame(), c.iconFrame) << c.icon.width;
    }
    EXPECT_EQ(title.minY(), c.titleTop) << c.icon.width;
    EXPECT_EQ(screen.frameOf(view->messageTextView()).minY(), title.maxY() + 20) << c.icon.width;
    view->removeFromSuperview();
  }

  const auto bare = screen.show(MakeView<TKVx_FLXAlertControllerView>(), {0, 0, 280, 300});
  bare->setMessage(NSAttributedString("Hello"));
  bare->layoutIfNeeded();
  EXPECT_EQ(screen.frameOf(bare->messageTextView()).minY(), 24);
}

}  // namespace
