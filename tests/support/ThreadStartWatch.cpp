#include "support/ThreadStartWatch.h"

#include "support/MessagePump.h"

#include <atomic>
#include <dlfcn.h>
#include <pthread.h>

namespace
{
std::atomic<int> threadsStarted { 0 };

class ThreadStartWatch final : public testing::EmptyTestEventListener
{
public:
    void OnTestStart (const testing::TestInfo&) override { startedBefore = threadsStarted.load(); }

    void OnTestEnd (const testing::TestInfo& test) override
    {
        const auto started = threadsStarted.load() - startedBefore;
        const auto name = std::string (test.test_suite_name()) + "." + test.name();

        if (started > 0 && name.find ("Threading") == std::string::npos)
            ADD_FAILURE() << name << " started " << started << " thread(s): its name must hold \"Threading\", or the "
                          << "ThreadSanitizer build never runs it";
    }

private:
    int startedBefore = 0;
};

/** Only starts JUCE's timer thread, which every processor's parameter tree
    needs, so that no test is charged with it. */
struct TimerThreadStarter final : juce::Timer
{
    void timerCallback() override {}
};

/** JUCE starts its timer thread from a message once a first timer runs. */
void startJuceTimerThread()
{
    const auto before = threadsStarted.load();
    TimerThreadStarter starter;
    starter.startTimer (1000);

    tbtest::pumpUntil ([&] { return threadsStarted.load() != before; }, 1000);

    starter.stopTimer();
}
} // namespace

// Every thread of the process starts here: the test executable's own
// definition comes before the C library's for the standard library too.
extern "C" int pthread_create (pthread_t* thread, const pthread_attr_t* attributes, void* (*start) (void*), void* argument) noexcept
{
    using Create = int (*) (pthread_t*, const pthread_attr_t*, void* (*) (void*), void*);
    static const auto next = reinterpret_cast<Create> (dlsym (RTLD_NEXT, "pthread_create"));
    ++threadsStarted;
    return next (thread, attributes, start, argument);
}

namespace tbtest
{
testing::TestEventListener* makeThreadStartWatch()
{
    startJuceTimerThread();
    return new ThreadStartWatch();
}
} // namespace tbtest
