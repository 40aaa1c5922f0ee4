/*
 * A target's modulations are connections held in its context's list; the target adds, finds and
 * removes them there and stores them as a "modulations" child. Adding goes through the source,
 * which makes the connection, and the context, which may refuse it; moving the connection into the
 * context's list then attaches it to this target through the connection's listChanged.
 */
#include "params/ModulationTarget.h"

#include "model/ZELKHistory.h"
#include "params/ModulationConnection.h"
#include "params/ModulationConnectionSource.h"
#include "params/ModulationSource.h"

ModulationTarget::ModulationTarget() : ModulationNode (true) {}

ModulationTarget::~ModulationTarget()
{
    // Connections still in their context hold this target weakly.
    masterReference.clear();
}

void ModulationTarget::writeXmlAttributes (juce::XmlElement& element, int flags)
{
    auto* list = element.createNewChildElement ("modulations");

    // Written last first; reading also walks the children last first, so the child written first
    // is added last.
    for (int i = modulations.size(); --i >= 0;)
        if (auto stored = modulations.getUnchecked (i)->createXml (flags))
            list->addChildElement (stored.release());
}

void ModulationTarget::readXmlAttributes (const juce::XmlElement& element, int flags, juce::UndoManager* undoManager)
{
    // Existing modulations go first, even when nothing can be read back.
    removeAllModulations (undoManager);

    auto* list = element.getChildByName ("modulations");

    // Without a context or any provider no stored connection can find its source, so nothing is
    // restored.
    if (list == nullptr || getContext() == nullptr || getProviders().isEmpty())
        return;

    for (int i = list->getNumChildElements(); --i >= 0;)
    {
        auto* stored = list->getChildElement (i);
        auto* source = findStoredSource (*stored, flags);

        // A connection whose source cannot be found or made is dropped.
        if (source == nullptr)
            continue;

        const auto index = stored->getIntAttribute ("index", 0);

        // The kind's own content is read only once the connection is in the list.
        if (addModulation (source, index, undoManager))
            if (auto* connection = findConnection (source, index))
                connection->readXml (*stored, flags);
    }
}

ModulationSource* ModulationTarget::findStoredSource (const juce::XmlElement& stored, int flags) const
{
    // With flags 0 the stored source id is tried against each provider in turn; the first match
    // wins.
    if (flags == 0)
    {
        const auto sourceId = stored.getStringAttribute ("sourceid");

        for (auto* provider : getProviders())
            if (auto* source = provider->findSource (sourceId))
                return source;

        return nullptr;
    }

    // Applying a preset: the preset brings its own sources, made anew.
    if (auto* sourceElement = stored.getChildByName ("source"))
        for (auto* provider : getProviders())
            if (auto* source = provider->createSourceFromXml (*sourceElement))
                return source;

    return nullptr;
}

bool ModulationTarget::canAcceptSource (ModulationSource* source)
{
    auto* connectionSource = getContext();
    return connectionSource != nullptr && connectionSource->canConnect (source, this);
}

// With all set, the first refusal answers false and an empty array answers true; otherwise the
// first acceptance answers true and an empty array answers false.
bool ModulationTarget::canAcceptSources (const juce::Array<ModulationSource*>& sources, bool all)
{
    for (int i = sources.size(); --i >= 0;)
    {
        const auto accepted = canAcceptSource (sources.getUnchecked (i));

        if (all && ! accepted)
            return false;

        if (! all && accepted)
            return true;
    }

    return all;
}

bool ModulationTarget::addModulation (ModulationSource* source, int index, juce::UndoManager* undoManager)
{
    auto* connectionSource = getContext();

    // A second connection of the same source at the same index is refused.
    if (connectionSource == nullptr || source == nullptr || findConnection (source, index) != nullptr)
        return false;

    auto connection = source->createConnection (this, index);

    if (connection == nullptr)
    {
        // A refusing source rolls back the caller's current transaction.
        if (undoManager != nullptr)
            undoManager->undoCurrentTransactionOnly();

        return false;
    }

    if (! connectionSource->canConnect (source, this))
        return false;

    auto* history = dynamic_cast<ZELKHistory*> (undoManager);
    // Ownership passes to the context's list; the move is recorded only when the undo manager is a
    // ZELKHistory.
    connection.release()->moveTo (&connectionSource->getConnections(), -1, history != nullptr, history);
    return true;
}

ModulationConnection* ModulationTarget::findConnection (ModulationSource* source, int index) const
{
    auto* connectionSource = getContext();

    if (connectionSource == nullptr)
        return nullptr;

    auto& connections = connectionSource->getConnections();

    for (int i = connections.getNumItems(); --i >= 0;)
    {
        auto* connection = connections.getTypedItem (i);

        // The list is shared by all targets of the context, so each connection is checked against
        // this target; index -1 accepts any index.
        if (connection->getSource() == source && connection->getTarget() == this &&
            (index == -1 || connection->getIndex() == index))
            return connection;
    }

    return nullptr;
}

void ModulationTarget::removeAllModulations (juce::UndoManager* undoManager)
{
    auto* history = dynamic_cast<ZELKHistory*> (undoManager);

    // Each removal changes the array; work on a copy, last first.
    const auto current = modulations;

    for (int i = current.size(); --i >= 0;)
    {
        auto* connection = current.getUnchecked (i);

        // Trashing keeps the connection in the history for undo, and entering the trash detaches
        // it from this target.
        if (history != nullptr)
            connection->trash (true, history);
        else
            delete connection; // leaves its list and this target on the way
    }
}

void ModulationTarget::notifyModulations()
{
    // Null entries of the notify list are skipped.
    for (int i = notifyList.size(); --i >= 0;)
        if (auto* n = notifyList[i])
            n->targetChanged (this);
}
