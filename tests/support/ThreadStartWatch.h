#pragma once

#include <gtest/gtest.h>

namespace tbtest
{
/** A listener that fails every test which starts a thread without
    "Threading" in its name: the ThreadSanitizer build runs exactly the tests
    with that word (cmake/SanitizerTests.cmake), so none that runs threads at
    once can miss it. Counts every thread the process starts, JUCE's and the
    standard library's too; JUCE's timer thread is started before the first
    test. Put it before the result printer, so the failure shows with its
    test. Not in sanitizer builds, whose runtime starts threads its own way. */
testing::TestEventListener* makeThreadStartWatch();
} // namespace tbtest
