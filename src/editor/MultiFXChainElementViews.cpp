// The chain element's view factories live with the views, so that the model
// files need not know the editor's classes.
#include "chain/MultiFXChainElement.h"
#include "editor/MultiFXGUI.h"

std::unique_ptr<juce::Component> MultiFXChainElement::createEditor()
{
    auto strip = std::make_unique<MultiFXGUI> (this, true);
    strip->setSize (strip->getWidth(), MultiFXGUI::stripHeight());
    return strip;
}

std::unique_ptr<juce::Component> MultiFXChainElement::createLayoutSlotPanel()
{
    return std::make_unique<MultiFXEditor> (this);
}
