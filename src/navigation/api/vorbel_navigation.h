#pragma once

// Everything a host needs. Link `navigation_api`.
//
// The library runs on the main thread, which the host pumps (platform/dispatch/run_loop.h): call it there, and expect
// every callback there. Listeners are held weakly, and may call back into the library.
//
//     TKVNavigationServices::showTermsAndConditionsDialogIfNeeded("Acme", [&](bool accepted) {
//       if (!accepted) return;
//       session = TKVNavigationServices::createNavigationSession();
//       session->setStarted(true);
//       session->navigator()->addListener(listener);
//       session->navigator()->setGuidanceActive(true);
//       session->navigator()->setDestinations({*TKVNavigationWaypoint::create({47.37, 8.52}, "Harbour")},
//                                             [](TKVRouteStatus status) { ... });
//     });

// IWYU pragma: begin_exports
#include "map_framework/services/services.h"
#include "navigation/api/display.h"
#include "navigation/api/location_simulator.h"
#include "navigation/api/navigator.h"
#include "navigation/api/navigator_listener.h"
#include "navigation/api/road_snapped_location_provider.h"
#include "navigation/api/services.h"
#include "navigation/api/session.h"
#include "navigation/api/values/display_options.h"
#include "navigation/api/values/enums.h"
#include "navigation/api/values/instruction_options.h"
#include "navigation/api/values/maneuver.h"
#include "navigation/api/values/nav_info.h"
#include "navigation/api/values/navigation_location.h"
#include "navigation/api/values/route_values.h"
#include "navigation/api/values/routing_options.h"
#include "navigation/api/values/speed_alert_options.h"
#include "navigation/api/values/step_info.h"
#include "navigation/api/values/waypoint.h"
#include "navigation/telemetry/session/transactions/transaction_recorder.h"
#include "platform/dispatch/run_loop.h"
#include "platform/foundation/application.h"
#include "platform/foundation/exceptions.h"
#include "platform/foundation/local_notification.h"
#include "platform/location/location_device.h"
// IWYU pragma: end_exports
