#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "support/ScopedDataHome.h"

#if TB_WATCH_THREAD_STARTS
 #include "support/ThreadStartWatch.h"
#endif

namespace
{
// Every processor a test makes touches its data folder: the whole run gets a
// fresh one instead of the user's.
class DataHomeEnvironment final : public testing::Environment
{
public:
    void SetUp() override { dataHome = std::make_unique<tbtest::ScopedDataHome>(); }
    void TearDown() override { dataHome.reset(); }

private:
    std::unique_ptr<tbtest::ScopedDataHome> dataHome;
};
} // namespace

int main (int argc, char** argv)
{
    // JUCE's message manager and singletons exist for the whole run, as in a host.
    const juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    testing::AddGlobalTestEnvironment (new DataHomeEnvironment());

   #if TB_WATCH_THREAD_STARTS
    auto& listeners = testing::UnitTest::GetInstance()->listeners();
    auto* printer = listeners.Release (listeners.default_result_printer());
    listeners.Append (tbtest::makeThreadStartWatch());
    listeners.Append (printer);
   #endif

    return RUN_ALL_TESTS();
}
