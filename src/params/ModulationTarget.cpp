#include "params/ModulationTarget.h"

ModulationTarget::ModulationTarget() : ModulationNode (true) {}

void ModulationTarget::writeXmlAttributes (juce::XmlElement& element, int)
{
    // No connection kind exists in this product, so the element is always
    // written empty; files keep the shape that connections would fill.
    element.createNewChildElement ("modulations");
}

void ModulationTarget::readXmlAttributes (const juce::XmlElement&, int, juce::UndoManager*)
{
    modulations.clear();
    // Connecting needs a context and at least one provider to look sources
    // up in; no element of this product offers either, so whatever a file's
    // "modulations" child names is left unconnected.
}

void ModulationTarget::notifyModulations()
{
    for (int i = notifyList.size(); --i >= 0;)
        if (auto* n = notifyList[i])
            n->targetChanged (this);
}
