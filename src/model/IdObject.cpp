/*
 * Keeps an object's id and broadcasts only actual changes to it.
 */
#include "model/IdObject.h"

void IdObject::setId (const juce::Uuid& newId)
{
    if (newId == id)
        return;

    id = newId;
    sendChangeMessage();
}

void IdObject::renewId() { setId (juce::Uuid()); }
