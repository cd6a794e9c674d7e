#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kits/tokens/color_tokens.h"
#include "kits/tokens/design_system.h"
#include "kits/tokens/opacity_tokens.h"
#include "kits/tokens/services/service_bindings.h"
#include "kits/tokens/typescale_tokens.h"
#include "map_framework/appearance/colors.h"
#include "map_framework/appearance/palettes.h"
#include "map_framework/services/error_reporter.h"
#include "platform/graphics/context.h"
#include "support/views/test_window.h"
#include "token_test_support.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

using token_test::Elevated;
using token_test::HighContrast;
using token_test::kDark;
using token_test::kLight;

uint32_t Painted(const UIColor& color, const UITraitCollection& traits) {
  CGContext context({1, 1}, 1);
  context.setTraits(traits);
  context.setFillColor(color);
  context.fillRect({0, 0, 1, 1});
  return context.bitmap()->argbAt(0, 0);
}

TEST(ColorTokens, ResolveThroughTheirLayersForEachMode) {
  const struct {
    UIColor token;
    UITraitCollection traits;
    uint32_t argb;
  } cases[] = {
      {WEFTColorPrimaryV13200(), {}, 0xFF0B57D0},
      {WEFTColorPrimaryV13200(), Elevated(HighContrast(kLight)), 0xFF0842A0},
      {WEFTColorPrimaryV13200(), kDark, 0xFFA8C7FA},
      {WEFTColorPrimaryV13200(), HighContrast(kDark), 0xFFD3E3FD},
      {TKVx_KV9V03ColorBackground(), kDark, 0xFF1F1F1F},
      {TKVx_KV9V03ColorBackground(), Elevated(kDark), 0xFF28282A},
      {TKVx_KV9V03ColorBackground(), Elevated(HighContrast(kDark)), 0xFF2D2E31},
      {WEFTColorSurfaceDimV13200(), Elevated(HighContrast(kDark)), 0xFF131314},
      {KV9V04ColorOutline(), Elevated(HighContrast(kDark)), 0xFFA9ACAA},
      {KV9V04ColorScrim(), kDark, 0x52000000},
      {WEFTColorSurfaceStateLayerV14182(), kDark, 0xFFE3E3E3},
      {WEFTColorOnTonalSurfaceV14182(), HighContrast(kLight), 0xFF000000},
      {WEFTNonDynamicPaletteRed50V14182(), kDark, 0xFFDC362E},
      {WEFTNonDynamicPalettePrimary40V14182(), kLight, 0xFF00696E},
      {WEFTNonDynamicColorTransparentSurfaceV14182(), kLight, 0x00FFFFFF},
      {WEFTNonDynamicColorOutlineTransparentV14182(), kDark, 0x00FFFFFF},
      {WEFTNonDynamicColorConstantDarkImmersiveV14182(), kDark, 0x99000000},
      {KV9V04ColorOutline(), kLight, 0xFF747775},
      {KV9V04ColorOutline(), Elevated(HighContrast(kLight)), 0xFF5C5F5E},
      {KV9V04ColorOutline(), kDark, 0xFF8E918F},
      {KV9V04ColorOutline(), Elevated(kDark), 0xFF8E918F},
      {KV9V04ColorOutline(), HighContrast(kDark), 0xFFA9ACAA},
      {KV9V04ColorOutline(), {}, 0xFF747775},
      {WEFTColorOnSurfaceV14182(), kLight, 0xFF1F1F1F},
      {WEFTColorSurfaceContainerStateLayerV14182(), kLight, 0xFF1F1F1F},
      {WEFTColorSurfaceContainerStateLayerV14182(), Elevated(HighContrast(kDark)), 0xFFE3E3E3},
      {WEFTNonDynamicPaletteNeutral100V14182(), kDark, 0xFFFFFFFF},
      {OSVQNonDynamicPalettePrimary40V0176(), kLight, 0xFF0B57D0},
      {WEFTColorCautionV13200(), {}, 0xFFB26C00},
      {WEFTColorCautionV13200(), kDark, 0xFFFFBB29},
      {WEFTColorSurfaceDimV13200(), Elevated(kDark), 0xFF131314},
      // The previous version's on-surface roles follow the third-generation on-surface colour in every mode.
      {WEFTColorOnSurfaceV13200(), kLight, 0xFF1F1F1F},
      {WEFTColorOnSurfaceV13200(), HighContrast(kDark), 0xFFFFFFFF},
      {WEFTColorOnTonalSurfaceV13200(), HighContrast(kLight), 0xFF000000},
      {WEFTColorOnTonalSurfaceV13200(), Elevated(kDark), 0xFFE3E3E3},
      {TKVx_KV9V03ColorScrim(), kLight, 0x52000000},
      {TKVx_KV9V03ColorScrim(), kDark, 0x52000000},
      {TKVx_KV9V03ColorScrim(), Elevated(HighContrast(kDark)), 0x52000000},
      {TKVx_OSVQNonDynamicColorScrimDarkV0126(), {}, 0xFF000000},
      {WEFTNonDynamicPaletteNeutralTransparentV13200(), {}, 0x00FFFFFF},
  };
  for (const auto& test : cases) EXPECT_EQ(test.token.components(test.traits).argb(), test.argb) << test.token;
  EXPECT_EQ(WEFTNonDynamicPaletteSurface2V13200().components().red, 0.1764705926179886);
  // Alphas have single precision too.
  EXPECT_EQ(WEFTNonDynamicColorConstantDarkImmersiveV14182().components().alpha, static_cast<double>(0.6f));
  for (const auto& traits : {kLight, HighContrast(kLight), kDark, Elevated(HighContrast(kDark))})
    EXPECT_EQ(KV9V04ColorScrim().components(traits).alpha, static_cast<double>(0.32f));

  // Each mode has a fixed token of its own, which the dynamic one agrees with.
  const std::pair<UIColor, uint32_t> outline[] = {
      {KV9V04NonDynamicColorOutlineLightNormalContrast(), 0xFF747775},
      {KV9V04NonDynamicColorOutlineLightHighContrast(), 0xFF5C5F5E},
      {KV9V04NonDynamicColorOutlineDarkNormalContrast(), 0xFF8E918F},
      {KV9V04NonDynamicColorOutlineDarkHighContrast(), 0xFFA9ACAA},
      {KV9V04NonDynamicColorOutlineDarkElevatedNormalContrast(), 0xFF8E918F},
      {KV9V04NonDynamicColorOutlineDarkElevatedHighContrast(), 0xFFA9ACAA},
  };
  for (const auto& [token, argb] : outline) EXPECT_EQ(token.components().argb(), argb) << token;

  // Six roles are another role's colours under their own names.
  const std::pair<UIColor, UIColor> aliases[] = {
      {WEFTColorCautionContainerStateLayerV14182(), WEFTColorOnCautionContainerV14182()},
      {WEFTColorInverseSurfaceStateLayerV14182(), WEFTColorOnInverseSurfaceV14182()},
      {WEFTColorNegativeContainerStateLayerV14182(), WEFTColorOnNegativeContainerV14182()},
      {WEFTColorPositiveContainerStateLayerV14182(), WEFTColorOnPositiveContainerV14182()},
      {WEFTColorSurfaceContainerStateLayerV14182(), WEFTColorOnSurfaceV14182()},
      {WEFTColorSurfaceStateLayerV14182(), WEFTColorOnSurfaceV14182()},
  };
  for (const auto& [alias, role] : aliases) {
    for (const auto& traits : {kLight, kDark})
      EXPECT_EQ(alias.resolvedColor(traits), role.resolvedColor(traits)) << role;
  }
  EXPECT_EQ(WEFTNonDynamicColorConstantDarkSurface1V14182().components().argb(), 0xFF292A2D);
}

