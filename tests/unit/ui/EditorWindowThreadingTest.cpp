#include "unit/core/CoreTestSupport.h"
#include "unit/ui/WindowTestSupport.h"

#include <atomic>
#include <thread>

using namespace windowtest;

namespace
{
// The window stores its scale on every resize while a host may save or
// restore the state on its own thread: both touch the one state tree
// (which is not thread-safe), so the write goes through the state lock.
// The sanitizer build runs this to catch a write outside it.
TEST (EditorWindowThreading, ScaleWritesNeverRaceAHostSavingAndRestoringTheState)
{
    TarnoAudioAudioProcessor processor;
    TarnoAudioAudioProcessorEditor editor (processor);
    const auto restoredBlock = tbtest::saveState (processor);

    std::atomic<bool> stop { false };
    std::atomic<int> saves { 0 };
    std::thread host ([&] {
        while (! stop)
        {
            const auto saved = tbtest::saveState (processor);
            EXPECT_TRUE (juce::ValueTree::readFromData (saved.getData(), saved.getSize()).isValid());
            processor.setStateInformation (restoredBlock.getData(), static_cast<int> (restoredBlock.getSize()));
            ++saves;
        }
    });

    while (saves == 0)
        std::this_thread::yield();

    // Few: each resize also rescales the background, slow under the sanitizer,
    // which sees a race whether or not the two accesses happen to overlap.
    const std::pair<int, int> sizes[] { { 611, 764 }, { 940, 1176 }, { 470, 588 }, { 705, 882 } };

    for (size_t i = 0; i < 8; ++i)
        editor.setSize (sizes[i % 4].first, sizes[i % 4].second);

    stop = true;
    host.join();

    // A size the loop never set, so this resize is sure to store.
    editor.setSize (846, 1058);
    const auto saved = coretest::toTree (tbtest::saveState (processor));
    EXPECT_EQ (static_cast<double> (saved[scaleId]), static_cast<double> (1058.0f / 588.0f));
}
} // namespace
