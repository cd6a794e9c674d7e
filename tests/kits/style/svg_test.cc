#include <array>
#include <fstream>

#include <gmock/gmock.h>

#include "kits/style/svg/document.h"
#include "kits/style/svg/path_data.h"
#include "kits/style/svg/transforms.h"
#include "support/platform/test_platform.h"

namespace svg::internal {
namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kBlack = 0xFF000000;

CGImage Draw(const std::string& text, CGSize size = {20, 20}, const SVGCSS* css = nullptr) {
  const auto document = TKVx_SVGDocumentCreateFromData(text);
  return document ? TKVx_SVGDocumentCreateCGImage(*document, css, size) : nullptr;
}

std::string Svg(const std::string& body) { return "<svg width='20' height='20'>" + body + "</svg>"; }
std::string Square(const std::string& attributes = "") { return "<rect width='20' height='20' " + attributes + "/>"; }

MATCHER_P2(IsNear, x, y, "") { return std::abs(arg.x - x) < 0.01 && std::abs(arg.y - y) < 0.01; }

TEST(SVGDocument, TheFirstSvgElementGivesTheSize) {
  const struct {
    const char* text;
    CGSize size;
    CGRect viewBox;
  } cases[] = {
      {"<svg width='24px' height='12pt' viewBox='0 0 48 24'/>", {24, 12}, {0, 0, 48, 24}},
      {"<svg viewBox='0 0 24 24 '/>", {100, 100}, CGRectNull},
      {"<svg viewBox='0 0 24'/>", {100, 100}, CGRectNull},
      {"<g width='abc'/>", {100, 100}, CGRectNull},
      {"<g><svg width='5' height='6'/><svg width='abc'/></g>", {5, 6}, CGRectNull},
      {"<x:svg xmlns:x='http://www.w3.org/2000/svg' width='5' height='6'/>", {100, 100}, CGRectNull},
  };
  for (const auto& [text, size, viewBox] : cases) {
    const std::optional<SVGDocument> document = TKVx_SVGDocumentCreateFromData(text);
    ASSERT_TRUE(document) << text;
    EXPECT_EQ(document->imageSize, size) << text;
    EXPECT_EQ(document->viewBox, viewBox) << text;
  }
  EXPECT_EQ(TKVx_SVGDocumentGetImageAspectRatio(*TKVx_SVGDocumentCreateFromData(cases[0].text)), 0.5);
  EXPECT_EQ(TKVx_SVGDocumentGetImageAspectRatio(*TKVx_SVGDocumentCreateFromData(cases[1].text)), 1);
  for (const char* text : {"", "not XML", "<svg height='abc'/>", "<svg width='1' height='1'"})
    EXPECT_FALSE(TKVx_SVGDocumentCreateFromData(text)) << text;
}

TEST(SVGStyleSheets, OnlyRulesForOneClassAreRead) {
  using Declarations = SVGCSS::mapped_type;
  const std::pair<const char*, SVGCSS> valid[] = {
      {".a { fill : red ; }", {{"a", Declarations{{"fill", "red"}}}}},
      {".a{fill:#f00;opacity:0.5}.b{stroke-width:3}", {{"a", {{"fill", "#f00"}}}, {"b", {{"stroke-width", "3"}}}}},
      {".a{fill:red}.a{fill:blue}\n.c{fill:red", {{"a", {{"fill", "red"}}}}},
      {"", {}},
      // Only the fill, the stroke, its width and the stop colour are read from a sheet; spaces vanish even
      // inside values, tabs do not.
      {"\t.a-b_c{fill-opacity:.5;stroke:rgb(255, 0, 0);stop-color:blue;stroke-width:3;fill:a\tb}",
       {{"a-b_c", {{"stroke", "rgb(255,0,0)"}, {"stop-color", "blue"}, {"stroke-width", "3"}, {"fill", "a\tb"}}}}},
  };
  for (const auto& [text, sheet] : valid) EXPECT_EQ(TKVx_SVGCSSCreateWithData(text), sheet) << text;
  for (const char* text :
       {"path{fill:red}", "#x{fill:red}", ".a,.b{fill:red}", "/* c */ .a{fill:red}", ".a\n{fill:red}"})
    EXPECT_FALSE(TKVx_SVGCSSCreateWithData(text)) << text;
}

TEST(SVGStyleSheets, AMergedSheetsRulesComeAfterThoseThere) {
  SVGCSS sheet = {{"a", {{"fill", "red"}}}, {"b", {{"fill", "red"}}}};
  SVGCSSMerge({{"a", {{"fill", "blue"}}}, {"c", {{"stroke", "blue"}}}}, sheet);
  EXPECT_EQ(
      sheet,
      (SVGCSS{{"a", {{"fill", "red"}, {"fill", "blue"}}}, {"b", {{"fill", "red"}}}, {"c", {{"stroke", "blue"}}}}));
}

TEST(SVGStyleSheets, DeclarationsAreReadUpToEachSemicolon) {
  constexpr std::string_view kAllowed[] = {"fill", "stroke"};
  using Declarations = std::vector<std::pair<std::string, std::string>>;
  const std::pair<const char*, Declarations> cases[] = {
      {" fill : red ; stroke :\tblue ", {{"fill", "red"}, {"stroke", "blue"}}},
      {"opacity:1;fill:a:b", {{"fill", "a:b"}}},
      {"fill:red;;stroke:blue", {{"fill", "red"}}},
      {"Fill:red;fill", {}},
  };
  for (const auto& [text, declarations] : cases) {
    Declarations read;
    for (StyleIterator style(text, kAllowed); style.Next();) read.emplace_back(style.name(), style.value());
    EXPECT_EQ(read, declarations) << text;
  }
}

TEST(SVGValues, Numbers) {
  const std::pair<const char*, double> valid[] = {{"1e3", 1000},
                                                  {"25e-2", 0.25},
                                                  {"-.5", -0.5},
                                                  {"5.", 5},
                                                  {" 7", 7},
                                                  {"12345678901234", 12345678901234},
                                                  {"0.2500000000000000000000000000000000000000000001", 0.25}};
  for (const auto& [text, value] : valid) EXPECT_NEAR(ParseFloat(text).value_or(-1), value, 1e-7) << text;
  for (const char* text : {"", ".", "-", "+5", "1E3", "7 ", "2e", "1e999", "1e99999999999"})
    EXPECT_FALSE(ParseFloat(text)) << text;
}

TEST(SVGValues, Colors) {
  for (const char* text : {"RED", "#f00", "#FF0000", "rgb(255, 0, 0)", "RGB( 100%,0%,0% )", "rgb(99999999999,0,0)"}) {
    EXPECT_EQ(ParseRgbColor(text), RgbColor(1, 0, 0)) << text;
  }
  for (const char* text : {"", "redx", "gree", "#ff", "#ff000080", "rgb(255 0 0)", "rgb(1.5,0,0)", "rgb(1,2%,3)",
                           "rgb(255,0,0", "currentColor"}) {
    EXPECT_FALSE(ParseRgbColor(text)) << text;
  }
  // Two digits are no colour, even with more text after them.
  std::string_view two = "#ff;";
  EXPECT_FALSE(ConsumeRgbColor(two));
  EXPECT_EQ(two, "#ff;");
  // Fewer than six digits are read as three, and what is left stays.
  std::string_view five = "#ff000;";
  EXPECT_EQ(ConsumeRgbColor(five), RgbColor(1, 1, 0));
  EXPECT_EQ(five, "00;");
}

TEST(SVGValues, ListsLengthsReferencesAndAlignments) {
  std::array<double, 2> pair;
  for (const char* text : {"1,2", "1 2", "1 , 2", " 1\t2"})
    EXPECT_TRUE(ParseFloats(text, pair) && pair[1] == 2) << text;
  for (const char* text : {"1,,2", "1", "1 2 ", "1 2 3"}) EXPECT_FALSE(ParseFloats(text, pair)) << text;

  std::string_view text = "10pxa";
  const std::optional<Length> length = ConsumeLength(text);
  ASSERT_TRUE(length);
  EXPECT_EQ(length->unit, Length::Unit::kPx);
  EXPECT_EQ(text, "a");
  EXPECT_EQ(EvaluateLength(*ParseLength("50%")), 50 * 0.009999999776482582);
  EXPECT_EQ(EvaluateLength(*ParseLength("3cm")), 3);
  EXPECT_EQ(ParseLengths("1 2,3em")->size(), 3u);

  EXPECT_EQ(ParseIri("url(#grad)"), "#grad");
  EXPECT_EQ(ParseIri(" url( #grad )"), " #grad ");
  EXPECT_FALSE(ParseIri("url(#grad"));
  EXPECT_FALSE(ParseIri("URL(#grad)"));

  using enum PreserveAspectRatio::Alignment;
  const auto slice = ParsePreserveAspectRatio("xMinYMax slice");
  ASSERT_TRUE(slice);
  EXPECT_TRUE(slice->x == kMin && slice->y == kMax && slice->slice && !slice->none && !slice->defer);
  const auto none = ParsePreserveAspectRatio("none");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->none && none->x == kMid && none->y == kMid && !none->slice);
  const auto deferred = ParsePreserveAspectRatio("defer xMidYMid");
  ASSERT_TRUE(deferred);
  EXPECT_TRUE(deferred->defer && deferred->x == kMid && !deferred->slice);
  for (const char* text : {"xMidYMid meet ", "XMidYMid", "", "meet", "NONE"})
    EXPECT_FALSE(ParsePreserveAspectRatio(text)) << text;
}

