# Fuzz targets, found by name: every tests/**/fuzz/<Name>Fuzz.cpp defines
# LLVMFuzzerTestOneInput; beside it an optional folder <Name>.seeds/ holds the starting
# inputs. Adding a target is adding such a file (and, when it needs a library not below,
# one entry in STENCIL_FUZZ_LIBS).
#  - Default build: fuzz_smoke_<name>, the target with a small driver that runs its seeds
#    and mutations of them for a few seconds, registered as a ctest (label "fuzz").
#  - STENCIL_FUZZ=ON (the "fuzz" preset, scripts/fuzz): fuzz_<name>, a libFuzzer program
#    over libraries instrumented for coverage and sanitizers.
option(STENCIL_FUZZ "Build libFuzzer programs (fuzz preset)" OFF)
set(STENCIL_FUZZ_SMOKE_SECONDS 3 CACHE STRING "Seconds each fuzz smoke test runs")

# The game with every engine library (stencil_game links them all).
set(STENCIL_FUZZ_LIBS stencil_game)

file(GLOB_RECURSE _fuzzers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*Fuzz.cpp)
list(FILTER _fuzzers INCLUDE REGEX "/fuzz/[^/]*Fuzz\\.cpp$")
foreach(_src ${_fuzzers})
  get_filename_component(_dir ${_src} DIRECTORY)
  get_filename_component(_stem ${_src} NAME_WE)
  string(REGEX REPLACE "Fuzz$" "" _base ${_stem})
  string(TOLOWER ${_base} _name)
  if(STENCIL_FUZZ)
    add_executable(fuzz_${_name} ${_src})
    target_link_options(fuzz_${_name} PRIVATE -fsanitize=fuzzer)
    set(_target fuzz_${_name})
  elseif(STENCIL_BUILD_TESTS)
    add_executable(fuzz_smoke_${_name} ${_src} ${PROJECT_SOURCE_DIR}/tests/fuzz/SmokeDriver.cpp)
    set(_target fuzz_smoke_${_name})
    add_test(NAME fuzz_smoke_${_name} COMMAND fuzz_smoke_${_name} ${_dir}/${_base}.seeds ${STENCIL_FUZZ_SMOKE_SECONDS})
    set_tests_properties(fuzz_smoke_${_name} PROPERTIES LABELS fuzz)
  else()
    continue()
  endif()
  target_link_libraries(${_target} PRIVATE ${STENCIL_FUZZ_LIBS})
  stencil_warnings(${_target})
endforeach()
