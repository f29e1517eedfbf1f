#include <benchmark/benchmark.h>

#include "core/TarnoAudioAudioProcessor.h"
#include "support/EditorWorkout.h"
#include "support/MessagePump.h"
#include "support/RotatingAudioThreads.h"
#include "support/ScopedDataHome.h"

#include <algorithm>

// How long a host's parameter change takes on the thread about to process
// the block, while the open editor's controls move (faster than any hand,
// some of them the parameters the host automates) and the window paints on
// the message thread: with one audio thread, and with a pool of four taking
// the blocks in turn (128 samples at 48 kHz, at their real pace, three
// changes before each block). The worst call is what a block's deadline must
// absorb.
namespace
{
void parameterCallsWhileTheEditorMoves (benchmark::State& state)
{
    constexpr int blockSize = 128, numBlocks = 3000, changesPerBlock = 3;
    const auto numThreads = static_cast<int> (state.range (0));
    const juce::ScopedJuceInitialiser_GUI gui;
    const tbtest::ScopedDataHome dataHome;

    TarnoAudioAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);
    auto& manager = processor.getParameterManager();
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    tbtest::EditorWorkout workout (*editor, { "compression", "drive", "eq_sheen", "eq_cup", "amb_wash" });

    // The host automates parameters the editor moves too.
    std::vector<juce::AudioProcessorParameter*> automated;

    for (const auto* id : { "compression", "eq_cup", "amb_wash" })
        automated.push_back (manager.getParameter (id));

    std::vector<double> callMicroseconds (static_cast<size_t> (numBlocks * changesPerBlock));
    std::vector<juce::AudioBuffer<float>> buffers (static_cast<size_t> (numThreads), juce::AudioBuffer<float> (2, blockSize));

    // A new buffer's samples are undefined; whatever they held would set the blocks' pace.
    for (auto& buffer : buffers)
        buffer.clear();

    for (auto _ : state)
    {
        tbtest::RotatingAudioThreads audio (numThreads, numBlocks, std::chrono::microseconds (2667), [&] (int thread, int block) {
            for (int i = 0; i < changesPerBlock; ++i)
            {
                const auto value = static_cast<float> ((block * 7 + i * 3) % 11) / 10.0f;
                const auto start = std::chrono::steady_clock::now();
                automated[static_cast<size_t> (i)]->setValueNotifyingHost (value);   // the call JUCE's VST3 wrapper makes
                const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
                callMicroseconds[static_cast<size_t> (block * changesPerBlock + i)] = took.count();
            }

            juce::MidiBuffer midi;
            processor.processBlock (buffers[static_cast<size_t> (thread)], midi);
        });

        while (! audio.isDone())
        {
            workout.step (20);
            juce::dispatchNextMessageOnSystemQueue (true);
        }
    }

    std::sort (callMicroseconds.begin(), callMicroseconds.end());
    const auto at = [&] (double fraction) { return callMicroseconds[static_cast<size_t> (fraction * static_cast<double> (callMicroseconds.size() - 1))]; };
    state.counters["worst_us"] = callMicroseconds.back();
    state.counters["p99.9_us"] = at (0.999);
    state.counters["median_us"] = at (0.5);
    state.counters["over_1ms"] = static_cast<double> (std::count_if (callMicroseconds.begin(), callMicroseconds.end(), [] (double us) { return us > 1000.0; }));
    state.counters["editor_steps"] = workout.getNumSteps();
}
} // namespace

BENCHMARK (parameterCallsWhileTheEditorMoves)->Arg (1)->Arg (4)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();