TEST(SVGValues, TransformListsApplyUpToTheirFirstError) {
  EXPECT_THAT(ParseTransformList("translate(10), scale(2)").apply(CGPoint{1, 1}), IsNear(12, 2));
  EXPECT_THAT(ParseTransformList("rotate(90 10 10)").apply(CGPoint{20, 10}), IsNear(10, 20));
  EXPECT_THAT(ParseTransformList("skewX(45) foo(1) scale(3)").apply(CGPoint{0, 1}), IsNear(1, 1));
  EXPECT_TRUE(ParseTransformList("translate (10)").isIdentity());
  const std::pair<const char*, CGPoint> cases[] = {
      {"translate(10,20)", {11, 21}},
      {"translate(10 20)", {11, 21}},
      {"scale(2 3)", {2, 3}},
      {"skewY(45)", {1, 2}},
      {"matrix(1 2 3 4 5 6)", {9, 12}},
      {"scale(2), , translate(1)", {4, 2}},
      {",scale(2)", {1, 1}},
      {"Scale(2)", {1, 1}},
  };
  for (const auto& [list, point] : cases)
    EXPECT_THAT(ParseTransformList(list).apply(CGPoint{1, 1}), IsNear(point.x, point.y)) << list;
}

TEST(SVGPaths, EndPointsAndExtents) {
  const struct {
    const char* data;
    CGPoint end;
    CGFloat top, bottom;
  } cases[] = {
      {"m10 10 20 20", {30, 30}, 10, 30},
      {"M1 1h10v10z l2,3", {3, 4}, 1, 11},
      {"M0 0 C0 10 10 10 10 0 S20 -10 20 0", {20, 0}, -7.5, 7.5},
      {"M0 0 Q5 10 10 0 t10 0", {20, 0}, -5, 5},
      {"M0 0 A1 1 0 0 1 10 0", {10, 0}, -5, 0},
      {"M0 0 A5 5 0 106 0", {6, 0}, 0, 9},
      {"M0 0 a10 5 90 0 1 10 0", {10, 0}, -10, 0},
      // Half of an ellipse about the origin, its long axis turned 45 degrees towards +y.
      {"M7.0711 7.0711 A10 5 45 0 1 -7.0711 -7.0711", {-7.0711, -7.0711}, -7.0711, 7.9057},
      {"M0 0 L1 1 A0 5 0 0 1 10 0 L20 20", {1, 1}, 0, 1},
      {"M0 0 L10 10 Z 5 50", {0, 0}, 0, 10},
      {"M0 0 L10 10 E5", {10, 10}, 0, 10},
  };
  for (const auto& [data, end, top, bottom] : cases) {
    SCOPED_TRACE(data);
    const CGPath path = ProcessPathData({data, PathDataFormat::kPath});
    EXPECT_THAT(path.currentPoint(), IsNear(end.x, end.y));
    EXPECT_THAT((CGPoint{path.boundingBox().minY(), path.boundingBox().maxY()}), IsNear(top, bottom));
  }
}

