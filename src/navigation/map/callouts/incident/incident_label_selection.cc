#include "navigation/map/callouts/incident/incident_label_selection.h"

#include "map_framework/map_view/entities/labels_provider.h"
#include "map_framework/messages/incidents.pb.h"
#include "navigation/directions/model/notices/incident.h"

void selectIncident(TKVLabelsEntityProvider& labels, const TKVDIncident* incident) {
  tkvcore::vector::LabelableFeatureSelector selector;
  if (incident) {
    selector = [id = incident->incidentID](const TKVPointOfInterest& feature) {
      return feature.isIncident && feature.renderOpInfo &&
             feature.renderOpInfo->feature_metadata().incident_metadata().incident_id() == id;
    };
  }
  labels.enlargeLabelableFeatureMatchingSelector(std::move(selector), /*animated=*/true);
}
