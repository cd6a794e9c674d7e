// Every colour token of the previous version with the value it ends in, in each appearance: nothing in the kit
// draws with most of them, so a slip in a row of the token tables would otherwise go unseen.
#include <array>

#include <gtest/gtest.h>

#include "kits/tokens/color_tokens.h"
#include "token_test_support.h"

namespace {

using namespace token_test;

// The six modes in the order of the third-generation tokens' names, and the mode each trait mix picks: elevation
// counts only in dark, and unspecified traits count as light at normal contrast.
const std::pair<UITraitCollection, int> kModes[] = {
    {kLight, 0},
    {HighContrast(kLight), 1},
    {kDark, 2},
    {HighContrast(kDark), 3},
    {Elevated(kDark), 4},
    {Elevated(HighContrast(kDark)), 5},
    {Elevated(HighContrast(kLight)), 1},
    {Elevated(kLight), 0},
    {{}, 0},
};

TEST(PreviousColorTokens, EveryPaletteToneHasItsValue) {
#define BASE_TONE(tone, argb) \
  Fixed { TKVx_OSVQNonDynamicPalette##tone##V0126, argb }
#define THIRD_TONE(tone, argb) \
  Fixed { TKVx_KV9V03NonDynamicPalette##tone, argb }
#define DESIGN_TONE(tone, argb) \
  Fixed { WEFTNonDynamicPalette##tone##V13200, argb }
  const Fixed tones[] = {
      BASE_TONE(Black, 0xFF000000),
      BASE_TONE(White, 0xFFFFFFFF),
      BASE_TONE(Primary0, 0xFF000000),
      THIRD_TONE(Primary0, 0xFF000000),
      BASE_TONE(Primary10, 0xFF041E49),
      THIRD_TONE(Primary10, 0xFF041E49),
      BASE_TONE(Primary20, 0xFF062E6F),
      THIRD_TONE(Primary20, 0xFF062E6F),
      BASE_TONE(Primary30, 0xFF0842A0),
      THIRD_TONE(Primary30, 0xFF0842A0),
      BASE_TONE(Primary40, 0xFF0B57D0),
      THIRD_TONE(Primary40, 0xFF0B57D0),
      BASE_TONE(Primary50, 0xFF1B6EF3),
      THIRD_TONE(Primary50, 0xFF1B6EF3),
      BASE_TONE(Primary60, 0xFF4C8DF6),
      THIRD_TONE(Primary60, 0xFF4C8DF6),
      BASE_TONE(Primary70, 0xFF7CACF8),
      THIRD_TONE(Primary70, 0xFF7CACF8),
      BASE_TONE(Primary80, 0xFFA8C7FA),
      THIRD_TONE(Primary80, 0xFFA8C7FA),
      BASE_TONE(Primary90, 0xFFD3E3FD),
      THIRD_TONE(Primary90, 0xFFD3E3FD),
      BASE_TONE(Primary95, 0xFFECF3FE),
      THIRD_TONE(Primary95, 0xFFECF3FE),
      BASE_TONE(Primary99, 0xFFFAFBFF),
      THIRD_TONE(Primary99, 0xFFFAFBFF),
      BASE_TONE(Primary100, 0xFFFFFFFF),
      THIRD_TONE(Primary100, 0xFFFFFFFF),
      BASE_TONE(Secondary0, 0xFF000000),
      THIRD_TONE(Secondary0, 0xFF000000),
      BASE_TONE(Secondary10, 0xFF001D35),
      THIRD_TONE(Secondary10, 0xFF001D35),
      BASE_TONE(Secondary20, 0xFF003355),
      THIRD_TONE(Secondary20, 0xFF003355),
      BASE_TONE(Secondary30, 0xFF004A77),
      THIRD_TONE(Secondary30, 0xFF004A77),
      BASE_TONE(Secondary40, 0xFF00639B),
      THIRD_TONE(Secondary40, 0xFF00639B),
      BASE_TONE(Secondary50, 0xFF047DB7),
      THIRD_TONE(Secondary50, 0xFF047DB7),
      BASE_TONE(Secondary60, 0xFF3998D3),
      THIRD_TONE(Secondary60, 0xFF3998D3),
      BASE_TONE(Secondary70, 0xFF5AB3F0),
      THIRD_TONE(Secondary70, 0xFF5AB3F0),
      BASE_TONE(Secondary80, 0xFF7FCFFF),
      THIRD_TONE(Secondary80, 0xFF7FCFFF),
      BASE_TONE(Secondary90, 0xFFC2E7FF),
      THIRD_TONE(Secondary90, 0xFFC2E7FF),
      BASE_TONE(Secondary95, 0xFFDFF3FF),
      THIRD_TONE(Secondary95, 0xFFDFF3FF),
      BASE_TONE(Secondary99, 0xFFF7FCFF),
      THIRD_TONE(Secondary99, 0xFFF7FCFF),
      BASE_TONE(Secondary100, 0xFFFFFFFF),
      THIRD_TONE(Secondary100, 0xFFFFFFFF),
      BASE_TONE(Tertiary0, 0xFF000000),
      THIRD_TONE(Tertiary0, 0xFF000000),
      BASE_TONE(Tertiary10, 0xFF072711),
      THIRD_TONE(Tertiary10, 0xFF072711),
      BASE_TONE(Tertiary20, 0xFF0A3818),
      THIRD_TONE(Tertiary20, 0xFF0A3818),
      BASE_TONE(Tertiary30, 0xFF0F5223),
      THIRD_TONE(Tertiary30, 0xFF0F5223),
      BASE_TONE(Tertiary40, 0xFF146C2E),
      THIRD_TONE(Tertiary40, 0xFF146C2E),
      BASE_TONE(Tertiary50, 0xFF198639),
      THIRD_TONE(Tertiary50, 0xFF198639),
      BASE_TONE(Tertiary60, 0xFF1EA446),
      THIRD_TONE(Tertiary60, 0xFF1EA446),
      BASE_TONE(Tertiary70, 0xFF37BE5F),
      THIRD_TONE(Tertiary70, 0xFF37BE5F),
      BASE_TONE(Tertiary80, 0xFF6DD58C),
      THIRD_TONE(Tertiary80, 0xFF6DD58C),
      BASE_TONE(Tertiary90, 0xFFC4EED0),
      THIRD_TONE(Tertiary90, 0xFFC4EED0),
      BASE_TONE(Tertiary95, 0xFFE7F8ED),
      THIRD_TONE(Tertiary95, 0xFFE7F8ED),
      BASE_TONE(Tertiary99, 0xFFF2FFEE),
      THIRD_TONE(Tertiary99, 0xFFF2FFEE),
      BASE_TONE(Tertiary100, 0xFFFFFFFF),
      THIRD_TONE(Tertiary100, 0xFFFFFFFF),
      BASE_TONE(Error0, 0xFF000000),
      THIRD_TONE(Error0, 0xFF000000),
      BASE_TONE(Error10, 0xFF410E0B),
      THIRD_TONE(Error10, 0xFF410E0B),
      BASE_TONE(Error20, 0xFF601410),
      THIRD_TONE(Error20, 0xFF601410),
      BASE_TONE(Error30, 0xFF8C1D18),
      THIRD_TONE(Error30, 0xFF8C1D18),
      BASE_TONE(Error40, 0xFFB3261E),
      THIRD_TONE(Error40, 0xFFB3261E),
      BASE_TONE(Error50, 0xFFDC362E),
      THIRD_TONE(Error50, 0xFFDC362E),
      BASE_TONE(Error60, 0xFFE46962),
      THIRD_TONE(Error60, 0xFFE46962),
      BASE_TONE(Error70, 0xFFEC928E),
      THIRD_TONE(Error70, 0xFFEC928E),
      BASE_TONE(Error80, 0xFFF2B8B5),
      THIRD_TONE(Error80, 0xFFF2B8B5),
      BASE_TONE(Error90, 0xFFF9DEDC),
      THIRD_TONE(Error90, 0xFFF9DEDC),
      BASE_TONE(Error95, 0xFFFCEEEE),
      THIRD_TONE(Error95, 0xFFFCEEEE),
      BASE_TONE(Error99, 0xFFFFFBF9),
      THIRD_TONE(Error99, 0xFFFFFBF9),
      BASE_TONE(Error100, 0xFFFFFFFF),
      THIRD_TONE(Error100, 0xFFFFFFFF),
      BASE_TONE(Neutral0, 0xFF000000),
      THIRD_TONE(Neutral0, 0xFF000000),
      BASE_TONE(Neutral10, 0xFF1F1F1F),
      THIRD_TONE(Neutral10, 0xFF1F1F1F),
      BASE_TONE(Neutral20, 0xFF303030),
      THIRD_TONE(Neutral20, 0xFF303030),
      BASE_TONE(Neutral30, 0xFF474747),
      THIRD_TONE(Neutral30, 0xFF474747),
      BASE_TONE(Neutral40, 0xFF5E5E5E),
      THIRD_TONE(Neutral40, 0xFF5E5E5E),
      BASE_TONE(Neutral50, 0xFF757575),
      THIRD_TONE(Neutral50, 0xFF757575),
      BASE_TONE(Neutral60, 0xFF8F8F8F),
      THIRD_TONE(Neutral60, 0xFF8F8F8F),
      BASE_TONE(Neutral70, 0xFFABABAB),
      THIRD_TONE(Neutral70, 0xFFABABAB),
      BASE_TONE(Neutral80, 0xFFC7C7C7),
      THIRD_TONE(Neutral80, 0xFFC7C7C7),
      BASE_TONE(Neutral90, 0xFFE3E3E3),
      THIRD_TONE(Neutral90, 0xFFE3E3E3),
      BASE_TONE(Neutral95, 0xFFF2F2F2),
      THIRD_TONE(Neutral95, 0xFFF2F2F2),
      BASE_TONE(Neutral99, 0xFFFDFCFB),
      THIRD_TONE(Neutral99, 0xFFFDFCFB),
      BASE_TONE(Neutral100, 0xFFFFFFFF),
      THIRD_TONE(Neutral100, 0xFFFFFFFF),
      BASE_TONE(NeutralVariant0, 0xFF000000),
      THIRD_TONE(NeutralVariant0, 0xFF000000),
      BASE_TONE(NeutralVariant10, 0xFF191D1C),
      THIRD_TONE(NeutralVariant10, 0xFF191D1C),
      BASE_TONE(NeutralVariant20, 0xFF2D312F),
      THIRD_TONE(NeutralVariant20, 0xFF2D312F),
      BASE_TONE(NeutralVariant30, 0xFF444746),
      THIRD_TONE(NeutralVariant30, 0xFF444746),
      BASE_TONE(NeutralVariant40, 0xFF5C5F5E),
      THIRD_TONE(NeutralVariant40, 0xFF5C5F5E),
      BASE_TONE(NeutralVariant50, 0xFF747775),
      THIRD_TONE(NeutralVariant50, 0xFF747775),
      BASE_TONE(NeutralVariant60, 0xFF8E918F),
      THIRD_TONE(NeutralVariant60, 0xFF8E918F),
      BASE_TONE(NeutralVariant70, 0xFFA9ACAA),
      THIRD_TONE(NeutralVariant70, 0xFFA9ACAA),
      BASE_TONE(NeutralVariant80, 0xFFC4C7C5),
      THIRD_TONE(NeutralVariant80, 0xFFC4C7C5),
      BASE_TONE(NeutralVariant90, 0xFFE1E3E1),
      THIRD_TONE(NeutralVariant90, 0xFFE1E3E1),
      BASE_TONE(NeutralVariant95, 0xFFEFF2EF),
      THIRD_TONE(NeutralVariant95, 0xFFEFF2EF),
      BASE_TONE(NeutralVariant99, 0xFFFAFDFB),
      THIRD_TONE(NeutralVariant99, 0xFFFAFDFB),
      BASE_TONE(NeutralVariant100, 0xFFFFFFFF),
      THIRD_TONE(NeutralVariant100, 0xFFFFFFFF),
      DESIGN_TONE(Neutral0, 0xFF000000),
      DESIGN_TONE(Neutral10, 0xFF1F1F1F),
      DESIGN_TONE(Neutral20, 0xFF303030),
      DESIGN_TONE(Neutral30, 0xFF474747),
      DESIGN_TONE(Neutral40, 0xFF5E5E5E),
      DESIGN_TONE(Neutral50, 0xFF757575),
      DESIGN_TONE(Neutral60, 0xFF8F8F8F),
      DESIGN_TONE(Neutral70, 0xFFABABAB),
      DESIGN_TONE(Neutral80, 0xFFC7C7C7),
      DESIGN_TONE(Neutral90, 0xFFE3E3E3),
      DESIGN_TONE(Neutral95, 0xFFF2F2F2),
      DESIGN_TONE(Neutral99, 0xFFFDFCFB),
      DESIGN_TONE(Neutral100, 0xFFFFFFFF),
      DESIGN_TONE(Primary0, 0xFF000000),
      DESIGN_TONE(Primary10, 0xFF041E49),
      DESIGN_TONE(Primary20, 0xFF062E6F),
      DESIGN_TONE(Primary30, 0xFF0842A0),
      DESIGN_TONE(Primary40, 0xFF0B57D0),
      DESIGN_TONE(Primary50, 0xFF1B6EF3),
      DESIGN_TONE(Primary60, 0xFF4C8DF6),
      DESIGN_TONE(Primary70, 0xFF7CACF8),
      DESIGN_TONE(Primary80, 0xFFA8C7FA),
      DESIGN_TONE(Primary90, 0xFFD3E3FD),
      DESIGN_TONE(Primary95, 0xFFECF3FE),
      DESIGN_TONE(Primary99, 0xFFFAFBFF),
      DESIGN_TONE(Primary100, 0xFFFFFFFF),
      DESIGN_TONE(Secondary0, 0xFF000000),
      DESIGN_TONE(Secondary10, 0xFF001D35),
      DESIGN_TONE(Secondary20, 0xFF003355),
      DESIGN_TONE(Secondary30, 0xFF004A77),
      DESIGN_TONE(Secondary40, 0xFF00639B),
      DESIGN_TONE(Secondary50, 0xFF047DB7),
      DESIGN_TONE(Secondary60, 0xFF3998D3),
      DESIGN_TONE(Secondary70, 0xFF5AB3F0),
      DESIGN_TONE(Secondary80, 0xFF7FCFFF),
      DESIGN_TONE(Secondary90, 0xFFC2E7FF),
      DESIGN_TONE(Secondary95, 0xFFDFF3FF),
      DESIGN_TONE(Secondary99, 0xFFF7FCFF),
      DESIGN_TONE(Secondary100, 0xFFFFFFFF),
      DESIGN_TONE(Tertiary0, 0xFF000000),
      DESIGN_TONE(Tertiary10, 0xFF072711),
      DESIGN_TONE(Tertiary20, 0xFF0A3818),
      DESIGN_TONE(Tertiary30, 0xFF0F5223),
      DESIGN_TONE(Tertiary40, 0xFF146C2E),
      DESIGN_TONE(Tertiary50, 0xFF198639),
      DESIGN_TONE(Tertiary60, 0xFF1EA446),
      DESIGN_TONE(Tertiary70, 0xFF37BE5F),
      DESIGN_TONE(Tertiary80, 0xFF6DD58C),
      DESIGN_TONE(Tertiary90, 0xFFC4EED0),
      DESIGN_TONE(Tertiary95, 0xFFE7F8ED),
      DESIGN_TONE(Tertiary99, 0xFFF2FFEE),
      DESIGN_TONE(Tertiary100, 0xFFFFFFFF),
      DESIGN_TONE(Red0, 0xFF000000),
      DESIGN_TONE(Red10, 0xFF410E0B),
      DESIGN_TONE(Red20, 0xFF601410),
      DESIGN_TONE(Red30, 0xFF8C1D18),
      DESIGN_TONE(Red40, 0xFFB3261E),
      DESIGN_TONE(Red50, 0xFFDC362E),
      DESIGN_TONE(Red60, 0xFFE46962),
      DESIGN_TONE(Red70, 0xFFEC928E),
      DESIGN_TONE(Red80, 0xFFF2B8B5),
      DESIGN_TONE(Red90, 0xFFF9DEDC),
      DESIGN_TONE(Red95, 0xFFFCEEEE),
      DESIGN_TONE(Red99, 0xFFFFFBF9),
      DESIGN_TONE(Red100, 0xFFFFFFFF),
      DESIGN_TONE(Yellow0, 0xFF000000),
      DESIGN_TONE(Yellow10, 0xFF421F00),
      DESIGN_TONE(Yellow20, 0xFF562D00),
      DESIGN_TONE(Yellow30, 0xFF754200),
      DESIGN_TONE(Yellow40, 0xFF945700),
      DESIGN_TONE(Yellow50, 0xFFB26C00),
      DESIGN_TONE(Yellow60, 0xFFD68400),
      DESIGN_TONE(Yellow70, 0xFFF09D00),
      DESIGN_TONE(Yellow80, 0xFFFFBB29),
      DESIGN_TONE(Yellow90, 0xFFFFDF99),
      DESIGN_TONE(Yellow95, 0xFFFFF0D1),
      DESIGN_TONE(Yellow99, 0xFFFFFBF0),
      DESIGN_TONE(Yellow100, 0xFFFFFFFF),
      DESIGN_TONE(NeutralTonal, 0xFF4C4C4C),
      DESIGN_TONE(NeutralTonalSelected, 0xFF555555),
      DESIGN_TONE(PrimaryTonal, 0xFF2A3953),
      DESIGN_TONE(PrimaryTonalSelected, 0xFF41526D),
      DESIGN_TONE(RedTonal, 0xFF43211F),
      DESIGN_TONE(RedTonalSelected, 0xFF694847),
      DESIGN_TONE(SecondaryTonal, 0xFF182F3D),
      DESIGN_TONE(SecondaryTonalSelected, 0xFF34546A),
      DESIGN_TONE(TertiaryTonal, 0xFF1F3F28),
      DESIGN_TONE(TertiaryTonalSelected, 0xFF285836),
      DESIGN_TONE(YellowTonal, 0xFF3B2C18),
      DESIGN_TONE(YellowTonalSelected, 0xFF6A4C14),
      DESIGN_TONE(NeutralTransparent, 0x00FFFFFF),
      DESIGN_TONE(Surface1, 0xFF292A2D),
      DESIGN_TONE(Surface2, 0xFF2D2F33),
      DESIGN_TONE(Surface3, 0xFF31343A),
      DESIGN_TONE(Surface4, 0xFF32363C),
      DESIGN_TONE(Surface5, 0xFF353940),
  };
#undef BASE_TONE
#undef THIRD_TONE
#undef DESIGN_TONE
  ExpectSameInLightAndDark(tones);
}

TEST(PreviousColorTokens, EveryBaseRoleHasItsLightAndDarkValue) {
#define BASE_ROLE(role, light, dark) \
  Fixed{TKVx_OSVQNonDynamicColor##role##LightV0126, light}, Fixed { TKVx_OSVQNonDynamicColor##role##DarkV0126, dark }
  const Fixed colors[] = {
      BASE_ROLE(Background, 0xFFFFFFFF, 0xFF1F1F1F),
      BASE_ROLE(Error, 0xFFB3261E, 0xFFF2B8B5),
      BASE_ROLE(ErrorContainer, 0xFFF9DEDC, 0xFF8C1D18),
      BASE_ROLE(InverseOnSurface, 0xFFF2F2F2, 0xFF303030),
      BASE_ROLE(InversePrimary, 0xFFA8C7FA, 0xFF0B57D0),
      BASE_ROLE(InverseSurface, 0xFF303030, 0xFFE3E3E3),
      BASE_ROLE(OnBackground, 0xFF1F1F1F, 0xFFE3E3E3),
      BASE_ROLE(OnError, 0xFFFFFFFF, 0xFF601410),
      BASE_ROLE(OnErrorContainer, 0xFF410E0B, 0xFFF9DEDC),
      BASE_ROLE(OnPrimary, 0xFFFFFFFF, 0xFF062E6F),
      BASE_ROLE(OnPrimaryContainer, 0xFF041E49, 0xFFD3E3FD),
      BASE_ROLE(OnSecondary, 0xFFFFFFFF, 0xFF003355),
      BASE_ROLE(OnSecondaryContainer, 0xFF001D35, 0xFFC2E7FF),
      BASE_ROLE(OnSurface, 0xFF1F1F1F, 0xFFE3E3E3),
      BASE_ROLE(OnSurfaceVariant, 0xFF444746, 0xFFC4C7C5),
      BASE_ROLE(OnTertiary, 0xFFFFFFFF, 0xFF0A3818),
      BASE_ROLE(OnTertiaryContainer, 0xFF072711, 0xFFC4EED0),
      BASE_ROLE(Outline, 0xFF747775, 0xFF8E918F),
      BASE_ROLE(OutlineVariant, 0xFFC4C7C5, 0xFF444746),
      BASE_ROLE(Primary, 0xFF0B57D0, 0xFFA8C7FA),
      BASE_ROLE(PrimaryContainer, 0xFFD3E3FD, 0xFF0842A0),
      BASE_ROLE(Scrim, 0xFF000000, 0xFF000000),
      BASE_ROLE(Secondary, 0xFF00639B, 0xFF7FCFFF),
      BASE_ROLE(SecondaryContainer, 0xFFC2E7FF, 0xFF004A77),
      BASE_ROLE(Shadow, 0xFF000000, 0xFF000000),
      BASE_ROLE(Surface, 0xFFFFFFFF, 0xFF1F1F1F),
      BASE_ROLE(SurfaceTint, 0xFF6991D6, 0xFFD1E1FF),
      BASE_ROLE(SurfaceVariant, 0xFFE1E3E1, 0xFF444746),
      BASE_ROLE(Tertiary, 0xFF146C2E, 0xFF6DD58C),
      BASE_ROLE(TertiaryContainer, 0xFFC4EED0, 0xFF0F5223),
  };
#undef BASE_ROLE
  ExpectSameInLightAndDark(colors);
}

TEST(PreviousColorTokens, EveryThirdGenerationRoleHasItsValueInEachOfTheSixModes) {
  struct Role {
    std::array<Token, 6> fixed;
    Token dynamic;
    std::array<uint32_t, 6> argb;
  };
#define THIRD_ROLE(role, ln, lh, dn, dh, den, deh)                 \
  Role {                                                           \
    {TKVx_KV9V03NonDynamicColor##role##LightNormalContrast,        \
     TKVx_KV9V03NonDynamicColor##role##LightHighContrast,          \
     TKVx_KV9V03NonDynamicColor##role##DarkNormalContrast,         \
     TKVx_KV9V03NonDynamicColor##role##DarkHighContrast,           \
     TKVx_KV9V03NonDynamicColor##role##DarkElevatedNormalContrast, \
     TKVx_KV9V03NonDynamicColor##role##DarkElevatedHighContrast},  \
        TKVx_KV9V03Color##role, {                                  \
      ln, lh, dn, dh, den, deh                                     \
    }                                                              \
  }
  const Role roles[] = {
      THIRD_ROLE(Background, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF1F1F1F, 0xFF1F1F1F, 0xFF28282A, 0xFF2D2E31),
      THIRD_ROLE(Error, 0xFFB3261E, 0xFF8C1D18, 0xFFF2B8B5, 0xFFF9DEDC, 0xFFF2B8B5, 0xFFF9DEDC),
      THIRD_ROLE(ErrorContainer, 0xFFF9DEDC, 0xFFDC362E, 0xFF8C1D18, 0xFFDC362E, 0xFF8C1D18, 0xFFDC362E),
      THIRD_ROLE(GroupedBackground, 0xFFEEF3FA, 0xFFE7EDF8, 0xFF1F1F1F, 0xFF1F1F1F, 0xFF2D2E31, 0xFF2D2E31),
      THIRD_ROLE(InverseOnSurface, 0xFFF2F2F2, 0xFFF2F2F2, 0xFF303030, 0xFF303030, 0xFF303030, 0xFF303030),
      THIRD_ROLE(InversePrimary, 0xFFA8C7FA, 0xFFA8C7FA, 0xFF0B57D0, 0xFF0B57D0, 0xFF0B57D0, 0xFF0B57D0),
      THIRD_ROLE(InverseSurface, 0xFF303030, 0xFF1F1F1F, 0xFFE3E3E3, 0xFFF2F2F2, 0xFFE3E3E3, 0xFFF2F2F2),
      THIRD_ROLE(OnBackground, 0xFF1F1F1F, 0xFF000000, 0xFFE3E3E3, 0xFFFFFFFF, 0xFFE3E3E3, 0xFFFFFFFF),
      THIRD_ROLE(OnError, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF601410, 0xFF601410, 0xFF601410, 0xFF601410),
      THIRD_ROLE(OnErrorContainer, 0xFF410E0B, 0xFFFFFFFF, 0xFFF9DEDC, 0xFFFFFFFF, 0xFFF9DEDC, 0xFFFFFFFF),
      THIRD_ROLE(OnPrimary, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF062E6F, 0xFF062E6F, 0xFF062E6F, 0xFF062E6F),
      THIRD_ROLE(OnPrimaryContainer, 0xFF041E49, 0xFFFFFFFF, 0xFFD3E3FD, 0xFFFFFFFF, 0xFFD3E3FD, 0xFFFFFFFF),
      THIRD_ROLE(OnSecondary, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF003355, 0xFF003355, 0xFF003355, 0xFF003355),
      THIRD_ROLE(OnSecondaryContainer, 0xFF001D35, 0xFFFFFFFF, 0xFFC2E7FF, 0xFFFFFFFF, 0xFFC2E7FF, 0xFFFFFFFF),
      THIRD_ROLE(OnSurface, 0xFF1F1F1F, 0xFF000000, 0xFFE3E3E3, 0xFFFFFFFF, 0xFFE3E3E3, 0xFFFFFFFF),
      THIRD_ROLE(OnSurfaceVariant, 0xFF444746, 0xFF444746, 0xFFC4C7C5, 0xFFC4C7C5, 0xFFC4C7C5, 0xFFC4C7C5),
      THIRD_ROLE(OnTertiary, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF0A3818, 0xFF0A3818, 0xFF0A3818, 0xFF0A3818),
      THIRD_ROLE(OnTertiaryContainer, 0xFF072711, 0xFFFFFFFF, 0xFFC4EED0, 0xFFFFFFFF, 0xFFC4EED0, 0xFFFFFFFF),
      THIRD_ROLE(Outline, 0xFF747775, 0xFF5C5F5E, 0xFF8E918F, 0xFFA9ACAA, 0xFF8E918F, 0xFFA9ACAA),
      THIRD_ROLE(OutlineVariant, 0xFFC4C7C5, 0xFFC4C7C5, 0xFF444746, 0xFF444746, 0xFF444746, 0xFF444746),
      THIRD_ROLE(Primary, 0xFF0B57D0, 0xFF0842A0, 0xFFA8C7FA, 0xFFD3E3FD, 0xFFA8C7FA, 0xFFD3E3FD),
      THIRD_ROLE(PrimaryContainer, 0xFFD3E3FD, 0xFF1B6EF3, 0xFF0842A0, 0xFF1B6EF3, 0xFF0842A0, 0xFF1B6EF3),
      THIRD_ROLE(Scrim, 0x52000000, 0x52000000, 0x52000000, 0x52000000, 0x52000000, 0x52000000),
      THIRD_ROLE(Secondary, 0xFF00639B, 0xFF004A77, 0xFF7FCFFF, 0xFFC2E7FF, 0xFF7FCFFF, 0xFFC2E7FF),
      THIRD_ROLE(SecondaryBackground, 0xFFEEF3FA, 0xFFEAF0F9, 0xFF323437, 0xFF383A3E, 0xFF34363A, 0xFF3B3E43),
      THIRD_ROLE(SecondaryContainer, 0xFFC2E7FF, 0xFF047DB7, 0xFF004A77, 0xFF047DB7, 0xFF004A77, 0xFF047DB7),
      THIRD_ROLE(SecondaryGroupedBackground, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF2D2E31, 0xFF34363A, 0xFF383A3E, 0xFF3B3E43),
      THIRD_ROLE(Shadow, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000),
      THIRD_ROLE(Surface, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF1F1F1F, 0xFF1F1F1F, 0xFF1F1F1F, 0xFF1F1F1F),
      THIRD_ROLE(Surface0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF1F1F1F, 0xFF1F1F1F, 0xFF1F1F1F, 0xFF1F1F1F),
      THIRD_ROLE(Surface1, 0xFFF7F9FD, 0xFFF3F6FC, 0xFF28282A, 0xFF2D2E31, 0xFF28282A, 0xFF2D2E31),
      THIRD_ROLE(Surface2, 0xFFF3F6FC, 0xFFEEF3FA, 0xFF2D2E31, 0xFF323437, 0xFF2D2E31, 0xFF323437),
      THIRD_ROLE(Surface3, 0xFFEEF3FA, 0xFFEDF2FA, 0xFF323437, 0xFF34363A, 0xFF323437, 0xFF34363A),
      THIRD_ROLE(Surface4, 0xFFEDF2FA, 0xFFEAF0F9, 0xFF34363A, 0xFF383A3E, 0xFF34363A, 0xFF383A3E),
      THIRD_ROLE(Surface5, 0xFFEAF0F9, 0xFFE7EDF8, 0xFF383A3E, 0xFF3B3E43, 0xFF383A3E, 0xFF3B3E43),
      THIRD_ROLE(SurfaceContainer, 0xFFF0F5FA, 0xFFDEE5F0, 0xFF1F1F21, 0xFF29292B, 0xFF1F1F21, 0xFF29292B),
      THIRD_ROLE(SurfaceTint, 0xFF6991D6, 0xFF6991D6, 0xFFD1E1FF, 0xFFD1E1FF, 0xFFD1E1FF, 0xFFD1E1FF),
      THIRD_ROLE(SurfaceVariant, 0xFFE1E3E1, 0xFFE1E3E1, 0xFF444746, 0xFF444746, 0xFF444746, 0xFF444746),
      THIRD_ROLE(Tertiary, 0xFF146C2E, 0xFF0F5223, 0xFF6DD58C, 0xFF6DD58C, 0xFF6DD58C, 0xFF6DD58C),
      THIRD_ROLE(TertiaryContainer, 0xFFC4EED0, 0xFF198639, 0xFF0F5223, 0xFF198639, 0xFF0F5223, 0xFF198639),
  };
#undef THIRD_ROLE
  for (const Role& role : roles) {
    for (size_t mode = 0; mode < 6; ++mode)
      EXPECT_EQ(Argb(role.fixed[mode], kDark), role.argb[mode]) << role.fixed[mode]() << " " << mode;
    for (const auto& [traits, mode] : kModes)
      EXPECT_EQ(Argb(role.dynamic, traits), role.argb[mode]) << role.dynamic() << " " << mode;
  }
}

TEST(PreviousColorTokens, EveryDesignSystemRoleHasItsLightAndDarkValue) {
  struct Role {
    Token dynamic, light, dark;
    uint32_t lightArgb, darkArgb;
  };
#define DESIGN_ROLE(role, light, dark)                                                                             \
  Role {                                                                                                           \
    WEFTColor##role##V13200, WEFTNonDynamicColor##role##LightV13200, WEFTNonDynamicColor##role##DarkV13200, light, \
        dark                                                                                                       \
  }
  const Role roles[] = {
      DESIGN_ROLE(Caution, 0xFFB26C00, 0xFFFFBB29),
      DESIGN_ROLE(CautionContainer, 0xFFFFDF99, 0xFF3B2C18),
      DESIGN_ROLE(CautionContainerStateLayer, 0xFF421F00, 0xFFFFF0D1),
      DESIGN_ROLE(DisabledSurface, 0xFFE3E3E3, 0xFF303030),
      DESIGN_ROLE(Info, 0xFF1B6EF3, 0xFFA8C7FA),
      DESIGN_ROLE(InverseSurface, 0xFF303030, 0xFFE3E3E3),
      DESIGN_ROLE(InverseSurfaceStateLayer, 0xFFFFFFFF, 0xFF1F1F1F),
      DESIGN_ROLE(Negative, 0xFFDC362E, 0xFFF2B8B5),
      DESIGN_ROLE(NegativeContainer, 0xFFF9DEDC, 0xFF43211F),
      DESIGN_ROLE(NegativeContainerStateLayer, 0xFF410E0B, 0xFFFCEEEE),
      DESIGN_ROLE(NeutralContainer, 0xFFF2F2F2, 0xFF303030),
      DESIGN_ROLE(NeutralContainerStateLayer, 0xFF1F1F1F, 0xFFE3E3E3),
      DESIGN_ROLE(OnCaution, 0xFFFFFFFF, 0xFF421F00),
      DESIGN_ROLE(OnCautionContainer, 0xFF421F00, 0xFFFFDF99),
      DESIGN_ROLE(OnCautionContainerStateLayer, 0xFF421F00, 0xFFFFF0D1),
      DESIGN_ROLE(OnDisabledSurface, 0xFF8F8F8F, 0xFF757575),
      DESIGN_ROLE(OnInfo, 0xFFFFFFFF, 0xFF041E49),
      DESIGN_ROLE(OnInverseSurface, 0xFFFFFFFF, 0xFF1F1F1F),
      DESIGN_ROLE(OnInverseSurfaceStateLayer, 0xFF1F1F1F, 0xFFE3E3E3),
      DESIGN_ROLE(OnNegative, 0xFFFFFFFF, 0xFF410E0B),
      DESIGN_ROLE(OnNegativeContainer, 0xFF410E0B, 0xFFF9DEDC),
      DESIGN_ROLE(OnNegativeContainerStateLayer, 0xFF410E0B, 0xFFFCEEEE),
      DESIGN_ROLE(OnNeutralContainer, 0xFF1F1F1F, 0xFFE3E3E3),
      DESIGN_ROLE(OnNeutralContainerStateLayer, 0xFF1F1F1F, 0xFFE3E3E3),
      DESIGN_ROLE(OnNeutralContainerVariant, 0xFF5E5E5E, 0xFFABABAB),
      DESIGN_ROLE(OnPositive, 0xFFFFFFFF, 0xFF072711),
      DESIGN_ROLE(OnPositiveContainer, 0xFF072711, 0xFFC4EED0),
      DESIGN_ROLE(OnPositiveContainerStateLayer, 0xFF072711, 0xFFE7F8ED),
      DESIGN_ROLE(OnPrimaryContainer, 0xFFFFFFFF, 0xFF041E49),
      DESIGN_ROLE(OnPrimaryContainerStateLayer, 0xFFFFFFFF, 0xFF041E49),
      DESIGN_ROLE(OnPrimaryStateLayer, 0xFF041E49, 0xFFECF3FE),
      DESIGN_ROLE(OnSecondaryContainer, 0xFF0B57D0, 0xFFD3E3FD),
      DESIGN_ROLE(OnSecondaryContainerStateLayer, 0xFF041E49, 0xFFECF3FE),
      DESIGN_ROLE(OnSelectedContainerStateLayerCustomList, 0xFF001D35, 0xFFDFF3FF),
      DESIGN_ROLE(OnSelectedContainerStateLayerDefault, 0xFF041E49, 0xFFECF3FE),
      DESIGN_ROLE(OnSelectedContainerStateLayerFavorite, 0xFF410E0B, 0xFFFCEEEE),
      DESIGN_ROLE(OnSelectedContainerStateLayerStarred, 0xFF421F00, 0xFFFFF0D1),
      DESIGN_ROLE(OnSelectedContainerStateLayerWantToGo, 0xFF072711, 0xFFE7F8ED),
      DESIGN_ROLE(OnSelectedContainerCustomList, 0xFF001D35, 0xFFDFF3FF),
      DESIGN_ROLE(OnSelectedContainerDefault, 0xFF041E49, 0xFFECF3FE),
      DESIGN_ROLE(OnSelectedContainerFavorite, 0xFF410E0B, 0xFFFCEEEE),
      DESIGN_ROLE(OnSelectedContainerStarred, 0xFF421F00, 0xFFFFF0D1),
      DESIGN_ROLE(OnSelectedContainerWantToGo, 0xFF072711, 0xFFE7F8ED),
      DESIGN_ROLE(OnSurfaceStateLayer, 0xFF1F1F1F, 0xFFE3E3E3),
      DESIGN_ROLE(OnSurfaceVariant, 0xFF5E5E5E, 0xFFABABAB),
      DESIGN_ROLE(OutlineDecorative, 0xFFE3E3E3, 0xFF474747),
      DESIGN_ROLE(OutlineDisabled, 0xFFE3E3E3, 0xFF303030),
      DESIGN_ROLE(OutlineInteractive, 0xFFC7C7C7, 0xFF5E5E5E),
      DESIGN_ROLE(OutlineInteractiveState, 0xFF1F1F1F, 0xFFE3E3E3),
      DESIGN_ROLE(Positive, 0xFF198639, 0xFF6DD58C),
      DESIGN_ROLE(PositiveContainer, 0xFFC4EED0, 0xFF1F3F28),
      DESIGN_ROLE(PositiveContainerStateLayer, 0xFF072711, 0xFFE7F8ED),
      DESIGN_ROLE(PrimaryContainer, 0xFF1B6EF3, 0xFFA8C7FA),
      DESIGN_ROLE(PrimaryContainerStateLayer, 0xFF041E49, 0xFF041E49),
      DESIGN_ROLE(PrimaryStateLayer, 0xFF0B57D0, 0xFFA8C7FA),
      DESIGN_ROLE(SavedCustomList, 0xFF00639B, 0xFF7FCFFF),
      DESIGN_ROLE(SavedDefault, 0xFF0B57D0, 0xFFA8C7FA),
      DESIGN_ROLE(SavedFavorite, 0xFFB3261E, 0xFFF2B8B5),
      DESIGN_ROLE(SavedStarred, 0xFF945700, 0xFFFFBB29),
      DESIGN_ROLE(SavedWantToGo, 0xFF146C2E, 0xFF6DD58C),
      DESIGN_ROLE(SecondaryContainer, 0xFFECF3FE, 0xFF2A3953),
      DESIGN_ROLE(SecondaryContainerStateLayer, 0xFF0B57D0, 0xFFD3E3FD),
      DESIGN_ROLE(SelectedContainerStateLayerCustomList, 0xFF001D35, 0xFFDFF3FF),
      DESIGN_ROLE(SelectedContainerStateLayerDefault, 0xFF041E49, 0xFFECF3FE),
      DESIGN_ROLE(SelectedContainerStateLayerFavorite, 0xFF410E0B, 0xFFFCEEEE),
      DESIGN_ROLE(SelectedContainerStateLayerStarred, 0xFF421F00, 0xFFFFF0D1),
      DESIGN_ROLE(SelectedContainerStateLayerWantToGo, 0xFF072711, 0xFFE7F8ED),
      DESIGN_ROLE(SelectedContainerCustomList, 0xFFC2E7FF, 0xFF34546A),
      DESIGN_ROLE(SelectedContainerDefault, 0xFFD3E3FD, 0xFF41526D),
      DESIGN_ROLE(SelectedContainerFavorite, 0xFFF9DEDC, 0xFF694847),
      DESIGN_ROLE(SelectedContainerStarred, 0xFFFFDF99, 0xFF6A4C14),
      DESIGN_ROLE(SelectedContainerWantToGo, 0xFFC4EED0, 0xFF285836),
      DESIGN_ROLE(Surface, 0xFFFFFFFF, 0xFF1F1F1F),
      DESIGN_ROLE(Surface1, 0xFFFFFFFF, 0xFF292A2D),
      DESIGN_ROLE(Surface2, 0xFFFFFFFF, 0xFF2D2F33),
      DESIGN_ROLE(Surface3, 0xFFFFFFFF, 0xFF31343A),
      DESIGN_ROLE(Surface4, 0xFFFFFFFF, 0xFF32363C),
      DESIGN_ROLE(Surface5, 0xFFFFFFFF, 0xFF353940),
      DESIGN_ROLE(SurfaceBright, 0xFFFFFFFF, 0xFF37393B),
      DESIGN_ROLE(SurfaceContainer, 0xFFF0F4F9, 0xFF1E1F20),
      DESIGN_ROLE(SurfaceContainerHigh, 0xFFE9EEF6, 0xFF282A2C),
      DESIGN_ROLE(SurfaceContainerHighest, 0xFFDDE3EA, 0xFF333537),
      DESIGN_ROLE(SurfaceContainerLow, 0xFFF8FAFD, 0xFF1B1B1B),
      DESIGN_ROLE(SurfaceContainerLowest, 0xFFFFFFFF, 0xFF0E0E0E),
      DESIGN_ROLE(SurfaceDim, 0xFFD3DBE5, 0xFF131314),
      DESIGN_ROLE(SurfaceStateLayer, 0xFF1F1F1F, 0xFFE3E3E3),
      DESIGN_ROLE(TonalSurface, 0xFFFAFBFF, 0xFF31343A),
  };
#undef DESIGN_ROLE
  for (const Role& role : roles) {
    // Only the appearance decides: elevation and contrast leave these roles alone.
    for (const auto& [traits, mode] : kModes)
      EXPECT_EQ(Argb(role.dynamic, traits), mode < 2 ? role.lightArgb : role.darkArgb) << role.dynamic() << " " << mode;
    EXPECT_EQ(Argb(role.light, kDark), role.lightArgb) << role.light();
    EXPECT_EQ(Argb(role.dark, kLight), role.darkArgb) << role.dark();
  }

  // The roles that stand for a third-generation colour follow all six of its modes.
  struct Forward {
    Token dynamic;
    std::array<uint32_t, 6> argb;
  };
#define FORWARD(role, ln, lh, dn, dh, den, deh)           \
  Forward {                                               \
    WEFTColor##role##V13200, { ln, lh, dn, dh, den, deh } \
  }
  const Forward forwards[] = {
      FORWARD(OnSurface, 0xFF1F1F1F, 0xFF000000, 0xFFE3E3E3, 0xFFFFFFFF, 0xFFE3E3E3, 0xFFFFFFFF),
      FORWARD(OnTonalSurface, 0xFF1F1F1F, 0xFF000000, 0xFFE3E3E3, 0xFFFFFFFF, 0xFFE3E3E3, 0xFFFFFFFF),
      FORWARD(Primary, 0xFF0B57D0, 0xFF0842A0, 0xFFA8C7FA, 0xFFD3E3FD, 0xFFA8C7FA, 0xFFD3E3FD),
  };
#undef FORWARD
  for (const Forward& role : forwards)
    for (const auto& [traits, mode] : kModes)
      EXPECT_EQ(Argb(role.dynamic, traits), role.argb[mode]) << role.dynamic() << " " << mode;

#define CONSTANT(name, argb) \
  Fixed { WEFTNonDynamicColor##name##V13200, argb }
  const Fixed constants[] = {
      CONSTANT(ConstantDark, 0xFF000000),
      CONSTANT(ConstantDarkImmersive, 0x99000000),
      CONSTANT(ConstantDarkOutline, 0xFF5E5E5E),
      CONSTANT(ConstantDarkPrimary, 0xFFA8C7FA),
      CONSTANT(ConstantDarkSelectedContainer, 0xFF555555),
      CONSTANT(ConstantDarkSelectedContainerStateLayer, 0xFF000000),
      CONSTANT(ConstantDarkStateLayer, 0xFF000000),
      CONSTANT(ConstantDarkSurface1, 0xFF292A2D),
      CONSTANT(Wendlars, 0xFFED6E24),
      CONSTANT(OnConstantDark, 0xFFFFFFFF),
      CONSTANT(OnConstantDarkImmersive, 0xFFFFFFFF),
      CONSTANT(OnConstantDarkSelectedContainer, 0xFFFFFFFF),
      CONSTANT(OnConstantDarkSelectedContainerStateLayer, 0xFFFFFFFF),
      CONSTANT(OnConstantDarkStateLayer, 0xFFFFFFFF),
      CONSTANT(OnConstantDarkVariant, 0xFFABABAB),
      CONSTANT(OutlineTransparent, 0x00FFFFFF),
      CONSTANT(StarRating, 0xFFFFBB29),
      CONSTANT(TransparentSurface, 0x00FFFFFF),
  };
#undef CONSTANT
  ExpectSameInLightAndDark(constants);
}

}  // namespace
