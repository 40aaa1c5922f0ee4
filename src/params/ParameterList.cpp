/*
 * Keeps three structures in step: the ordered parameter array, the key array at the same indices,
 * and a key-to-parameter map that the latest insert under a key overwrites. Each inserted
 * parameter gets this list as a change listener, and clear() and the destructor remove it again.
 * Reading state walks the parameters one at a time and gives way between them.
 */
#include "params/ParameterList.h"

#include "model/LockYield.h"

#include "params/Parameter.h"

ParameterList::ParameterList (const juce::String& name) : SimpleNamableObject (name) {}

ParameterList::~ParameterList()
{
    for (int i = parameters.size(); --i >= 0;)
    {
        // Each parameter is taken from the end into a unique_ptr, so it is deleted right after its
        // listener is removed; a list holding borrowed parameters must be cleared before this
        // runs.
        std::unique_ptr<Parameter> parameter (parameters.removeAndReturn (i));
        parameter->removeChangeListener (this);
    }
}

void ParameterList::addParameter (Parameter* parameter, const juce::String& key)
{
    insertParameter (parameters.size(), parameter, key);
}

void ParameterList::insertParameter (int index, Parameter* parameter, const juce::String& key)
{
    // A null parameter is dropped silently, with no key and no change message.
    if (parameter == nullptr)
        return;

    const auto usedKey = key.isNotEmpty() ? key : parameter->getDisplayName();
    parameters.insert (index, parameter);
    keys.insert (index, usedKey);
    byKey.set (usedKey, parameter);
    parameter->addChangeListener (this);
    sendChangeMessage();
}

void ParameterList::writeXml (juce::XmlElement& parent, int flags)
{
    auto* element = parent.createNewChildElement ("parameters");
    element->setAttribute ("name", getName());

    for (int i = parameters.size(); --i >= 0;)
        parameters.getUnchecked (i)->writeParameterXml (*element, flags, {});
}

void ParameterList::readXml (const juce::XmlElement& parent, int flags, juce::UndoManager* undoManager)
{
    const juce::XmlElement* source = &parent;

    for (auto* child : parent.getChildWithTagNameIterator ("parameters"))
    {
        if (! child->hasAttribute ("name") || child->getStringAttribute ("name") == getName())
        {
            source = child;
            break;
        }
    }

    // One value at a time: a thread waiting for the process lock gets in
    // between two of them.
    for (int i = parameters.size(); --i >= 0;)
    {
        parameters.getUnchecked (i)->readParameterXml (*source, flags, undoManager, {});
        LockYield::giveWay();
    }
}

void ParameterList::clear()
{
    // The parameters live on elsewhere and keep broadcasting: the list must
    // not stay registered with them once it lets go.
    for (auto* parameter : parameters)
        parameter->removeChangeListener (this);

    parameters.clear();
    keys.clear();
    byKey.clear();
}
