#pragma once

#include "model/NamedObject.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A named object whose name the user can edit in a label: the label reports
    the finished edit here and the object renames itself. */
class NamableObject : public juce::Label::Listener,
                      public virtual NamedObject
{
public:
    ~NamableObject() override = default;

    void labelTextChanged (juce::Label* label) override;
    void editorShown (juce::Label*, juce::TextEditor&) override {}

    virtual void setName (const juce::String& name) = 0;
    virtual bool wantsNameEdit() const { return false; }

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (NamableObject)
};
