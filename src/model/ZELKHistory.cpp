#include "model/ZELKHistory.h"
#include "model/LockOrder.h"

namespace
{
// Room for a long session of small edits, while the last 30 edits stay
// undoable however large their actions are.
constexpr int maxUnitsToKeep = 30000;
constexpr int minTransactionsToKeep = 30;
} // namespace

ZELKHistory::ZELKHistory (juce::CriticalSection* lock) :
    juce::UndoManager (maxUnitsToKeep, minTransactionsToKeep), lockRef (lock != nullptr ? *lock : ownLock)
{
}

ZELKHistory::~ZELKHistory()
{
    // Actions and views that still refer to the history see null from now
    // on; the transactions go before the trashed items they refer to.
    masterReference.clear();
    clearUndoHistory();
}

void ZELKHistory::clear()
{
    clearUndoHistory();
    trash.deleteAllItems();
}

bool ZELKHistory::undoLocked()
{
    const ScopedStateLock first (stateLock);
    const ScopedProcessLock second (lockRef);
    return undo();
}

bool ZELKHistory::redoLocked()
{
    const ScopedStateLock first (stateLock);
    const ScopedProcessLock second (lockRef);
    return redo();
}
