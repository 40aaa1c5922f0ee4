#include "frame/ZELKFrame.h"
#include "model/LockOrder.h"

#include "frame/KeyMappingsXml.h"
#include "frame/ZELKFrameGUI.h"
#include "model/XmlText.h"
#include "params/Parameter.h"
#include "product/PresetListBase.h"
#include "product/Product.h"
#include "skins/ZELKSkin.h"

namespace
{
struct SharedFormatManager : juce::DeletedAtShutdown
{
    ~SharedFormatManager() override { clearSingletonInstance(); }

    juce::AudioFormatManager manager;

    JUCE_DECLARE_SINGLETON (SharedFormatManager, false)
};

JUCE_IMPLEMENT_SINGLETON (SharedFormatManager)
} // namespace

ZELKFrame::ZELKFrame()
{
    getAudioFormatManager();
    setApplicationCommandManagerToWatch (this);
    history.clear();
    history.setStateLock (&stateLock);
    hostBypass = std::make_unique<HostBypassParameter> (*this);

    // Views follow host automation within a beat or two.
    deferredNotifier.start();
}

ZELKFrame::~ZELKFrame()
{
    // Frames made some other way than MultiFxFrame are covered here.
    holdMessageThread();
    detachProducts();
    deferredNotifier.stop();

    // No host index may refer to a parameter once the product is gone.
    pluginParameters.clear();
    masterReference.clear();
    product.reset();
    setApplicationCommandManagerToWatch (nullptr);
}

std::unique_ptr<ProductSkin> ZELKFrame::createSkin() { return std::make_unique<ZELKSkin>(); }

juce::AudioFormatManager& ZELKFrame::getAudioFormatManager()
{
    auto& manager = SharedFormatManager::getInstance()->manager;

    if (manager.getNumKnownFormats() == 0)
        manager.registerBasicFormats();

    return manager;
}

//==============================================================================
const juce::String ZELKFrame::getName() const
{
    return product != nullptr ? product->getName() : AudioProcessorLight::getName();
}

const juce::String ZELKFrame::getProgramName (int index)
{
    return product != nullptr ? product->getName() : AudioProcessorLight::getProgramName (index);
}

juce::AudioProcessorEditor* ZELKFrame::createEditor() { return new ZELKFrameGUI (*this); }

bool ZELKFrame::isHostAutomatable (int index) const
{
    auto* parameter = getHostParameter (index);
    return parameter != nullptr && ! parameter->isDisplayOnly();
}

//==============================================================================
void ZELKFrame::setProduct (Product* newProduct)
{
    if (newProduct != product.get())
        product.reset (newProduct);
}

void ZELKFrame::attach (Product&) {}

void ZELKFrame::setLatency (int samples) { setLatencySamples (samples); }

void ZELKFrame::setBypassed (bool shouldBeBypassed, bool fromHost)
{
    bypassed.store (shouldBeBypassed, std::memory_order_relaxed);

    if (fromHost || ::Parameter::areNotificationsDeferred())
        bypassChangePending.store (true, std::memory_order_release);
    else
        sendChangeMessage();
}

void ZELKFrame::flushDeferredNotifications()
{
    for (int i = 0; i < pluginParameters.getNumParameters(); ++i)
        if (auto* p = pluginParameters.getParameter (i))
            p->flushPendingChange();

    if (bypassChangePending.exchange (false, std::memory_order_acq_rel))
        sendChangeMessage();

    if (product != nullptr)
        product->flushDeferredWork();

    if (historyClearPending.exchange (false))
    {
        const ScopedStateLock sl (stateLock);
        history.clear();
    }
}

void ZELKFrame::setEditorSize (int width, int height)
{
    editorWidth = width;
    editorHeight = height;
}

bool ZELKFrame::resetToInitialState()
{
    sendSynchronousChangeMessage();

    if (product != nullptr)
        product->reset();

    history.clear();
    sendSynchronousChangeMessage();
    return true;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> ZELKFrame::createStateXml()
{
    const ScopedStateLock sl (stateLock);
    auto root = std::make_unique<juce::XmlElement> (getName());

    root->addChildElement (keyMappingDifferences (*this).release());

    root->setAttribute ("instanceid", getId().toString());
    root->setAttribute ("guiw", getEditorWidth());
    root->setAttribute ("guih", getEditorHeight());
    root->setAttribute ("bypassed", isBypassed() ? 1 : 0);
    XmlText::setDouble (*root, "version", product != nullptr ? (double) product->getVersion() : 0.0);

    if (product != nullptr)
        if (auto* presetList = product->getPresetList())
            presetList->writeXml (*root, 0);

    pluginParameters.writeXml (*root, 0);

    if (product != nullptr)
        product->writeXmlAttributes (*root, 0);

    return root;
}

void ZELKFrame::setStateFromXml (const juce::XmlElement& xml)
{
    const ScopedStateLock stateSl (stateLock);
    setEditorSize (xml.getIntAttribute ("guiw", getEditorWidth()), xml.getIntAttribute ("guih", getEditorHeight()));

    if (xml.hasAttribute ("bypassed"))
        setBypassed (XmlText::getBool (xml, "bypassed", isBypassed()));
    else
        sendChangeMessage();

    // Text that is no id at all keeps the current one.
    if (xml.hasAttribute ("instanceid"))
        if (const auto stored = XmlText::parseUuid (xml.getStringAttribute ("instanceid")); ! stored.isNull())
            setId (stored);

    // Blocks are suspended; the process lock is not taken, so a restore on
    // the host's thread never holds it while it waits for the state lock
    // (an undo holds them the other way round). What a block reads is
    // exchanged through atomics, published records and the oversamplers'
    // own locks.
    suspendProcessing (true);

    if (auto* first = xml.getFirstChildElement())
        getKeyMappings()->restoreFromXml (*first);

    if (product != nullptr)
        if (auto* presetList = product->getPresetList())
            presetList->readXml (xml, 0, nullptr);

    suspendProcessing (false);

    // The history belongs to the message thread (the editor records into it
    // without the state lock); a restore on the host's own thread leaves the
    // clearing to the message thread's next flush.
    if (juce::MessageManager::existsAndIsCurrentThread())
        history.clear();
    else
        historyClearPending = true;

    sendChangeMessage();
}

//==============================================================================
juce::StringArray ZELKFrame::getMenuBarNames() { return getCommandCategories(); }

juce::PopupMenu ZELKFrame::getMenuForIndex (int, const juce::String& menuName)
{
    juce::PopupMenu menu;

    for (auto commandId : getCommandsInCategory (menuName))
        menu.addCommandItem (this, commandId);

    return menu;
}
