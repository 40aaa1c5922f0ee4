#pragma once

#include "model/ListItem.h"
#include "model/SimpleNamableObject.h"

class ModulationSource;
class ModulationTarget;

/** One source driving one target at an index. Connections live in their
    context's list (ModulationConnectionSource::getConnections), so adding and
    removing are undoable list moves and removed connections wait in the
    history's trash. While a connection is in a list other than a trash, its
    target counts it among its modulations. Source and target are held
    weakly. */
class ModulationConnection : public ListItem,
                             public SimpleNamableObject
{
public:
    ModulationConnection (ModulationSource* source, ModulationTarget* target, int index);
    ~ModulationConnection() override;

    ModulationSource* getSource() const;
    ModulationTarget* getTarget() const;
    int getIndex() const noexcept { return index; }

    /** The connection as one element: "connection" with "sourceid" and
        "index"; kinds add their own content. */
    virtual std::unique_ptr<juce::XmlElement> createXml (int flags);
    /** Reads a kind's own content from a stored element (source, target and
        index are already set). */
    virtual void readXml (const juce::XmlElement& /*element*/, int /*flags*/) {}

    /** Marks the connection while the mouse is over a control of its target,
        so views of the connection can light up with it. Message thread. */
    void setHighlighted (bool flag);
    bool isHighlighted() const noexcept { return highlighted; }

    /** Keeps the target's modulations in step; kinds that override it call it. */
    void listChanged (List* newList) override;

private:
    juce::WeakReference<ModulationSource> source;
    juce::WeakReference<ModulationTarget> target;
    int index = 0;
    bool highlighted = false;
};
