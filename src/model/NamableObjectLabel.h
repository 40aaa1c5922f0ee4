#pragma once

#include "model/NamableObject.h"

/** The editable label that shows a namable object's name. Finishing an edit
    renames the object; a rename elsewhere updates the label. The object is
    held weakly: the label outlives it harmlessly. */
class NamableObjectLabel : public juce::Label,
                           public juce::ChangeListener
{
public:
    /** @param broadcaster  another broadcaster to listen to instead of the
                            object (messages still only count when they come
                            from the object itself); usually null. */
    explicit NamableObjectLabel (NamableObject* object, juce::ChangeBroadcaster* broadcaster = nullptr);
    ~NamableObjectLabel() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void visibilityChanged() override;

private:
    void update();

    /** Forwards finished edits to the object while it lives; the object is
        not registered with the label itself, so its death leaves nothing
        dangling in the label's listener list. */
    struct Forwarder : juce::Label::Listener
    {
        explicit Forwarder (NamableObjectLabel& l) : owner (l) {}
        void labelTextChanged (juce::Label* label) override;
        NamableObjectLabel& owner;
    };

    juce::WeakReference<NamableObject> object;
    Forwarder forwarder { *this };
    juce::ChangeBroadcaster* listenedTo = nullptr;
};
