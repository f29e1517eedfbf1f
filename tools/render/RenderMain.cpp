/*
 * Renders a WAV file through a hosted plug-in and writes the result, with its tail, as a stereo
 * 24-bit WAV. The command line is parsed first; then render reads the input, loads and prepares
 * the plug-in at the file's sample rate, applies the settings, processes the input and asks for
 * the tail. The same plug-in instance carries its state from the input into the tail, so nothing
 * may reset it in between. Problems found on the way are thrown as Failure and become exit code 1
 * in main.
 */
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>
#include <vector>

#include "RenderOptions.h"
#include "tools/host/HostedPlugin.h"

namespace
{
// Thrown by the helpers below and caught in main, which prints the message after unwinding has
// destroyed the plug-in.
struct Failure
{
    juce::String message;
};

juce::String decibels (float gain)
{
    // The floor of -1000 replaces JUCE's default of -100 dB, which would show a gain of 1.0e-6 as
    // -100 instead of -120.
    return gain > 0.0f ? juce::String (juce::Decibels::gainToDecibels (gain, -1000.0f), 1) : juce::String ("-inf");
}

// Peak and RMS over every channel, in dBFS.
juce::String describeLevels (const juce::AudioBuffer<float>& audio, int numChannels)
{
    float peak = 0.0f;
    double meanSquare = 0.0;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        peak = juce::jmax (peak, audio.getMagnitude (ch, 0, audio.getNumSamples()));
        // Channels are averaged as power, not as level: RMS values of 0.5 and 0 give 0.25 / 2 =
        // 0.125, whose root 0.354 is about -9.0 dBFS.
        meanSquare += juce::square ((double) audio.getRMSLevel (ch, 0, audio.getNumSamples())) / numChannels;
    }

    const auto rms = (float) std::sqrt (meanSquare);
    return "peak " + decibels (peak) + " dBFS, RMS " + decibels (rms) + " dBFS";
}

juce::AudioBuffer<float> readWav (const juce::File& file, double& sampleRate)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
        throw Failure { "cannot read " + file.getFullPathName() + " as a WAV file" };

    // The limit of 2^28 samples, about 93 minutes at 48 kHz, keeps the length within the int that
    // the buffer takes below.
    if (reader->numChannels < 1 || reader->numChannels > 2 || reader->lengthInSamples > (1 << 28))
        throw Failure { file.getFullPathName() + ": only mono or stereo files of sane length are rendered" };

    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    // The file's rate becomes the rate of the whole render; nothing is resampled.
    sampleRate = reader->sampleRate;
    return audio;
}

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, int numChannels, double sampleRate)
{
    // JUCE opens an existing file for appending, so the old content has to go first.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream());
    // The writer takes ownership of the stream only when it is created. Until then `stream` keeps
    // it, so a failure here does not leak it.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        stream == nullptr ? nullptr : wav.createWriterFor (stream.get(), sampleRate, (unsigned) numChannels, 24, {}, 0));

    if (writer == nullptr)
        throw Failure { "cannot write " + file.getFullPathName() };

    stream.release(); // the writer owns it now

    if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        throw Failure { "failed writing " + file.getFullPathName() };
}

// Continues from whatever the plug-in still holds, so calls in a row yield consecutive pieces of
// one tail.
juce::AudioBuffer<float> renderSilence (HostedPlugin& plugin, int numSamples)
{
    juce::AudioBuffer<float> audio (2, numSamples);
    audio.clear();
    plugin.process (audio);
    return audio;
}

/** Silence through the plug-in until its output has stayed below -120 dBFS
    for 5 s (at most the longest tail); that quiet end is left out. */
juce::AudioBuffer<float> renderUntilQuiet (HostedPlugin& plugin, double sampleRate)
{
    // 1.0e-6 is -120 dBFS, as 20 * log10 (1.0e-6) = -120.
    constexpr float quiet = 1.0e-6f;
    const auto quietLength = (juce::int64) (5.0 * sampleRate);
    const auto longest = (juce::int64) (RenderOptions::maximumTailSeconds * sampleRate);
    const auto chunkLength = (int) sampleRate;
    std::vector<juce::AudioBuffer<float>> chunks;
    // `audible` is the position just after the last sample above the threshold, on either channel,
    // and so also the length of the tail to keep.
    juce::int64 rendered = 0, audible = 0;

    // At 48 kHz, if the last audible sample ends at 120000, the loop stops at 384000, the first
    // whole second at least 240000 samples later. Output that is silent from the start stops after
    // five chunks with an empty tail.
    while (rendered < longest && rendered - audible < quietLength)
    {
        // The reference is used only until the next emplace_back, which may move the buffers.
        const auto& chunk = chunks.emplace_back (renderSilence (plugin, chunkLength));

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < chunkLength; ++i)
                if (std::abs (chunk.getSample (ch, i)) > quiet)
                    audible = juce::jmax (audible, rendered + i + 1);

        rendered += chunkLength;
    }

    juce::AudioBuffer<float> tail (2, (int) audible);

    // Joins the chunks and cuts the last one: 120000 audible samples are copied as 48000, 48000
    // and 24000.
    for (int start = 0, c = 0; start < (int) audible; start += chunkLength, ++c)
        for (int ch = 0; ch < 2; ++ch)
            tail.copyFrom (ch, start, chunks[(size_t) c], ch, 0, juce::jmin (chunkLength, (int) audible - start));

    return tail;
}

