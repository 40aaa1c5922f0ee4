#pragma once

#include "model/OwnedList.h"
#include "params/ModulationConnection.h"
#include "params/ModulationSourceProvider.h"

/** The context object of one element: it holds the element's connections in
    a list (so connecting and disconnecting are undoable list moves) and
    decides whether a source may drive a target. The element's block
    processing reads the connections, so the list is changed under the
    process lock. */
class ModulationConnectionSource : public ModulationSourceProvider
{
public:
    ModulationConnectionSource() = default;
    ~ModulationConnectionSource() override;

    virtual bool canConnect (ModulationSource* source, ModulationTarget* target) = 0;

    /** The connections of the element; the list owns them. */
    OwnedList<ModulationConnection>& getConnections() noexcept { return connections; }

private:
    OwnedList<ModulationConnection> connections;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ModulationConnectionSource)
};
