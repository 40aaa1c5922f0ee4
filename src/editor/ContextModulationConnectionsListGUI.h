#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ModulationConnection;
class ModulationConnectionSource;

/** The modulation connections of one context, one row per connection, each
    row made by its connection, the last connection's row first. Rebuilt
    only when the connections changed; each row counts at least half a row
    height, and an empty list is 0 pixels high. Message thread. */
class ContextModulationConnectionsListGUI : public juce::ChangeListener,
                                            public juce::Component
{
public:
    explicit ContextModulationConnectionsListGUI (ModulationConnectionSource* source);
    ~ContextModulationConnectionsListGUI() override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override { refresh(); }
    void resized() override;

    /** Brings the rows in step with the source's connections. */
    void refresh();

    int getNumRows() const noexcept { return rows.size(); }
    juce::Component* getRow (int index) const noexcept { return rows[index]; }
    /** The height a row takes in the list. */
    static int heightOf (const juce::Component& row);

private:
    juce::WeakReference<ModulationConnectionSource> source;
    juce::Array<ModulationConnection*> shown;
    juce::OwnedArray<juce::Component> rows;
};
