/*
 * Name storage whose renames and edit requests both end in a change message to listeners.
 */
#include "model/SimpleNamableObject.h"

void SimpleNamableObject::setName (const juce::String& newName, bool forceNotify)
{
    // Compared before storing, since afterwards the two always match.
    const bool differs = newName != objectName;
    objectName = newName;

    if (differs || forceNotify)
        nameChanged (newName);
}

void SimpleNamableObject::requestNameEdit (bool shouldEdit)
{
    nameEditRequested = shouldEdit;
    sendChangeMessage();
}

void SimpleNamableObject::nameChanged (const juce::String&) { sendChangeMessage(); }
