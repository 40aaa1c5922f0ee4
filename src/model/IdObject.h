#pragma once

#include <juce_events/juce_events.h>

/** Identity of a model object: a random version-4 UUID made at construction.
    Reading an object's XML replaces the id with the stored one, so an object
    keeps its identity across save and load. Other objects refer to it by the
    id's text (32 lower-case hex digits). Message thread only. */
class IdObject : public virtual juce::ChangeBroadcaster
{
public:
    IdObject() = default;
    ~IdObject() override = default;

    const juce::Uuid& getId() const noexcept { return id; }

    /** Stores the id and broadcasts a change, unless it is the current one. */
    void setId (const juce::Uuid& newId);

    /** Takes a fresh random id (used when a copy of an existing object is made). */
    void renewId();

private:
    juce::Uuid id; // juce::Uuid() is a random version-4 UUID
};
