#include <benchmark/benchmark.h>

#include "platform/graphics/context.h"
#include "platform/views/controls/label.h"
#include "platform/views/window.h"

namespace {

/// A rounded card with a shadow and some lines of text.
std::shared_ptr<UIView> MakeCard(const CGRect& frame, int lines) {
  auto card = MakeView(frame);
  card->layer().setShadowOpacity(0.4);
  card->layer().setShadowRadius(6);
  card->layer().setShadowOffset({0, 3});
  auto face = MakeView(card->bounds());
  face->setBackgroundColor(UIColor::fromRGB(0x20705A));
  face->layer().setCornerRadius(18);
  face->setClipsToBounds(true);
  card->addSubview(face);
  for (int line = 0; line < lines; ++line) {
    auto label = MakeView<UILabel>(CGRect(16, 12 + 30 * line, frame.width() - 32, 28));
    label->setText("Turn left onto Mill Lane");
    face->addSubview(label);
  }
  return card;
}

/// A phone's frame at two pixels a point, with the header's opacity in per cent as the argument.
void RenderFrame(benchmark::State& state) {
  const auto window = MakeView<UIWindow>();
  window->makeKeyAndVisible();
  window->setBackgroundColor(UIColor::whiteColor());
  const auto header = MakeCard({8, 50, 374, 140}, 4);
  header->setAlpha(state.range(0) / 100.0);
  window->addSubview(header);
  window->addSubview(MakeCard({8, 740, 374, 96}, 2));
  for (int i = 0; i < 4; ++i) window->addSubview(MakeCard(CGRect(326, 220 + 70 * i, 56, 56), 1));
  CGContext context(window->bounds().size, 2);
  window->render(context);
  for (auto _ : state) window->render(context);
}
BENCHMARK(RenderFrame)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
