#pragma once

#include "editor/ToolbarSlider.h"

class Product;

/** The generic view of a product without a view of its own: one control per
    parameter of the product, stacked in equal rows, the product's last
    parameter at the top. The controls are rebuilt whenever the product
    announces a change. The product is held weakly. Message thread. */
class ParameterSourceGUI : public juce::Component,
                           public juce::ChangeListener
{
public:
    explicit ParameterSourceGUI (Product& product);
    ~ParameterSourceGUI() override;

    /** Rebuilds the controls from the product's current parameters. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    int getNumControls() const noexcept { return controls.size(); }
    ToolbarSlider* getControl (int index) const noexcept { return controls[index]; }

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    juce::WeakReference<Product> product;
    juce::OwnedArray<ToolbarSlider> controls;
};
