/*
 * Creates products, links each weakly back to its factory, and lets products borrow the factory's
 * icon.
 */
#include "model/XmlAbleFactory.h"

std::unique_ptr<XmlAbleFactoryProduct> XmlAbleFactory::create (bool keepEmptyName)
{
    auto product = createProduct();

    if (product == nullptr)
        return nullptr;

    product->setFactory (this);

    // An empty name counts as unnamed, so such a product takes the factory's name.
    if (! keepEmptyName && product->getName().isEmpty())
        product->setName (getName());

    return product;
}

void XmlAbleFactoryProduct::presetLoaded (PresetListBase*, juce::XmlElement* xml, juce::UndoManager* undoManager)
{
    if (xml != nullptr)
        readXmlAttributes (*xml, 1, undoManager);
}

juce::String XmlAbleFactoryProduct::getIconName() const
{
    // Once the factory is destroyed the weak reference is null, so the icon name is empty.
    if (auto* f = factory.get())
        return f->getIconName();

    return {};
}
