#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/graphics/context.h"
#include "platform/graphics/text_layout.h"

namespace {

using testing::ElementsAre;
using testing::PrintToString;
using enum NSLineBreakMode;

UIFont Font() { return UIFont::systemFontOfSize(20); }

NSAttributedString Text(std::string text) { return NSAttributedString(std::move(text), {.font = Font()}); }

std::vector<std::string> LinesOf(const std::string& text, const TextLayoutOptions& options) {
  const TextLayout layout(Text(text), options);
  std::vector<std::string> lines;
  for (const TextLayout::Line& line : layout.lines())
    lines.push_back(text.substr(line.range.location, line.range.length));
  return lines;
}

/// The box around the pixels that a layout covers at least half in the colour `rgb`.
CGRect InkOf(const TextLayout& layout, uint32_t rgb, const UITraitCollection& traits = {}) {
  CGContext context({200, 60}, 1);
  context.setTraits(traits);
  layout.draw(context, CGPointZero);
  CGRect ink = CGRectNull;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 200; ++x) {
      const uint32_t pixel = context.bitmap()->argbAt(x, y);
      if (pixel >> 24 >= 0x80 && (pixel & 0xFFFFFF) == rgb) ink = ink.unionWith(CGRect(x, y, 1, 1));
    }
  }
  return ink;
}

TEST(AttributedString, SplitsAndJoinsRunsAsItIsEdited) {
  NSAttributedString text = Text("Turn left now");
  text.addAttributes({.foregroundColor = UIColor::redColor()}, {5, 4});
  text.replaceCharacters({5, 4}, "right");
  EXPECT_EQ(PrintToString(text), "[Turn ][right][ now]");
  EXPECT_EQ(text.attributesAt(9), (TextAttributes{.font = Font(), .foregroundColor = UIColor::redColor()}));
  EXPECT_EQ(PrintToString(text.substring({7, 100})), "[ght][ now]");

  text.addDefaultAttributes({.foregroundColor = UIColor::blueColor()});
  EXPECT_EQ(text.attributesAt(5).foregroundColor, UIColor::redColor());
  text.erase({5, 5});
  text.append(text);
  EXPECT_EQ(PrintToString(text), "[Turn  nowTurn  now]");
}

TEST(Font, HasTheFacesAndMetricsAskedFor) {
  const auto width = [](const UIFont& font) { return MeasureText("NORTH", font).width; };
  EXPECT_GT(width(Font().withWeight(UIFontWeight::kBlack)), width(Font()));
  EXPECT_NE(width(Font().withWeight(UIFontWeight::kMedium)), width(Font()));
  EXPECT_LT(width(Font().withUpperCaseSmallCaps()), 0.95 * width(Font()));
  EXPECT_NEAR(width(Font().withSize(40)), 2 * width(Font()), 0.05);

  const UIFont narrow = UIFont::withName("NotInstalledCondensed-DemiBold", 20);
  EXPECT_TRUE(narrow.isBold());
  EXPECT_LT(width(narrow), 0.95 * width(Font()));
  EXPECT_EQ(UIFont::withName(Font().withItalic().fontName(), 20), Font().withItalic());

  const CGRect ink = InkOf(TextLayout(Text("H")), 0x000000);
  EXPECT_NEAR(ink.height(), Font().capHeight(), 1);
  EXPECT_NEAR(ink.maxY(), Font().ascender(), 1);
  EXPECT_LT(Font().descender(), 0);
}

TEST(TextLayout, WrapsIntoTheRoomItIsGiven) {
  const CGSize room = MeasureText("Turn left onto", Font());
  EXPECT_DOUBLE_EQ(room.height, Font().lineHeight());
  EXPECT_THAT(LinesOf("Turn left onto", {.size = room}), ElementsAre("Turn left onto"));
  EXPECT_THAT(LinesOf("Turn left onto Mill Lane\r\n\nNow", {.size = {room.width, kCGFloatMax}}),
              ElementsAre("Turn left onto ", "Mill Lane", "", "Now"));
  EXPECT_THAT(LinesOf("a\nb\nc", {.size = {100, 2.5 * room.height}}), ElementsAre("a", "b"));
  EXPECT_THAT(LinesOf("bad \xFF\xC3", {}), ElementsAre("bad \xFF\xC3"));
  EXPECT_EQ(MeasureText("", Font()), CGSizeZero);

  const NSParagraphStyle spaced{.lineSpacing = 4, .minimumLineHeight = 30};
  EXPECT_DOUBLE_EQ(MeasureText(NSAttributedString("a\nb", {.font = Font(), .paragraphStyle = spaced})).height, 64);
}

