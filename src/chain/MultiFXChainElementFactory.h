#pragma once

#include "chain/MultiFXChainElement.h"
#include "model/XmlAbleFactory.h"

/** Makes effect elements. An element's XML names its factory in
    "typename"; a factory creates exactly the elements that name it. */
class MultiFXChainElementFactory : public XmlAbleFactoryT<MultiFXChainElement>
{
public:
    using XmlAbleFactoryT<MultiFXChainElement>::XmlAbleFactoryT;

    bool canCreate (const juce::XmlElement& xml) const override
    {
        return xml.hasAttribute ("typename") && xml.getStringAttribute ("typename") == getName();
    }

    /** Context 0 is the product's own chain; others ask availableElsewhere(). */
    bool isAvailable (void* context) override { return context == nullptr || availableElsewhere (context); }
    virtual bool availableElsewhere (void*) { return false; }

    juce::String getIconName() const override { return "fx"; }
};
