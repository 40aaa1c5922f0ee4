/*
 * Keeps a label and a weakly held namable object in step: finished edits reach the object through
 * the forwarder, and change messages from the object refresh the label's text and editability. A
 * pending name-edit request on a simple namable object opens the editor once the label becomes
 * visible.
 */
#include "model/NamableObjectLabel.h"

#include "model/SimpleNamableObject.h"

NamableObjectLabel::NamableObjectLabel (NamableObject* o, juce::ChangeBroadcaster* broadcaster) :
    juce::Label ("name", o != nullptr ? o->getName() : juce::String()), object (o)
{
    if (o != nullptr)
    {
        listenedTo = broadcaster != nullptr ? broadcaster : static_cast<juce::ChangeBroadcaster*> (o);
        listenedTo->addChangeListener (this);
    }

    addListener (&forwarder);

    update();
}

NamableObjectLabel::~NamableObjectLabel()
{
    // The other broadcaster is only detached while the object lives: the
    // editor never passes one, and the object itself is checked weakly.
    if (object.get() != nullptr)
        listenedTo->removeChangeListener (this);

    removeListener (&forwarder);
}

void NamableObjectLabel::Forwarder::labelTextChanged (juce::Label* label)
{
    if (auto* o = owner.object.get())
        o->labelTextChanged (label);
}

void NamableObjectLabel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* o = object.get();

    if (o != nullptr && source == static_cast<juce::ChangeBroadcaster*> (o))
        update();
}

void NamableObjectLabel::update()
{
    auto* o = object.get();

    if (o == nullptr)
        return;

    // Single-click editing is always off; double-click editing is on only while the object does
    // not want a name edit.
    setEditable (false, ! o->wantsNameEdit());

    if (o->getName() != getText())
        setText (o->getName(), juce::dontSendNotification);
}

void NamableObjectLabel::visibilityChanged()
{
    juce::Label::visibilityChanged();

    if (auto* simple = dynamic_cast<SimpleNamableObject*> (object.get()))
    {
        if (simple->isNameEditRequested())
        {
            showEditor();
            // Cleared after opening, so one request opens the editor once rather than on every
            // later visibility change.
            simple->requestNameEdit (false);
        }
    }
}
