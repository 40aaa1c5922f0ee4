/*
 * A persistent list item for tests that appends a line "name event" to an optional shared string
 * array at each list and trash hook and when it is destroyed, so the journal shows their order;
 * its name is the only thing it writes to and reads from XML.
 */
#pragma once

#include "support/ChangeCounter.h"

#include "model/List.h"
#include "model/SimpleNamableObject.h"
#include "model/XmlAbleListItem.h"

#include <juce_events/juce_events.h>

/** A persistent list item that logs its hooks and its death into a shared
    journal, so tests can check the order of what happened to it. */
class TestListItem : public XmlAbleListItem,
                     public SimpleNamableObject
{
public:
    explicit TestListItem (const juce::String& name, juce::StringArray* journalToUse = nullptr) :
        SimpleNamableObject (name), journal (journalToUse)
    {
    }

    /* The journal is not owned: it must outlive every item that points at it, because the
       destructor still writes to it. */
    ~TestListItem() override { log ("deleted"); }

    static constexpr const char* xmlClassName = "TestItem";
    juce::String getXmlClassName() const override { return xmlClassName; }

    void writeXmlAttributes (juce::XmlElement& element, int) override { element.setAttribute ("name", getName()); }
    void readXmlAttributes (const juce::XmlElement& element, int, juce::UndoManager*) override
    {
        /* A missing attribute keeps the current name. */
        setName (element.getStringAttribute ("name", getName()));
    }

    void listChanging (List*) override { log ("listChanging"); }
    void listChanged (List*) override { log ("listChanged"); }
    void willBeTrashed (ZELKHistory*) override { log ("willBeTrashed"); }
    void wasTrashed (bool undoable, ZELKHistory*) override { log (undoable ? "wasTrashed undoable" : "wasTrashed"); }

    juce::StringArray* journal = nullptr;

private:
    void log (const juce::String& what)
    {
        if (journal != nullptr)
            journal->add (getName() + " " + what);
    }
};
