// Every way a parameter change enters the edit history, against the same
// cases: undo and redo restore both ends exactly, and an action whose
// parameter is gone clears the history instead of touching freed memory.
#include "model/ZELKHistory.h"
#include "params/SimpleParameter.h"
#include "params/UndoableParameterChange.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
constexpr double startValue = 0.25, targetValue = 0.75;

/** Records a change of the parameter from its current value to `targetValue`
    as one transaction. */
struct UndoKind
{
    const char* name;
    std::function<void (Parameter&, ZELKHistory&)> record;
};

const UndoKind kinds[] = {
    { "drag",
      [] (Parameter& p, ZELKHistory& h)
      {
          // What a control does: move without recording, record at the end.
          h.beginNewTransaction ("drag");
          p.beginChange();
          p.dragBy (1.0, targetValue - startValue);
          p.recordChange (&h, "drag");
      } },
    { "setValueWithHistory",
      [] (Parameter& p, ZELKHistory& h)
      {
          h.beginNewTransaction ("set");
          p.setValue (targetValue, &h, "set");
      } },
    { "presetValue",
      [] (Parameter& p, ZELKHistory& h)
      {
          juce::XmlElement preset ("parameters");
          auto* element = preset.createNewChildElement ("parameter");
          element->setAttribute ("name", p.getName());
          element->setAttribute ("value", targetValue);
          h.beginNewTransaction ("change preset");
          p.readParameterXml (preset, 0, &h);
      } },
    { "undoableChange",
      [] (Parameter& p, ZELKHistory& h)
      {
          h.beginNewTransaction ("set");
          h.perform (new UndoableParameterChange (&p, targetValue));
      } },
};

class ParameterUndo : public ::testing::TestWithParam<UndoKind>
{
};

std::string kindName (const ::testing::TestParamInfo<UndoKind>& info) { return info.param.name; }
} // namespace

TEST_P (ParameterUndo, UndoAndRedoRestoreBothEndsAsOneStep)
{
    ZELKHistory history;
    SimpleParameter p ("p", 0.0, 1.0, startValue);

    GetParam().record (p, history);
    EXPECT_DOUBLE_EQ (p.getValue(), targetValue);
    EXPECT_TRUE (history.canUndo());

    ASSERT_TRUE (history.undo());
    EXPECT_DOUBLE_EQ (p.getValue(), startValue);
    EXPECT_FALSE (history.canUndo()); // one step, not one per move

    ASSERT_TRUE (history.redo());
    EXPECT_DOUBLE_EQ (p.getValue(), targetValue);
}

TEST_P (ParameterUndo, ParameterGoneBeforeUndoOrRedoClearsTheHistory)
{
    for (bool beforeRedo : { false, true })
    {
        ZELKHistory history;
        auto p = std::make_unique<SimpleParameter> ("p", 0.0, 1.0, startValue);
        GetParam().record (*p, history);

        if (beforeRedo)
        {
            ASSERT_TRUE (history.undo());
        }

        p.reset();

        if (beforeRedo)
            history.redo();
        else
            history.undo();

        EXPECT_FALSE (history.canUndo()) << (beforeRedo ? "redo" : "undo");
        EXPECT_FALSE (history.canRedo()) << (beforeRedo ? "redo" : "undo");
    }
}

INSTANTIATE_TEST_SUITE_P (Kinds, ParameterUndo, ::testing::ValuesIn (kinds), kindName);
