# libFuzzer target for the rack file parser (clang only). The parser's sources are built into the
# target itself so that they carry the fuzzer's coverage instrumentation.
add_executable(fuzz_rack
  ${CMAKE_CURRENT_LIST_DIR}/fuzz_rack.cpp
  ${PROJECT_SOURCE_DIR}/platform/backplane/Rack.cpp
  ${PROJECT_SOURCE_DIR}/platform/backplane/RackFile.cpp
  ${PROJECT_SOURCE_DIR}/platform/files/File.cpp
)
target_include_directories(fuzz_rack PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_features(fuzz_rack PRIVATE cxx_std_20)
target_compile_options(fuzz_rack PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
target_link_options(fuzz_rack PRIVATE -fsanitize=fuzzer,address,undefined)
