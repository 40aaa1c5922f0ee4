#pragma once

#include "model/LockOrder.h"

#include <juce_core/juce_core.h>

/** Supplies the lock under which the objects it stands for may be changed.
    A list answers its own lock; the editor frame answers the processor's
    process lock, so edits made in the editor never overlap a block. */
class LockSource
{
public:
    virtual ~LockSource() = default;

    virtual juce::CriticalSection& getLock() = 0;
};
