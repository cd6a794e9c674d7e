#include "navigation/directions/model/archiving.h"

#include "navigation/directions/model/search/search.h"
#include "navigation/directions/model/trips/trip.h"

void TKVDRegisterArchiveClasses() {
  foundation::RegisterArchiveClass<TKVDTrip>("TKVDTrip", {"RouteDescription"});
  foundation::RegisterArchiveClass<TKVDStepGroup>("TKVDStepGroup", {"StepGroup"});
  foundation::RegisterArchiveClass<TKVDSearch>("TKVDSearch", {"DirectionsSearch", "MutableDirectionsSearch"});
  foundation::RegisterArchiveClass<TKVDSearchOptions>("TKVDSearchOptions",
                                                      {"DirectionsSearchOptions", "MutableDirectionsSearchOptions"});
}
