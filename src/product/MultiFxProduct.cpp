/*
 * Wraps one multi-effect chain element made by a factory and forwards audio calls to it. Its
 * latency is refreshed at once or later, depending on which locks the thread holds. Its editor
 * parameters are published, and its skin parameters are bound to a skin. Skin changes from the
 * skin chooser, or ones arriving under the process lock, are queued in the SkinSwitch async
 * updater and applied on the message thread under the state lock. State is read and written
 * through the element first, then the skin, scale, readouts and the host's kept settings.
 */
#include "product/MultiFxProduct.h"

#include "model/ProductFolders.h"
#include "model/XmlText.h"

MultiFxProduct::MultiFxProduct (ProductHost& owner, std::unique_ptr<MultiFXChainElementFactory> elementFactory) :
    SimpleProduct<Preset> (owner, elementFactory->getName()), factory (std::move (elementFactory))
{
    owner.attach (*this);

    // create() hands back the base type. Ownership moves to element only when the cast succeeds;
    // otherwise made deletes the object at the end of the constructor and element stays null.
    auto made = factory->create (false);
    element.reset (dynamic_cast<MultiFXChainElement*> (made.get()));

    if (element != nullptr)
    {
        made.release();
        element->addListener (this);
        element->getRealtimeSampler().addListener (this);
        element->getOfflineSampler().addListener (this);
        element->setHistory (&owner.getHistory());
        publishParameters (element->getEditorParameters());

        // Skins reach more than the host does: the colouring, the
        // saturations and the rows are on the face but not automatable.
        for (auto* p : element->getSkinParameters())
            boundParameters.addParameter (p, p->getName());
    }

    // The skin is made before selectSkin, since loadSkin does nothing without one, and the default
    // state is loaded last.
    skin = owner.createSkin();
    selectSkin ("default");
    loadDefaultState();
}

MultiFxProduct::~MultiFxProduct()
{
    // boundParameters holds the element's skin parameters; it is cleared first so the list does
    // not delete them.
    boundParameters.clear();

    if (skins != nullptr)
        skins->removeListener (this);

    if (element != nullptr)
    {
        element->removeListener (this);
        element->getRealtimeSampler().removeListener (this);
        element->getOfflineSampler().removeListener (this);
    }

    // The skin, bound to the element's parameters and meters, goes before the element, and the
    // factory goes after the element it made.
    skins.reset();
    skin.reset();
    element.reset();
    factory.reset();
}

//==============================================================================
void MultiFxProduct::prepare (double sampleRate, int blockSize)
{
    if (element != nullptr)
    {
        // Channel counts are set before prepare when there is a frame to ask.
        if (auto* owner = getFrame())
            element->setNumChannels (owner->getNumHostInputs(), owner->getNumHostOutputs());

        element->prepare (sampleRate, blockSize);
    }

    updateLatency();
}

void MultiFxProduct::release()
{
    if (element != nullptr)
        element->release();
}

void MultiFxProduct::processBlock (juce::AudioBuffer<float>& buffer)
{
    if (element != nullptr)
        element->processBlock (buffer);
}

void MultiFxProduct::setNonRealtime (bool isNonRealtime)
{
    if (element != nullptr)
        element->setOffline (isNonRealtime);

    // The switch announced itself inside the oversampler locks.
    if (latencyStale.load())
        requestLatencyUpdate();
}

void MultiFxProduct::updateLatency()
{
    // The flag is cleared before updating, so a request that arrives during the update marks it
    // stale again.
    latencyStale = false;
    SimpleProduct<Preset>::updateLatency();
}

void MultiFxProduct::requestLatencyUpdate()
{
    latencyStale = true;

    // The update is deferred while this thread holds a sampler lock or notifications are deferred;
    // flushDeferredWork or setNonRealtime catches up later.
    if (SamplerLock::isAnyHeldByCurrentThread() || Parameter::areNotificationsDeferred())
        return;

    updateLatency();
}

void MultiFxProduct::flushDeferredWork()
{
    if (latencyStale.load())
        updateLatency();
}

int MultiFxProduct::getLatency() const { return element != nullptr ? element->getLatency() : 0; }

