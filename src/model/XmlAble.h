#pragma once

#include "model/IdObject.h"
#include "model/PresetListListener.h"

#include <juce_data_structures/juce_data_structures.h>

/** A persistent object. Every object writes exactly one child element into
    its parent: tag = lower-case (prefix + class name), then "type" and "id",
    then the class's own attributes and children. Reading finds the first
    child with that tag (any letter case) and leaves the object untouched when
    there is none, so older or partial documents keep the missing parts.

    `flags` travels through every nested read and write: 0 is a full read in
    which every parameter takes the stored value; non-zero is a preset-style
    application in which locked parameters keep their values. Message thread. */
class XmlAble : public virtual IdObject,
                public virtual PresetListListener
{
public:
    ~XmlAble() override = default;

    void presetLoaded (PresetListBase* presetList, juce::XmlElement* xml, juce::UndoManager* undoManager) override;
    bool acceptsPresets() override { return true; }

    virtual void writeXml (juce::XmlElement& parent, int flags);
    virtual void readXml (const juce::XmlElement& parent, int flags, juce::UndoManager* undoManager);
    virtual std::unique_ptr<juce::XmlElement> createXml();
    virtual juce::String getTagName() const;
    virtual bool hasXml (const juce::XmlElement& parent) const;
    virtual juce::String getXmlPrefix() const { return xmlPrefix; }

    /** Reads the class's own content from its element. */
    virtual void readXmlAttributes (const juce::XmlElement& element, int flags, juce::UndoManager* undoManager);
    /** Writes the class's own content into its element. */
    virtual void writeXmlAttributes (juce::XmlElement& element, int flags);

    /** The lower-cased class name, whatever the prefix. */
    virtual juce::String getTypeName() const;

    /** The class's own name with its capitals; classes that do not answer
        their own share their base's. */
    virtual juce::String getXmlClassName() const = 0;

    void setXmlPrefix (const juce::String& prefix) { xmlPrefix = prefix; }

    /** The first child of parent with this tag, compared ignoring case. */
    static juce::XmlElement* findChild (const juce::XmlElement& parent, const juce::String& tag);

private:
    juce::String xmlPrefix;
};
