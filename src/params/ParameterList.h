#pragma once

#include "model/SimpleNamableObject.h"
#include "params/ParameterSource.h"

class Parameter;

/** A named, ordered list of parameters with a key for each, persisted as one
    "parameters" element (the preset form of each parameter inside).

    The list owns the parameters it holds and deletes them, last first, when
    it is destroyed. A list that holds parameters owned elsewhere (the host
    list, a chain element's editor list) is emptied with clear() by its owner
    before it is destroyed.

    Filled on the message thread while its owner is built and not changed
    afterwards, so any thread may read it without a lock. It sends a change
    message only when parameters are added. */
class ParameterList : public juce::ChangeListener,
                      public ParameterSource,
                      public SimpleNamableObject
{
public:
    explicit ParameterList (const juce::String& name = {});
    ~ParameterList() override;

    /** Parameters' own change messages are heard but need nothing here. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
    int getNumParameters() const override { return parameters.size(); }
    Parameter* getParameter (int index) const override { return parameters.getUnchecked (index); }

    /** Appends the parameter (the list owns it) under key, or under its
        display name when key is empty. A key given twice maps to the later
        parameter; both stay in the list. */
    void addParameter (Parameter* parameter, const juce::String& key = {});
    /** As addParameter, at index. */
    void insertParameter (int index, Parameter* parameter, const juce::String& key = {});

    /** The key stored with the parameter at index (no range check). */
    const juce::String& getKey (int index) const { return keys.getReference (index); }
    /** The parameter last added under key, or null. */
    Parameter* findParameter (const juce::String& key) const { return byKey[key]; }

    /** A plain copy of the parameters, in list order. */
    juce::Array<Parameter*> copyParameters() const { return parameters; }

    /** Appends one "parameters" element named after the list, holding the
        parameters' preset-form elements from the last to the first. */
    void writeXml (juce::XmlElement& parent, int flags);
    /** Reads every parameter, last to first, from the first "parameters"
        child of parent that has no name or the list's name, or from parent
        itself when there is none. */
    void readXml (const juce::XmlElement& parent, int flags, juce::UndoManager* undoManager);

    /** Forgets every parameter without deleting any. */
    void clear();

private:
    juce::Array<Parameter*> parameters;
    juce::StringArray keys;
    juce::HashMap<juce::String, Parameter*> byKey { 101 };

    JUCE_DECLARE_NON_COPYABLE (ParameterList)
};
