#include "params/UndoableParameterChange.h"
#include "model/ZELKHistory.h"
#include "params/SimpleParameter.h"

#include <gtest/gtest.h>

TEST (UndoableParameterChange, PresetValueIsOneUndoStepAndKeepsUnclampedValues)
{
    ZELKHistory history;
    SimpleParameter ratio ("ratio", 0.0, 1.0, 0.25);

    juce::XmlElement preset ("parameters");
    auto* element = preset.createNewChildElement ("parameter");
    element->setAttribute ("name", "ratio");
    element->setAttribute ("value", 1.5); // outside the range: taken as stored

    history.beginNewTransaction ("change preset");
    ratio.readParameterXml (preset, 0, &history);
    EXPECT_EQ (ratio.getValue(), 1.5);

    ASSERT_TRUE (history.undo());
    EXPECT_EQ (ratio.getValue(), 0.25);
    ASSERT_TRUE (history.redo());
    EXPECT_EQ (ratio.getValue(), 1.5); // redo reproduces the load exactly
}

// A change whose parameter is gone: ParameterUndoKindsTest.cpp, with every
// other way a parameter change is recorded.
