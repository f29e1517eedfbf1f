# In a sanitizer build folder the unit tests also run as one labelled CTest
# entry each: "asan" runs the whole unit suite, "tsan" only the threading
# tests (gtest names containing "Threading"), so `ctest -L tsan` stays quick.
# The normal build fails any unit or robustness test that starts a thread
# without that word in its name (tests/support/ThreadStartWatch.h), so none is
# left out here; the host tests, whose bundles start threads of their own,
# name theirs so by hand, and run here where the build has the host tools.
if(TB_SANITIZE STREQUAL "" OR NOT TARGET tb_unit_tests)
    return()
endif()

set(TB_SANITIZER_TEST_ENV
    "TB_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp"
    "ASAN_OPTIONS=abort_on_error=1:detect_stack_use_after_return=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")

if(TB_SANITIZE STREQUAL "address")
    add_test(NAME tb_unit_tests_asan COMMAND tb_unit_tests)
    set_tests_properties(tb_unit_tests_asan PROPERTIES LABELS "asan" ENVIRONMENT "${TB_SANITIZER_TEST_ENV}")
elseif(TB_SANITIZE STREQUAL "thread")
    foreach(suite tb_unit_tests tb_robust_tests tb_host_tests)
        if(TARGET ${suite})
            add_test(NAME ${suite}_tsan COMMAND ${suite} --gtest_filter=*Threading*)
            set_tests_properties(${suite}_tsan PROPERTIES LABELS "tsan" ENVIRONMENT "${TB_SANITIZER_TEST_ENV}")
        endif()
    endforeach()
endif()
