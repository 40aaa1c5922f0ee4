/*
 * Implements one-element-per-object persistence. writeXml builds the element through createXml,
 * adds the id and the class's own attributes, then hands it to the parent. readXml finds that
 * element by tag and passes it to readXmlAttributes. A loaded preset element is applied directly.
 */
#include "model/XmlAble.h"

#include "model/XmlText.h"

void XmlAble::presetLoaded (PresetListBase*, juce::XmlElement* xml, juce::UndoManager* undoManager)
{
    // Flag 1 makes it a preset-style application, so locked parameters keep their values.
    if (xml != nullptr)
        readXmlAttributes (*xml, 1, undoManager);
}

// Example: prefix "main" and class "EqBand" give the tag "maineqband", while the type stays
// "eqband".
juce::String XmlAble::getTagName() const { return (xmlPrefix + getXmlClassName()).toLowerCase(); }

juce::String XmlAble::getTypeName() const { return getXmlClassName().toLowerCase(); }

std::unique_ptr<juce::XmlElement> XmlAble::createXml()
{
    auto element = std::make_unique<juce::XmlElement> (getTagName());
    element->setAttribute ("type", getTypeName());
    return element;
}

void XmlAble::writeXml (juce::XmlElement& parent, int flags)
{
    auto element = createXml();
    element->setAttribute ("id", getId().toString());
    writeXmlAttributes (*element, flags);
    // The parent takes ownership of the released element.
    parent.addChildElement (element.release());
}

juce::XmlElement* XmlAble::findChild (const juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;

    return nullptr;
}

void XmlAble::readXml (const juce::XmlElement& parent, int flags, juce::UndoManager* undoManager)
{
    auto* element = findChild (parent, getTagName());

    if (element == nullptr)
        return;

    // A missing id keeps the current one; a malformed id becomes the null UUID.
    setId (XmlText::parseUuid (element->getStringAttribute ("id", getId().toString())));
    readXmlAttributes (*element, flags, undoManager);
}

bool XmlAble::hasXml (const juce::XmlElement& parent) const { return findChild (parent, getTagName()) != nullptr; }

void XmlAble::readXmlAttributes (const juce::XmlElement&, int, juce::UndoManager*) {}

void XmlAble::writeXmlAttributes (juce::XmlElement&, int) {}