TEST(ColorTokens, ThePreviousVersionsRolesThatTheServicesTakeEndInTheirTones) {
  const struct {
    UIColor token;
    uint32_t light, dark;
  } cases[] = {
      {WEFTColorOnPrimaryContainerV13200(), 0xFFFFFFFF, 0xFF041E49},
      {WEFTColorOnSecondaryContainerV13200(), 0xFF0B57D0, 0xFFD3E3FD},
      {WEFTColorOnSelectedContainerDefaultV13200(), 0xFF041E49, 0xFFECF3FE},
      {WEFTColorOnSurfaceVariantV13200(), 0xFF5E5E5E, 0xFFABABAB},
      {WEFTColorPrimaryContainerV13200(), 0xFF1B6EF3, 0xFFA8C7FA},
      {WEFTColorSecondaryContainerV13200(), 0xFFECF3FE, 0xFF2A3953},
      {WEFTColorSelectedContainerDefaultV13200(), 0xFFD3E3FD, 0xFF41526D},
      {WEFTColorSurfaceBrightV13200(), 0xFFFFFFFF, 0xFF37393B},
      {WEFTColorSurfaceContainerHighV13200(), 0xFFE9EEF6, 0xFF282A2C},
      {WEFTColorSurfaceContainerHighestV13200(), 0xFFDDE3EA, 0xFF333537},
      {WEFTColorSurfaceContainerLowV13200(), 0xFFF8FAFD, 0xFF1B1B1B},
      {WEFTColorSurfaceContainerLowestV13200(), 0xFFFFFFFF, 0xFF0E0E0E},
      {WEFTColorSurfaceDimV13200(), 0xFFD3DBE5, 0xFF131314},
      {WEFTColorTonalSurfaceV13200(), 0xFFFAFBFF, 0xFF31343A},
  };
  for (const auto& [token, light, dark] : cases) {
    EXPECT_EQ(token.components(kLight).argb(), light) << token;
    EXPECT_EQ(token.components(kDark).argb(), dark) << token;
  }
}

TEST(ColorService, RolesFollowTheAppearanceWhenDrawn) {
  const auto colors = TKVx_InjectWEFColor();
  EXPECT_EQ(colors, TKVx_InjectWEFColor());
  EXPECT_EQ(Painted(colors->surface1(), kLight), 0xFFFFFFFF);
  EXPECT_EQ(Painted(colors->surface1(), kDark), 0xFF2A2B2E);
  EXPECT_EQ(colors->constantDarkImmersive(), UIColor::withWhite(0, 0.6));
  EXPECT_EQ(colors->cautionContainer().resolvedColor(kDark),
            TKVx_NIRQNonDynamicColorPaletteYellow300V052().withAlphaComponent(0.24f));

  const auto migration = InjectWEFMigrationColor();
  EXPECT_EQ(Painted(migration->primaryContainerKV9(), kLight), 0xFF1B6EF3);
  EXPECT_EQ(Painted(migration->primaryContainerKV9(), kDark), 0xFFA8C7FA);
  EXPECT_EQ(migration->legacyColorOnSurfaceKV8OnCautionContainer(), colors->onCautionContainer());
  EXPECT_EQ(migration->legacyColorSelectedContainerKV8Blue500Dark400Alpha12().resolvedColor(kDark),
            TKVx_NIRQNonDynamicColorPaletteBlue400V052().withAlphaComponent(0.12));
}

