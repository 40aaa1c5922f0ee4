/*
 * Tests the core behaviour of a single parameter. The areas covered are change notification, the
 * order in which a change reaches the recalculator, undo and listeners, range clamping and the
 * 0..1 mapping, and rejection of non-finite values. Further cases cover drag gestures as one undo
 * step, undo after the parameter is gone, and step sizes by modifier and wheel. The rest checks
 * the generic and preset XML forms, including the "locked" attribute and name suffixes. Recorder
 * logs each recalculation and listener call into one list so their order can be compared. The
 * fixture supplies a "threshold" parameter with range -60..0 and default -20, plus an undo
 * manager.
 */
#include "params/SimpleParameter.h"
#include "support/ChangeCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
/** Records the order in which a value change reaches the recalculator, the
    undo manager and the listeners. */
struct Recorder : ParamaterRecalculator,
                  Parameter::Listener
{
    // The value is logged as it stands when the recalculator runs.
    void recalculate (Parameter* p) override { events.add ("recalc " + juce::String (p->getValue())); }
    void parameterChanged (Parameter* p) override
    {
        // The logged action count shows whether the undo action was already recorded when
        // listeners ran; "undo 1" means it had been.
        events.add ("listener " + juce::String (p->getValue()) + " undo " +
                    juce::String (undo->getNumActionsInCurrentTransaction()));
    }

    // Must be set before any value change reaches parameterChanged, which dereferences it.
    juce::UndoManager* undo = nullptr;
    juce::StringArray events;
};

struct ParameterFixture : ::testing::Test
{
    SimpleParameter p { "threshold", -60.0, 0.0, -20.0 };
    // A JUCE UndoManager that keeps at least 30 transactions within 30000 units.
    juce::UndoManager undo { 30000, 30 };
};

using ParameterTest = ParameterFixture;
} // namespace

TEST (Parameter, FirstAssignmentAlwaysCountsAsAChange)
{
    // A bare parameter starts at an odd value, so its first assignment,
    // whatever the value, reaches the listeners.
    Recorder r;
    juce::UndoManager undo;
    r.undo = &undo;
    Parameter bare ("bare");
    bare.addListener (&r);
    // The first assignment notifies even though 0.0 is the value just set.
    bare.setValue (0.0);
    EXPECT_EQ (r.events.size(), 1);
    EXPECT_EQ (bare.getValue(), 0.0);
    // Repeating the same value sends no notification.
    bare.setValue (0.0);
    EXPECT_EQ (r.events.size(), 1);

    // Kinds construct through that assignment: they start at their default.
    SimpleParameter simple ("s", -1.0, 1.0, 0.25);
    EXPECT_EQ (simple.getValue(), 0.25);
}

TEST_F (ParameterTest, SameValueNotifiesAndRecordsNothing)
{
    Recorder r;
    r.undo = &undo;
    p.setRecalculator (&r);
    p.addListener (&r);
    ChangeCounter counter (p);
    // Drains any messages left from setup and zeroes the count, so only the assignment below is
    // counted.
    counter.flush();
    counter.count = 0;

    // -20 equals the default, so nothing changes.
    p.setValue (-20.0, &undo, "threshold");
    EXPECT_TRUE (r.events.isEmpty());
    EXPECT_EQ (counter.flush(), 0);
    EXPECT_FALSE (undo.canUndo());
}

TEST_F (ParameterTest, ChangeRunsRecalculatorThenUndoThenListeners)
{
    Recorder r;
    r.undo = &undo;
    p.setRecalculator (&r);
    p.addListener (&r);
    ChangeCounter counter (p);

    p.setValue (-10.0, &undo, "threshold");
    // The recalculator runs first, then the undo action is recorded, then listeners are told.
    EXPECT_EQ (r.events.joinIntoString ("|"), "recalc -10|listener -10 undo 1");
    EXPECT_EQ (counter.flush(), 1);
    // The description is "change" followed by the given name in quotes.
    EXPECT_EQ (undo.getUndoDescription(), "change \"threshold\"");

    undo.undo();
    EXPECT_DOUBLE_EQ (p.getValue(), -20.0);
    undo.redo();
    EXPECT_DOUBLE_EQ (p.getValue(), -10.0);
}