TEST(SVGRendering, TheCentrePixel) {
  const std::string gradient =
      "<defs><linearGradient id='g'><stop offset='0' stop-color='red'/><stop offset='.3' "
      "stop-color='red'/><stop offset='10%' style='stop-color:blue'/></linearGradient></defs>";
  const std::pair<std::string, uint32_t> cases[] = {
      {"<circle cx='10' cy='10' r='5' fill='red'/>", kRed},
      {"<circle cx='10' cy='10' r='5px'/>", 0},
      {"<polygon points='0,10.5 0,0 20,0 20,10.5' fill='none' stroke='red' stroke-width='3'/>", kRed},
      {"<polyline points='0,10.5 0,0 20,0 20,10.5' fill='none' stroke='red' stroke-width='3'/>", 0},
      {"<line y1='10' x2='20' y2='10' stroke='red' stroke-width='4' stroke-dasharray='8'/>", 0},
      {"<path d='M0 0H20V20H0ZM5 5H15V15H5Z' fill-rule='evenodd'/>", 0},
      {"<g fill-opacity='.5'>" + Square("fill-opacity='.5'") + "</g>", 0x40000000},
      {"<g opacity='.2'>" + Square() + Square() + "</g>", 0x33000000},
      {"<g display='none'>" + Square("display='inline'") + "</g>", 0},
      {"<g visibility='hidden'>" + Square("visibility='visible'") + "</g>", kBlack},
      {"<defs>" + Square() + "</defs>", 0},
      {"<g fill='red' transform='scale(0)'>" + Square() + "</g>" + Square(), kBlack},
      {"<clipPath>" + Square("fill='red'") + "</clipPath>", kRed},
      {"<svg width='8' height='8'>" + Square() + "</svg>", 0},
      {"<svg width='10' height='10' viewBox='0 0 1 1'>" + Square() + "</svg>", 0},
      {"<style>.a { fill : blue; }.a{fill:lime}</style>" + Square("class='a' fill='lime'"), kBlue},
      {"<style>.a{fill:blue}</style>" + Square("style='fill: red' class='a' fill='lime'"), kRed},
      {"<style>.a{fill:blue} path{fill:red}</style>" + Square("class='a'"), kBlack},
      {"<style><![CDATA[.a{fill:red}]]></style>" + Square("class='a'"), kBlack},
      {"<style>.a{fill:red}</style>" + Square("class='a b'"), kBlack},
      {"<style>.{fill:red}</style>" + Square(), kRed},
      {Square("fill-opacity='.5' style='fill-opacity:.5'"), 0x40000000},
      {gradient + Square("fill='url(#g)'"), kBlue},
      {gradient + "<path d='M9 10H29' stroke='url(#g)' stroke-width='4'/>", kRed},
      {Square("fill='url(#g)'") + gradient, 0},
      {"<rect width='5' height='5' fill='red' transform='translate(8 8)'/>", kRed},
      {"<line y1='10' x2='20' y2='10' stroke='black' stroke-width='4' style='stroke-opacity:.5'/>", 0x80000000},
      {"<line y1='9.5' x2='20' y2='9.5' stroke='red' style='stroke-width:8'/>", 0},
      {"<svg width='0' height='8'>" + Square() + "</svg>", kBlack},
      {"<g visibility='hidden'>" + Square() + "</g>", 0},
      {Square("visibility='collapse'"), 0},
      {"<g fill='red'>" + Square("fill='bogus'") + "</g>", kRed},
      {"<g fill-opacity='.5'>" + Square("fill-opacity='2'") + "</g>", 0x80000000},
      {"<g stroke-opacity='.5'><line y1='10' x2='20' y2='10' stroke='black' stroke-width='4' stroke-opacity='.5'/></g>",
       0x40000000},
      {"<path d='M0 10H20' stroke='url(#nothing)' stroke-width='4'/>", 0},
      {"<style type='text/css'>.a{fill:red}</style>" + Square("class='a'"), kRed},
      {"<style type='text/plain'>.a{fill:red}</style>" + Square("class='a'"), kBlack},
      {"<ellipse cx='10' cy='14' rx='8' ry='2'/>", 0},
      {"<line x1='5' y1='10' x2='20' y2='10' stroke='red' stroke-width='4'/>", kRed},
      {"<circle cx='10' cy='10' r='0' stroke='red' stroke-width='8' stroke-linecap='round'/>", 0},
  };
  for (const auto& [body, color] : cases) EXPECT_EQ(Draw(Svg(body))->argbAt(10, 10), color) << body;
}