//==============================================================================
juce::File MultiFxProduct::getSkinsFolder() { return ProductFolders::getProductDataFolder().getChildFile ("skins"); }

void MultiFxProduct::selectSkin (const juce::String& name)
{
    const auto sl = lockState();
    // A name maps to skins/<name>/skin.zelkskin in the product data folder.
    skinFile = getSkinsFolder().getChildFile (name).getChildFile ("skin.zelkskin");
    loadSkin();
}

void MultiFxProduct::loadSkin()
{
    const auto sl = lockState();
    if (skin == nullptr || ! skinFile.existsAsFile())
        return;

    // The file already loaded, compared without regard to case, is neither reloaded nor rebound.
    if (skin->getFile().getFullPathName().equalsIgnoreCase (skinFile.getFullPathName()))
        return;

    skin->loadFromFile (skinFile);
    skin->bindParameters (boundParameters);

    if (element != nullptr)
        skin->bindLevelMeters (element->getInputMeter(), element->getOutputMeter());
}

void MultiFxProduct::parameterChanged (Parameter* parameter)
{
    if (parameter != nullptr && parameter == skins.get())
    {
        if (auto* option = skins->findCurrentOption())
        {
            // A name clears any pending document file, and the handler takes the name path first.
            skinSwitch.pendingName = option->getName();
            skinSwitch.pendingFile = juce::File();
            skinSwitch.triggerAsyncUpdate();
        }

        return;
    }

    otherParameterChanged (parameter);
}

void MultiFxProduct::SkinSwitch::handleAsyncUpdate()
{
    if (pendingName.isNotEmpty())
    {
        // The name is cleared as it is taken, and a chooser switch returns without applying any
        // document values.
        product.selectSkin (std::exchange (pendingName, {}));
        return;
    }

    // What a document under the process lock asked for, as it would have
    // been applied there.
    juce::XmlElement attributes ("editor");

    if (pendingFile != juce::File())
        attributes.setAttribute ("skin", pendingFile.getFullPathName());

    if (pendingScale > 0.0)
        XmlText::setDouble (attributes, "uiscale", pendingScale);

    if (pendingReadouts.has_value())
        XmlText::setBool (attributes, "showPopups", *pendingReadouts);

    // Pending values go back to their empty forms, with the scale back to -1, before the
    // attributes are applied.
    pendingFile = juce::File();
    pendingScale = -1.0;
    pendingReadouts.reset();

    const auto sl = product.lockState();
    product.applyEditorAttributes (attributes);
}

SimpleParameter* MultiFxProduct::buildSkinChooser()
{
    const auto folders = getSkinsFolder().findChildFiles (juce::File::findDirectories, false, "*");

    // With one skin folder or none there is nothing to choose: the result is null, and an existing
    // chooser is left as it is.
    if (folders.size() <= 1)
        return nullptr;

    if (skins != nullptr)
        skins->removeListener (this);

    skins = std::make_unique<SimpleParameter> ("skins", 1.0, (double) folders.size(), 1.0);
    skins->setOffersOptionMenu (false);
    skins->addListener (this);

    // Option i+1 names the i-th folder. The value starts at 1 and moves to the folder holding the
    // current skin file, if there is one.
    for (int i = 0; i < folders.size(); ++i)
        skins->addOption (new ParameterOption (folders[i].getFileName(), {}, i + 1.0));

    for (int i = 0; i < folders.size(); ++i)
        if (skinFile.getParentDirectory() == folders[i])
            skins->setValue (i + 1.0);

    return skins.get();
}

juce::File MultiFxProduct::resolveStoredSkin (const juce::String& storedPath) const
{
    // A path that is not absolute keeps the current skin file.
    if (! juce::File::isAbsolutePath (storedPath))
        return skinFile;

    const juce::File stored (storedPath);
    const auto folder = getSkinsFolder();

    // Only a file exactly two levels below this skins folder is used as stored.
    if (stored.isAChildOf (folder) && stored.getParentDirectory().getParentDirectory() == folder)
        return stored;

    const auto name = stored.getParentDirectory().getFileName();

    if (name.isEmpty() || name == "." || name == "..")
        return skinFile;

    // Otherwise the skin folder's name is looked up in this skins folder, so
    // "/elsewhere/skins/dark/skin.zelkskin" becomes <skins>/dark/skin.zelkskin.
    return folder.getChildFile (name).getChildFile ("skin.zelkskin");
}

