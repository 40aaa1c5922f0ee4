#include "product/MultiFxProduct.h"
#include "skins/SkinGUI.h"

std::unique_ptr<juce::Component> MultiFxProduct::createContentComponent() { return createSkinView(); }

std::unique_ptr<juce::Component> MultiFxProduct::createSkinView()
{
    if (skin == nullptr || ! skinFile.existsAsFile() ||
        ! skin->getFile().getFullPathName().equalsIgnoreCase (skinFile.getFullPathName()))
        return {};

    // -1 keeps the scale the skin has (restored from "uiscale", or fitted).
    return std::make_unique<SkinGUI> (*skin, -1.0);
}