TEST(SVGRendering, AStrokesGradientSpansTheOutlineOfTheStroke) {
  const std::string gradient =
      "<linearGradient id='g'><stop offset='0' stop-color='red'/><stop offset='.1' stop-color='red'/>"
      "<stop offset='.1' stop-color='blue'/><stop offset='1' stop-color='blue'/></linearGradient>";
  for (const char* line : {"<path d='M0 10H20' stroke-width='4'",
                           "<path d='M2 10H18' stroke-width='4' "
                           "stroke-linecap='square'"}) {
    const CGImage image = Draw(Svg(gradient + line + " fill='none' stroke='url(#g)'/>"));
    EXPECT_EQ(image->argbAt(1, 10), kRed) << line;
    EXPECT_EQ(image->argbAt(3, 10), kBlue) << line;
    EXPECT_EQ(image->argbAt(10, 7), 0u) << line;
  }
}

TEST(SVGRendering, ACallersRulesYieldToTheDocuments) {
  const SVGCSS css = TKVx_SVGCSSCreateWithData(".a{fill:red}").value();
  EXPECT_EQ(Draw(Svg(Square("class='a'")), {20, 20}, &css)->argbAt(10, 10), kRed);
  EXPECT_EQ(Draw(Svg("<style>.a{fill:blue}</style>" + Square("class='a'")), {20, 20}, &css)->argbAt(10, 10), kBlue);
}