//==============================================================================
std::unique_ptr<ScopedStateLock> MultiFxProduct::lockState() const
{
    auto* f = getFrame();
    // Without a frame the lock is built with null.
    return std::make_unique<ScopedStateLock> (f != nullptr ? &f->getStateLock() : nullptr);
}

void MultiFxProduct::writeXmlAttributes (juce::XmlElement& xml, int flags)
{
    const auto sl = lockState();
    if (element != nullptr)
        element->writeXmlAttributes (xml, flags);

    xml.setAttribute ("skin", skinFile.getFullPathName());

    if (skin != nullptr)
    {
        XmlText::setDouble (xml, "uiscale", skin->getScale());
        XmlText::setBool (xml, "showPopups", (bool) skin->getShowParameterReadouts().getValue());
    }

    // Each kept setting is written as an attribute named after it.
    if (auto* host = getFrame())
        for (auto* setting : host->getKeptSettingsParameters())
            XmlText::setDouble (xml, setting->getName(), setting->getValue());
}

void MultiFxProduct::readXmlAttributes (const juce::XmlElement& xml, int flags, juce::UndoManager* undoManager)
{
    const auto sl = lockState();
    if (element != nullptr)
        element->readXmlAttributes (xml, flags, undoManager);

    // A document without a setting (the factory presets, older states)
    // keeps the one the user has. Settings are not edits: no undo.
    if (auto* host = getFrame())
        for (auto* setting : host->getKeptSettingsParameters())
            if (xml.hasAttribute (setting->getName()))
                setting->setValue (XmlText::getFiniteDouble (xml, setting->getName(), setting->getValue()));

    // Under the process lock (a preset load or its undo in the editor) the
    // skin and what belongs to it wait until the edit is over.
    if (LockOrder::holdsProcessLock() && (xml.hasAttribute ("skin") || xml.hasAttribute ("uiscale")))
    {
        // A showPopups attribute alone does not defer. When deferring, the name is cleared so the
        // handler applies these document values, and an absent scale is stored as -1. Several
        // loads before the update coalesce, and the last one wins.
        skinSwitch.pendingName = {};
        skinSwitch.pendingFile =
            xml.hasAttribute ("skin") ? resolveStoredSkin (xml.getStringAttribute ("skin")) : juce::File();
        skinSwitch.pendingScale = XmlText::getFiniteDouble (xml, "uiscale", -1.0);
        skinSwitch.pendingReadouts.reset();

        if (xml.hasAttribute ("showPopups"))
            skinSwitch.pendingReadouts = XmlText::getBool (xml, "showPopups", false);

        skinSwitch.triggerAsyncUpdate();
        return;
    }

    // Outside the process lock the document's editor values apply at once, under the state lock
    // already held.
    applyEditorAttributes (xml);
}

void MultiFxProduct::applyEditorAttributes (const juce::XmlElement& xml)
{
    // A document without the editor's attributes (the factory presets are
    // sound only) keeps the skin, scale and readouts the user has.
    if (xml.hasAttribute ("skin"))
    {
        // skinFile takes the resolved path even when no file exists there; loadSkin then keeps the
        // skin already loaded.
        skinFile = resolveStoredSkin (xml.getStringAttribute ("skin"));
        loadSkin();
    }

    if (skin != nullptr)
    {
        // A skin that was never fitted stores a negative scale; that keeps
        // whatever fit the skin has rather than shrinking it to the minimum.
        if (const auto stored = XmlText::getFiniteDouble (xml, "uiscale", -1.0); stored > 0.0)
            skin->setScale (stored, false);

        if (xml.hasAttribute ("showPopups"))
            skin->getShowParameterReadouts() = XmlText::getBool (xml, "showPopups", false);
    }
}
