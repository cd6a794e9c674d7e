#pragma once

inline constexpr char TKVx_kXEJMiddleDotSeparator[] = " \u00B7 ";
inline constexpr char TKVx_kXEJMiddleDotSeparatorNoSpace[] = "\u00B7";
inline constexpr auto& TKVx_kXEJCMiddleDotSeparator = TKVx_kXEJMiddleDotSeparator;
inline constexpr auto& TKVx_kXEJCMiddleDotSeparatorNoSpace = TKVx_kXEJMiddleDotSeparatorNoSpace;
inline constexpr char TKVx_kXEJDotOperatorSeparatorNoSpace[] = "\u22C5";
inline constexpr char TKVx_kXEJBulletSeparator[] = " \u2022 ";
inline constexpr char TKVx_kXEJBulletSeparatorNoSpace[] = "\u2022";
inline constexpr char TKVx_kXEJNonBreakingSpaceCharacter[] = "\u00A0";
