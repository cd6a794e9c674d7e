# Third-party libraries. Each comes from a Debian package named in scripts/packages.txt.

include(${CMAKE_CURRENT_LIST_DIR}/VorbelNavigationDependencies.cmake)  # Those the libraries link.
find_program(VORBEL_PYTHON python3 REQUIRED)

# For the example host only.
find_package(CLI11 REQUIRED)          # CLI11::CLI11
pkg_check_modules(sdl2 REQUIRED IMPORTED_TARGET sdl2)

if(VORBEL_BUILD_TESTS)
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
  pkg_check_modules(httplib REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