TEST_F (ParameterTest, RangeAndNormalisedMapping)
{
    // 1.0 lies above the maximum of 0, so it clamps to 0.
    p.setValue (1.0);
    EXPECT_DOUBLE_EQ (p.getValue(), 0.0);
    p.setValue (-1000.0);
    EXPECT_DOUBLE_EQ (p.getValue(), -60.0);
    // Normalised 0.25 maps to -60 + 0.25 × 60 = -45.
    p.setNormalisedValue (nullptr, true, 0.25);
    EXPECT_DOUBLE_EQ (p.getValue(), -45.0);
    EXPECT_DOUBLE_EQ (p.getNormalisedValue(), 0.25);
    // The default -20 maps to (-20 + 60) / 60 = 40/60.
    EXPECT_DOUBLE_EQ (p.getDefaultNormalisedValue(), 40.0 / 60.0);

    SimpleParameter fixed ("hs", 10000.0, 10000.0, 10000.0);
    // With a zero-width range the normalised value reports the raw 10000 instead of dividing by
    // zero.
    EXPECT_DOUBLE_EQ (fixed.getNormalisedValue(), 10000.0);
    fixed.setNormalisedValue (nullptr, true, 0.3);
    // Setting a normalised value cannot move a zero-width range.
    EXPECT_DOUBLE_EQ (fixed.getValue(), 10000.0);
}

TEST_F (ParameterTest, NaNNeverEntersAndInfinityClamps)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    p.setValue (nan);
    EXPECT_DOUBLE_EQ (p.getValue(), -20.0);
    p.setNormalisedValue (nullptr, true, nan);
    EXPECT_DOUBLE_EQ (p.getValue(), -20.0);
    p.beginChange();
    // A NaN drag distance is ignored like a NaN value.
    p.dragBy (nan, 0.01);
    EXPECT_DOUBLE_EQ (p.getValue(), -20.0);

    p.setValue (inf);
    EXPECT_DOUBLE_EQ (p.getValue(), 0.0);
    p.setValue (-inf);
    EXPECT_DOUBLE_EQ (p.getValue(), -60.0);

    // Each text leaves the -60 from the step above in place, in both XML forms, so none of them is
    // taken as a value.
    for (auto text : { "nan", "inf", "-inf" })
    {
        juce::XmlElement preset ("preset");
        auto* e = preset.createNewChildElement ("parameter");
        e->setAttribute ("name", "threshold");
        e->setAttribute ("value", text);
        p.readParameterXml (preset, 1, nullptr);
        EXPECT_DOUBLE_EQ (p.getValue(), -60.0) << text;

        juce::XmlElement generic ("root");
        // This element has no "name" attribute, yet the generic read still finds it.
        generic.createNewChildElement ("parameter")->setAttribute ("value", text);
        p.readXml (generic, 0, nullptr);
        EXPECT_DOUBLE_EQ (p.getValue(), -60.0) << text;
    }
}

TEST_F (ParameterTest, RemoveListenerRemovesEveryEntry)
{
    Recorder r;
    r.undo = &undo;
    p.addListener (&r);
    // Adding the same listener twice keeps two entries, so each change notifies twice.
    p.addListener (&r);
    p.setValue (-1.0);
    EXPECT_EQ (r.events.size(), 2);
    p.removeListener (&r);
    p.setValue (-2.0);
    EXPECT_EQ (r.events.size(), 2);
}

TEST_F (ParameterTest, OneGestureIsOneUndoStep)
{
    p.beginChange();
    // The drag distance counts from the value at beginChange, not from the previous drag, so the
    // end is 40/60 + 200 × 0.001 = 40/60 + 0.2, not 0.1 + 0.2 added up.
    p.dragBy (100.0, 0.001);
    p.dragBy (200.0, 0.001);
    EXPECT_NEAR (p.getNormalisedValue(), 40.0 / 60.0 + 0.2, 1e-12);
    // This records one action spanning from the gesture's start to the current value.
    p.recordChange (&undo, "threshold");
    EXPECT_EQ (undo.getNumActionsInCurrentTransaction(), 1);
    EXPECT_EQ (undo.getUndoDescription(), "change \"threshold\"");
    const auto end = p.getValue();

    undo.undo();
    // NEAR because the value passed through the normalised mapping.
    EXPECT_NEAR (p.getValue(), -20.0, 1e-9);
    undo.redo();
    EXPECT_DOUBLE_EQ (p.getValue(), end);

    // A gesture that comes back to where it began records nothing.
    undo.clearUndoHistory();
    p.beginChange();
    p.dragBy (50.0, 0.001);
    // A distance of 0 returns to the starting value.
    p.dragBy (0.0, 0.001);
    p.recordChange (&undo, "threshold");
    EXPECT_FALSE (undo.canUndo());
}

