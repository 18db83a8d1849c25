# hf_add_tests(NAME DIR LIBS...): one test program per folder, made of every
# *_test.cpp below DIR, run whole as one CTest entry (the test main gives each test its own home and puts the
# process back between tests). Programs run in parallel with each other. The output names every test as it starts,
# so a failure, a crash or a hang shows which test it was.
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
  add_test(NAME ${name} COMMAND ${name})
  # The test main sets HF_BINARY_ROOT and the leak suppressions itself.
  set_tests_properties(${name} PROPERTIES TIMEOUT 1500 ENVIRONMENT "HF_SOURCE_ROOT=${HF_SOURCE_ROOT}")
endfunction()

# Sources of a library: everything below DIR except tests and test support (folders named testing/).
function(hf_library_sources out dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "/testing/")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
