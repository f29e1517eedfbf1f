/*
 * Builds the whole processor and checks its host parameter count.
 */
#include <gtest/gtest.h>

#include "core/TarnoAudioAudioProcessor.h"

TEST (Processor, HasTwelveHostParameters)
{
    TarnoAudioAudioProcessor p;
    EXPECT_EQ (p.getParameters().size(), 12);
}
