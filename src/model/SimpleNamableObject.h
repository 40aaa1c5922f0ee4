#pragma once

#include "model/NamableObject.h"

/** The concrete name holder. Renaming broadcasts a change through
    nameChanged(), which owners override to react to a new name. */
class SimpleNamableObject : public virtual NamableObject
{
public:
    SimpleNamableObject() = default;
    explicit SimpleNamableObject (const juce::String& initialName) : objectName (initialName) {}
    ~SimpleNamableObject() override = default;

    /** Stores the name; calls nameChanged() when it differs or when forced. */
    virtual void setName (const juce::String& newName, bool forceNotify);
    void setName (const juce::String& newName) override { setName (newName, false); }
    juce::String getName() const override { return objectName; }

    /** Asks the next label that becomes visible to open its editor at once. */
    virtual void requestNameEdit (bool shouldEdit);
    virtual bool isNameEditRequested() const { return nameEditRequested; }
    bool wantsNameEdit() const override { return nameEditRequested; }

protected:
    virtual void nameChanged (const juce::String& newName);

private:
    juce::String objectName;
    bool nameEditRequested = false;
};
