#include "product/MultiFxProduct.h"
#include "skins/SkinGUI.h"

std::unique_ptr<juce::Component> MultiFxProduct::createContentComponent()
{
    // Without a usable skin the editor shows the element's own strip.
    if (auto view = createSkinView())
        return view;

    return element != nullptr ? element->createEditor() : nullptr;
}

std::unique_ptr<juce::Component> MultiFxProduct::createSkinView()
{
    if (skin == nullptr || ! skinFile.existsAsFile() ||
        ! skin->getFile().getFullPathName().equalsIgnoreCase (skinFile.getFullPathName()))
        return {};

    // -1 keeps the scale the skin has (restored from "uiscale", or fitted).
    return std::make_unique<SkinGUI> (*skin, -1.0);
}