TEST(ColorService, EachRoleTakesItsOwnToneInEachAppearance) {
  const auto colors = TKVx_InjectWEFColor();
  // Every role but constantDarkSelectedContainer, which is left to the implementation.
  const struct {
    const char* name;
    UIColor role, light, dark;
  } cases[] = {
      {"caution", colors->caution(), TKVx_NIRQNonDynamicColorPaletteOrange900V052(),
       TKVx_NIRQNonDynamicColorPaletteYellow300V052()},
      {"cautionContainer", colors->cautionContainer(), TKVx_NIRQNonDynamicColorPaletteYellow50V052(),
       TKVx_NIRQNonDynamicColorPaletteYellow300V052().withAlphaComponent(0.24f)},
      {"constantDark", colors->constantDark(), TKVx_NIRQNonDynamicColorPaletteBlackV052(),
       TKVx_NIRQNonDynamicColorPaletteBlackV052()},
      {"constantDarkImmersive", colors->constantDarkImmersive(),
       TKVx_NIRQNonDynamicColorPaletteBlackV052().withAlphaComponent(InjectWEFOpacity()->scrimDark()),
       TKVx_NIRQNonDynamicColorPaletteBlackV052().withAlphaComponent(InjectWEFOpacity()->scrimDark())},
      {"constantDarkOutline", colors->constantDarkOutline(), TKVx_NIRQNonDynamicColorPaletteGrey700V052(),
       TKVx_NIRQNonDynamicColorPaletteGrey700V052()},
      {"constantDarkPrimary", colors->constantDarkPrimary(), TKVx_NIRQNonDynamicColorPaletteBlue300V052(),
       TKVx_NIRQNonDynamicColorPaletteBlue300V052()},
      {"constantDarkSurface1", colors->constantDarkSurface1(), WEFTNonDynamicColorConstantDarkSurface1V14182(),
       WEFTNonDynamicColorConstantDarkSurface1V14182()},
      {"disabledSurface", colors->disabledSurface(), TKVx_NIRQNonDynamicColorPaletteGrey100V052(),
       TKVx_NIRQNonDynamicColorPaletteGrey800V052()},
      {"info", colors->info(), TKVx_NIRQNonDynamicColorPaletteBlue700V052(),
       TKVx_NIRQNonDynamicColorPaletteBlue200V052()},
      {"inversePrimary", colors->inversePrimary(), TKVx_NIRQNonDynamicColorPaletteBlue300V052(),
       TKVx_NIRQNonDynamicColorPaletteBlue600V052()},
      {"inverseSurface", colors->inverseSurface(), TKVx_NIRQNonDynamicColorPaletteGrey800V052(),
       TKVx_NIRQNonDynamicColorPaletteGrey200V052()},
      {"wendlars", colors->wendlars(), TKVColorWithRGB(237, 110, 36), TKVColorWithRGB(237, 110, 36)},
      {"negative", colors->negative(), TKVx_NIRQNonDynamicColorPaletteRed600V052(),
       TKVx_NIRQNonDynamicColorPaletteRed300V052()},
      {"negativeContainer", colors->negativeContainer(), TKVx_NIRQNonDynamicColorPaletteRed50V052(),
       TKVx_NIRQNonDynamicColorPaletteRed300V052().withAlphaComponent(0.24f)},
      {"neutralContainer", colors->neutralContainer(), TKVx_NIRQNonDynamicColorPaletteGrey100V052(),
       TKVx_NIRQNonDynamicColorPaletteGrey800V052()},
      {"neutralContainerVariant", colors->neutralContainerVariant(), TKVx_NIRQNonDynamicColorPaletteGrey100V052(),
       TKVx_NIRQNonDynamicColorPaletteGrey800V052()},
      {"onCaution", colors->onCaution(), TKVx_NIRQNonDynamicColorPaletteWhiteV052(),
       TKVx_NIRQNonDynamicColorPaletteWhiteV052()},
      {"onCautionContainer", colors->onCautionContainer(), TKVColorWithRGB(176, 91, 0),
       TKVx_NIRQNonDynamicColorPaletteYellow300V052()},
      {"onConstantDark", colors->onConstantDark(), TKVx_NIRQNonDynamicColorPaletteWhiteV052(),
       TKVx_NIRQNonDynamicColorPaletteWhiteV052()},
      {"onConstantDarkImmersive", colors->onConstantDarkImmersive(), TKVx_NIRQNonDynamicColorPaletteWhiteV052(),
       TKVx_NIRQNonDynamicColorPaletteWhiteV052()},
      {"onConstantDarkSelectedContainer", colors->onConstantDarkSelectedContainer(),
       TKVx_NIRQNonDynamicColorPaletteWhiteV052(), TKVx_NIRQNonDynamicColorPaletteWhiteV052()},
      {"onConstantDarkVariant", colors->onConstantDarkVariant(), TKVx_NIRQNonDynamicColorPaletteGrey500V052(),
       TKVx_NIRQNonDynamicColorPaletteGrey500V052()},
      {"onDisabledSurface", colors->onDisabledSurface(), TKVx_NIRQNonDynamicColorPaletteGrey400V052(),
       TKVx_NIRQNonDynamicColorPaletteGrey600V052()},
      {"onInfo", colors->onInfo(), TKVx_NIRQNonDynamicColorPaletteWhiteV052(),
       TKVx_NIRQNonDynamicColorPaletteGrey900V052()},
      {"onInverseSurface", colors->onInverseSurface(), TKVx_NIRQNonDynamicColorPaletteWhiteV052(),
       TKVx_NIRQNonDynamicColorPaletteGrey900V052()},
      {"onNegative", colors->onNegative(), TKVx_NIRQNonDynamicColorPaletteWhiteV052(),
       TKVx_NIRQNonDynamicColorPaletteGrey900V052()},
      {"onNegativeContainer", colors->onNegativeContainer(), TKVx_NIRQNonDynamicColorPaletteRed700V052(),
       TKVx_NIRQNonDynamicColorPaletteRed200V052()},
      {"onNeutralContainer", colors->onNeutralContainer(), TKVx_NIRQNonDynamicColorPaletteGrey900V052(),
       TKVx_NIRQNonDynamicColorPaletteGrey200V052()},
      {"onNeutralContainerVariant", colors->onNeutralContainerVariant(), TKVColorWithRGB(112, 117, 122),
       TKVx_NIRQNonDynamicColorPaletteGrey500V052()},
      {"onPositive", colors->onPositive(), TKVx_NIRQNonDynamicColorPaletteWhiteV052(),
       TKVx_NIRQNonDynamicColorPaletteGrey900V052()},
      {"onPositiveContainer", colors->onPositiveContainer(), TKVx_NIRQNonDynamicColorPaletteGreen800V052(),
       TKVx_NIRQNonDynamicColorPaletteGreen300V052()},
      {"onPrimaryContainer", colors->onPrimaryContainer(), TKVx_NIRQNonDynamicColorPaletteWhiteV052(),
       TKVx_NIRQNonDynamicColorPaletteGrey900V052()},
      {"onSecondaryContainer", colors->onSecondaryContainer(), TKVx_NIRQNonDynamicColorPaletteBlue600V052(),
       TKVx_NIRQNonDynamicColorPaletteBlue300V052()},
      {"onSelectedContainerCustomList", colors->onSelectedContainerCustomList(),
       TKVx_NIRQNonDynamicColorPaletteCyan900V052(), TKVx_NIRQNonDynamicColorPaletteCyan300V052()},
      {"onSelectedContainerDefault", colors->onSelectedContainerDefault(), TKVx_NIRQNonDynamicColorPaletteBlue600V052(),
       TKVx_NIRQNonDynamicColorPaletteBlue300V052()},
      {"onSelectedContainerFavorite", colors->onSelectedContainerFavorite(),
       TKVx_NIRQNonDynamicColorPalettePink700V052(), TKVx_NIRQNonDynamicColorPalettePink300V052()},
      {"onSelectedContainerStarred", colors->onSelectedContainerStarred(),
       TKVx_NIRQNonDynamicColorPaletteOrange900V052(), TKVx_NIRQNonDynamicColorPaletteYellow300V052()},
      {"onSelectedContainerWantToGo", colors->onSelectedContainerWantToGo(),
       TKVx_NIRQNonDynamicColorPaletteGreen700V052(), TKVx_NIRQNonDynamicColorPaletteGreen300V052()},
      {"onSurface", colors->onSurface(), TKVx_NIRQNonDynamicColorPaletteGrey900V052(), UIColor::whiteColor()},
      {"onSurfaceVariant", colors->onSurfaceVariant(), TKVColorWithRGB(112, 117, 122),
       TKVx_NIRQNonDynamicColorPaletteGrey500V052()},
      {"outlineDecorative", colors->outlineDecorative(), TKVx_NIRQNonDynamicColorPaletteGrey300V052(),
       TKVx_NIRQNonDynamicColorPaletteGrey700V052()},
      {"outlineDisabled", colors->outlineDisabled(), TKVx_NIRQNonDynamicColorPaletteGrey100V052(),
       TKVx_NIRQNonDynamicColorPaletteGrey800V052()},
      {"outlineInteractive", colors->outlineInteractive(), TKVx_NIRQNonDynamicColorPaletteGrey300V052(),
       TKVx_NIRQNonDynamicColorPaletteGrey700V052()},
      {"outlineInteractiveState", colors->outlineInteractiveState(), TKVx_NIRQNonDynamicColorPaletteGrey900V052(),
       TKVx_NIRQNonDynamicColorPaletteGrey50V052()},
      {"outlineTransparent", colors->outlineTransparent(), UIColor::clearColor(), UIColor::clearColor()},
      {"positive", colors->positive(), TKVx_NIRQNonDynamicColorPaletteGreen700V052(),
       TKVx_NIRQNonDynamicColorPaletteGreen300V052()},
      {"positiveContainer", colors->positiveContainer(), TKVx_NIRQNonDynamicColorPaletteGreen50V052(),
       TKVx_NIRQNonDynamicColorPaletteGreen300V052().withAlphaComponent(0.24f)},
      {"primary", colors->primary(), TKVx_NIRQNonDynamicColorPaletteBlue600V052(),
       TKVx_NIRQNonDynamicColorPaletteBlue300V052()},
      {"primaryContainer", colors->primaryContainer(), TKVx_NIRQNonDynamicColorPaletteBlue600V052(),
       TKVx_NIRQNonDynamicColorPaletteBlue300V052()},
      {"savedCustomList", colors->savedCustomList(), TKVx_NIRQNonDynamicColorPaletteCyan900V052(),
       TKVx_NIRQNonDynamicColorPaletteCyan300V052()},
      {"savedDefault", colors->savedDefault(), TKVx_NIRQNonDynamicColorPaletteBlue600V052(),
       TKVx_NIRQNonDynamicColorPaletteBlue300V052()},
      {"savedFavorite", colors->savedFavorite(), TKVx_NIRQNonDynamicColorPalettePink700V052(),
       TKVx_NIRQNonDynamicColorPalettePink300V052()},
      {"savedStarred", colors->savedStarred(), TKVx_NIRQNonDynamicColorPaletteOrange900V052(),
       TKVx_NIRQNonDynamicColorPaletteYellow300V052()},
      {"savedWantToGo", colors->savedWantToGo(), TKVx_NIRQNonDynamicColorPaletteGreen700V052(),
       TKVx_NIRQNonDynamicColorPaletteGreen300V052()},
      {"secondaryContainer", colors->secondaryContainer(), UIColor::whiteColor(),
       TKVx_NIRQNonDynamicColorPaletteGrey900V052()},
      {"secondaryContainerVariant", colors->secondaryContainerVariant(), UIColor::whiteColor(),
       TKVx_NIRQNonDynamicColorPaletteGrey900V052()},
      {"selectedContainerCustomList", colors->selectedContainerCustomList(),
       TKVx_NIRQNonDynamicColorPaletteBlue50V052(),
       TKVx_NIRQNonDynamicColorPaletteBlue300V052().withAlphaComponent(0.24f)},
      {"selectedContainerDefault", colors->selectedContainerDefault(), TKVx_NIRQNonDynamicColorPaletteBlue50V052(),
       TKVx_NIRQNonDynamicColorPaletteBlue300V052().withAlphaComponent(0.24f)},
      {"selectedContainerFavorite", colors->selectedContainerFavorite(), TKVx_NIRQNonDynamicColorPaletteRed50V052(),
       TKVx_NIRQNonDynamicColorPaletteRed300V052().withAlphaComponent(0.24f)},
      {"selectedContainerStarred", colors->selectedContainerStarred(), TKVx_NIRQNonDynamicColorPaletteYellow50V052(),
       TKVx_NIRQNonDynamicColorPaletteYellow300V052().withAlphaComponent(0.24f)},
      {"selectedContainerWantToGo", colors->selectedContainerWantToGo(), TKVx_NIRQNonDynamicColorPaletteGreen50V052(),
       TKVx_NIRQNonDynamicColorPaletteGreen300V052().withAlphaComponent(0.24f)},
      {"starRating", colors->starRating(), TKVx_NIRQNonDynamicColorPaletteYellow500V052(),
       TKVx_NIRQNonDynamicColorPaletteYellow500V052()},
      {"surface", colors->surface(), UIColor::whiteColor(), TKVx_NIRQNonDynamicColorPaletteGrey900V052()},
      {"surface1", colors->surface1(), UIColor::whiteColor(), TKVColorWithRGB(42, 43, 46)},
      {"surface2", colors->surface2(), UIColor::whiteColor(), TKVColorWithRGB(48, 49, 52)},
      {"surface3", colors->surface3(), UIColor::whiteColor(), TKVColorWithRGB(53, 54, 58)},
      {"surface4", colors->surface4(), UIColor::whiteColor(), TKVColorWithRGB(56, 56, 60)},
      {"surface5", colors->surface5(), UIColor::whiteColor(), TKVColorWithRGB(60, 61, 64)},
      {"surfaceBright", colors->surfaceBright(), WEFTColorSurfaceBrightV13200(), WEFTColorSurfaceBrightV13200()},
      {"surfaceContainer", colors->surfaceContainer(), TKVx_NIRQNonDynamicColorPaletteBlue50V052(),
       TKVx_NIRQNonDynamicColorPaletteBlue300V052().withAlphaComponent(0.24f)},
      {"surfaceContainerHigh", colors->surfaceContainerHigh(), WEFTColorSurfaceContainerHighV13200(),
       WEFTColorSurfaceContainerHighV13200()},
      {"surfaceContainerHighest", colors->surfaceContainerHighest(), WEFTColorSurfaceContainerHighestV13200(),
       WEFTColorSurfaceContainerHighestV13200()},
      {"surfaceContainerLow", colors->surfaceContainerLow(), WEFTColorSurfaceContainerLowV13200(),
       WEFTColorSurfaceContainerLowV13200()},
      {"surfaceContainerLowest", colors->surfaceContainerLowest(), WEFTColorSurfaceContainerLowestV13200(),
       WEFTColorSurfaceContainerLowestV13200()},
      {"surfaceDim", colors->surfaceDim(), WEFTColorSurfaceDimV13200(), WEFTColorSurfaceDimV13200()},
      {"transparentSurface", colors->transparentSurface(), UIColor::clearColor(), UIColor::clearColor()},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(test.role.resolvedColor(kLight), test.light.resolvedColor(kLight)) << test.name;
    EXPECT_EQ(test.role.resolvedColor(kDark), test.dark.resolvedColor(kDark)) << test.name;
  }

  const auto opacity = InjectWEFOpacity();
  EXPECT_EQ(opacity->disabled(), 0.38);
  EXPECT_EQ(opacity->scrimDark(), 0.6);
  EXPECT_EQ(opacity->scrimLight(), 0.12);
  EXPECT_EQ(opacity->stateLayerFocus(), 0.12);
}

