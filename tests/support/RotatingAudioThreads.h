#pragma once

#include <juce_core/juce_core.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace tbtest
{
/** A host's pool of audio threads: the threads take the blocks in turn, one
    block at a time, at the pace of real blocks, at real-time priority where
    the system allows it (as hosts run them: a thread that spins there keeps
    a waiting editor off its core). Each block calls
    `block (threadIndex, blockIndex)` on the thread whose turn it is; waiting
    for the turn happens outside it. */
class RotatingAudioThreads
{
public:
    RotatingAudioThreads (int numThreads, int numBlocks, std::chrono::microseconds blockInterval,
                          std::function<void (int threadIndex, int blockIndex)> blockToRun)
        : blocks (numBlocks), interval (blockInterval), block (std::move (blockToRun))
    {
        for (int i = 0; i < numThreads; ++i)
            turns.push_back (std::make_unique<juce::WaitableEvent>());

        start = std::chrono::steady_clock::now();

        for (int i = 0; i < numThreads; ++i)
            threads.emplace_back ([this, i] { run (i); });

        turns.front()->signal();
    }

    ~RotatingAudioThreads()
    {
        stopped = true;

        for (auto& turn : turns)
            turn->signal();

        for (auto& t : threads)
            t.join();
    }

    bool isDone() const noexcept { return blocksDone.load() == blocks; }

private:
    void run (int index)
    {
        sched_param priority {};
        priority.sched_priority = sched_get_priority_min (SCHED_FIFO) + 10;
        pthread_setschedparam (pthread_self(), SCHED_FIFO, &priority);   // left as it is where not allowed

        const auto numThreads = static_cast<int> (turns.size());

        for (int b = index; b < blocks; b += numThreads)
        {
            turns[static_cast<size_t> (index)]->wait();

            if (stopped)
                return;

            std::this_thread::sleep_until (start + interval * b);
            block (index, b);
            ++blocksDone;
            turns[static_cast<size_t> ((index + 1) % numThreads)]->signal();
        }
    }

    const int blocks;
    const std::chrono::microseconds interval;
    const std::function<void (int, int)> block;
    std::chrono::steady_clock::time_point start;
    std::vector<std::unique_ptr<juce::WaitableEvent>> turns;
    std::vector<std::thread> threads;
    std::atomic<int> blocksDone { 0 };
    std::atomic<bool> stopped { false };
};
} // namespace tbtest
