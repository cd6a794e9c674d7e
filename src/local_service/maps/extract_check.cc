#include "local_service/maps/extract_check.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string_view>

#include <absl/strings/numbers.h>
#include <absl/strings/str_cat.h>
#include <expat.h>
#include <osmium/io/detail/pbf.hpp>
#include <osmium/io/detail/protobuf_tags.hpp>
#include <osmium/io/file.hpp>
#include <protozero/pbf_message.hpp>
#include <zlib.h>

namespace local_service {
namespace {

namespace pbf = osmium::io::detail;
using Problem = std::optional<std::string>;

// The reader keeps coordinates as 32-bit integers of 1e-7 degrees, and a longer number would overflow on the way.
constexpr double kLargestCoordinate = std::numeric_limits<int32_t>::max() / 1e7;

/// How much of a bad value a complaint repeats.
constexpr size_t kQuotedBytes = 40;

constexpr std::string_view kCoordinateAttributes[] = {"lat",    "lon",     "minlat",  "minlon",  "maxlat",
                                                      "maxlon", "min_lat", "min_lon", "max_lat", "max_lon"};

bool IsCoordinateAttribute(std::string_view name) {
  for (std::string_view coordinate : kCoordinateAttributes) {
    if (name == coordinate) return true;
  }
  return false;
}

/// The reader takes no name or value of more than 1024 characters, a few kilobytes at most as written. The parser reads
/// a token that is cut between the pieces it is given again from its start with each piece, so that the time a long
/// one takes grows with the square of its length: past this, the extract is refused at once.
constexpr uint64_t kLongestToken = 1 << 20;

/// The reader hands the whole document to the parser at once, which takes its length as an `int`.
constexpr uint64_t kLargestXml = std::numeric_limits<int>::max() - 1;

struct XmlScan {
  XML_Parser parser;
  Problem problem;
  int depth = 0;
  uint64_t handedOn = 0;  ///< Where the last piece that the parser handed on ends.
  uint64_t end = 0;       ///< Where the document's last tag ends.

  static XmlScan& of(void* data) {
    auto& scan = *static_cast<XmlScan*>(data);
    scan.handedOn = XML_GetCurrentByteIndex(scan.parser) + XML_GetCurrentByteCount(scan.parser);
    return scan;
  }
};

/// As the reader words it.
std::string ParseError(XML_Parser parser) {
  return absl::StrCat("XML parsing error at line ", XML_GetCurrentLineNumber(parser), ", column ",
                      XML_GetCurrentColumnNumber(parser), ": ", XML_ErrorString(XML_GetErrorCode(parser)));
}

void CheckCoordinates(XmlScan& scan, const XML_Char* element, const XML_Char** attributes) {
  for (; *attributes; attributes += 2) {
    if (!IsCoordinateAttribute(attributes[0])) continue;
    double value;
    if (!absl::SimpleAtod(attributes[1], &value) || !(std::abs(value) < kLargestCoordinate)) {
      scan.problem = absl::StrCat(
          "<", element, "> at line ", XML_GetCurrentLineNumber(scan.parser), " has ", attributes[0], "=\"",
          std::string(std::string_view(attributes[1]).substr(0, kQuotedBytes)), "\", which is no coordinate");
      XML_StopParser(scan.parser, XML_FALSE);
      return;
    }
  }
}

/// Malformed XML is refused here, where the parser meets it, so that the reader is given the document alone.
Problem CheckXml(const std::filesystem::path& path, uint64_t& neededBytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;  // The reader says so.
  XmlScan scan{XML_ParserCreate(nullptr), std::nullopt};
  if (!scan.parser) return "no memory to read it";
  XML_SetUserData(scan.parser, &scan);
  XML_SetElementHandler(
      scan.parser,
      [](void* data, const XML_Char* element, const XML_Char** attributes) {
        auto& scan = XmlScan::of(data);
        ++scan.depth;
        CheckCoordinates(scan, element, attributes);
      },
      [](void* data, const XML_Char*) {
        auto& scan = XmlScan::of(data);
        if (--scan.depth == 0) scan.end = scan.handedOn;
      });
  // Everything else: text, comments, and the space around the document, which is handed on as it comes.
  XML_SetDefaultHandlerExpand(scan.parser, [](void* data, const XML_Char*, int) { XmlScan::of(data); });
  char buffer[1 << 16];
  uint64_t read = 0;
  for (bool last = false; !last && !scan.problem;) {
    file.read(buffer, sizeof buffer);
    last = file.gcount() < static_cast<std::streamsize>(sizeof buffer);
    read += file.gcount();
    if (XML_Parse(scan.parser, buffer, static_cast<int>(file.gcount()), last) == XML_STATUS_ERROR) {
      if (!scan.problem) scan.problem = ParseError(scan.parser);
    } else if (read - scan.handedOn > kLongestToken) {
      scan.problem =
          absl::StrCat("a tag or comment after line ", XML_GetCurrentLineNumber(scan.parser), " runs on for more than ",
                       kLongestToken >> 20, " MiB, far longer than any the reader takes");
    } else if ((scan.end == 0 ? read : scan.end) > kLargestXml) {
      scan.problem = absl::StrCat("the document runs on for more than ", kLargestXml >> 20,
                                  " MiB, more than the reader takes in one piece");
    }
  }
  XML_ParserFree(scan.parser);
  neededBytes = scan.end;
  return scan.problem;
}

constexpr auto kBytes = protozero::pbf_wire_type::length_delimited;
constexpr auto kVarint = protozero::pbf_wire_type::varint;

template <typename Field>
constexpr uint32_t Key(Field field, protozero::pbf_wire_type type) {
  return protozero::tag_and_type(field, type);
}

/// Adds the deltas of a packed field up as the reader does, and fails when a sum leaves 64 bits or `fits` refuses it.
template <typename Fits>
bool SumDeltas(protozero::iterator_range<protozero::pbf_reader::const_sint64_iterator> deltas, Fits fits) {
  int64_t sum = 0;
  for (const int64_t delta : deltas) {
    if (__builtin_add_overflow(sum, delta, &sum) || !fits(sum)) return false;
  }
  return true;
}

/// Scales stored coordinates as the reader does: each times the block's granularity, plus its offset.
struct Scale {
  int64_t granularity = 100;
  int64_t latOffset = 0;
  int64_t lonOffset = 0;

