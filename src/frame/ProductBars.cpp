// The toolbar and status bar a product gives the frame's editor. They are
// views of the frame (bypass, history, locks), so they are made here, at the
// top of the layers, for the product that declares them.
#include "frame/ZELKFrame.h"
#include "frame/ZELKFrameGUI.h"
#include "product/MultiFxProduct.h"

std::unique_ptr<juce::Component> Product::createToolbar()
{
    if (auto* f = dynamic_cast<ZELKFrame*> (getFrame()))
        return std::make_unique<FrameToolbar> (*f);

    return {};
}

std::unique_ptr<juce::Component> Product::createStatusBar() { return std::make_unique<StatusBar>(); }

std::unique_ptr<juce::Component> MultiFxProduct::createToolbar()
{
    if (auto* f = dynamic_cast<ZELKFrame*> (getFrame()))
        return std::make_unique<MultiFxToolbar> (*f, *this);

    return {};
}
