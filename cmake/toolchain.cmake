# Language, warnings, sanitizers, and the tools that keep a build of this size fast.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)

# NaN and infinity are data here, and a drive must give the same answer on every machine: no contraction, no fast-math.
add_compile_options(-pthread -ffp-contract=off -Wall -Wextra -Wno-missing-field-initializers)
add_link_options(-pthread)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # g++ 12 raises these inside std::string, std::optional and std::vector for correct code once it optimises.
  add_compile_options(-Wno-restrict -Wno-maybe-uninitialized -Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds)
  add_compile_options(-fpch-preprocess)
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # libstdc++ 12's stable_sort and stable_partition call its own deprecated get_temporary_buffer, and clang reports
  # that at every caller.
  add_compile_options(-Wno-deprecated-declarations)
endif()
if(VORBEL_WERROR)
  add_compile_options(-Werror)
endif()

if(VORBEL_SANITIZE)
  add_compile_options(-fsanitize=${VORBEL_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=${VORBEL_SANITIZE})
endif()

find_program(VORBEL_CCACHE ccache)
if(VORBEL_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  # Paths are hashed relative to the source tree, so every checkout shares one cache.
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
      CCACHE_INODECACHE=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${VORBEL_CCACHE})
endif()

find_program(VORBEL_MOLD mold)
if(VORBEL_MOLD)
  add_link_options(-fuse-ld=mold)
endif()
