/*
 * Restores each input as state on one long-lived processor, so a run starts from whatever earlier
 * inputs left behind.
 */
#include "fuzz/FuzzSupport.h"

#include <climits>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The size goes on as an int.
    if (size > static_cast<size_t> (INT_MAX))
        return 0;

    auto& processor = fuzzsupport::processor();
    processor.setStateInformation (data, static_cast<int> (size));
    fuzzsupport::checkInvariants (processor);
    return 0;
}