TEST(SVGRendering, TheViewBoxIsFittedAndAligned) {
  // A 24 x 12 box in a 48 x 48 viewport: the rows that the box's rectangle covers in the last column.
  const struct {
    const char* viewBox;
    const char* ratio;
    int top, bottom;
  } cases[] = {
      {"0 0 24 12", "", 12, 36},
      {"0 0 24 12", "xMinYMin", 0, 24},
      {"0 0 24 12", "xMidYMax meet", 24, 48},
      {"0 0 24 12", "none", 0, 48},
      {"0 0 24 12", "xMidYMid slice", 0, 48},
      {"0 -6 24 12", "xMinYMin", 12, 36},  // The box starts 6 units above the rectangle.
  };
  for (const auto& [viewBox, ratio, top, bottom] : cases) {
    const CGImage image = Draw(std::string("<svg viewBox='") + viewBox + "' preserveAspectRatio='" + ratio +
                                   "'><rect width='24' height='12'/></svg>",
                               {48, 48});
    for (int y = 0; y < 48; ++y) EXPECT_EQ(image->argbAt(47, y), y >= top && y < bottom ? kBlack : 0) << ratio << y;
  }
  // Sliced, the box overflows the viewport sideways and is centred: 96 wide, starting at -24.
  const CGImage sliced = Draw(
      "<svg viewBox='0 0 24 12' preserveAspectRatio='xMidYMid slice'><rect width='7' height='12'/></svg>", {48, 48});
  EXPECT_EQ(sliced->argbAt(3, 24), kBlack);
  EXPECT_EQ(sliced->argbAt(4, 24), 0u);
}

