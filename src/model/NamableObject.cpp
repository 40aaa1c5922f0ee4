/*
 * Renames the object to the edited label's text, ignoring a null label.
 */
#include "model/NamableObject.h"

void NamableObject::labelTextChanged (juce::Label* label)
{
    if (label != nullptr)
        setName (label->getText());
}
