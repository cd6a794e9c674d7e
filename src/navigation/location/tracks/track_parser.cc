#include "navigation/location/tracks/track_parser.h"

#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <absl/strings/ascii.h>
#include <absl/strings/escaping.h>
#include <absl/strings/str_cat.h>
#include <absl/strings/str_replace.h>
#include <libxml/parser.h>

#include "map_framework/geometry/angles.h"
#include "platform/foundation/files.h"

namespace {

constexpr double kAbsent = -1;
constexpr int64_t kNoTime = -1;
/// A position that was already shifted is trusted this much less.
constexpr double kShiftedAccuracyFactor = 2;
constexpr size_t kChunkBytes = 1 << 16;
/// A track written here takes some 250 bytes for each fix, so a day of a fix every second is about 22 MB; the tracks
/// recorded for testing last a quarter of an hour (170 KB). A file larger than a day's three times over is refused
/// unread.
constexpr uint64_t kLargestTrackFile = uint64_t{64} << 20;
/// A fix or another event is kept in some 250 bytes however few the characters that give it, so that a track is
/// refused past this many elements: a day of a fix and a heading every second, each an event of two, twice over.
constexpr int kMostTrackElements = 8 * 24 * 3600;
/// No element of a track has more than a dozen. The XML parser checks each attribute of a tag against the others before
/// anything is handed on, so that the time a tag takes grows with the square of their number.
constexpr int kMostAttributes = 1000;
/// How much of a value that is not a number a fault repeats.
constexpr size_t kQuotedBytes = 40;

std::string_view View(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

class Attributes {
 public:
  /// The XML parser gives five pointers for each: name, prefix, namespace, and the value's start and end.
  Attributes(const xmlChar** fields, int count) {
    for (int i = 0; i < count; ++i, fields += 5) {
      // Without entity expansion an ampersand arrives as a character reference.
      values_.emplace(View(fields[0]), absl::StrReplaceAll(std::string(fields[3], fields[4]), {{"&#38;", "&"}}));
    }
  }

  std::optional<std::string> text(std::string_view name) const {
    const auto entry = values_.find(name);
    return entry == values_.end() ? std::nullopt : std::optional(entry->second);
  }
  std::optional<int64_t> integer(std::string_view name) const { return leadingNumber<int64_t>(name); }
  std::optional<double> real(std::string_view name) const { return leadingNumber<double>(name); }
  bool flag(std::string_view name) const {
    const std::string value = text(name).value_or("");
    return value.find_first_of("YyTt") == 0 || integer(name).value_or(0) != 0;
  }

 private:
  template <typename Number>
  std::optional<Number> leadingNumber(std::string_view name) const {
    const std::string value = text(name).value_or("");
    const size_t start = value.find_first_not_of(" +");
    if (start == std::string::npos) return std::nullopt;
    Number number = 0;
    const bool read = std::from_chars(value.data() + start, value.data() + value.size(), number).ec == std::errc();
    return read && std::isfinite(number) ? std::optional(number) : std::nullopt;
  }

  std::map<std::string, std::string, std::less<>> values_;
};

std::optional<CLLocation> ReadLocation(const Attributes& attributes, int64_t eventTime) {
  const auto latitude = attributes.real("lat");
  const auto longitude = attributes.real("lng");
  const auto accuracy = attributes.real("accuracy");
  if (!latitude || !longitude || !accuracy || *accuracy < 0) return std::nullopt;

  const auto accuracyOf = [&](bool present, std::string_view name) {
    return present ? attributes.real(name).value_or(kAbsent) : kAbsent;
  };
  const double factor = attributes.flag("shifted") ? kShiftedAccuracyFactor : 1;
  const auto altitude = attributes.real("altitude");
  double verticalAccuracy = accuracyOf(altitude.has_value(), "vertAcc");
  if (verticalAccuracy >= 0) verticalAccuracy *= factor;
  double bearing = attributes.real("bearing").value_or(kAbsent);
  if (bearing != kAbsent) bearing = TKVClampToModRange(bearing, 0, 360);
  const double speed = attributes.real("speed").value_or(kAbsent);

  return TKVDMakeCLLocationWithWGS84Altitude({*latitude, *longitude}, altitude.value_or(0), *accuracy * factor,
                                             verticalAccuracy, bearing, accuracyOf(bearing >= 0, "bearingAcc"), speed,
                                             accuracyOf(speed >= 0, "speedAcc"),
                                             TKVNSDateFromTimeMs(attributes.integer("time").value_or(eventTime)));
}

TKVDTrackEvent::Ptr ReadHeading(const Attributes& attributes, int64_t eventTime) {
  static constexpr std::pair<const char*, double CLHeading::*> kFields[] = {
      {"magnetic", &CLHeading::magneticHeading},
      {"true", &CLHeading::trueHeading},
      {"accuracy", &CLHeading::headingAccuracy},
      {"x", &CLHeading::x},
      {"y", &CLHeading::y},
      {"z", &CLHeading::z},
  };
  const auto time = attributes.integer("time");
  if (!time) return nullptr;
  CLHeading heading{.timestamp = TKVNSDateFromTimeMs(*time)};
  for (const auto& [name, field] : kFields) {
    const auto value = attributes.real(name);
    if (!value) return nullptr;
    heading.*field = *value;
  }
  return std::make_shared<TKVDHeadingTrackEvent>(heading, eventTime);
}

TKVDTrackEvent::Ptr ReadError(const Attributes& attributes, int64_t eventTime) {
  const auto code = attributes.integer("code");
  const auto domain = attributes.text("domain");
  if (!code || !domain) return nullptr;
  return std::make_shared<TKVDErrorTrackEvent>(foundation::Error{*domain, *code}, eventTime);
}

TKVDTrackEvent::Ptr ReadLoggedProto(const Attributes& attributes, int64_t eventTime) {
  const auto name = attributes.text("messageName");
  if (!name) return nullptr;
  std::optional<std::string> payload;
  if (const auto encoded = attributes.text("encoded")) {
    if (!absl::WebSafeBase64Unescape(*encoded, &payload.emplace())) return nullptr;
  }
  return std::make_shared<TKVDLoggedProtoTrackEvent>(*name, payload, attributes.text("protoMissingReason"), eventTime);
}

/// Where the first tag with more than `kMostAttributes` attributes starts, or the end. Comments, character sections,
/// declarations and instructions are passed over; what is malformed is left to the XML parser.
size_t EndOfSmallTags(std::string_view xml) {
  size_t at = 0;
  while ((at = xml.find('<', at)) != std::string_view::npos) {
    const auto after = [&](std::string_view end) {
      const size_t found = xml.find(end, at + 1);
      return found == std::string_view::npos ? xml.size() : found + end.size();
    };
    const std::string_view rest = xml.substr(at);
    if (rest.starts_with("<!--")) {
      at = after("-->");
    } else if (rest.starts_with("<![CDATA[")) {
      at = after("]]>");
    } else if (rest.starts_with("<?")) {
      at = after("?>");
    } else if (rest.starts_with("<!")) {
      at = after(">");
    } else {
      const size_t start = at;
      int attributes = 0;
      for (++at; at < xml.size() && xml[at] != '>'; ++at) {
        if (xml[at] == '"' || xml[at] == '\'') {
          at = xml.find(xml[at], at + 1);
          if (at == std::string_view::npos) return xml.size();
        } else if (xml[at] == '=' && ++attributes > kMostAttributes) {
          return start;
        }
      }
    }
  }
  return xml.size();
}

/// Builds events from the starts and ends of elements.
class EventCollector {
 public:
  explicit EventCollector(xmlParserCtxt*& parser) : parser_(parser) {}

  void startElement(std::string_view name, const Attributes& attributes) {
    if (full()) return;
    if (++elements_ > kMostTrackElements) {
      xmlStopParser(parser_);
      events_.clear();
      open_.reset();
      return;
    }
    if (!open_) {
      if (name == "event") open_ = OpenEvent{.time = attributes.integer("time").value_or(kNoTime)};
    } else if (name == "location") {
      noteUnreadableNumbers(attributes);
      if (const auto location = ReadLocation(attributes, open_->time)) open_->locations.push_back(*location);
    } else if (name == "heading") {
      if (auto event = ReadHeading(attributes, open_->time)) open_->heading = std::move(event);
    } else if (name == "error") {
      if (auto event = ReadError(attributes, open_->time)) open_->error = std::move(event);
    } else if (name == "logged-proto") {
      if (auto event = ReadLoggedProto(attributes, open_->time)) open_->loggedProto = std::move(event);
    }
  }

  void endElement(std::string_view name) {
    if (full() || !open_ || name != "event") return;
    if (!open_->locations.empty()) {
      if (!firstLocationTime_) firstLocationTime_ = TKVTimeMsFromNSDate(open_->locations.front().timestamp);
      events_.push_back(
          std::make_shared<TKVDLocationTrackEvent>(std::move(open_->locations), *firstLocationTime_, open_->time));
    }
    for (const auto& event : {open_->heading, open_->error, open_->loggedProto}) {
      if (event) events_.push_back(event);
    }
    open_.reset();
  }

  TKVDTrackEvents takeEvents() { return std::move(events_); }
  /// Whether the track holds more elements than any, so that none of its events is kept.
  bool full() const { return elements_ > kMostTrackElements; }

  void noteError(const xmlError& error) {
    if (error.level != XML_ERR_FATAL || !firstFault_.empty()) return;
    firstFault_ = absl::StrCat("line ", error.line, ": ",
                               absl::StripTrailingAsciiWhitespace(error.message ? error.message : "malformed XML"));
  }
  const std::string& firstFault() const { return firstFault_; }
  const std::string& firstUnreadableLocation() const { return firstUnreadableLocation_; }

 private:
  struct OpenEvent {
    int64_t time;
    std::vector<CLLocation> locations = {};
    TKVDTrackEvent::Ptr heading = {};
    TKVDTrackEvent::Ptr error = {};
    TKVDTrackEvent::Ptr loggedProto = {};
  };

  /// A position or accuracy that is there but no finite number: the location is skipped, as one without it is.
  void noteUnreadableNumbers(const Attributes& attributes) {
    if (!firstUnreadableLocation_.empty()) return;
    for (const char* name : {"lat", "lng", "accuracy"}) {
      const std::optional<std::string> text = attributes.text(name);
      if (!text || attributes.real(name)) continue;
      firstUnreadableLocation_ = absl::StrCat("line ", parser_->input ? parser_->input->line : 0, ": a location's ",
                                              name, " is not a number: \"", text->substr(0, kQuotedBytes), "\"");
      return;
    }
  }

  xmlParserCtxt*& parser_;
  int elements_ = 0;  // Met so far.
  std::optional<OpenEvent> open_;
  std::optional<int64_t> firstLocationTime_;
  TKVDTrackEvents events_;
  std::string firstFault_;
  std::string firstUnreadableLocation_;
};

/// It has no handlers for declarations, so the parser learns of no entity and loads no DTD.
xmlSAXHandler CollectingHandler() {
  xmlSAXHandler handler{};
  handler.initialized = XML_SAX2_MAGIC;
  handler.startElementNs = [](void* collector, const xmlChar* name, const xmlChar*, const xmlChar*, int,
                              const xmlChar**, int count, int, const xmlChar** attributes) {
    static_cast<EventCollector*>(collector)->startElement(View(name), Attributes(attributes, count));
  };
  handler.endElementNs = [](void* collector, const xmlChar* name, const xmlChar*, const xmlChar*) {
    static_cast<EventCollector*>(collector)->endElement(View(name));
  };
  handler.serror = [](void* collector, auto error) { static_cast<EventCollector*>(collector)->noteError(*error); };
  return handler;
}

void FreeParser(xmlParserCtxt* parser) {
  xmlFreeDoc(parser->myDoc);  // It makes one unasked when it meets an entity declaration.
  xmlFreeParserCtxt(parser);
}

}  // namespace

std::optional<TKVDTrackEvents> TKVx_TrackParser::eventsFromLogURL(const std::filesystem::path& url,
                                                                  std::string* fault) {
  const auto xml = foundation::ReadFile(url, kLargestTrackFile);
  return xml ? std::optional(eventsFromString(*xml, fault)) : std::nullopt;
}

TKVDTrackEvents TKVx_TrackParser::eventsFromString(std::string_view xml, std::string* fault) {
  xmlParserCtxt* context = nullptr;
  EventCollector collector(context);
  xmlSAXHandler handler = CollectingHandler();
  const std::unique_ptr<xmlParserCtxt, decltype(&FreeParser)> parser(
      xmlCreatePushParserCtxt(&handler, &collector, nullptr, 0, nullptr), FreeParser);
  context = parser.get();
  if (!parser) {
    if (fault) *fault = "the XML parser could not be started";
    return {};
  }
  xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET);
  const size_t smallTags = EndOfSmallTags(xml);
  std::string_view rest = xml.substr(0, smallTags);
  do {
    const std::string_view chunk = rest.substr(0, kChunkBytes);
    rest.remove_prefix(chunk.size());
    const bool whole = rest.empty() && smallTags == xml.size();
    xmlParseChunk(parser.get(), chunk.data(), static_cast<int>(chunk.size()), /*terminate=*/whole);
  } while (!rest.empty() && parser->wellFormed && !collector.full());
  if (fault && collector.full()) {
    *fault = absl::StrCat("it holds more than ", kMostTrackElements, " elements, twice a day's worth");
  } else if (fault && smallTags < xml.size() && parser->wellFormed) {
    *fault = absl::StrCat("a tag at byte ", smallTags, " has more than ", kMostAttributes, " attributes");
  } else if (fault && !parser->wellFormed) {
    *fault = collector.firstFault().empty() ? "malformed XML" : collector.firstFault();
  } else if (fault) {
    *fault = collector.firstUnreadableLocation();
  }
  return collector.takeEvents();
}
