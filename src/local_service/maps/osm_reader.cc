#include "local_service/maps/osm_reader.h"

#include <fstream>
#include <stdexcept>

#include <absl/container/flat_hash_set.h>
#include <absl/strings/str_cat.h>
#include <osmium/io/pbf_input.hpp>
#include <osmium/io/xml_input.hpp>
#include <osmium/osm.hpp>
#include <osmium/thread/pool.hpp>

#include "local_service/maps/extract_check.h"

namespace local_service {
namespace {

Tags TagsOf(const osmium::OSMObject& object) {
  Tags tags;
  for (const osmium::Tag& tag : object.tags()) tags.emplace(tag.key(), tag.value());
  return tags;
}

void AddWay(const osmium::Way& way, MapData& map) {
  if (!way.tags().has_key("highway") && !way.tags().has_tag("route", "ferry")) return;
  map.ways.push_back({way.id(), {}, TagsOf(way)});
  for (const osmium::NodeRef& node : way.nodes()) map.ways.back().nodes.push_back(node.ref());
}

void AddRestriction(const osmium::Relation& relation, MapData& map) {
  if (!std::string_view(relation.tags().get_value_by_key("type", "")).starts_with("restriction")) return;
  std::vector<MapData::Id> from, via, to;
  MapData::Id viaNode = 0;
  for (const osmium::RelationMember& member : relation.members()) {
    const std::string_view role = member.role();
    if (member.type() == osmium::item_type::node && role == "via") viaNode = member.ref();
    if (member.type() != osmium::item_type::way) continue;
    if (role == "from") from.push_back(member.ref());
    if (role == "via") via.push_back(member.ref());
    if (role == "to") to.push_back(member.ref());
  }
  for (const MapData::Id first : from) {
    for (const MapData::Id last : to) {
      std::vector<MapData::Id> ways = {first};
      ways.insert(ways.end(), via.begin(), via.end());
      ways.push_back(last);
      map.restrictions.push_back({std::move(ways), viaNode, TagsOf(relation)});
    }
  }
}

void AddNode(const osmium::Node& node, MapData& map) {
  if (!node.location().valid()) return;
  map.nodes[node.id()] = {node.location().lat(), node.location().lon()};
  if (node.tags().has_key("barrier") || node.tags().has_tag("highway", "motorway_junction")) {
    map.nodeTags[node.id()] = TagsOf(node);
  }
}

/// Blocks of the binary format are unpacked on these.
constexpr int kReadingThreads = 4;

/// The part of an extract that the reader needs, held in memory, in the form that its name says. The reader is given
/// the bytes rather than the file: reading a file of the binary form itself, it leaves the file open when it refuses
/// what the file holds.
struct Extract {
  Extract(const std::filesystem::path& path, uint64_t size) {
    std::ifstream file(path, std::ios::binary);
    bytes.resize(size);
    if (!file.read(bytes.data(), std::ssize(bytes))) throw std::runtime_error("it cannot be read whole");
    // An absolute path is never taken for a URL or for standard input.
    const osmium::io::File named(std::filesystem::absolute(path).string());
    form = osmium::io::File(bytes.data(), bytes.size()).set_format(named.format()).set_compression(named.compression());
  }

  std::string bytes;
  osmium::io::File form;
};

template <typename Visit>
void ReadBuffers(const Extract& extract, osmium::osm_entity_bits::type kinds, Visit visit) {
  // Threads of the read's own, joined before it returns: the reader's shared ones would be stopped only as the
  // program's statics are destroyed, and race with them.
  osmium::thread::Pool pool(kReadingThreads);
  osmium::io::Reader reader(extract.form, kinds, osmium::io::read_meta::no, pool);
  while (const osmium::memory::Buffer buffer = reader.read()) visit(buffer);
  reader.close();
}

/// Whether the file's name gives a form that the reader takes: XML or the binary form, neither of them compressed.
bool IsReadableForm(const std::filesystem::path& path) {
  const osmium::io::File named(std::filesystem::absolute(path).string());
  const osmium::io::file_format format = named.format();
  return (format == osmium::io::file_format::xml || format == osmium::io::file_format::pbf) &&
         named.compression() == osmium::io::file_compression::none;
}

/// Reads the ways first, so that only their nodes need be kept.
MapData Read(const std::filesystem::path& path, uint64_t size) {
  const Extract extract(path, size);
  MapData map;
  ReadBuffers(extract, osmium::osm_entity_bits::way | osmium::osm_entity_bits::relation,
              [&](const osmium::memory::Buffer& buffer) {
                for (const auto& way : buffer.select<osmium::Way>()) AddWay(way, map);
                for (const auto& relation : buffer.select<osmium::Relation>()) AddRestriction(relation, map);
              });
  absl::flat_hash_set<MapData::Id> wanted;
  for (const MapData::Way& way : map.ways) wanted.insert(way.nodes.begin(), way.nodes.end());
  ReadBuffers(extract, osmium::osm_entity_bits::node, [&](const osmium::memory::Buffer& buffer) {
    for (const auto& node : buffer.select<osmium::Node>()) {
      if (wanted.contains(node.id())) AddNode(node, map);
    }
  });
  return map;
}

}  // namespace

absl::StatusOr<MapData> ReadOsmFile(const std::filesystem::path& path) {
  std::error_code ignored;
  const std::filesystem::file_status status = std::filesystem::status(path, ignored);
  if (!std::filesystem::exists(status)) return absl::NotFoundError(absl::StrCat(path.string(), ": no such file"));
  if (!std::filesystem::is_regular_file(status)) {
    return absl::InvalidArgumentError(absl::StrCat(path.string(), ": not a file: a folder, pipe or device"));
  }
  if (!IsReadableForm(path)) {
    return absl::InvalidArgumentError(
        absl::StrCat(path.string(),
                     ": the map is read from an uncompressed .osm or .osm.pbf file, and this is named as "
                     "neither"));
  }
  uint64_t neededBytes = 0;
  if (const std::optional<std::string> problem = FindUnsafeContent(path, neededBytes)) {
    return absl::DataLossError(absl::StrCat(path.string(), ": not a readable OpenStreetMap extract (", *problem, ")"));
  }
  try {
    return Read(path, neededBytes);
  } catch (const std::exception& error) {
    return absl::DataLossError(
        absl::StrCat(path.string(), ": not a readable OpenStreetMap extract (", error.what(), ")"));
  }
}

}  // namespace local_service
