#pragma once

#include "model/TrashList.h"

#include <juce_data_structures/juce_data_structures.h>

/** The edit history: the framework's undo manager plus

    - a trash list that keeps deleted list items alive while their deletion
      can still be undone (they die at clear() or with the history), and
    - lockRef, the lock to hold while undoing or redoing actions that touch
      objects the audio thread uses (the processor's process lock, or the
      history's own lock when none was given). The history takes no lock
      itself.

    It keeps at most 30000 units of actions but never fewer than 30
    transactions. Every user edit is one named transaction begun before the
    change; undo runs a transaction's actions last to first, and an action
    answering false (its object is gone) makes the framework clear the whole
    history (the trash keeps its items). Message thread only. */
class ZELKHistory : public juce::UndoManager
{
public:
    /** lock: the lock guarding the objects actions change, or null. */
    explicit ZELKHistory (juce::CriticalSection* lock = nullptr);
    ~ZELKHistory() override;

    /** Forgets every transaction, then deletes the trashed items, last first. */
    void clear();

    TrashList& getTrash() noexcept { return trash; }
    juce::CriticalSection& getLockRef() const noexcept { return lockRef; }

    /** The lock a state save holds (the processor's state lock), or null. */
    void setStateLock (juce::CriticalSection* lock) noexcept { stateLock = lock; }

    /** Undo and redo with the locks taken in the one order: the state lock
        (an undone preset load replaces what a state save reads), then
        lockRef. Callers need not hold either; one already holding lockRef
        must not hold it while another thread could restore a state. */
    bool undoLocked();
    bool redoLocked();

private:
    juce::CriticalSection ownLock;
    juce::CriticalSection& lockRef;
    juce::CriticalSection* stateLock = nullptr;
    TrashList trash;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ZELKHistory)
    JUCE_DECLARE_NON_COPYABLE (ZELKHistory)
};
