# The Debian packages that the installed libraries link. The build reads this file, and so does the installed package,
# where a package that is missing makes VorbelNavigation not found rather than stopping the consumer's configure.

include(CMakeFindDependencyMacro)

# Stops reading this file when a dependency is missing; the package file then gives up too.
macro(_vorbel_missing dependency)
  if(CMAKE_FIND_PACKAGE_NAME STREQUAL "VorbelNavigation")
    set(VorbelNavigation_NOT_FOUND_MESSAGE "VorbelNavigation needs ${dependency}, which could not be found.")
    set(VorbelNavigation_FOUND FALSE)
    return()
  endif()
  message(FATAL_ERROR "Could not find ${dependency}")
endmacro()

# vorbel_dependency(<package> [<find_package arguments>...])
macro(vorbel_dependency package)
  if(CMAKE_FIND_PACKAGE_NAME STREQUAL "VorbelNavigation")
    find_dependency(${package} ${ARGN})
  else()
    find_package(${package} ${ARGN} REQUIRED)
  endif()
endmacro()

# vorbel_pkg_dependency(<name> <module>) gives PkgConfig::<name>.
macro(vorbel_pkg_dependency name module)
  if(NOT TARGET PkgConfig::${name})
    pkg_check_modules(${name} QUIET IMPORTED_TARGET ${module})
    if(NOT ${name}_FOUND)
      _vorbel_missing("the pkg-config module ${module}")
    endif()
  endif()
endmacro()

# vorbel_library_dependency(<name> [<libraries it links>...]) defines <name>::<name> for a library that ships neither a
# CMake package nor a pkg-config file.
macro(vorbel_library_dependency name)
  if(NOT TARGET ${name}::${name})
    find_library(VORBEL_${name}_LIBRARY ${name})
    if(NOT VORBEL_${name}_LIBRARY)
      _vorbel_missing("the library ${name}")
    endif()
    add_library(${name}::${name} UNKNOWN IMPORTED)
    set_target_properties(${name}::${name} PROPERTIES
      IMPORTED_LOCATION ${VORBEL_${name}_LIBRARY} INTERFACE_LINK_LIBRARIES "${ARGN}")
  endif()
endmacro()

vorbel_dependency(absl)                        # absl::*
vorbel_dependency(Protobuf)                    # protobuf::libprotobuf
vorbel_dependency(Eigen3)                      # Eigen3::Eigen
vorbel_dependency(ZLIB)                        # ZLIB::ZLIB
vorbel_dependency(LibLZMA)                     # LibLZMA::LibLZMA
vorbel_dependency(LibXml2)                     # LibXml2::LibXml2
vorbel_dependency(OpenSSL)                     # OpenSSL::Crypto
vorbel_dependency(CURL)                        # CURL::libcurl
vorbel_dependency(nlohmann_json)               # nlohmann_json::nlohmann_json
vorbel_dependency(ICU COMPONENTS uc i18n)      # ICU::uc, ICU::i18n
vorbel_dependency(EXPAT)                       # EXPAT::EXPAT
vorbel_dependency(PkgConfig)

vorbel_pkg_dependency(re2 re2)                 # PkgConfig::re2 and so on
vorbel_pkg_dependency(minizip minizip)
vorbel_pkg_dependency(pangocairo pangocairo)
vorbel_pkg_dependency(pixbuf gdk-pixbuf-2.0)
vorbel_pkg_dependency(sndfile sndfile)
vorbel_pkg_dependency(espeak espeak-ng)        # For the local service's speech.
set_property(TARGET PkgConfig::re2 PROPERTY INTERFACE_COMPILE_OPTIONS "")  # Its file asks for an older -std.

vorbel_library_dependency(s2 OpenSSL::Crypto)
vorbel_library_dependency(farmhash)
vorbel_library_dependency(highwayhash)

# The local service reads map extracts with this header-only library.
if(NOT TARGET osmium::osmium)
  add_library(osmium::osmium INTERFACE IMPORTED)
  target_link_libraries(osmium::osmium INTERFACE ZLIB::ZLIB EXPAT::EXPAT)
endif()
