# A module is a folder whose CMakeLists.txt calls vorbel_module(): one library and one test binary.

set(VORBEL_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${VORBEL_GENERATED_DIR})

# Adds every folder below `root` that has a CMakeLists.txt, less those that are projects of their own.
function(vorbel_add_modules root)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${root}/CMakeLists.txt)
  foreach(list IN LISTS lists)
    file(STRINGS ${list} own_project REGEX "^project\\(")
    if(own_project)
      list(REMOVE_ITEM lists ${list})
    endif()
  endforeach()
  list(TRANSFORM lists REPLACE "/CMakeLists.txt$" "" OUTPUT_VARIABLE VORBEL_MODULE_DIRS)
  foreach(folder IN LISTS VORBEL_MODULE_DIRS)
    add_subdirectory(${folder})
  endforeach()
endfunction()

# Lists the files below `folder` that match `pattern`, less those that belong to a module nested in the current one.
function(_vorbel_glob result folder pattern)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/${pattern})
  foreach(module IN LISTS VORBEL_MODULE_DIRS)
    file(RELATIVE_PATH nested ${CMAKE_CURRENT_SOURCE_DIR} ${module})
    if(nested AND NOT nested MATCHES "^\\.\\.")
      list(FILTER files EXCLUDE REGEX "^${folder}/${nested}/")
    endif()
  endforeach()
  set(${result} ${files} PARENT_SCOPE)
endfunction()

# Generates the classes of the current module's .proto files, which import each other by their path below src/.
function(_vorbel_generate_messages result)
  _vorbel_glob(schemas ${CMAKE_CURRENT_SOURCE_DIR} *.proto)
  set(sources)
  foreach(schema IN LISTS schemas)
    file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR}/src ${schema})
    string(REGEX REPLACE "\\.proto$" ".pb" stem ${VORBEL_GENERATED_DIR}/${name})
    add_custom_command(
      OUTPUT ${stem}.cc ${stem}.h
      COMMAND protobuf::protoc -I${PROJECT_SOURCE_DIR}/src --cpp_out=${VORBEL_GENERATED_DIR} ${schema}
      DEPENDS ${schema}
      COMMENT "Generating messages of ${name}")
    list(APPEND sources ${stem}.cc)
  endforeach()
  set(${result} ${sources} PARENT_SCOPE)
endfunction()

# vorbel_module([DEPS ...] [PRIVATE_DEPS ...] [TEST_DEPS ...] [SOURCES ...])
#
# Defines a library of the current folder's sources and schemas, named for its path: src/kits/style is kits_style and
# tests/support/tiles is support_tiles. The tests in the same path below tests/ become <name>_test.
function(vorbel_module)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS;SOURCES")
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "^(src|tests)/" "" path ${folder})
  string(REPLACE "/" "_" target ${path})

  _vorbel_glob(sources ${CMAKE_CURRENT_SOURCE_DIR} *.cc)
  _vorbel_generate_messages(messages)
  list(APPEND sources ${messages} ${arg_SOURCES})
  if(NOT sources)
    set(sources ${PROJECT_BINARY_DIR}/vorbel_pch.cc)  # An empty file: the module is all headers.
  endif()

  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src>)
  target_include_directories(${target} SYSTEM PUBLIC $<BUILD_INTERFACE:${VORBEL_GENERATED_DIR}>)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_link_libraries(${target} PUBLIC ${arg_DEPS} PRIVATE ${arg_PRIVATE_DEPS})
  if(NOT target STREQUAL "util")
    target_link_libraries(${target} PUBLIC util)
  endif()

  if(folder MATCHES "^src/")
    vorbel_install_module(${target})
  endif()
  if(path MATCHES "^support/")
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${target} PUBLIC GTest::gmock)
    target_precompile_headers(${target} REUSE_FROM vorbel_test_pch)
  else()
    target_precompile_headers(${target} REUSE_FROM vorbel_pch)
    if(VORBEL_BUILD_TESTS)
      _vorbel_module_test(${target} ${path} ${arg_PRIVATE_DEPS} ${arg_TEST_DEPS})
    endif()
  endif()
endfunction()

function(_vorbel_module_test module path)
  _vorbel_glob(sources ${PROJECT_SOURCE_DIR}/tests/${path} *.cc)
  if(NOT sources)
    return()
  endif()
  add_executable(${module}_test ${sources})
  target_include_directories(${module}_test PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${module}_test PRIVATE ${module} ${ARGN} GTest::gmock GTest::gtest_main)
  target_precompile_headers(${module}_test REUSE_FROM vorbel_test_pch)
  add_test(NAME ${module}_test COMMAND ${module}_test --gtest_brief=1)
  set_tests_properties(${module}_test PROPERTIES TIMEOUT 900)
endfunction()

# vorbel_benchmark(<name> [DEPS ...]) builds <name>.cc of the current folder against the benchmark library.
function(vorbel_benchmark name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPS")
  add_executable(${name} ${name}.cc)
  target_link_libraries(${name} PRIVATE ${arg_DEPS} benchmark::benchmark_main)
  target_precompile_headers(${name} REUSE_FROM vorbel_pch)
endfunction()