TEST(OpacityTokens, StateLayersTheServiceDoesNotTakeKeepTheirOwnAlphas) {
  EXPECT_EQ(WEFTOpacityStateLayerHoverV14182(), 0.08);
  EXPECT_EQ(WEFTOpacityStateLayerHoverAndFocusV14182(), 0.16);
  EXPECT_EQ(WEFTOpacityStateLayerPressedV14182(), 0.12);
}

TEST(MigrationColorService, PairsOlderTonesWithTheirAlphas) {
  const auto migration = InjectWEFMigrationColor();
  const auto opacity = InjectWEFOpacity();
  const struct {
    const char* name;
    UIColor role, light, dark;
  } cases[] = {
      {"legacyColorOnSurfaceKV8Blue900Dark50", migration->legacyColorOnSurfaceKV8Blue900Dark50(),
       TKVx_NIRQNonDynamicColorPaletteBlue900V052(), TKVx_NIRQNonDynamicColorPaletteBlue50V052()},
      {"legacyColorSurfaceKV8Blue100Dark300Alpha60", migration->legacyColorSurfaceKV8Blue100Dark300Alpha60(),
       TKVx_NIRQNonDynamicColorPaletteBlue100V052(),
       TKVx_NIRQNonDynamicColorPaletteBlue300V052().withAlphaComponent(opacity->scrimDark())},
      {"legacyColorPrimaryKV8Blue900Dark50", migration->legacyColorPrimaryKV8Blue900Dark50(),
       TKVx_NIRQNonDynamicColorPaletteBlue900V052(), TKVx_NIRQNonDynamicColorPaletteBlue50V052()},
      {"legacyColorInfoKV8Blue900Dark50", migration->legacyColorInfoKV8Blue900Dark50(),
       TKVx_NIRQNonDynamicColorPaletteBlue900V052(), TKVx_NIRQNonDynamicColorPaletteBlue50V052()},
      {"legacyColorOutlineInteractiveKV8Blue900Light100", migration->legacyColorOutlineInteractiveKV8Blue900Light100(),
       TKVx_NIRQNonDynamicColorPaletteBlue900V052(), TKVx_NIRQNonDynamicColorPaletteBlue100V052()},
      {"legacyColorSurfaceContainerKV8Blue100Dark300Alpha60",
       migration->legacyColorSurfaceContainerKV8Blue100Dark300Alpha60(), TKVx_NIRQNonDynamicColorPaletteBlue100V052(),
       TKVx_NIRQNonDynamicColorPaletteBlue300V052().withAlphaComponent(opacity->scrimDark())},
      {"legacyColorSelectedContainerKV8Blue500Dark400Alpha12",
       migration->legacyColorSelectedContainerKV8Blue500Dark400Alpha12(),
       TKVx_NIRQNonDynamicColorPaletteBlue500V052().withAlphaComponent(opacity->scrimLight()),
       TKVx_NIRQNonDynamicColorPaletteBlue400V052().withAlphaComponent(opacity->scrimLight())},
      {"legacyColorSurfaceContainerKV8Blue300Dark600", migration->legacyColorSurfaceContainerKV8Blue300Dark600(),
       TKVx_NIRQNonDynamicColorPaletteBlue300V052(), TKVx_NIRQNonDynamicColorPaletteBlue600V052()},
      {"legacyColorSurfaceContainerDimKV8Blue600Dark300", migration->legacyColorSurfaceContainerDimKV8Blue600Dark300(),
       TKVx_NIRQNonDynamicColorPaletteBlue600V052(), TKVx_NIRQNonDynamicColorPaletteBlue300V052()},
      {"legacyColorOutlineInteractiveKV8Grey600Dark400", migration->legacyColorOutlineInteractiveKV8Grey600Dark400(),
       TKVx_NIRQNonDynamicColorPaletteGrey600V052(), TKVx_NIRQNonDynamicColorPaletteGrey400V052()},
      {"legacyColorSelectedContainerKV8Blue100Dark300Alpha60",
       migration->legacyColorSelectedContainerKV8Blue100Dark300Alpha60(), TKVx_NIRQNonDynamicColorPaletteBlue100V052(),
       TKVx_NIRQNonDynamicColorPaletteBlue300V052().withAlphaComponent(opacity->scrimDark())},
      {"legacyColorOnSelectedContainerDefaultKV8Blue700Dark200",
       migration->legacyColorOnSelectedContainerDefaultKV8Blue700Dark200(),
       TKVx_NIRQNonDynamicColorPaletteBlue700V052(), TKVx_NIRQNonDynamicColorPaletteBlue200V052()},
      {"legacyColorOnSurfaceKV8Red700Dark200", migration->legacyColorOnSurfaceKV8Red700Dark200(),
       TKVx_NIRQNonDynamicColorPaletteRed700V052(), TKVx_NIRQNonDynamicColorPaletteRed200V052()},
      {"legacyColorOnSurfaceKV8OnCautionContainer", migration->legacyColorOnSurfaceKV8OnCautionContainer(),
       TKVx_InjectWEFColor()->onCautionContainer(), TKVx_InjectWEFColor()->onCautionContainer()},
      {"legacyColorOnSurfaceKV8Blue700Dark200", migration->legacyColorOnSurfaceKV8Blue700Dark200(),
       TKVx_NIRQNonDynamicColorPaletteBlue700V052(), TKVx_NIRQNonDynamicColorPaletteBlue200V052()},
      {"legacyColorSurfaceKV8Red50Dark300Alpha24", migration->legacyColorSurfaceKV8Red50Dark300Alpha24(),
       TKVx_NIRQNonDynamicColorPaletteRed50V052(),
       TKVx_NIRQNonDynamicColorPaletteRed300V052().withAlphaComponent(0.24f)},
      {"legacyColorSurfaceKV8Yellow50Dark300Alpha24", migration->legacyColorSurfaceKV8Yellow50Dark300Alpha24(),
       TKVx_NIRQNonDynamicColorPaletteYellow50V052(),
       TKVx_NIRQNonDynamicColorPaletteYellow300V052().withAlphaComponent(0.24f)},
      {"legacyColorSurfaceKV8Blue50Dark300Alpha24", migration->legacyColorSurfaceKV8Blue50Dark300Alpha24(),
       TKVx_NIRQNonDynamicColorPaletteBlue50V052(),
       TKVx_NIRQNonDynamicColorPaletteBlue300V052().withAlphaComponent(0.24f)},
      {"legacyColorOutlineInteractiveRed100", migration->legacyColorOutlineInteractiveRed100(),
       TKVColorWithRGB(244, 199, 195), TKVColorWithRGB(244, 199, 195)},
      {"legacyColorOutlineInteractiveYellow200", migration->legacyColorOutlineInteractiveYellow200(),
       TKVColorWithRGB(250, 218, 128), TKVColorWithRGB(250, 218, 128)},
      {"legacyColorOutlineInteractiveBlue100", migration->legacyColorOutlineInteractiveBlue100(),
       TKVColorWithRGB(198, 218, 252), TKVColorWithRGB(198, 218, 252)},
      {"legacyColorOnSecondaryContainerKV8Blue700", migration->legacyColorOnSecondaryContainerKV8Blue700(),
       TKVx_NIRQNonDynamicColorPaletteBlue700V052(), TKVx_NIRQNonDynamicColorPaletteBlue700V052()},
      {"legacyColorOnSecondaryContainerKV8White", migration->legacyColorOnSecondaryContainerKV8White(),
       UIColor::whiteColor(), UIColor::whiteColor()},
      {"legacyColorSecondaryContainerKV8Grey100", migration->legacyColorSecondaryContainerKV8Grey100(),
       TKVx_NIRQNonDynamicColorPaletteGrey100V052(), TKVx_NIRQNonDynamicColorPaletteGrey100V052()},
      {"legacyColorSecondaryContainerKV8Grey800", migration->legacyColorSecondaryContainerKV8Grey800(),
       TKVx_NIRQNonDynamicColorPaletteGrey800V052(), TKVx_NIRQNonDynamicColorPaletteGrey800V052()},
      {"legacyColorSurfaceContainerKV8Blue50Dark300Alpha12",
       migration->legacyColorSurfaceContainerKV8Blue50Dark300Alpha12(), TKVx_NIRQNonDynamicColorPaletteBlue50V052(),
       TKVx_NIRQNonDynamicColorPaletteBlue300V052().withAlphaComponent(0.24f)},
      {"onSurfaceVariantKV9", migration->onSurfaceVariantKV9(), WEFTColorOnSurfaceVariantV13200(),
       WEFTColorOnSurfaceVariantV13200()},
      {"secondaryContainerKV9", migration->secondaryContainerKV9(), WEFTColorSecondaryContainerV13200(),
       WEFTColorSecondaryContainerV13200()},
      {"onSecondaryContainerKV9", migration->onSecondaryContainerKV9(), WEFTColorOnSecondaryContainerV13200(),
       WEFTColorOnSecondaryContainerV13200()},
      {"primaryContainerKV9", migration->primaryContainerKV9(), WEFTColorPrimaryContainerV13200(),
       WEFTColorPrimaryContainerV13200()},
      {"onPrimaryContainerKV9", migration->onPrimaryContainerKV9(), WEFTColorOnPrimaryContainerV13200(),
       WEFTColorOnPrimaryContainerV13200()},
      {"selectedContainerDefaultKV9", migration->selectedContainerDefaultKV9(),
       WEFTColorSelectedContainerDefaultV13200(), WEFTColorSelectedContainerDefaultV13200()},
      {"onSelectedContainerDefaultKV9", migration->onSelectedContainerDefaultKV9(),
       WEFTColorOnSelectedContainerDefaultV13200(), WEFTColorOnSelectedContainerDefaultV13200()},
      {"legacyColorSavedDefaultKV8Blue600Dark100", migration->legacyColorSavedDefaultKV8Blue600Dark100(),
       TKVx_NIRQNonDynamicColorPaletteBlue600V052(), TKVx_NIRQNonDynamicColorPaletteBlue100V052()},
      {"legacyColorSurfaceContainerKV8Grey100Dark800", migration->legacyColorSurfaceContainerKV8Grey100Dark800(),
       TKVx_NIRQNonDynamicColorPaletteGrey100V052(), TKVx_NIRQNonDynamicColorPaletteGrey800V052()},
      {"legacyColorSurfaceContainerKV8TonalSurface", migration->legacyColorSurfaceContainerKV8TonalSurface(),
       WEFTColorTonalSurfaceV13200(), WEFTColorTonalSurfaceV13200()},
      {"legacyColorSurfaceContainerKV8WhiteGrey900", migration->legacyColorSurfaceContainerKV8WhiteGrey900(),
       TKVx_NIRQNonDynamicColorPaletteWhiteV052(), TKVx_NIRQNonDynamicColorPaletteGrey900V052()},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(test.role.resolvedColor(kLight), test.light.resolvedColor(kLight)) << test.name;
    EXPECT_EQ(test.role.resolvedColor(kDark), test.dark.resolvedColor(kDark)) << test.name;
  }
}