/** What follows the input, as a host that trusts the plug-in renders it:
    the tail asked for, or else the one the plug-in reports. One that reports
    none (JUCE's LV2 host never learns one: LV2 has no tail length) plays
    until it is quiet. */
juce::AudioBuffer<float> renderTail (HostedPlugin& plugin, const RenderOptions& options, double sampleRate, juce::String& how)
{
    const auto reported = plugin.getInstance().getTailLengthSeconds();

    // Tests whether a tail was given, not its value, so an explicit 0 renders nothing. An infinite
    // reported tail counts as none and takes the quiet search.
    if (! options.tailSeconds.has_value() && ! (std::isfinite (reported) && reported > 0.0))
    {
        how = "until quiet: the plug-in reports none";
        return renderUntilQuiet (plugin, sampleRate);
    }

    how = options.tailSeconds.has_value() ? "as asked" : "as the plug-in reports";
    // The cap holds for both sources: a reported tail of 900 s is cut to 600 s.
    const auto seconds = juce::jmin (options.tailSeconds.value_or (reported), RenderOptions::maximumTailSeconds);
    return renderSilence (plugin, (int) std::lround (seconds * sampleRate));
}

// Values come in the parameter's own units and go through its own text
// conversion, so the plug-in's range decides what they mean.
void applySettings (HostedPlugin& plugin, const juce::StringPairArray& settings)
{
    for (const auto& id : settings.getAllKeys())
    {
        auto* parameter = plugin.findParameter (id);

        if (parameter == nullptr)
            throw Failure { "the plug-in has no parameter \"" + id + "\"" };

        // Switches also take 1 and 0, which LV2's "On"/"Off" scale points do not.
        const auto text = settings[id];
        const auto isNumber = text.containsOnly ("0123456789.-+");
        // setValue wants the normalised 0 to 1 value. For a two-step parameter "1" gives 1 and "0"
        // gives 0 directly, while "Off" goes through the plug-in's text conversion, as does text
        // for parameters with more steps.
        parameter->setValue (parameter->getNumSteps() == 2 && isNumber ? (text.getFloatValue() > 0.5f ? 1.0f : 0.0f)
                                                                : parameter->getValueForText (text));
        // Read back from the plug-in, so the log shows how it understood the value.
        std::cout << "  " << id << " = " << parameter->getCurrentValueAsText() << "\n";
    }
}

void render (const RenderOptions& options)
{
    double sampleRate = 0.0;
    auto audio = readWav (options.input, sampleRate);
    // Kept now, because the buffer is widened to two channels before the layout is chosen.
    const auto numInputs = audio.getNumChannels();

    juce::String error;
    auto plugin = HostedPlugin::load (options.bundle, sampleRate, options.blockSize, error);

    if (plugin == nullptr)
        throw Failure { error };

    // Voice in, stereo out. A format with fixed stereo ports (LV2) gets a mono
    // take on both channels, as a host would feed it.
    auto stereoOut = [] (int inputs) {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputs));
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        return layout;
    };

    // The output is written in place and needs two channels even for a mono input. The added
    // channel is cleared.
    audio.setSize (2, audio.getNumSamples(), true, true);

    if (! plugin->prepare (stereoOut (numInputs), sampleRate, options.blockSize))
    {
        // Only a mono input gets this second try with a stereo layout; a refused stereo input is
        // an error.
        if (numInputs != 1 || ! plugin->prepare (stereoOut (2), sampleRate, options.blockSize))
            throw Failure { plugin->getDescription().name + " refuses " + juce::String (numInputs) + " in, 2 out" };

        // Needed only after the fallback, where the second channel is a real input and would
        // otherwise be silent.
        audio.copyFrom (1, 0, audio, 0, 0, audio.getNumSamples());
    }

    std::cout << plugin->getDescription().pluginFormatName << " " << plugin->getDescription().name << ", "
              << sampleRate << " Hz, blocks of " << options.blockSize << "\n";
    applySettings (*plugin, options.settings);

    std::cout << "in:  " << describeLevels (audio, numInputs) << "  " << options.input.getFullPathName() << "\n";
    plugin->process (audio);

    juce::String how;
    const auto tail = renderTail (*plugin, options, sampleRate, how);
    const auto inputLength = audio.getNumSamples();
    // Keeps the processed input but does not clear the added space; the copies below fill all of
    // it.
    audio.setSize (2, inputLength + tail.getNumSamples(), true);

    for (int ch = 0; ch < 2; ++ch)
        audio.copyFrom (ch, inputLength, tail, ch, 0, tail.getNumSamples());

    // Comes after the tail, the last audio the plug-in has to process.
    plugin->getInstance().releaseResources();
    std::cout << "tail: " << juce::String (tail.getNumSamples() / sampleRate, 2) << " s, " << how << "\n";

    writeWav (options.output, audio, 2, sampleRate);
    std::cout << "out: " << describeLevels (audio, 2) << "  " << options.output.getFullPathName() << "\n";
}
} // namespace

int main (int argc, char** argv)
{
    // Hosting classes expect a message thread, as in any host.
    const juce::ScopedJuceInitialiser_GUI juce;

    RenderOptions options;
    juce::String error;

    // argv + 1 leaves out the program's name.
    if (! options.parse (juce::StringArray (argv + 1, argc - 1), error))
    {
        std::cerr << "tb_render: " << error << "\n" << RenderOptions::usage();
        return 2;
    }

    try
    {
        render (options);
    }
    catch (const Failure& failure)
    {
        std::cerr << "tb_render: " << failure.message << "\n";
        return 1;
    }

    return 0;
}
