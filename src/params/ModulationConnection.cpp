/*
 * A connection keeps its target's modulations in step with where the connection lives: entering an
 * ordinary list attaches it, entering a trash or leaving every list detaches it, and destruction
 * detaches it too. Source and target are read through weak references, so either may already be
 * gone when these methods run.
 */
#include "params/ModulationConnection.h"

#include "model/TrashList.h"
#include "params/ModulationSource.h"
#include "params/ModulationTarget.h"

ModulationConnection::ModulationConnection (ModulationSource* s, ModulationTarget* t, int i) :
    source (s), target (t), index (i)
{
}

void ModulationConnection::setHighlighted (bool flag)
{
    // Only a real change broadcasts, so repeated hover events send nothing.
    if (highlighted == flag)
        return;

    highlighted = flag;
    sendChangeMessage();
}

ModulationConnection::~ModulationConnection()
{
    if (auto* t = target.get())
        t->detachConnection (this);
}

ModulationSource* ModulationConnection::getSource() const { return source.get(); }

ModulationTarget* ModulationConnection::getTarget() const { return target.get(); }

std::unique_ptr<juce::XmlElement> ModulationConnection::createXml (int)
{
    auto element = std::make_unique<juce::XmlElement> ("connection");

    // With the source gone the element carries no sourceid, only the index.
    if (auto* s = source.get())
        element->setAttribute ("sourceid", s->getSourceId());

    element->setAttribute ("index", index);
    return element;
}

void ModulationConnection::listChanged (List* newList)
{
    auto* t = target.get();

    if (t == nullptr)
        return;

    if (newList != nullptr && dynamic_cast<TrashList*> (newList) == nullptr)
        t->attachConnection (this);
    else
        t->detachConnection (this);
}
