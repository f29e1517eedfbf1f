#include "core/StateBlockReader.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace tarnoaudio
{
namespace
{
// Walks the binary format exactly as juce::ValueTree::readFromStream and
// juce::var::readFromStream read it, refusing anything they would choke on.
class Walker
{
public:
    Walker (const void* data, size_t numBytes)
        : pos (static_cast<const juce::uint8*> (data)), end (pos + numBytes) {}

    // The order is fixed by the format: type name, property count, name and value pairs, child
    // count, children. The root is depth 0.
    bool tree (int depth)
    {
        if (depth > maxDepth || ! string (true))
            return false;

        int numProperties = 0;

        // Two bytes is a lower bound for a property, so a huge count is refused before the loop
        // starts.
        if (! compressedInt (numProperties) || numProperties < 0 || ! fits (numProperties, 2))
            return false;

        for (int i = 0; i < numProperties; ++i)
            if (! string (true) || ! variant (depth + 1))
                return false;

        int numChildren = 0;

        // With 10 bytes left, a count of 4 children would need at least 12 and is refused.
        if (! compressedInt (numChildren) || numChildren < 0 || ! fits (numChildren, 3))
            return false;

        for (int i = 0; i < numChildren; ++i)
            if (! tree (depth + 1))
                return false;

        return true;
    }


private:
    // Trees and values share this limit. A tree at depth 16 can still pass, but only without
    // properties or children, as those would be at depth 17.
    static constexpr int maxDepth = 16;

    // A string JUCE would re-encode (invalid or overlong UTF-8) would make
    // the next save differ from what was restored, so it is refused.
    static bool writesBackUnchanged (const juce::uint8* text, size_t numBytes)
    {
        const auto* chars = reinterpret_cast<const char*> (text);
        const auto decoded = juce::String::fromUTF8 (chars, static_cast<int> (numBytes));
        return decoded.getNumBytesAsUTF8() == numBytes && std::memcmp (decoded.toRawUTF8(), chars, numBytes) == 0;
    }

    size_t remaining() const noexcept { return static_cast<size_t> (end - pos); }
    // Callers rule out a negative count first, because the cast would turn it into a huge one.
    bool fits (int count, size_t minBytesEach) const noexcept { return static_cast<size_t> (count) * minBytesEach <= remaining(); }

    bool skip (size_t n) noexcept
    {
        // Comparing before adding keeps pos at or before end, which remaining() relies on: a
        // negative difference would wrap to a huge size.
        if (n > remaining())
            return false;

        pos += n;
        return true;
    }

    bool string (bool mustBeNonEmpty) noexcept
    {
        const auto* terminator = static_cast<const juce::uint8*> (std::memchr (pos, 0, remaining()));

        if (terminator == nullptr || (mustBeNonEmpty && terminator == pos))
            return false;

        if (! writesBackUnchanged (pos, static_cast<size_t> (terminator - pos)))
            return false;

        pos = terminator + 1;
        return true;
    }

    // JUCE turns a NaN into text through an int cast, which is undefined,
    // wherever a property is compared with or read as a string (a parameter's
    // "id" among them), so no property anywhere may hold one.
    bool finiteDouble() noexcept
    {
        if (remaining() < 8)
            return false;

        juce::uint64 bits = 0;
        std::memcpy (&bits, pos, sizeof (bits));
        bits = juce::ByteOrder::swapIfBigEndian (bits);
        double value = 0.0;
        std::memcpy (&value, &bits, sizeof (value));
        pos += 8;
        return std::isfinite (value);
    }

    // The low seven bits of the first byte give the number of magnitude bytes, lowest first, and
    // the top bit gives the sign: 02 2C 01 is 300, 82 2C 01 is -300.
    bool compressedInt (int& value) noexcept
    {
        if (remaining() < 1)
            return false;

        const auto sizeByte = *pos++;
        const auto numBytes = static_cast<size_t> (sizeByte & 0x7f);

        if (numBytes > 4 || numBytes > remaining())
            return false;

        juce::uint32 magnitude = 0;

        for (size_t i = 0; i < numBytes; ++i)
            magnitude |= static_cast<juce::uint32> (pos[i]) << (8 * i);

        pos += numBytes;

        // Keeps both the cast and the negation within int's range.
        if (magnitude > static_cast<juce::uint32> (std::numeric_limits<int>::max()))
            return false;

        value = (sizeByte & 0x80) != 0 ? -static_cast<int> (magnitude) : static_cast<int> (magnitude);
        return true;
    }

    bool variant (int depth) noexcept
    {
        int numBytes = 0;

        if (depth > maxDepth || ! compressedInt (numBytes) || numBytes < 0)
            return false;

        if (numBytes == 0)
            return true;

        if (remaining() < 1)
            return false;

        const auto marker = *pos++;

        switch (marker)
        {
            case 1:  return skip (4);                   // int
            case 2:
            case 3:  return true;                       // bool
            case 4:  return finiteDouble();             // double
            case 6:  return skip (8);                   // int64
            case 7:                                     // array
            {
                int count = 0;

                if (! compressedInt (count) || count < 0 || ! fits (count, 1))
                    return false;

                for (int i = 0; i < count; ++i)
                    if (! variant (depth + 1))
                        return false;

                return true;
            }
            case 5:                                     // string, terminated within its length
            {
                const auto length = static_cast<size_t> (numBytes) - 1;

                if (length == 0 || length > remaining() || pos[length - 1] != 0)
                    return false;

                const auto* text = pos;
                pos += length;
                return writesBackUnchanged (text, std::strlen (reinterpret_cast<const char*> (text)));
            }
            default: return skip (static_cast<size_t> (numBytes) - 1);  // binary, unknown
        }
    }

    const juce::uint8* pos;
    const juce::uint8* end;
};

// Checked in double precision: narrowing a value beyond float's range is undefined.
bool isFiniteNumber (const juce::var& v)
{
    const auto value = static_cast<double> (v);
    // 1e300 is finite as a double but is refused, being above float's maximum of about 3.4e38.
    return std::isfinite (value) && std::abs (value) <= static_cast<double> (std::numeric_limits<float>::max());
}

// The parameter tree finds a parameter's child by its "id" whatever the
// child's type, so every child's values are checked, not only "PARAM" ones.
bool valuesAreFinite (const juce::ValueTree& tree)
{
    // A missing property passes; only values that are present are checked.
    for (const auto& child : tree)
        for (const auto* name : { "value", "param_val" })
            if (child.hasProperty (name) && ! isFiniteNumber (child[name]))
                return false;

    if (tree.hasProperty ("scale_fac_id") && ! isFiniteNumber (tree["scale_fac_id"]))
        return false;

    return true;
}
} // namespace

bool StateBlockReader::isWellFormed (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return false;

    // Bytes after the tree are ignored, as JUCE's reader does: a host may pad.
    Walker walker (data, numBytes);
    return walker.tree (0);
}

juce::ValueTree StateBlockReader::read (const void* data, size_t numBytes, const juce::Identifier& expectedType)
{
    // Must come before readFromData, which would otherwise act on unchecked counts.
    if (! isWellFormed (data, numBytes))
        return {};

    auto tree = juce::ValueTree::readFromData (data, numBytes);

    if (! tree.hasType (expectedType) || ! valuesAreFinite (tree))
        return {};

    return tree;
}
} // namespace tarnoaudio