TEST_F (ParameterTest, UndoOfADeadParameterFails)
{
    auto q = std::make_unique<SimpleParameter> ("q", 0.0, 1.0, 0.0);
    q->setValue (0.5, &undo, "q");
    // The parameter is destroyed while its action is still in the history.
    q.reset();
    // The action fails, and the undo manager then forgets the whole history.
    undo.undo();
    EXPECT_FALSE (undo.canUndo());
    EXPECT_FALSE (undo.canRedo());
}

TEST_F (ParameterTest, StepSizes)
{
    const juce::ModifierKeys none, shift (juce::ModifierKeys::shiftModifier),
        leftButton (juce::ModifierKeys::leftButtonModifier);
    // A left mouse button counts as no modifier, while shift makes the drag step ten times finer.
    EXPECT_DOUBLE_EQ (p.getStepSize (none, false), 1.0 / 500.0);
    EXPECT_DOUBLE_EQ (p.getStepSize (leftButton, false), 1.0 / 500.0);
    EXPECT_DOUBLE_EQ (p.getStepSize (shift, false), 1.0 / 5000.0);
    // The wheel step is 1/60 for this 60-wide range, and shift divides it by ten again.
    EXPECT_DOUBLE_EQ (p.getStepSize (none, true), 1.0 / 60.0);
    EXPECT_DOUBLE_EQ (p.getStepSize (shift, true), 1.0 / 600.0);

    SimpleParameter small ("mix", 0.0, 1.0, 0.0);
    // For the 0..1 range the default wheel step is 1/100.
    EXPECT_DOUBLE_EQ (small.getStepSize (none, true), 1.0 / 100.0);
    small.setWheelDivisions (none, 10.0);
    EXPECT_DOUBLE_EQ (small.getStepSize (none, true), 1.0 / 10.0);
    // Shift stays ten times finer than the unmodified wheel setting: 10 becomes 100.
    EXPECT_DOUBLE_EQ (small.getStepSize (shift, true), 1.0 / 100.0);
    small.setDragDivisions (shift, 40.0);
    // A division set explicitly for shift replaces the derived shift step.
    EXPECT_DOUBLE_EQ (small.getStepSize (shift, false), 1.0 / 40.0);
}

TEST_F (ParameterTest, GenericXmlRoundTripWithLock)
{
    p.setValue (-12.5);
    juce::XmlElement parent ("root");
    // Writing adds a "parameter" element with type, name, value and an empty "modulations" child.
    p.writeXml (parent, 0);

    auto* e = parent.getChildByName ("parameter");
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->getStringAttribute ("type"), "parameter");
    EXPECT_EQ (e->getStringAttribute ("name"), "threshold");
    EXPECT_EQ (e->getStringAttribute ("value"), "-12.5");
    ASSERT_NE (e->getChildByName ("modulations"), nullptr);
    EXPECT_EQ (e->getChildByName ("modulations")->getNumChildElements(), 0);

    SimpleParameter q ("other", -60.0, 0.0, 0.0);
    // A generic read takes the element's id and name too, so "other" becomes "threshold".
    q.readXml (parent, 0, nullptr);
    EXPECT_EQ (q.getId(), p.getId());
    EXPECT_EQ (q.getName(), "threshold");
    EXPECT_DOUBLE_EQ (q.getValue(), -12.5);

    // "locked" is read in a full read; once locked, preset-style reads and
    // preset-form reads leave the value alone.
    e->setAttribute ("locked", "1");
    e->setAttribute ("value", "-30");
    // Read with 0, both "locked" and the value are taken.
    q.readXml (parent, 0, nullptr);
    EXPECT_TRUE (q.isLocked());
    EXPECT_DOUBLE_EQ (q.getValue(), -30.0);

    e->setAttribute ("locked", "0");
    e->setAttribute ("value", "-40");
    // Read with 1, neither the unlocking nor the value -40 is applied while the parameter is
    // locked.
    q.readXml (parent, 1, nullptr);
    EXPECT_TRUE (q.isLocked());
    EXPECT_DOUBLE_EQ (q.getValue(), -30.0);

    juce::XmlElement preset ("preset");
    auto* pe = preset.createNewChildElement ("parameter");
    pe->setAttribute ("name", "threshold");
    pe->setAttribute ("value", "-5");
    q.readParameterXml (preset, 1, nullptr);
    EXPECT_DOUBLE_EQ (q.getValue(), -30.0);

    q.readXml (parent, 0, nullptr); // a full read may unlock
    EXPECT_FALSE (q.isLocked());
    EXPECT_DOUBLE_EQ (q.getValue(), -40.0);
}

