# Third-party libraries. Each comes from a Debian package named in scripts/packages.txt.

find_package(PkgConfig REQUIRED)
find_program(VORBEL_PYTHON python3 REQUIRED)

find_package(absl REQUIRED)           # absl::*
find_package(Protobuf REQUIRED)       # protobuf::libprotobuf
find_package(Eigen3 REQUIRED)         # Eigen3::Eigen
find_package(ZLIB REQUIRED)           # ZLIB::ZLIB
find_package(LibXml2 REQUIRED)        # LibXml2::LibXml2
find_package(OpenSSL REQUIRED)        # OpenSSL::Crypto
find_package(CURL REQUIRED)           # CURL::libcurl
find_package(nlohmann_json REQUIRED)  # nlohmann_json::nlohmann_json
find_package(ICU REQUIRED uc i18n)    # ICU::uc, ICU::i18n

# Each of these gives PkgConfig::<first argument>.
pkg_check_modules(re2 REQUIRED IMPORTED_TARGET re2)
pkg_check_modules(minizip REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(pangocairo REQUIRED IMPORTED_TARGET pangocairo)
pkg_check_modules(pixbuf REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
pkg_check_modules(sndfile REQUIRED IMPORTED_TARGET sndfile)
set_property(TARGET PkgConfig::re2 PROPERTY INTERFACE_COMPILE_OPTIONS "")  # Its file asks for an older -std.

# Defines <name>::<name> for a library that ships neither a CMake package nor a pkg-config file.
function(vorbel_find_library name)
  find_library(VORBEL_${name}_LIBRARY ${name} REQUIRED)
  add_library(${name}::${name} UNKNOWN IMPORTED)
  set_target_properties(${name}::${name} PROPERTIES
    IMPORTED_LOCATION ${VORBEL_${name}_LIBRARY} INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()

vorbel_find_library(s2 OpenSSL::Crypto)
vorbel_find_library(farmhash)
vorbel_find_library(highwayhash)

# For the local service and the example host only.
find_package(EXPAT REQUIRED)
find_package(CLI11 REQUIRED)          # CLI11::CLI11
pkg_check_modules(espeak REQUIRED IMPORTED_TARGET espeak-ng)
pkg_check_modules(sdl2 REQUIRED IMPORTED_TARGET sdl2)
add_library(osmium::osmium INTERFACE IMPORTED)
target_link_libraries(osmium::osmium INTERFACE ZLIB::ZLIB EXPAT::EXPAT)

if(VORBEL_BUILD_TESTS)
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
  pkg_check_modules(httplib REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