TEST(SVGRendering, StrokesTakeTheirCapsJoinsAndDashes) {
  const struct {
    std::string shape;
    std::vector<std::pair<CGPoint, bool>> probes;  // Pixels and whether they are painted.
  } cases[] = {
      // Caps on a line from 6 to 14, 8 wide: square reaches the corner (2, 6), round only the side (2, 10).
      {"<path d='M6 10H14' stroke-width='8'/>", {{{2, 10}, false}, {{2, 6}, false}}},
      {"<path d='M6 10H14' stroke-width='8' stroke-linecap='square'/>", {{{2, 10}, true}, {{2, 6}, true}}},
      {"<path d='M6 10H14' stroke-width='8' stroke-linecap='round'/>", {{{2, 10}, true}, {{2, 6}, false}}},
      // Joins at an apex at (10, 8): the miter reaches up to about y 4.4, round to 6, bevel to 6.9.
      {"<path d='M2 20L10 8L18 20' stroke-width='4'/>", {{{10, 5}, true}, {{10, 6}, true}}},
      {"<path d='M2 20L10 8L18 20' stroke-width='4' stroke-miterlimit='1'/>", {{{10, 5}, false}, {{10, 6}, false}}},
      {"<path d='M2 20L10 8L18 20' stroke-width='4' stroke-linejoin='round'/>", {{{10, 5}, false}, {{10, 6}, true}}},
      {"<path d='M2 20L10 8L18 20' stroke-width='4' stroke-linejoin='bevel'/>", {{{10, 5}, false}, {{10, 6}, false}}},
      // Dashes of 8 along y 10: on from 0 to 8, off to 16; moved by their offset; switched off by "none" only.
      {"<line y1='10' x2='20' y2='10' stroke-width='4' stroke-dasharray='8' stroke-dashoffset='6'/>",
       {{{4, 10}, false}, {{10, 10}, true}}},
      {"<g stroke-dasharray='8'><line y1='10' x2='20' y2='10' stroke-width='4' stroke-dasharray='none'/></g>",
       {{{10, 10}, true}}},
      {"<g stroke-dasharray='8'><line y1='10' x2='20' y2='10' stroke-width='4' stroke-dasharray='bogus'/></g>",
       {{{4, 10}, true}, {{10, 10}, false}}},
      {"<line y1='10' x2='20' y2='10' stroke-width='4' style='stroke-dasharray:8'/>", {{{10, 10}, true}}},
  };
  for (const auto& [shape, probes] : cases) {
    const CGImage image = Draw(Svg("<g fill='none' stroke='black'>" + shape + "</g>"));
    for (const auto& [point, painted] : probes) {
      EXPECT_EQ(image->alphaAt(point.x, point.y) > 128, painted) << shape << " at " << point.x << ", " << point.y;
    }
  }
}

TEST(SVGRendering, GradientsTakeTheirGeometryStopsAndTransforms) {
  const auto draw = [](const std::string& gradient, const std::string& stops) {
    return Draw(Svg("<" + gradient + " id='g'>" + stops + "</" + gradient.substr(0, gradient.find(' ')) + ">" +
                    Square("fill='url(#g)'")));
  };
  const std::string halves =
      "<stop offset='.5' stop-color='red'/><stop offset='.5' stop-color='blue'/>";  // Red below a half, blue above.
  // The blue channel, from 0 to 255, at some pixels of a 20 x 20 square.
  const auto blue = [](const CGImage& image, int x, int y) { return image->argbAt(x, y) & 0xFF; };

  const CGImage linear = draw("linearGradient gradientTransform='translate(.4)'", halves);
  EXPECT_EQ(blue(linear, 10, 10), 0u);  // Moved by 0.4 of the box before it is spread over it.
  EXPECT_EQ(blue(linear, 19, 10), 255u);
  const CGImage userSpace = draw("linearGradient gradientUnits='userSpaceOnUse' x2='40'", halves);
  EXPECT_EQ(blue(userSpace, 19, 10), 0u);
  EXPECT_EQ(blue(userSpace, 10, 5), 0u);

  // The circle's centre, radius and focus are half the box by default.
  for (const char* radial : {"radialGradient", "radialGradient fx='50%'"}) {
    const CGImage image = draw(radial, halves);
    EXPECT_EQ(blue(image, 10, 10), 0u) << radial;
    EXPECT_EQ(blue(image, 12, 10), 0u) << radial;
    EXPECT_EQ(blue(image, 17, 10), 255u) << radial;
    EXPECT_EQ(blue(image, 10, 2), 255u) << radial;
  }

  // Stop offsets beyond 1 are 1; those in other units and those missing are ignored.
  const CGImage beyond = draw("linearGradient",
                              "<stop offset='0' stop-color='red'/><stop offset='2' "
                              "stop-color='blue'/>");
  EXPECT_NEAR(blue(beyond, 15, 10), 0.775 * 255, 3);
  for (const char* stop : {"<stop offset='1px' stop-color='blue'/>", "<stop stop-color='blue'/>"}) {
    EXPECT_EQ(draw("linearGradient", std::string("<stop offset='0' stop-color='red'/>") + stop)->argbAt(15, 10), kRed)
        << stop;
  }
  // A stop's opacity replaces the one it inherits, clamped to 1.
  EXPECT_EQ(draw("linearGradient stop-opacity='.5'", "<stop offset='0' stop-opacity='.5'/>")->alphaAt(10, 10), 0x80);
  EXPECT_EQ(draw("linearGradient stop-opacity='.5'", "<stop offset='0' stop-opacity='2'/>")->alphaAt(10, 10), 0xFF);
  EXPECT_EQ(draw("linearGradient", "<stop offset='0' style='stop-opacity:.5'/>")->alphaAt(10, 10), 0x80);
}