TEST_F (ParameterTest, PresetFormLookupAndUnclampedValues)
{
    juce::XmlElement preset ("preset");
    auto* a = preset.createNewChildElement ("parameter");
    a->setAttribute ("name", "Threshold");
    a->setAttribute ("value", "5");

    p.readParameterXml (preset, 1, nullptr);
    EXPECT_DOUBLE_EQ (p.getValue(), 5.0); // found by name in any case, taken unclamped

    p.setValue (3.0); // clamping is back on afterwards
    EXPECT_DOUBLE_EQ (p.getValue(), 0.0);

    // An attribute named after the full name wins over "value".
    a->setAttribute ("threshold", "-33");
    p.readParameterXml (preset, 1, nullptr);
    EXPECT_DOUBLE_EQ (p.getValue(), -33.0);

    // Inside "parameters", any child whose name matches exactly.
    juce::XmlElement list ("parameters");
    auto* b = list.createNewChildElement ("whatever");
    b->setAttribute ("name", "threshold-x");
    b->setAttribute ("value", "-7");
    // The suffix is appended to the name, so this read looks for "threshold-x"; the tag name
    // "whatever" plays no part.
    p.readParameterXml (list, 1, nullptr, "-x");
    EXPECT_DOUBLE_EQ (p.getValue(), -7.0);

    // ... and only those: a "parameters" parent without an exact match has no
    // element for the parameter, even a "parameter" child matching in another
    // case.
    b->setAttribute ("name", "other");
    auto* c = list.createNewChildElement ("parameter");
    c->setAttribute ("name", "THRESHOLD-X");
    c->setAttribute ("value", "-9");
    p.readParameterXml (list, 1, nullptr, "-x");
    EXPECT_DOUBLE_EQ (p.getValue(), -7.0);

    // Through an undo manager the read is one undoable change.
    a->removeAttribute ("threshold");
    p.readParameterXml (preset, 1, &undo);
    EXPECT_DOUBLE_EQ (p.getValue(), 5.0);
    undo.undo();
    // Undo restores -7, the value before the read.
    EXPECT_DOUBLE_EQ (p.getValue(), -7.0);
}

TEST_F (ParameterTest, PresetFormWritesNameSuffixModulationsAndStepSizes)
{
    p.setValue (-6.0);
    // A custom shift division makes the write emit a "stepsize" element after the parameter.
    p.setDragDivisions (juce::ModifierKeys (juce::ModifierKeys::shiftModifier), 40.0);

    juce::XmlElement preset ("preset");
    // The suffix "-2" is appended to the written name.
    p.writeParameterXml (preset, 1, "-2");
    ASSERT_EQ (preset.getNumChildElements(), 2);
    auto* e = preset.getChildElement (0);
    EXPECT_EQ (e->getTagName(), "parameter");
    EXPECT_EQ (e->getStringAttribute ("name"), "threshold-2");
    // An integral value is written without decimals.
    EXPECT_EQ (e->getStringAttribute ("value"), "-6");
    EXPECT_NE (e->getChildByName ("modulations"), nullptr);
    auto* step = preset.getChildElement (1);
    EXPECT_EQ (step->getTagName(), "stepsize");
    EXPECT_EQ (step->getIntAttribute ("flags"), (int) juce::ModifierKeys::shiftModifier);

    // Every parameter read from that parent takes the step sizes, even one
    // that finds no element of its own.
    SimpleParameter other ("other", 0.0, 1.0, 0.0);
    // This parameter finds no element of its own in that parent, yet it still takes the shift
    // divisions.
    other.readParameterXml (preset, 1, nullptr);
    EXPECT_DOUBLE_EQ (other.getStepSize (juce::ModifierKeys (juce::ModifierKeys::shiftModifier), false), 1.0 / 40.0);
}