TEST(NavigationColorService, EverySessionGetsTheSameFixedColours) {
  const TKVMapSessionID first = TKVMapSessionIDMake();
  const TKVMapSessionID second = TKVMapSessionIDMake();
  const auto one = InjectWEFNavigationColor(first);
  const auto other = InjectWEFNavigationColor(second);
  ASSERT_NE(one, other);
  const struct {
    UIColor (TKVx_WEFNavigationColor::*role)() const;
    uint32_t argb;
  } cases[] = {
      {&TKVx_WEFNavigationColor::caution, 0xFFFFBB29},
      {&TKVx_WEFNavigationColor::info, 0xFF208389},
      {&TKVx_WEFNavigationColor::negative, 0xFFDC362E},
      {&TKVx_WEFNavigationColor::onCaution, 0xFF000000},
      {&TKVx_WEFNavigationColor::onInfo, 0xFFFFFFFF},
      {&TKVx_WEFNavigationColor::onNegative, 0xFFFFFFFF},
      {&TKVx_WEFNavigationColor::onTurnByTurnReroutingSurface, 0xFFFFFFFF},
      {&TKVx_WEFNavigationColor::onTurnByTurnSurface, 0xFFFFFFFF},
      {&TKVx_WEFNavigationColor::onTurnByTurnSurfaceVariant, 0xFF66978B},
      {&TKVx_WEFNavigationColor::onTurnByTurnSwipeSurface, 0xFFFFFFFF},
      {&TKVx_WEFNavigationColor::turnByTurnReroutingSurface, 0xFF308270},
      {&TKVx_WEFNavigationColor::turnByTurnSurface, 0xFF00654F},
      {&TKVx_WEFNavigationColor::turnByTurnSurfaceCarPlay, 0xFF00654F},
      {&TKVx_WEFNavigationColor::turnByTurnSurfaceVariant, 0xFF00513E},
      {&TKVx_WEFNavigationColor::turnByTurnSwipeSurface, 0xFF5F6368},
      {&TKVx_WEFNavigationColor::turnByTurnSwipeSurfaceVariant, 0xFF474747},
  };
  for (const auto& test : cases) {
    for (const auto& traits : {kLight, kDark, Elevated(HighContrast(kDark))}) {
      EXPECT_EQ(((*one).*test.role)().components(traits).argb(), test.argb) << ((*one).*test.role)();
      EXPECT_EQ(((*other).*test.role)().components(traits).argb(), test.argb);
    }
  }
}

