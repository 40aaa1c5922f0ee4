/*
 * Checks that a UUID prints as thirty-two characters.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
TEST (Sanity, Uuid)
{
    EXPECT_EQ (juce::Uuid().toString().length(), 32);
}
