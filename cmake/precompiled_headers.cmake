# Two precompiled headers, each compiled once and shared: one for the library and one for its tests.

set(common_headers
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <deque> <filesystem> <functional> <limits> <map> <memory>
  <mutex> <optional> <set> <span> <sstream> <string> <string_view> <utility> <variant> <vector>
  <absl/container/flat_hash_map.h> <absl/container/flat_hash_set.h> <absl/container/inlined_vector.h>
  <absl/status/statusor.h> <absl/strings/str_cat.h> <absl/strings/str_format.h>
  <google/protobuf/extension_set.h> <google/protobuf/generated_message_reflection.h>
  <google/protobuf/generated_message_util.h> <google/protobuf/message.h>)

function(vorbel_precompiled_header target)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/${target}.cc CONTENT "")
  add_library(${target} OBJECT ${PROJECT_BINARY_DIR}/${target}.cc)
  target_precompile_headers(${target} PRIVATE ${ARGN})
endfunction()

vorbel_precompiled_header(vorbel_pch ${common_headers})
if(VORBEL_BUILD_TESTS)
  vorbel_precompiled_header(vorbel_test_pch ${common_headers} <gmock/gmock.h> <gtest/gtest.h>)
  target_link_libraries(vorbel_test_pch PRIVATE GTest::gmock)
endif()