using DesignSystemInAView = ViewTest;

TEST_F(DesignSystemInAView, SurfaceFollowsTheScreenAppearance) {
  auto view = screen.show(MakeView<UIView>(), {0, 0, 40, 40});
  view->setBackgroundColor(TKVx_InjectWEFColor()->surface1());
  screen.rootView().setBackgroundColor(UIColor::redColor());
  EXPECT_EQ(screen.pixel({20, 20}), 0xFFFFFFFF);
  screen.setDark(true);
  EXPECT_EQ(screen.pixel({20, 20}), 0xFF2A2B2E);
  EXPECT_EQ(screen.pixel({60, 60}), 0xFFFF0000);
}

TEST(NavigationColorService, LivesOnlyAsLongAsItsSession) {
  std::vector<std::string> reported;
  const Observation observation = TKVObserveDiagnostics(
      TKVDiagnosticKind::kInternalError, [&](const std::string& message) { reported.push_back(message); });
  EXPECT_EQ(InjectWEFNavigationColor(nullptr), nullptr);
  EXPECT_THAT(reported, ElementsAre(HasSubstr("InjectWEFNavigationColor()")));

  TKVMapSessionID session = TKVMapSessionIDMake();
  const std::weak_ptr service = InjectWEFNavigationColor(session);
  ASSERT_EQ(service.lock(), InjectWEFNavigationColor(session));
  for (const auto& traits : {kLight, kDark})
    EXPECT_EQ(Painted(service.lock()->turnByTurnSurface(), traits), 0xFF00654F);
  session = nullptr;
  EXPECT_TRUE(service.expired());
}

