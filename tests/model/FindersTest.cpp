/*
 * Tests the finder functions that walk up a component's parents to the nearest one implementing
 * LockSource, HistorySource or ParameterGroup. It also checks the fallback each one returns when
 * no parent provides it, and that beginTransaction opens a named step in the history it finds.
 */
#include "model/Finders.h"
#include "model/HistorySource.h"
#include "model/LockSource.h"
#include "model/ParameterGroup.h"
#include "model/ZELKHistory.h"

#include <gtest/gtest.h>

namespace
{
/** An editor-like component that supplies a lock, a history and a group. */
struct Provider : juce::Component,
                  LockSource,
                  HistorySource,
                  ParameterGroup
{
    juce::CriticalSection& getLock() override { return lock; }
    ZELKHistory* getHistory() override { return history; }
    // Answering true lets the tests tell a found group from the default one, which answers false.
    bool showsValueReadouts() const override { return true; }

    juce::CriticalSection lock;
    // Null unless a test assigns it, so a Provider can give a lock while having no history.
    ZELKHistory* history = nullptr;
};
} // namespace

TEST (Finders, WalkUpFromTheParentToTheNearestProvider)
{
    ZELKHistory history;
    Provider outer, inner;
    outer.history = &history;
    juce::Component middle, control;
    outer.addAndMakeVisible (middle);
    middle.addAndMakeVisible (control);

    // Control is two levels below outer, so the search passes through the plain middle component
    // first.
    EXPECT_EQ (&findLockSource (&control), &outer.lock);
    EXPECT_EQ (findHistory (&control), &history);
    EXPECT_TRUE (findParameterGroup (&control).showsValueReadouts());

    // The component itself is not asked, only its parents.
    EXPECT_EQ (&findLockSource (&outer), &getFallbackLock());
    EXPECT_EQ (findHistory (&outer), nullptr);
    EXPECT_FALSE (findParameterGroup (&outer).showsValueReadouts());

    // The nearest provider wins, even when it has no history to give.
    middle.addAndMakeVisible (inner);
    // Reparenting control under inner makes inner the nearest provider. Its history is null, and
    // the search does not go on to outer.
    inner.addAndMakeVisible (control);
    EXPECT_EQ (&findLockSource (&control), &inner.lock);
    EXPECT_EQ (findHistory (&control), nullptr);
    // When the history found is null, beginTransaction returns nullptr.
    EXPECT_EQ (beginTransaction ("change preset", &control), nullptr);
}

TEST (Finders, FallbacksWithoutParents)
{
    juce::Component lonely;
    EXPECT_EQ (&findLockSource (&lonely), &getFallbackLock());
    EXPECT_EQ (&findLockSource (nullptr), &getFallbackLock());
    EXPECT_EQ (findHistory (nullptr), nullptr);
    EXPECT_EQ (&findParameterGroup (&lonely), &ParameterGroup::getDefault());
}

TEST (Finders, BeginTransactionNamesTheNextStep)
{
    ZELKHistory history;
    Provider editor;
    editor.history = &history;
    juce::Component control;
    editor.addAndMakeVisible (control);

    // beginTransaction returns the history it found and names the new transaction after its
    // argument.
    EXPECT_EQ (beginTransaction ("load snapshot", &control), &history);
    EXPECT_EQ (history.getCurrentTransactionName(), "load snapshot");
}
