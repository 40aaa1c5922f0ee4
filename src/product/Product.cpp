#include "product/Product.h"
#include "model/OutsideText.h"

#include "editor/ParameterPropertyComp.h"
#include "frame/ZELKFrame.h"
#include "product/Preset.h"
#include "product/ProductFolders.h"
#include "product/Translate.h"

namespace
{
// The version text the product reports (major.minor of the project's
// version); parsed into a float as the documents have always carried it
// (1.7 reads 1.7000000476837158203).
constexpr const char* versionText = TORVIK_VERSION_TEXT;

void askWithAlertWindow (const juce::String& question, std::function<void (bool)> answer)
{
    juce::AlertWindow::showOkCancelBox (
        juce::MessageBoxIconType::QuestionIcon, question, {}, "OK", "Cancel", nullptr,
        juce::ModalCallbackFunction::create ([answer] (int result) { answer (result != 0); }));
}
} // namespace

Product::Product (ZELKFrame& f, const juce::String& productName) :
    SimpleNamableObject (productName), frame (&f), overwriteQuestion (askWithAlertWindow)
{
    f.setProduct (this);

    auto* translate = Translate::getInstance();
    translate->loadFromFolder (ProductFolders::getProductDataFolder());

    helpDelay.setDisplayName ("help delay");
    helpDelay.setDescription (translate->translate ("shared", "helpDelay"));
}

Product::~Product() { masterReference.clear(); }

float Product::getVersion() const { return juce::String (versionText).getFloatValue(); }

void Product::prepare (double, int) { updateLatency(); }

void Product::updateLatency()
{
    if (auto* f = frame.get())
        f->setLatency (getLatency());
}

//==============================================================================
std::unique_ptr<Preset> Product::createPreset (PresetListBase&)
{
    auto preset = std::make_unique<Preset> (getName(), getVersion());
    preset->setName (getName());
    writeCurrentState (*preset);
    return preset;
}

void Product::writeCurrentState (juce::XmlElement& preset)
{
    if (auto* f = frame.get())
        f->getPluginParameters().writeXml (preset, 1);

    writeXmlAttributes (preset, 1);
}

void Product::presetLoaded (PresetListBase*, juce::XmlElement* xml, juce::UndoManager* undoManager)
{
    if (xml == nullptr)
        return;

    if (auto* f = frame.get())
        f->getPluginParameters().readXml (*xml, 1, undoManager);

    readXmlAttributes (*xml, 1, undoManager);
}

void Product::publishParameters (const juce::Array<Parameter*>& elementParameters)
{
    auto* f = frame.get();

    if (f == nullptr)
        return;

    // Last to first: the host order is the reverse of the element's order.
    for (int i = elementParameters.size(); --i >= 0;)
        if (auto* parameter = elementParameters.getUnchecked (i); parameter != nullptr && ! parameter->isDisplayOnly())
            f->publishParameter (parameter, parameter->getDisplayName());
}

int Product::getNumParameters() const
{
    auto* f = frame.get();
    return f != nullptr ? f->getNumHostParameters() : 0;
}

Parameter* Product::getParameter (int index) const
{
    auto* f = frame.get();
    return f != nullptr ? f->getHostParameter (index) : nullptr;
}

//==============================================================================
juce::File Product::getDefaultStateFile()
{
    return ProductFolders::getUserSettingsFolder().getChildFile ("default.xml");
}

void Product::saveCurrentStateAsDefault()
{
    if (! getDefaultStateFile().exists())
    {
        writeDefaultState();
        return;
    }

    if (! overwriteQuestion)
        return;

    // The answer may come after this product is gone (the alert is
    // asynchronous): only a living product writes.
    juce::WeakReference<Product> self (this);

    overwriteQuestion ("overwrite current settings?",
                       [self] (bool ok)
                       {
                           if (auto* p = self.get(); ok && p != nullptr)
                               p->writeDefaultState();
                       });
}

bool Product::writeDefaultState()
{
    const auto file = getDefaultStateFile();

    if (! file.create())
        return false;

    auto document = createXml();
    writeXml (*document, 1);

    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    return document->writeTo (file, format);
}

void Product::loadDefaultState()
{
    auto* f = frame.get();
    const std::unique_ptr<juce::ScopedLock> sl (f != nullptr ? new juce::ScopedLock (f->getStateLock()) : nullptr);

    if (auto document = OutsideText::parseXmlFile (getDefaultStateFile()))
        readXml (*document, 1, nullptr);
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