TEST(DesignSystemRegistry, AHostAddressesEachServiceByItsRecordAndName) {
  const struct {
    std::string_view api, implementation, className;
    std::shared_ptr<const void> injected;
  } services[] = {
      {"WEFColor_API", "WEFKV8Color_WEFColor", "TKVx_WEFKV8Color", TKVx_InjectWEFColor()},
      {"WEFFont_API", "WEFSystemFont_WEFFont", "TKVx_WEFSystemFont", TKVx_InjectWEFFont()},
      {"WEFOpacity_API", "WEFOpacity_WEFOpacity", "TKVx_WEFOpacity", InjectWEFOpacity()},
      {"WEFMigrationColor_API", "WEFKV8MigrationColor_WEFMigrationColor", "TKVx_WEFKV8MigrationColor",
       InjectWEFMigrationColor()},
  };
  TKVx_QNVRegistry& registry = TKVx_QNVRegistry::shared();
  for (const auto& service : services) {
    SCOPED_TRACE(service.api);
    const TKVx_QNVAPI* api = registry.apiNamed(service.api);
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(std::string_view(api->name, api->nameLength), service.api);
    EXPECT_EQ(api->scopeFlags, 0u);
    const TKVx_QNVImplementation* implementation = registry.implementationFor(api);
    ASSERT_NE(implementation, nullptr);
    EXPECT_EQ(std::string_view(implementation->name), service.implementation);
    EXPECT_EQ(std::string_view(implementation->className), service.className);
    EXPECT_EQ(registry.internalService(api, TKVx_QNVScopeTagSetCreateWithZeroTags()), service.injected);
  }
  EXPECT_EQ(registry.apiNamed("WEFColor"), nullptr);

  // What each record names and holds, and the generated functions that answer for it.
  const struct {
    const TKVx_QNVAPI& api;
    std::string_view protocolName;
    const TKVx_QNVImplementation* identified;
    const std::type_info& protocol;
    const std::type_info& interface;
    uint64_t scopeFlags;
  } records[] = {
      {TKVx_QNVGenerated_WEFColor_API, "TKVx_WEFColor", TKVx_QNVGenerated_WEFKV8Color_WEFColor_Identifier(),
       QNVGenerated_WEFColor_API_Protocol(), typeid(TKVx_WEFColor), 0},
      {TKVx_QNVGenerated_WEFFont_API, "TKVx_WEFFont", QNVGenerated_WEFSystemFont_WEFFont_Identifier(),
       QNVGenerated_WEFFont_API_Protocol(), typeid(TKVx_WEFFont), 0},
      {QNVGenerated_WEFOpacity_API, "TKVx_WEFOpacity", QNVGenerated_WEFOpacity_WEFOpacity_Identifier(),
       QNVGenerated_WEFOpacity_API_Protocol(), typeid(TKVx_WEFOpacity), 0},
      {QNVGenerated_WEFNavigationColor_API, "TKVx_WEFNavigationColor",
       QNVGenerated_WEFKV9NavigationColor_WEFNavigationColor_Identifier(),
       QNVGenerated_WEFNavigationColor_API_Protocol(), typeid(TKVx_WEFNavigationColor), kTKVx_QNVScopeFlagMapSession},
      {QNVGenerated_WEFMigrationColor_API, "TKVx_WEFMigrationColor",
       QNVGenerated_WEFKV8MigrationColor_WEFMigrationColor_Identifier(), QNVGenerated_WEFMigrationColor_API_Protocol(),
       typeid(TKVx_WEFMigrationColor), 0},
  };
  for (const auto& record : records) {
    SCOPED_TRACE(record.protocolName);
    EXPECT_EQ(std::string_view(record.api.protocolName), record.protocolName);
    EXPECT_EQ(record.api.reserved, nullptr);
    EXPECT_EQ(record.identified, registry.implementationFor(&record.api));
    EXPECT_EQ(record.identified->reserved, nullptr);
    EXPECT_EQ(record.identified->scopeFlags, record.scopeFlags);
    EXPECT_EQ(record.protocol, record.interface);
  }
}

