#pragma once

#include "platform/graphics/color.h"

// Every colour token of the current and the previous version as a function, such as
// WEFTColorCautionV14182() or TKVx_KV9V03NonDynamicPaletteError40(). The tables are in colors/.
// Views do not call these: they read the roles of the services in design_system.h.

#define TOKEN(name, color) UIColor name();
#include "kits/tokens/colors/token_rows.inc"
#undef TOKEN
