include(GoogleTest)

# hf_add_tests(NAME DIR LIBS...): one test program per folder, made of every
# *_test.cpp below DIR. Each test runs in its own process with its own home.
function(hf_add_tests name dir)
  if(NOT HF_BUILD_TESTS)
    return()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} hf_test_support GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 300
               # One entry only: discovery splits a list value apart. The test main sets HF_BINARY_ROOT
               # and the leak suppressions itself.
               ENVIRONMENT "HF_SOURCE_ROOT=${HF_SOURCE_ROOT}")
endfunction()

# Sources of a library: everything below DIR except tests and test support (folders named testing/).
function(hf_library_sources out dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "/testing/")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
