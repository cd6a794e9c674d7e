#include "kits/style/resources/assets.h"

#include <algorithm>

#include "kits/style/images/svg_images.h"

namespace {

constexpr XEJAsset kAssets[] = {
    {90, "divider"},
    {100, "exit_turn_background"},
    {101, "exit_turn_left"},
    {102, "exit_turn_right"},
    {185, "ic_arrow_forward_ios"},
    {210, "ic_check"},
    {218, "ic_chevron_right"},
    {221, "ic_clear"},
    {222, "ic_close"},
    {225, "ic_cloud_off"},
    {256, "ic_directions_bike"},
    {261, "ic_directions_car"},
    {265, "ic_directions_taxi_black"},
    {266, "ic_directions_transit"},
    {269, "ic_directions_walk"},
    {292, "ic_error_extra_small"},
    {299, "ic_exit_to_app"},
    {309, "ic_feedback_18pt"},
    {310, "ic_feedback_24pt"},
    {395, "ic_list_arrow"},
    {396, "ic_list_arrow_left"},
    {474, "ic_navigation"},
    {517, "ic_public"},
    {523, "ic_qu_alternate_route_v2"},
    {524, "ic_qu_alternate_route_v2_dark"},
    {528, "ic_qu_arrow_preview"},
    {536, "ic_qu_ferry_large"},
    {537, "ic_qu_ferry_large_kv8"},
    {558, "ic_qu_turn_arrive"},
    {559, "ic_qu_turn_arrive_kv8"},
    {560, "ic_qu_turn_arrive_right"},
    {561, "ic_qu_turn_arrive_right_kv8"},
    {562, "ic_qu_turn_depart"},
    {563, "ic_qu_turn_depart_kv8"},
    {564, "ic_qu_turn_fork_right"},
    {565, "ic_qu_turn_fork_right_kv8"},
    {566, "ic_qu_turn_generic_merge"},
    {567, "ic_qu_turn_generic_merge_kv8"},
    {568, "ic_qu_turn_generic_roundabout"},
    {569, "ic_qu_turn_generic_roundabout_kv8"},
    {570, "ic_qu_turn_ramp_right"},
    {571, "ic_qu_turn_ramp_right_kv8"},
    {572, "ic_qu_turn_right"},
    {573, "ic_qu_turn_right_kv8"},
    {574, "ic_qu_turn_roundabout_1"},
    {575, "ic_qu_turn_roundabout_1_kv8"},
    {576, "ic_qu_turn_roundabout_2"},
    {577, "ic_qu_turn_roundabout_2_kv8"},
    {578, "ic_qu_turn_roundabout_3"},
    {579, "ic_qu_turn_roundabout_3_kv8"},
    {580, "ic_qu_turn_roundabout_4"},
    {581, "ic_qu_turn_roundabout_4_kv8"},
    {582, "ic_qu_turn_roundabout_5"},
    {583, "ic_qu_turn_roundabout_5_kv8"},
    {584, "ic_qu_turn_roundabout_6"},
    {585, "ic_qu_turn_roundabout_6_kv8"},
    {586, "ic_qu_turn_roundabout_7"},
    {587, "ic_qu_turn_roundabout_7_kv8"},
    {588, "ic_qu_turn_roundabout_8"},
    {589, "ic_qu_turn_roundabout_8_kv8"},
    {590, "ic_qu_turn_roundabout_exit"},
    {591, "ic_qu_turn_roundabout_exit_kv8"},
    {592, "ic_qu_turn_sharp_right"},
    {593, "ic_qu_turn_sharp_right_kv8"},
    {594, "ic_qu_turn_slight_right"},
    {595, "ic_qu_turn_slight_right_kv8"},
    {596, "ic_qu_turn_straight"},
    {597, "ic_qu_turn_straight_kv8"},
    {598, "ic_qu_turn_uturn"},
    {599, "ic_qu_turn_uturn_kv8"},
    {644, "ic_send"},
    {697, "ic_transit_entrance"},
    {698, "ic_transit_exit"},
    {699, "ic_transit_notice_alert"},
    {700, "ic_transit_notice_information"},
    {701, "ic_transit_notice_warning"},
    {708, "ic_twowheeler"},
    {747, "lane_guidance_tick"},
    {748, "lane_guidance_tick_kv8"},
    {749, "lane_normal"},
    {750, "lane_normal_kv8"},
    {751, "lane_normal_short"},
    {752, "lane_normal_short_kv8"},
    {753, "lane_sharp"},
    {754, "lane_sharp_kv8"},
    {755, "lane_sharp_short"},
    {756, "lane_sharp_short_kv8"},
    {757, "lane_slight"},
    {758, "lane_slight_kv8"},
    {759, "lane_slight_tall"},
    {760, "lane_slight_tall_kv8"},
    {761, "lane_straight"},
    {762, "lane_straight_kv8"},
    {763, "lane_straight_tall"},
    {764, "lane_straight_tall_kv8"},
    {765, "lane_stub"},
    {766, "lane_stub_kv8"},
    {767, "lane_uturn"},
    {768, "lane_uturn_kv8"},
    {769, "lane_uturn_short"},
    {770, "lane_uturn_short_kv8"},
    {884, "rivologo"},
};
static_assert(std::ranges::is_sorted(kAssets, {}, &XEJAsset::id));

std::optional<foundation::Bundle>& AssetBundle() {
  static auto* const bundle = new std::optional(foundation::Bundle("VorbelNavigation"));
  return *bundle;
}

}  // namespace

std::span<const XEJAsset> TKVx_kXEJAssetsTable() { return kAssets; }

std::string_view XEJAssetName(uint32_t assetID) {
  const auto* asset = std::ranges::lower_bound(kAssets, assetID, {}, &XEJAsset::id);
  return asset != std::end(kAssets) && asset->id == assetID ? asset->name : std::string_view();
}

void TKVx_XEJCSetBundleForAssets(std::optional<foundation::Bundle> bundle) {
  InstallSVGRenderer();
  AssetBundle() = std::move(bundle);
}

const std::optional<foundation::Bundle>& XEJBundleForAssets() { return AssetBundle(); }
