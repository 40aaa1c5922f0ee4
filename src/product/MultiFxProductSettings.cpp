// The settings panel of the product: kept apart from the product's
// processing and state so that each can change without touching the other.
#include "editor/ParameterPropertyComp.h"
#include "frame/MultiFxFrame.h"
#include "product/MultiFxProduct.h"

namespace
{
/** Adds one open section of rows, styled as every settings row is. */
void addSection (juce::PropertyPanel& panel, const juce::String& title, juce::Array<juce::PropertyComponent*> rows)
{
    // An empty list adds no section, so an element or sampler without parameters leaves no bare
    // heading.
    if (rows.isEmpty())
        return;

    for (auto* row : rows)
    {
        // Every row gets the same height, a see-through background and white labels, so sections
        // from the skin, the element and the samplers look alike.
        row->setPreferredHeight (ParameterPropertyComp::rowHeight);
        row->setOpaque (false);
        row->setColour (juce::PropertyComponent::labelTextColourId, juce::Colours::white);
    }

    // The last argument opens the section.
    panel.addSection (title, rows, true);
}
} // namespace

juce::Array<juce::PropertyComponent*> MultiFxProduct::getPropertyComponents()
{
    // The base product's rows come first; "compensate" is added only when the frame is a
    // MultiFxFrame.
    auto rows = Product::getPropertyComponents();

    if (auto* multiFxFrame = dynamic_cast<MultiFxFrame*> (getFrame()))
        rows.add (new ParameterPropertyComp (&multiFxFrame->getCompensate()));

    return rows;
}

void MultiFxProduct::addPropertiesTo (juce::PropertyPanel& panel)
{
    Product::addPropertiesTo (panel);

    if (skin != nullptr)
    {
        // Counts any subfolder of the skins folder as a skin that could be chosen.
        const auto hasSkinFolders =
            ! getSkinsFolder().findChildFiles (juce::File::findDirectories, false, "*").isEmpty();

        // The skin section appears when the current skin file exists or there is a skin folder to
        // pick from.
        if (skinFile.existsAsFile() || hasSkinFolders)
        {
            juce::Array<juce::PropertyComponent*> rows;

            if (auto* chooser = buildSkinChooser())
                rows.add (new ParameterPropertyComp (chooser));

            rows.addArray (skin->getPropertyComponents());
            addSection (panel, skin->getPropertiesTitle(), rows);
        }
    }

    if (element != nullptr)
    {
        addSection (panel, element->getPropertiesTitle(),
                    ParameterPropertyComp::makeRows (element->getPropertyParameters()));

        // The real-time oversampler's section comes first, then the offline one's.
        for (auto* sampler : { &element->getRealtimeSampler(), &element->getOfflineSampler() })
            addSection (panel, sampler->getName(), ParameterPropertyComp::makeRows (sampler->getPropertyParameters()));
    }
}
