#include "map_framework/services/logging_params.h"

#include "map_framework/messages/reporting.pb.h"
#include "map_framework/services/logging_types.h"

void TKVSetLoggingParams(TKVx_PRWLoggingParams& params, const std::optional<std::string>& ei,
                         const std::optional<std::string>& ved, int32_t veType, int32_t typeID) {
  if (ei) params.set_ei(*ei);
  if (ved) params.set_ved(*ved);
  if (!TKVx_DRUXIsTypeValidForLogging(veType)) return;
  if (ved) {
    params.clear_client_ve_tree();
    params.add_client_ve_tree()->set_ui_type(veType);
  } else if (TKVx_DRUXIsTypeValidForLogging(typeID)) {
    params.set_type_id(typeID);
  } else {
    params.mutable_click_tracking()->set_ve_type(veType);
  }
}