TEST(SVGRendering, ALaterGradientTakesTheIdOfAnEarlierOne) {
  const CGImage image =
      Draw(Svg("<linearGradient id='g'><stop offset='0' stop-color='red'/></linearGradient>"
               "<linearGradient id='g'><stop offset='0' stop-color='blue'/></linearGradient>" +
               Square("fill='url(#g)'")));
  EXPECT_EQ(image->argbAt(10, 10), kBlue);
}

TEST(SVGRendering, WithoutAViewBoxTheDeclaredSizeIsFitted) {
  const CGImage image = Draw("<svg width='24' height='12'><rect y='6' width='24' height='6'/></svg>", {48, 48});
  for (int y = 0; y < 48; ++y) EXPECT_EQ(image->argbAt(0, y), y >= 24 && y < 36 ? kBlack : 0) << y;
}

TEST(SVGRendering, CornersAreLimitedToHalfTheSide) {
  for (const char* corner : {"rx='50'", "ry='10'"}) {
    const CGImage image = Draw(Svg(Square(corner)));
    EXPECT_EQ(image->argbAt(1, 1), 0u) << corner;
    EXPECT_EQ(image->argbAt(10, 1), kBlack) << corner;
  }
  EXPECT_EQ(Draw(Svg(Square("rx='-1'")))->argbAt(10, 10), 0u);
  EXPECT_EQ(Draw(Svg(Square("rx='2' ry='-1'")))->argbAt(10, 10), 0u);
}

TEST(SVGRendering, BrokenInputGivesNoImage) {
  EXPECT_FALSE(Draw(""));
  EXPECT_FALSE(Draw("not XML"));
  EXPECT_FALSE(Draw("<svg width='abc'/>"));
  EXPECT_FALSE(Draw("<svg>" + Square() + std::string(2000, ' ') + "</g>"));
  EXPECT_FALSE(Draw(Svg(""), {0.9, 20}));
  EXPECT_EQ(Draw(Svg(""), {1.9, 20})->width(), 1);
}

TEST(SVGRendering, ExternalEntitiesAreNotReadButInternalOnesInAttributesAre) {
  const TemporaryFolder folder;
  const std::string file = folder.path() / "shape.xml";
  std::ofstream(file) << Square();
  const CGImage image = Draw("<!DOCTYPE svg [<!ENTITY shape SYSTEM 'file://" + file + "'>]>" + Svg("&shape;"));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->argbAt(10, 10), 0u);

  // As drawing programs export them: names for the namespace and for values.
  const CGImage exported = Draw(
      "<!DOCTYPE svg [<!ENTITY ns_svg 'http://www.w3.org/2000/svg'><!ENTITY red '#ff0000'>]>"
      "<svg xmlns='&ns_svg;' width='20' height='20'>" +
      Square("fill='&red;'") + "</svg>");
  ASSERT_TRUE(exported);
  EXPECT_EQ(exported->argbAt(10, 10), kRed);
}

}  // namespace
}  // namespace svg::internal