  static bool fits(int64_t value, int64_t factor, int64_t offset) {
    int64_t scaled;
    return !__builtin_mul_overflow(value, factor, &scaled) && !__builtin_add_overflow(scaled, offset, &scaled);
  }
  bool fitsLat(int64_t value) const { return fits(value, granularity, latOffset); }
  bool fitsLon(int64_t value) const { return fits(value, granularity, lonOffset); }
};

bool AnySum(int64_t) { return true; }

/// Nodes, dense nodes and ways have their coordinates under different field numbers, and so do the deltas of ids.
template <typename Field>
bool CheckElement(protozero::data_view data, const Scale& scale, std::optional<Field> id, std::optional<Field> lat,
                  std::optional<Field> lon, bool packed) {
  protozero::pbf_message<Field> element(data);
  const auto fitsLat = [&](int64_t value) { return scale.fitsLat(value); };
  const auto fitsLon = [&](int64_t value) { return scale.fitsLon(value); };
  while (element.next()) {
    const uint32_t key = element.tag_and_type();
    bool safe = true;
    if (packed && id && key == Key(*id, kBytes)) {
      safe = SumDeltas(element.get_packed_sint64(), AnySum);
    } else if (packed && lat && key == Key(*lat, kBytes)) {
      safe = SumDeltas(element.get_packed_sint64(), fitsLat);
    } else if (packed && lon && key == Key(*lon, kBytes)) {
      safe = SumDeltas(element.get_packed_sint64(), fitsLon);
    } else if (!packed && lat && key == Key(*lat, kVarint)) {
      safe = fitsLat(element.get_sint64());
    } else if (!packed && lon && key == Key(*lon, kVarint)) {
      safe = fitsLon(element.get_sint64());
    } else {
      element.skip();
    }
    if (!safe) return false;
  }
  return true;
}

bool CheckGroup(protozero::data_view data, const Scale& scale) {
  using Group = pbf::OSMFormat::PrimitiveGroup;
  using Node = pbf::OSMFormat::Node;
  using Dense = pbf::OSMFormat::DenseNodes;
  using Way = pbf::OSMFormat::Way;
  using Relation = pbf::OSMFormat::Relation;
  protozero::pbf_message<Group> group(data);
  while (group.next()) {
    bool safe = true;
    switch (group.tag_and_type()) {
      case Key(Group::repeated_Node_nodes, kBytes):
        safe = CheckElement<Node>(group.get_view(), scale, {}, Node::required_sint64_lat, Node::required_sint64_lon,
                                  /*packed=*/false);
        break;
      case Key(Group::optional_DenseNodes_dense, kBytes):
        safe = CheckElement<Dense>(group.get_view(), scale, Dense::packed_sint64_id, Dense::packed_sint64_lat,
                                   Dense::packed_sint64_lon, /*packed=*/true);
        break;
      case Key(Group::repeated_Way_ways, kBytes):
        safe = CheckElement<Way>(group.get_view(), scale, Way::packed_sint64_refs, Way::packed_sint64_lat,
                                 Way::packed_sint64_lon, /*packed=*/true);
        break;
      case Key(Group::repeated_Relation_relations, kBytes):
        safe = CheckElement<Relation>(group.get_view(), scale, Relation::packed_sint64_memids, {}, {}, /*packed=*/true);
        break;
      default:
        group.skip();
    }
    if (!safe) return false;
  }
  return true;
}

/// The reader ends each string with a zero byte and finds the next by it, so none may hold one.
bool HasZeroByte(protozero::data_view strings) {
  protozero::pbf_message<pbf::OSMFormat::StringTable> table(strings);
  while (table.next(pbf::OSMFormat::StringTable::repeated_bytes_s, kBytes)) {
    const protozero::data_view text = table.get_view();
    if (std::string_view(text.data(), text.size()).find('\0') != std::string_view::npos) return true;
  }
  return false;
}

/// The scale may come anywhere in a block, and the reader takes it before the groups; so does this.
Problem CheckPrimitiveBlock(std::string_view data) {
  using Block = pbf::OSMFormat::PrimitiveBlock;
  Scale scale;
  const protozero::data_view bytes(data.data(), data.size());
  protozero::pbf_message<Block> block(bytes);
  while (block.next()) {
    switch (block.tag_and_type()) {
      case Key(Block::required_StringTable_stringtable, kBytes):
        if (HasZeroByte(block.get_view())) return "holds a name with a zero byte";
        break;
      case Key(Block::optional_int32_granularity, kVarint):
        scale.granularity = block.get_int32();
        break;
      case Key(Block::optional_int64_lat_offset, kVarint):
        scale.latOffset = block.get_int64();
        break;
      case Key(Block::optional_int64_lon_offset, kVarint):
        scale.lonOffset = block.get_int64();
        break;
      default:
        block.skip();
    }
  }
  protozero::pbf_message<Block> groups(bytes);
  while (groups.next(Block::repeated_PrimitiveGroup_primitivegroup, kBytes)) {
    if (!CheckGroup(groups.get_view(), scale)) return "holds numbers out of range";
  }
  return std::nullopt;
}

/// The bytes of a blob, unpacked; nothing when they cannot be had.
std::optional<std::string> Unpack(std::string_view blob) {
  using Field = pbf::FileFormat::Blob;
  std::optional<protozero::data_view> raw, packed;
  int64_t rawSize = -1;
  protozero::pbf_message<Field> message(protozero::data_view(blob.data(), blob.size()));
  while (message.next()) {
    switch (message.tag_and_type()) {
      case Key(Field::optional_bytes_raw, kBytes):
        raw = message.get_view();
        break;
      case Key(Field::optional_int32_raw_size, kVarint):
        rawSize = message.get_int32();
        break;
      case Key(Field::optional_bytes_zlib_data, kBytes):
        packed = message.get_view();
        break;
      default:
        message.skip();
    }
  }
  if (raw) return std::string(raw->data(), raw->size());
  if (!packed || rawSize < 0 || static_cast<uint64_t>(rawSize) > pbf::max_uncompressed_blob_size) return std::nullopt;
  std::string bytes(rawSize, '\0');
  uLongf size = bytes.size();
  if (uncompress(reinterpret_cast<Bytef*>(bytes.data()), &size, reinterpret_cast<const Bytef*>(packed->data()),
                 packed->size()) != Z_OK) {
    return std::nullopt;
  }
  bytes.resize(size);
  return bytes;
}

uint32_t BigEndian(const char* bytes) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

Problem CheckPbf(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  for (int index = 0;; ++index) {
    char length[4];
    if (!file.read(length, sizeof length)) return std::nullopt;  // The end, or a cut the reader reports.
    const uint32_t headerSize = BigEndian(length);
    if (headerSize > static_cast<uint32_t>(pbf::max_blob_header_size)) return std::nullopt;
    std::string header(headerSize, '\0');
    if (!file.read(header.data(), headerSize)) return std::nullopt;
    bool typed = false;
    int64_t blobSize = 0;
    protozero::pbf_message<pbf::FileFormat::BlobHeader> fields(protozero::data_view(header.data(), header.size()));
    while (fields.next()) {
      const uint32_t key = fields.tag_and_type();
      if (key == Key(pbf::FileFormat::BlobHeader::required_int32_datasize, kVarint)) {
        blobSize = fields.get_int32();
      } else {
        typed = typed || key == Key(pbf::FileFormat::BlobHeader::required_string_type, kBytes);
        fields.skip();
      }
    }
    if (!typed) return absl::StrCat("block ", index, " does not say what it holds");
    if (blobSize <= 0 || static_cast<uint64_t>(blobSize) > pbf::max_uncompressed_blob_size) return std::nullopt;
    std::string blob(blobSize, '\0');
    if (!file.read(blob.data(), blobSize)) return std::nullopt;
    if (index == 0) continue;  // The file's header holds no numbers that are added up or scaled.
    const std::optional<std::string> data = Unpack(blob);
    if (!data) return absl::StrCat("block ", index, " cannot be unpacked");
    if (const Problem problem = CheckPrimitiveBlock(*data)) return absl::StrCat("block ", index, " ", *problem);
  }
}

}  // namespace

std::optional<std::string> FindUnsafeContent(const std::filesystem::path& path, uint64_t& neededBytes) {
  std::error_code unknown;  // The reader says what is wrong.
  neededBytes = std::filesystem::file_size(path, unknown);
  if (unknown) neededBytes = 0;
  try {
    const osmium::io::File file(std::filesystem::absolute(path).string());
    switch (file.format()) {
      case osmium::io::file_format::xml:
        return CheckXml(path, neededBytes);
      case osmium::io::file_format::pbf:
        return CheckPbf(path);
      default:
        return std::nullopt;  // The reader refuses it.
    }
  } catch (const std::exception& error) {
    return error.what();  // Malformed packed data.
  }
}

}  // namespace local_service
