// Prints the resident memory one instance of the plug-in adds once it is
// prepared, at each sample rate given (default 48000 and 192000), stereo,
// 512-sample blocks: tb_instance_memory [RATE ...]. Several instances are
// made per rate and the growth of the process's resident set is divided
// among them, so what the first instance shares with the rest (JUCE's
// singletons, the font) is not counted.

#include "core/TarnoAudioAudioProcessor.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{
double residentMiB()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

/** Resident MiB per prepared instance at a rate. */
double perInstance (double rate)
{
    constexpr int count = 4;
    std::vector<std::unique_ptr<TarnoAudioAudioProcessor>> instances;

    // One made first, so what every instance shares is already resident.
    auto first = std::make_unique<TarnoAudioAudioProcessor>();
    first->setPlayConfigDetails (2, 2, rate, 512);
    first->prepareToPlay (rate, 512);

    const auto before = residentMiB();

    for (int i = 0; i < count; ++i)
    {
        auto p = std::make_unique<TarnoAudioAudioProcessor>();
        p->setPlayConfigDetails (2, 2, rate, 512);
        p->prepareToPlay (rate, 512);
        instances.push_back (std::move (p));
    }

    return (residentMiB() - before) / count;
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce;

    // The instances must not see, or create, the user's own data folder.
    const juce::TemporaryFile dataHome;
    dataHome.getFile().createDirectory();
    setenv ("XDG_DATA_HOME", dataHome.getFile().getFullPathName().toRawUTF8(), 1);

    std::vector<double> rates;

    for (int i = 1; i < argc; ++i)
        rates.push_back (std::atof (argv[i]));

    if (rates.empty())
        rates = { 48000.0, 192000.0 };

    for (auto rate : rates)
        std::cout << "rate " << rate << " Hz: " << perInstance (rate) << " MiB resident per instance\n";

    return 0;
}
