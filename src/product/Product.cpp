/*
 * Implements the product's side of the frame: it registers with the frame, loads the translation
 * table, publishes element parameters to the host, and reads and writes state. Presets take one
 * path both ways: host parameters through the frame's published parameter list first, then the
 * product's own XML attributes, both with flags 1. The frame is held as a weak reference, so each
 * method that reaches it that way checks it first and otherwise does nothing or answers zero or
 * null. Saving the default state goes through a replaceable overwrite question whose answer may
 * come after the product is gone.
 */
#include "product/Product.h"
#include "model/LockOrder.h"
#include "model/OutsideText.h"

#include "model/ProductFolders.h"
#include "model/Translate.h"
#include "model/ZELKHistory.h"
#include "params/ParameterList.h"
#include "product/Preset.h"

namespace
{
// The version text the product reports (major.minor of the project's
// version); parsed into a float as the documents have always carried it
// (1.7 reads 1.7000000476837158203).
constexpr const char* versionText = TORVIK_VERSION_TEXT;

// The default overwrite question: the OK/Cancel box returns at once, and its callback turns OK
// (result 1) into true and Cancel (0) into false.
void askWithAlertWindow (const juce::String& question, std::function<void (bool)> answer)
{
    juce::AlertWindow::showOkCancelBox (
        juce::MessageBoxIconType::QuestionIcon, question, {}, "OK", "Cancel", nullptr,
        juce::ModalCallbackFunction::create ([answer] (int result) { answer (result != 0); }));
}
} // namespace

Product::Product (ProductHost& f, const juce::String& productName) :
    SimpleNamableObject (productName), frame (&f), overwriteQuestion (askWithAlertWindow)
{
    // The frame takes this product at once, before the translation table and the help delay are
    // set up.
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
        f->getPublishedParameters().writeXml (preset, 1);

    writeXmlAttributes (preset, 1);
}

void Product::presetLoaded (PresetListBase*, juce::XmlElement* xml, juce::UndoManager* undoManager)
{
    // A null element leaves the parameters and attributes untouched.
    if (xml == nullptr)
        return;

    if (auto* f = frame.get())
        f->getPublishedParameters().readXml (*xml, 1, undoManager);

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
            f->publishToHost (parameter, parameter->getDisplayName());
}

int Product::getNumParameters() const
{
    auto* f = frame.get();
    return f != nullptr ? f->getPublishedParameters().getNumParameters() : 0;
}

Parameter* Product::getParameter (int index) const
{
    auto* f = frame.get();
    // Rejects negative and too-large indices: with 5 parameters, index 5 answers null.
    return f != nullptr && juce::isPositiveAndBelow (index, f->getPublishedParameters().getNumParameters())
               ? f->getPublishedParameters().getParameter (index)
               : nullptr;
}

//==============================================================================
juce::File Product::getDefaultStateFile()
{
    return ProductFolders::getUserSettingsFolder().getChildFile ("default.xml");
}

void Product::saveCurrentStateAsDefault()
{
    // Without a default file one is written at once with no question asked.
    if (! getDefaultStateFile().exists())
    {
        writeDefaultState();
        return;
    }

    // An empty overwrite question means an existing default is never replaced.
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

    // If the file cannot be created, nothing is serialised and false is returned.
    if (! file.create())
        return false;

    auto document = createXml();
    writeXml (*document, 1);

    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    // The answer is whether the XML document was written to the file.
    return document->writeTo (file, format);
}

void Product::loadDefaultState()
{
    auto* f = frame.get();

    // The frame is told before the default state is read and before the state lock is taken.
    if (f != nullptr)
        f->factoryValuesReached();

    // The read runs under the frame's state lock, so a host saving state on its own thread does
    // not see it half applied; without a frame no lock is held.
    const ScopedStateLock sl (f != nullptr ? &f->getStateLock() : nullptr);

    // A missing or unparsable file leaves the state as it was; the null undo manager keeps the
    // read out of the edit history.
    if (auto document = OutsideText::parseXmlFile (getDefaultStateFile()))
        readXml (*document, 1, nullptr);
}
