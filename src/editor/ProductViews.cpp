// The product's views: its settings rows and panel and the editor's
// content. They are made here, in the editor, so that the product (below
// the skins and the editor in the layers) never includes a view.
#include "editor/ParameterPropertyComp.h"
#include "product/MultiFxProduct.h"
#include "skins/SkinGUI.h"

namespace
{
/** Adds one open section of rows, styled as every settings row is. */
void addSection (juce::PropertyPanel& panel, const juce::String& title, juce::Array<juce::PropertyComponent*> rows)
{
    if (rows.isEmpty())
        return;

    for (auto* row : rows)
    {
        row->setPreferredHeight (ParameterPropertyComp::rowHeight);
        row->setOpaque (false);
        row->setColour (juce::PropertyComponent::labelTextColourId, juce::Colours::white);
    }

    panel.addSection (title, rows, true);
}
} // namespace

juce::Array<juce::PropertyComponent*> MultiFxProduct::getPropertyComponents()
{
    auto rows = Product::getPropertyComponents();

    if (auto* host = getFrame())
        rows.addArray (ParameterPropertyComp::makeRows (host->getSettingsParameters()));

    return rows;
}

void MultiFxProduct::addPropertiesTo (juce::PropertyPanel& panel)
{
    Product::addPropertiesTo (panel);

    if (auto* skinModel = dynamic_cast<Skin*> (skin.get()))
    {
        const auto hasSkinFolders =
            ! getSkinsFolder().findChildFiles (juce::File::findDirectories, false, "*").isEmpty();

        if (skinFile.existsAsFile() || hasSkinFolders)
        {
            juce::Array<juce::PropertyComponent*> rows;

            if (auto* chooser = buildSkinChooser())
                rows.add (new ParameterPropertyComp (chooser));

            rows.addArray (skinModel->getPropertyComponents());
            addSection (panel, skinModel->getPropertiesTitle(), rows);
        }
    }

    if (element != nullptr)
    {
        addSection (panel, element->getPropertiesTitle(),
                    ParameterPropertyComp::makeRows (element->getPropertyParameters()));

        for (auto* sampler : { &element->getRealtimeSampler(), &element->getOfflineSampler() })
            addSection (panel, sampler->getName(), ParameterPropertyComp::makeRows (sampler->getPropertyParameters()));
    }
}

//==============================================================================
namespace
{
/** The settings button that saves the current state as the default. */
class SaveDefaultButton : public juce::ButtonPropertyComponent
{
public:
    explicit SaveDefaultButton (Product& p) :
        juce::ButtonPropertyComponent ("save current state as default", false), product (&p)
    {
    }

    void buttonClicked() override
    {
        if (auto* p = product.get())
            p->saveCurrentStateAsDefault();
    }

    juce::String getButtonText() const override { return "save"; }

private:
    juce::WeakReference<Product> product;
};
} // namespace

juce::Array<juce::PropertyComponent*> Product::getPropertyComponents()
{
    return { new SaveDefaultButton (*this), new ParameterPropertyComp (&helpDelay) };
}

//==============================================================================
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
    auto* skinModel = dynamic_cast<Skin*> (skin.get());
    return skinModel != nullptr ? std::make_unique<SkinGUI> (*skinModel, -1.0) : nullptr;
}
