#include "local_service/speech/voice_bundles.h"

#include <algorithm>
#include <map>
#include <ranges>

#include <farmhash.h>

#include "local_service/directions/wording.h"
#include "navigation/directions/model/resources/directions_resources.h"
#include "navigation/voice/speech/canned_message.h"
#include "navigation/voice/speech/distance_formatter.h"
#include "platform/foundation/property_list.h"
#include "platform/zip/zip.h"

namespace local_service {
namespace {

using foundation::Value;
using Response = TKVx_PRWResourceResponseProto::Response;

/// No announcement is made farther than this from its maneuver.
constexpr int kFarthestMeters = 10'000;

/// What a bundle says, before it is recorded.
class Script {
 public:
  explicit Script(XEJDistanceUnit units) {
    for (const auto& [id, text] : RecordedInstructions()) {
      for (const char* section : {"maneuvers", "messages"}) add(section, {{"id", std::to_string(id)}}, text);
    }
    addPredefined();
    addDistances(units);
  }

  /// Changes with the words and with the voice.
  uint64_t hash(Voice voice) const { return util::Fingerprint64(list()) + static_cast<uint64_t>(voice); }

  std::optional<std::string> record(Voice voice) const {
    std::vector<zip::Entry> entries{{"messages.plist", list()}};
    for (const auto& [filename, text] : clips_) {
      std::optional<std::string> clip = Say(text, voice);
      if (!clip) return std::nullopt;
      entries.push_back({filename, *std::move(clip)});
    }
    return zip::Compress(entries);
  }

 private:
  std::string list() const {
    return foundation::PropertyListXML(Value::Dictionary(sections_.begin(), sections_.end()));
  }

  void add(const std::string& section, Value::Dictionary entry, const std::string& text) {
    const std::string filename = "clips/" + std::to_string(util::Fingerprint64(text)) + ".wav";
    clips_[filename] = text;
    entry["filename"] = filename;
    sections_[section].push_back(std::move(entry));
  }

  void addPredefined() {
    using enum CannedPredefinitionType;
    using namespace directions_strings;
    const std::pair<CannedPredefinitionType, std::string> phrases[] = {
        {kThen, "then"},
        {kGenericContinue, "Continue on this road"},
        {kArrived, TKVDLocalizedString(kDaDestinationReached)},
        {kWillArrive, TKVDLocalizedString(kDaYouWillReachDestination)},
        {kDestinationOnLeft, TKVDLocalizedString(kDaDestinationOnTheLeft)},
        {kDestinationOnRight, TKVDLocalizedString(kDaDestinationOnTheRight)},
        {kDestinationWillBeOnLeft, TKVDLocalizedString(kDaDestinationWillBeOnTheLeft)},
        {kDestinationWillBeOnRight, TKVDLocalizedString(kDaDestinationWillBeOnTheRight)},
    };
    for (const auto& [type, text] : phrases)
      add("predefineds", {{"id", std::string(CannedPredefinitionName(type))}}, text);
  }

  /// One clip for each range of distances that are put into the same words.
  void addDistances(XEJDistanceUnit units) {
    const auto say = [units](int meters) {
      return TKVx_SpeechMessageDistanceFormatter::inXDistanceStringForMeters(meters, units);
    };
    for (int first = 0, end; first < kFarthestMeters; first = end) {
      const std::string text = say(first);
      end = *std::ranges::partition_point(std::views::iota(first, kFarthestMeters),
                                          [&](int meters) { return say(meters) == text; });
      add("distances", {{"minimum", first}, {"maximum", end - 1}}, text);
    }
  }

  std::map<std::string, Value::Array> sections_;
  std::map<std::string, std::string> clips_;  ///< Texts by file name.
};

std::optional<XEJDistanceUnit> UnitsOfBundle(const std::string& url) {
  if (url == "/file/voice_instructions_ios.zip") return XEJDistanceUnit::kMetric;
  if (url == "/file/voice_instructions_imperial_ios.zip") return XEJDistanceUnit::kImperial;
  return std::nullopt;
}

}  // namespace

TKVx_PRWResourceResponseProto AnswerVoiceBundleRequest(const TKVx_PRWResourceRequestProto& request, Voice voice) {
  TKVx_PRWResourceResponseProto answer;
  Response& response = *answer.add_response();
  response.set_url(request.url());
  response.set_response_code(Response::NOT_FOUND);
  const std::optional<XEJDistanceUnit> units = UnitsOfBundle(request.url());
  if (!units) return answer;

  const Script script(*units);
  response.set_hash(script.hash(voice));
  if (request.has_hash() && request.hash() == response.hash()) {
    response.set_response_code(Response::NOT_MODIFIED);
  } else if (std::optional<std::string> bundle = script.record(voice)) {
    response.set_response_code(Response::OK);
    response.set_content_type("application/zip");
    response.set_body(*std::move(bundle));
  }
  return answer;
}

}  // namespace local_service
