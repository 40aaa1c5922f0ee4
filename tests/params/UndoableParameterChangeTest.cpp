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

TEST (UndoableParameterChange, ParameterGoneClearsTheHistory)
{
    ZELKHistory history;
    auto p = std::make_unique<SimpleParameter> ("p", 0.0, 10.0, 0.0);

    history.beginNewTransaction ("set");
    history.perform (new UndoableParameterChange (p.get(), 4.0));
    EXPECT_EQ (p->getValue(), 4.0);

    p.reset();
    history.undo();
    EXPECT_FALSE (history.canUndo());
    EXPECT_FALSE (history.canRedo());
}
