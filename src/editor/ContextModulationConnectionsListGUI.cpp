/*
 * Keeps one row component per modulation connection of a weakly held source, listening to both the
 * source and its connection list. refresh collects the current connections and rebuilds the rows
 * only when that list differs from the one shown. It then sizes the component to the rows' summed
 * heights, and resized stacks the rows top to bottom.
 */
#include "editor/ContextModulationConnectionsListGUI.h"

#include "look/EditorLayout.h"
#include "params/ModulationConnectionSource.h"

ContextModulationConnectionsListGUI::ContextModulationConnectionsListGUI (ModulationConnectionSource* s) : source (s)
{
    if (s != nullptr)
    {
        s->addChangeListener (this);
        s->getConnections().addChangeListener (this);
    }

    refresh();
}

ContextModulationConnectionsListGUI::~ContextModulationConnectionsListGUI()
{
    if (auto* s = source.get())
    {
        s->removeChangeListener (this);
        s->getConnections().removeChangeListener (this);
    }
}

int ContextModulationConnectionsListGUI::heightOf (const juce::Component& row)
{
    // Half a row height is the floor: with a row height of 30, a zero-height row still takes 15.
    return juce::jmax ((int) (0.5 * EditorLayout::rowHeight), row.getHeight());
}

void ContextModulationConnectionsListGUI::refresh()
{
    juce::Array<ModulationConnection*> now;

    if (auto* s = source.get())
    {
        auto& list = s->getConnections();

        for (int i = 0; i < list.getNumItems(); ++i)
            if (auto* c = dynamic_cast<ModulationConnection*> (list.getItem (i)))
                now.add (c);
    }

    if (now == shown)
        return;

    rows.clear();
    int total = 0;

    // Rows are built last connection first, and connections that make no component are skipped.
    for (int i = now.size(); --i >= 0;)
        if (auto row = now[i]->createComponent())
        {
            total += heightOf (*row);
            addAndMakeVisible (*row);
            rows.add (row.release());
        }

    shown = now;

    // An unchanged height would not trigger resized, so the new rows are laid out directly.
    if (total == getHeight())
        resized();
    else
        setSize (getWidth(), total);
}

void ContextModulationConnectionsListGUI::resized()
{
    int y = 0;

    for (auto* row : rows)
    {
        const int h = heightOf (*row);
        row->setBounds (0, y, getWidth(), h);
        y += h;
    }
}