TEST(DesignSystemRegistry, NavigationColoursAreOnlyForASession) {
  TKVx_QNVRegistry& registry = TKVx_QNVRegistry::shared();
  InjectWEFOpacity();  // Registers the bindings.
  const TKVx_QNVAPI* api = registry.apiNamed("WEFNavigationColor_API");
  ASSERT_EQ(api, &QNVGenerated_WEFNavigationColor_API);
  EXPECT_EQ(api->scopeFlags, kTKVx_QNVScopeFlagMapSession);
  EXPECT_EQ(registry.internalService(api, TKVx_QNVScopeTagSetCreateWithZeroTags()), nullptr);

  const TKVMapSessionID first = TKVMapSessionIDMake();
  const TKVMapSessionID second = TKVMapSessionIDMake();
  const auto firstColors = registry.internalService(api, TKVx_QNVScopeTagSetCreateWithOneTag(first));
  EXPECT_EQ(firstColors, InjectWEFNavigationColor(first));
  EXPECT_NE(InjectWEFNavigationColor(second), InjectWEFNavigationColor(first));

  // The plain factory reads the session from the tags; its variant is given it.
  const auto plain = std::static_pointer_cast<const TKVx_WEFNavigationColor>(
      QNVGenerated_WEFKV9NavigationColor_WEFNavigationColor_ImplementationFactory(
          TKVx_QNVScopeTagSetCreateWithOneTag(first)));
  const auto variant = std::static_pointer_cast<const TKVx_WEFNavigationColor>(
      QNVGenerated_WEFKV9NavigationColor_WEFNavigationColor_ImplementationFactoryWithTagsAndOptions(first, {}));
  for (const auto& traits : {kLight, kDark}) {
    EXPECT_EQ(Painted(plain->turnByTurnSurface(), traits), Painted(variant->turnByTurnSurface(), traits));
    EXPECT_EQ(Painted(plain->onCaution(), traits), Painted(variant->onCaution(), traits));
  }
}

TEST(FontService, EachRoleHasItsSizeAndWeightWithAndWithoutBoldText) {
  using enum UIFontWeight;
  const auto fonts = TKVx_InjectWEFFont();
  const struct {
    UIFont (TKVx_WEFFont::*role)() const;
    const char* name;
    CGFloat size;
    UIFontWeight regular, bold;
  } roles[] = {
      {&TKVx_WEFFont::displayLarge, "displayLarge", 45, kRegular, kRegular},
      {&TKVx_WEFFont::displayMedium, "displayMedium", 28, kRegular, kRegular},
      {&TKVx_WEFFont::displaySmall, "displaySmall", 22, kRegular, kRegular},
      {&TKVx_WEFFont::headlineLarge, "headlineLarge", 24, kMedium, kMedium},
      {&TKVx_WEFFont::headlineMedium, "headlineMedium", 18, kMedium, kMedium},
      {&TKVx_WEFFont::headlineSmall, "headlineSmall", 16, kMedium, kBold},
      {&TKVx_WEFFont::titleLarge, "titleLarge", 20, kRegular, kRegular},
      {&TKVx_WEFFont::titleMedium, "titleMedium", 16, kRegular, kMedium},
      {&TKVx_WEFFont::titleSmall, "titleSmall", 14, kMedium, kBold},
      {&TKVx_WEFFont::bodyLarge, "bodyLarge", 16, kRegular, kMedium},
      {&TKVx_WEFFont::bodyMedium, "bodyMedium", 14, kRegular, kMedium},
      {&TKVx_WEFFont::bodySmall, "bodySmall", 12, kRegular, kMedium},
      {&TKVx_WEFFont::bodyExtraSmall, "bodyExtraSmall", 10, kRegular, kMedium},
      {&TKVx_WEFFont::labelLarge, "labelLarge", 14, kMedium, kBold},
      {&TKVx_WEFFont::labelMedium, "labelMedium", 12, kMedium, kBold},
      {&TKVx_WEFFont::labelSmall, "labelSmall", 11, kMedium, kBold},
      {&TKVx_WEFFont::adLabel, "adLabel", 12, kBold, kBlack},
  };
  for (const bool boldText : {false, true}) {
    const ScopedTraitCollection traits(
        {.legibilityWeight = boldText ? UILegibilityWeight::kBold : UILegibilityWeight::kRegular});
    for (const auto& [role, name, size, regular, bold] : roles) {
      EXPECT_EQ(((*fonts).*role)(), UIFont::systemFontOfSize(size, boldText ? bold : regular)) << name << boldText;
    }
  }
  // The brand faces of the typescale, which the service replaces, and both fixed weights.
  const ScopedTraitCollection boldText({.legibilityWeight = UILegibilityWeight::kBold});
  const std::pair<UIFont, UIFont> brand[] = {
      {WEFTTypescaleHeadlineMediumRegularWeightV14182(), UIFont({.family = "VorbelSans", .weight = kMedium}, 18)},
      {WEFTTypescaleDisplaySmallV14182(), UIFont({.family = "VorbelSans", .weight = kMedium}, 22)},
      {WEFTTypescaleTitleSmallBoldWeightV14182(), UIFont::systemFontOfSize(14, kBold)},
  };
  for (const auto& [font, expected] : brand) EXPECT_EQ(font, expected);
}

TEST(FontService, GrowsHeavierWithBoldText) {
  const auto fonts = TKVx_InjectWEFFont();
  EXPECT_EQ(fonts->bodyMedium(), UIFont::systemFontOfSize(14));

  const ScopedTraitCollection boldText({.legibilityWeight = UILegibilityWeight::kBold});
  EXPECT_EQ(fonts->bodyMedium(), UIFont::systemFontOfSize(14, UIFontWeight::kMedium));
  EXPECT_EQ(fonts->displayLarge(), UIFont::systemFontOfSize(45));
  EXPECT_EQ(fonts->labelSmall(), UIFont::systemFontOfSize(11, UIFontWeight::kBold));
  EXPECT_EQ(WEFTTypescaleAdLabelV14182(), UIFont::systemFontOfSize(12, UIFontWeight::kBlack));
  EXPECT_EQ(WEFTTypescaleAdLabelRegularWeightV14182(), UIFont::systemFontOfSize(12, UIFontWeight::kBold));
  EXPECT_EQ(&TKVx_VorbelSansBold::fontLoader(), &TKVx_VorbelSansBold::fontLoader());
  EXPECT_EQ(WEFTTypescaleHeadlineLargeV14182(), UIFont({.family = "VorbelSans", .weight = UIFontWeight::kBold}, 24));
}

}  // namespace
