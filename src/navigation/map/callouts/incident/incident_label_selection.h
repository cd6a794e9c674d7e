#pragma once

class TKVLabelsEntityProvider;
struct TKVDIncident;

/// Enlarges the map's label of one incident, or of none for null.
void selectIncident(TKVLabelsEntityProvider& labels, const TKVDIncident* incident);
