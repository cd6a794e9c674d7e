#pragma once

#include "map_framework/messages/traffic.pb.h"
#include "navigation/directions/model/trips/trip.h"

/// Words the offer of a faster route, or of a way round a closure, on the device.
void FillTrafficReportForPrompt(TKVx_QELVDTripUpdateAction::BetterRoutePromptDetails& details,
                                const TKVDTrip& currentRoute, const TKVDTrip& betterRoute);
