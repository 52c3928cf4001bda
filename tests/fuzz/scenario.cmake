# libFuzzer targets for the scenario driver and the integer field parser (clang only). The code that
# reads the input is built into each target so that it carries the fuzzer's coverage instrumentation;
# the scenario driver's program libraries are linked as they are.
set(fuzz_flags -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)

add_executable(fuzz_scenario
  ${CMAKE_CURRENT_LIST_DIR}/fuzz_scenario.cpp
  ${PROJECT_SOURCE_DIR}/tools/ScenarioDriver.cpp
)
target_link_libraries(fuzz_scenario PRIVATE tarvo_app)
target_include_directories(fuzz_scenario PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_features(fuzz_scenario PRIVATE cxx_std_20)
target_compile_options(fuzz_scenario PRIVATE ${fuzz_flags})
target_link_options(fuzz_scenario PRIVATE -fsanitize=fuzzer,address,undefined)

add_executable(fuzz_integer
  ${CMAKE_CURRENT_LIST_DIR}/fuzz_integer.cpp
  ${PROJECT_SOURCE_DIR}/platform/ui/Clock.cpp
  ${PROJECT_SOURCE_DIR}/platform/ui/Control.cpp
  ${PROJECT_SOURCE_DIR}/platform/ui/Dialog.cpp
  ${PROJECT_SOURCE_DIR}/platform/ui/EventLoop.cpp
  ${PROJECT_SOURCE_DIR}/platform/ui/HeadlessHost.cpp
  ${PROJECT_SOURCE_DIR}/platform/ui/MessageBox.cpp
  ${PROJECT_SOURCE_DIR}/platform/ui/Template.cpp
)
target_include_directories(fuzz_integer PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_features(fuzz_integer PRIVATE cxx_std_20)
target_compile_options(fuzz_integer PRIVATE ${fuzz_flags})
target_link_options(fuzz_integer PRIVATE -fsanitize=fuzzer,address,undefined)
