#include "kits/style/appearance/style_constants.h"

#include "kits/tokens/design_system.h"

UIFont XEJPlaceTitleFont() { return TKVx_InjectWEFFont()->titleLarge(); }
UIFont TKVx_XEJSubtitleLineDefaultFont() { return TKVx_InjectWEFFont()->bodyMedium(); }
UIFont TKVx_XEJStyleCalloutAbsoluteContentFont() { return TKVx_InjectWEFFont()->headlineMedium(); }
UIFont TKVx_XEJStyleCalloutRelativeContentFont() { return TKVx_InjectWEFFont()->headlineSmall(); }
UIFont TKVx_XEJStyleDialogTitle130ScaledFont() { return TKVx_InjectWEFFont()->headlineLarge(); }
UIFont TKVx_XEJStyleDialogMessage130ScaledFont() { return TKVx_InjectWEFFont()->titleLarge(); }
UIFont TKVx_XEJStyleDialogActionTitle130ScaledFont() { return TKVx_InjectWEFFont()->titleLarge(); }
