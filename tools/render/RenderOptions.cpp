/*
 * Turns the command line into the settings of one render. Options and the three paths may come in
 * any order: parse collects whatever does not start with "--" and assigns the paths at the end, by
 * position. It stops at the first error, when fields from earlier arguments may already be
 * changed, so the object should be used only after true.
 */
#include "RenderOptions.h"

const char* RenderOptions::usage()
{
    // The defaults quoted here repeat blockSize and maximumTailSeconds in the header and must be
    // changed along with them.
    return "usage: tb_render <plugin.vst3|plugin.lv2> <in.wav> <out.wav> [--block N] [--tail SECONDS] [--set id=value]...\n"
           "  --set id=value   a parameter by id, in its own units (e.g. compression=70, amb_wash=2.5, power=Off)\n"
           "  --block N        block size handed to the plug-in (default 256)\n"
           "  --tail SECONDS   what to render after the input, 0 for nothing (default: the tail the plug-in\n"
           "                   reports; when it reports none, until its output has stayed below -120 dBFS\n"
           "                   for 5 s, at most 10 minutes)\n";
}

bool RenderOptions::parse (const juce::StringArray& args, juce::String& error)
{
    juce::StringArray positional;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        if (arg == "--set" || arg == "--block" || arg == "--tail")
        {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return false;
            }

            // Moves `i` past the value, so that it is not read again as an option or a path.
            const auto value = args[++i];

            if (arg == "--block")
            {
                blockSize = value.getIntValue();

                // The digit test rejects signs and decimals. An empty value reads as 0 and fails
                // the lower bound.
                if (! value.containsOnly ("0123456789") || blockSize <= 0 || blockSize > 65536)
                {
                    error = "--block wants a whole number from 1 to 65536, not \"" + value + "\"";
                    return false;
                }
            }
            else if (arg == "--tail")
            {
                const auto seconds = value.getDoubleValue();

                // The first and last dot must be the same one: "1.5" has both at 1, "1.2.3" has
                // them at 1 and 3 and is refused. Without a dot both are -1.
                if (! value.containsOnly ("0123456789.") || value.isEmpty() || value.indexOfChar ('.') != value.lastIndexOfChar ('.')
                    || seconds > maximumTailSeconds)
                {
                    error = "--tail wants seconds from 0 to " + juce::String (maximumTailSeconds) + ", not \"" + value + "\"";
                    return false;
                }

                tailSeconds = seconds;
            }
            else if (! value.contains ("=") || value.startsWith ("="))
            {
                error = "--set wants id=value, not \"" + value + "\"";
                return false;
            }
            else
            {
                // Only the first "=" splits, so "a=b=c" sets a to "b=c". Giving an id again
                // replaces its earlier value.
                settings.set (value.upToFirstOccurrenceOf ("=", false, false).trim(),
                              value.fromFirstOccurrenceOf ("=", false, false).trim());
            }
        }
        else if (arg.startsWith ("--"))
        {
            error = "unknown option " + arg;
            return false;
        }
        else
        {
            positional.add (arg);
        }
    }

    if (positional.size() != 3)
    {
        error = "expected a plug-in bundle, an input WAV and an output WAV";
        return false;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // Absolute paths pass through unchanged. Whether the files exist is not checked here.
    bundle = cwd.getChildFile (positional[0]);
    input = cwd.getChildFile (positional[1]);
    output = cwd.getChildFile (positional[2]);
    return true;
}
