"""Writes the C++ table of every file below the folders.  usage: embed_resources.py OUTPUT FOLDER..."""
import pathlib
import sys

PLAIN = set(range(0x20, 0x7F)) - set(b'"\\?')
BYTES_PER_LINE = 120


def literal(data):
    lines = (data[start:start + BYTES_PER_LINE] for start in range(0, len(data) or 1, BYTES_PER_LINE))
    return "\n".join('"' + "".join(chr(b) if b in PLAIN else f"\\{b:03o}" for b in line) + '"' for line in lines) + "sv"


def main(output, *folders):
    files = sorted((path.relative_to(folder).as_posix().encode(), path)
                   for folder in folders for path in folder.rglob("*") if path.is_file())
    rows = "".join(f"{{{literal(name)},\n{literal(path.read_bytes())}}},\n" for name, path in files)
    output.write_text(f"""#include "util/embedded_resources.h"
using namespace std::string_view_literals;
std::span<const util::Resource> util::BuiltInResources() {{
static constexpr std::array<Resource, {len(files)}> kResources = {{{{
{rows}}}}};
return kResources;
}}
""")


if __name__ == "__main__":
    main(*map(pathlib.Path, sys.argv[1:]))
