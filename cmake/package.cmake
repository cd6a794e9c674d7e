# `cmake --install` gives the headers, the libraries of src/, the VorbelNavigation package, whose targets are the
# modules' names in the VorbelNavigation namespace, such as VorbelNavigation::navigation_api, and a file of leak
# suppressions for hosts built with the address sanitizer. The libraries embed their resources, so nothing else is
# needed at run time. Headers and libraries go to folders of their own, where short names such as util/ and libutil.a
# meet nobody else's.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VORBEL_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/VorbelNavigation)
set(VORBEL_LIBRARY_DIR ${CMAKE_INSTALL_LIBDIR}/VorbelNavigation)
set(VORBEL_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/VorbelNavigation)
set(VORBEL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/VorbelNavigation)

# Installs a module's library into the package.
function(vorbel_install_module target)
  install(TARGETS ${target} EXPORT VorbelNavigation
    ARCHIVE DESTINATION ${VORBEL_LIBRARY_DIR}
    INCLUDES DESTINATION ${VORBEL_INCLUDE_DIR})
endfunction()

# Headers keep their paths below src/, and the generated messages sit beside them.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/ ${VORBEL_GENERATED_DIR}/ DESTINATION ${VORBEL_INCLUDE_DIR}
  FILES_MATCHING PATTERN "*.h" PATTERN "*.inc")

install(EXPORT VorbelNavigation NAMESPACE VorbelNavigation:: FILE VorbelNavigationTargets.cmake
  DESTINATION ${VORBEL_PACKAGE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/VorbelNavigationConfig.cmake.in
  ${PROJECT_BINARY_DIR}/VorbelNavigationConfig.cmake INSTALL_DESTINATION ${VORBEL_PACKAGE_DIR}
  PATH_VARS VORBEL_DATA_DIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VorbelNavigationConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VorbelNavigationConfig.cmake ${PROJECT_BINARY_DIR}/VorbelNavigationConfigVersion.cmake
  ${CMAKE_CURRENT_LIST_DIR}/VorbelNavigationDependencies.cmake DESTINATION ${VORBEL_PACKAGE_DIR})

# A program built with the address sanitizer over these libraries, which are built without it, runs with
# LSAN_OPTIONS=suppressions=<prefix>/share/VorbelNavigation/leak_suppressions.txt, else the leak checker reports memory
# that the font library keeps. The package names the file in VorbelNavigation_LEAK_SUPPRESSIONS.
install(FILES ${PROJECT_SOURCE_DIR}/src/platform/graphics/leak_suppressions.txt DESTINATION ${VORBEL_DATA_DIR})
