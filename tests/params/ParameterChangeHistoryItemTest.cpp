/*
 * Tests how parameter edits become undo steps. A gesture calls beginChange to note the start,
 * moves with dragBy without recording, and ends with recordChange, which adds one
 * ParameterChangeHistoryItem only if the value moved; setValue with a history records directly.
 * The tests also pin the order of recalculator, undo step and listeners, and what an item does
 * once its parameter is gone.
 */
#include "params/ParameterChangeHistoryItem.h"
#include "model/ZELKHistory.h"
#include "params/SimpleParameter.h"

#include <gtest/gtest.h>

TEST (ParameterChangeHistoryItem, OneDragIsOneUndoStep)
{
    ZELKHistory history;
    SimpleParameter threshold ("threshold", -60.0, 0.0, -20.0);
    const auto start = threshold.getNormalisedValue();

    // What a control does: remember the start, move without recording, then
    // record once at the end.
    history.beginNewTransaction ("threshold");
    threshold.beginChange();
    // dragBy takes the whole offset since beginChange, not an increment: the last call moves 50 ×
    // 0.002 = 0.1 from the start.
    for (int pixels = 1; pixels <= 50; ++pixels)
        threshold.dragBy (pixels, 0.002);
    const auto end = threshold.getNormalisedValue();
    threshold.recordChange (&history, "threshold");

    EXPECT_NEAR (end - start, 0.1, 1e-12);
    EXPECT_EQ (threshold.getNormalisedValue(), end); // the recording perform changed nothing
    // A name given to recordChange becomes the quoted description of the step.
    EXPECT_EQ (history.getUndoDescription(), "change \"threshold\"");
    EXPECT_EQ (history.getNumActionsInCurrentTransaction(), 1);

    ASSERT_TRUE (history.undo());
    EXPECT_EQ (threshold.getNormalisedValue(), start);
    EXPECT_FALSE (history.canUndo());
    ASSERT_TRUE (history.redo());
    EXPECT_EQ (threshold.getNormalisedValue(), end);
}

TEST (ParameterChangeHistoryItem, GestureEndingWhereItBeganRecordsNothing)
{
    ZELKHistory history;
    SimpleParameter gain ("gain", 0.0, 1.0, 0.5);

    gain.beginChange();
    gain.dragBy (10, 0.01);
    // An offset of 0 returns to the starting value, so the gesture has no net change.
    gain.dragBy (0, 0.01);
    gain.recordChange (&history, "gain");

    EXPECT_FALSE (history.canUndo());
}

TEST (ParameterChangeHistoryItem, EmptyDescriptionJoinsTheCurrentTransaction)
{
    ZELKHistory history;
    SimpleParameter a ("a", 0.0, 1.0, 0.0), b ("b", 0.0, 1.0, 0.0);

    history.beginNewTransaction ("knob");
    for (auto* p : { &a, &b })
    {
        p->beginChange();
        // One pixel at 0.25 per pixel moves each parameter to a normalised 0.25.
        p->dragBy (1, 0.25);
        // An empty description adds the step to the open "knob" transaction, so one undo reverts
        // both parameters.
        p->recordChange (&history, {});
    }

    EXPECT_EQ (history.getUndoDescription(), "knob");
    EXPECT_EQ (history.getNumActionsInCurrentTransaction(), 2);
    ASSERT_TRUE (history.undo());
    EXPECT_EQ (a.getValue(), 0.0);
    EXPECT_EQ (b.getValue(), 0.0);
}

TEST (ParameterChangeHistoryItem, ValueChangeRunsRecalculatorThenUndoThenListeners)
{
    // Each observer notes whether the undo step already exists when it runs.
    struct Observer : ParamaterRecalculator,
                      Parameter::Listener
    {
        explicit Observer (ZELKHistory& h) : history (h) {}
        void recalculate (Parameter*) override { order.add ("recalculate " + juce::String ((int) history.canUndo())); }
        void parameterChanged (Parameter*) override
        {
            order.add ("listener " + juce::String ((int) history.canUndo()));
        }
        ZELKHistory& history;
        juce::StringArray order;
    };

    ZELKHistory history;
    SimpleParameter p ("p", 0.0, 10.0, 0.0);
    Observer observer (history);
    p.setRecalculator (&observer);
    p.addListener (&observer);

    p.setValue (3.0, &history, "p");

    // The recalculator runs before the undo step exists and the listener after it.
    EXPECT_EQ (observer.order.joinIntoString (","), "recalculate 0,listener 1");
    ASSERT_TRUE (history.undo());
    EXPECT_EQ (p.getValue(), 0.0);
    // The observer is declared after p and so is destroyed first; removing it keeps p from holding
    // a gone listener.
    p.removeListener (&observer);
}

TEST (ParameterChangeHistoryItem, ParameterGoneAnswersFalse)
{
    ParameterChangeHistoryItem* item = nullptr;
    {
        SimpleParameter p ("p", 0.0, 1.0, 0.0);
        p.beginChange();
        p.dragBy (1, 0.5);
        // The item gets the parameter and the normalised value after the drag; the parameter is
        // destroyed at the end of this block.
        item = new ParameterChangeHistoryItem (&p, p.getNormalisedValue());
    }
    std::unique_ptr<ParameterChangeHistoryItem> owned (item);

    EXPECT_TRUE (owned->perform()); // the skipped first perform needs no parameter
    // Once the parameter is gone, undo and later performs report failure.
    EXPECT_FALSE (owned->undo());
    EXPECT_FALSE (owned->perform());
}
