#pragma once

#include "model/NamedObject.h"
#include "model/SimpleNamableObject.h"
#include "model/XmlAble.h"

class XmlAbleFactoryProduct;

/** Makes persistent objects of one kind. A list restoring its items asks
    each registered factory whether it can create an element and lets the
    first that can make the item, which then reads itself from the element. */
class XmlAbleFactory : public virtual NamedObject
{
public:
    explicit XmlAbleFactory (const juce::String& factoryName) : name (factoryName) {}
    ~XmlAbleFactory() override = default;

    virtual bool canCreate (const juce::XmlElement& xml) const = 0;
    juce::String getName() const override { return name; }
    virtual bool isAvailable (void* /*context*/) { return true; }

    /** Makes the object, remembers this factory in it and, unless
        keepEmptyName, names an unnamed object after the factory.
        The caller owns the result. */
    virtual std::unique_ptr<XmlAbleFactoryProduct> create (bool keepEmptyName = false);

    virtual juce::String getIconName() const { return "star"; }

protected:
    virtual std::unique_ptr<XmlAbleFactoryProduct> createProduct() = 0;

private:
    juce::String name;

    JUCE_DECLARE_WEAK_REFERENCEABLE (XmlAbleFactory)
};

/** An object that remembers the factory that made it (weakly: it goes on
    working when the factory is gone, without the factory's name and icon). */
class XmlAbleFactoryProduct : public virtual XmlAble,
                              public virtual NamableObject
{
public:
    ~XmlAbleFactoryProduct() override = default;

    void presetLoaded (PresetListBase*, juce::XmlElement* xml, juce::UndoManager* undoManager) override;
    bool acceptsPresets() override { return true; }
    virtual juce::String getIconName() const;

    XmlAbleFactory* getFactory() const { return factory.get(); }
    void setFactory (XmlAbleFactory* f) { factory = f; }

private:
    juce::WeakReference<XmlAbleFactory> factory;
};

/** The factory for class T: it accepts elements tagged with T's type name
    (its lower-cased class name), in any letter case. */
template <class T>
class XmlAbleFactoryT : public XmlAbleFactory
{
public:
    using XmlAbleFactory::XmlAbleFactory;

    bool canCreate (const juce::XmlElement& xml) const override
    {
        return xml.getTagName().equalsIgnoreCase (juce::String (T::xmlClassName).toLowerCase());
    }
};