TEST(TextLayout, TruncatesTheLastLineAsAsked) {
  const NSAttributedString text = Text("Continue onto Harbour Street");
  const TextRange first{0, 1}, middle{14, 1}, last{text.length() - 1, 1};
  const struct {
    NSLineBreakMode mode;
    bool showsFirstWord, showsLastWord;
  } cases[] = {{kTruncatingTail, true, false}, {kTruncatingHead, false, true}, {kTruncatingMiddle, true, true}};
  for (const auto& test : cases) {
    const TextLayout layout(text, {.size = {100, 0}, .maximumLines = 1, .lineBreakMode = test.mode});
    EXPECT_TRUE(layout.isTruncated());
    EXPECT_NEAR(layout.size().width, 92, 8);
    EXPECT_EQ(!layout.rectsForRange({first.end(), 1}).empty(), test.showsFirstWord);
    EXPECT_TRUE(layout.rectsForRange(middle).empty());
    EXPECT_EQ(!layout.rectsForRange(last).empty(), test.showsLastWord);
  }
  EXPECT_EQ(TextLayout(text, {.size = {100, 0}, .maximumLines = 1, .lineBreakMode = kClipping}).size(),
            MeasureText(text));
  EXPECT_EQ(TextLayout(Text("One\nTwo"), {.maximumLines = 1, .lineBreakMode = kTruncatingTail}).size(),
            MeasureText(Text("One…")));
}

TEST(TextLayout, ShrinksBeforeItTruncates) {
  const NSAttributedString text = Text("Harbour Street");
  TextLayoutOptions options{.size = {0.8 * MeasureText(text).width, 0},
                            .maximumLines = 1,
                            .lineBreakMode = kTruncatingTail,
                            .minimumScaleFactor = 0.5};
  EXPECT_FALSE(TextLayout(text, options).isTruncated());
  EXPECT_NEAR(TextLayout(text, options).scaleFactor(), 0.8, 0.01);
  options.minimumScaleFactor = 0.9;
  EXPECT_TRUE(TextLayout(text, options).isTruncated());
  EXPECT_EQ(TextLayout(text, options).scaleFactor(), 0.9);
}

TEST(TextLayout, SetsImagesOnTheBaselineAndGrowsTheLine) {
  const UIImage block = RenderImage({12, 30}, 1, [](CGContext& context) {
                          context.fillRect({0, 0, 12, 30});
                        }).withTintColor(UIColor::redColor());
  const NSAttributedString icon = NSAttributedString::withAttachment({block, {0, -8, 12, 30}}, {.baselineOffset = 2});
  NSAttributedString text = Text("H");
  text.append(icon);
  text.append(icon);
  text.append(
      "H", {.font = Font(), .foregroundColor = UIColor::withLightAndDark(UIColor::greenColor(), UIColor::blueColor())});

  const TextLayout layout(text);
  const CGFloat letter = MeasureText("H", Font()).width;
  EXPECT_NEAR(layout.size().width, 2 * letter + 24, 0.01);
  EXPECT_EQ(layout.size().height, 30);
  EXPECT_EQ(layout.lines()[0].baseline, 24);
  EXPECT_EQ(InkOf(layout, 0xFF0000), CGRect(std::round(letter), 0, 24, 30));
  const CGRect lastLetter = InkOf(layout, 0x0000FF, UITraitCollection::dark());
  EXPECT_NEAR(lastLetter.midX(), 1.5 * letter + 24, 1);
  EXPECT_EQ(lastLetter.maxY(), 24);
}

TEST(TextLayout, RightToLeftTextStartsAtTheRight) {
  const TextLayout layout(Text("שלום abc"), {.size = {200, 0}});
  EXPECT_NEAR(layout.lines()[0].frame.maxX(), 200, 0.01);
  EXPECT_EQ(layout.characterIndexAt({198, 10}), 0u);
  EXPECT_EQ(layout.characterIndexAt({layout.lines()[0].frame.minX() + 1, 10}), 9u);
  EXPECT_EQ(layout.characterIndexAt({2, 10}), std::nullopt);
  EXPECT_GT(InkOf(layout, 0x000000).minX(), 100);
}

TEST(TextLayout, IsSetAndDrawnAlikeOnSeveralThreadsAtOnce) {
  const TextLayout shared(Text("Keep left שלום"), {.size = {150, 0}});
  const auto render = [&](int thread) {
    CGContext context({150, 50}, 2);
    shared.draw(context, CGPointZero);
    TextLayout(Text("Exit " + std::to_string(thread))).draw(context, {0, 25});
    return UIImage::withData(context.bitmap()->encodePNG());
  };
  std::vector<UIImage> drawn(4);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back([&, i] { drawn[i] = render(i); });
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < 4; ++i) {
    const UIImage expected = render(i);
    ASSERT_TRUE(drawn[i]);
    EXPECT_TRUE(std::ranges::equal(drawn[i].bitmap()->bytes(), expected.bitmap()->bytes())) << "thread " << i;
  }
}

}  // namespace
