#pragma once

#include <juce_core/juce_core.h>

/** A drag payload that carries the XML of the objects it stands for, so an
    item can be replaced by a dropped one of its kind. */
class XmlDragSource
{
public:
    virtual ~XmlDragSource() = default;

    /** The carried element for an object with this tag name, or null. */
    virtual const juce::XmlElement* getXmlFor (const juce::String& tagName) const = 0;
};
