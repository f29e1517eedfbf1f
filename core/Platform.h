#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <thread>

namespace tarnoaudio
{
/** The little the plug-in asks of the operating system. */
class Platform
{
public:
    /** The machine-wide application data root: the common application data
        folder on Windows; on Linux $XDG_DATA_HOME, else ~/.local/share, since
        no machine-wide folder there is writable by a user. An invalid File
        when no absolute root can be found. */
    static juce::File getMachineDataRoot();

    /** A thread identity that can be written on one thread and compared on
        another; the default id means "no thread yet". */
    class ThreadIdentity
    {
    public:
        void setToCurrentThread() noexcept { id.store (std::this_thread::get_id(), std::memory_order_relaxed); }
        bool isCurrentThread() const noexcept { return id.load (std::memory_order_relaxed) == std::this_thread::get_id(); }

    private:
        std::atomic<std::thread::id> id {};
    };
};
} // namespace tarnoaudio
