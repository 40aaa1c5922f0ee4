#pragma once

#include "product/ProductSkin.h"

#include <juce_core/juce_core.h>

class Parameter;
class ParameterList;
class Product;
class ZELKHistory;

/** What a product needs of the processor that owns it. The processor frame
    (frame/ZELKFrame) implements it: the frame sits above the product in the
    layers, so the product reaches it only through this interface, and
    weakly (the frame owns the product). */
class ProductHost
{
public:
    virtual ~ProductHost() = default;

    /** Takes ownership of the product; a different previous one is deleted. */
    virtual void setProduct (Product* newProduct) = 0;
    /** Links a product that has registered itself; the frame keeps what it
        needs of it. */
    virtual void attach (Product& newProduct) = 0;
    /** Reports the latency to the host (which is told only of changes). */
    virtual void setLatency (int samples) = 0;

    /** The parameters published to the host, in host order. */
    virtual ParameterList& getPublishedParameters() = 0;
    /** Appends a parameter to the host's list under the given name. */
    virtual void publishToHost (Parameter* parameter, const juce::String& hostName) = 0;

    virtual ZELKHistory& getHistory() = 0;
    /** The lock held while the state document is written and while anything
        replaces what it reads (see ZELKFrame::getStateLock). */
    virtual juce::CriticalSection& getStateLock() = 0;

    /** The host's channel counts. */
    virtual int getNumHostInputs() const = 0;
    virtual int getNumHostOutputs() const = 0;

    /** The frame's own rows in the product's settings panel (none here). */
    virtual juce::Array<Parameter*> getSettingsParameters() { return {}; }
    /** Those of them that travel in the product's XML with its other
        settings (host project, default state, presets), each as an
        attribute named after the parameter (none here). */
    virtual juce::Array<Parameter*> getKeptSettingsParameters() { return {}; }

    /** A new, empty skin for the product (none here): skins sit above the
        product in the layers, so the frame makes it. */
    virtual std::unique_ptr<ProductSkin> createSkin() { return {}; }

    /** The product is built with its factory values and is about to load
        the user's saved default state: what a fresh instance holds
        without one (the LV2 description's defaults). */
    virtual void factoryValuesReached() {}

protected:
    /** The frame calls this first thing in its destructor, so that the
        product it destroys after no longer reaches it. */
    void detachProducts() { masterReference.clear(); }

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (ProductHost)
};
