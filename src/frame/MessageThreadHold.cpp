#include "frame/MessageThreadHold.h"

void MessageThreadHold::holdMessageThread()
{
    if (lock != nullptr)
        return;

    auto* manager = juce::MessageManager::getInstanceWithoutCreating();

    if (manager == nullptr || manager->currentThreadHasLockedMessageManager())
        return;

    // Blocks until the message thread has finished what it was running and
    // waits, then keeps it waiting until the lock goes.
    lock = std::make_unique<juce::MessageManagerLock>();
}
