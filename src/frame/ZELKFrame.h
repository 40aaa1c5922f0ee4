#pragma once

#include "frame/AudioProcessorLight.h"
#include "frame/HostBypassParameter.h"
#include "frame/MessageThreadHold.h"
#include "layout/LayoutStore.h"
#include "model/IdObject.h"
#include "model/PropertySource.h"
#include "model/SharedTick.h"
#include "model/ZELKHistory.h"
#include "product/ProductHost.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>

class Product;

/** The processor the host drives, with everything that is not audio work:
    the product it owns, the edit history and the process lock, the plug-in's
    own bypass switch, the editor's last size, the instance id, the editor's
    command manager and menu-bar model, the layout store and the state
    document.

    Ownership runs one way: frame -> product -> element; the product and the
    editor refer back to the frame through weak references.

    The process lock
    ----------------
    The audio thread holds it for the whole of every processed block. Undo
    and redo hold it (the history was given it), editor changes hold it, and
    so does every change of the bypass ring. Lock order everywhere: this
    lock first, then the element's oversampler locks.

    Building and teardown
    ---------------------
    Hosts may build and destroy an instance on any thread but the audio
    thread. Destruction holds the message thread (MessageThreadHold) from
    the first line of the most derived destructor to the end, so none of
    the instance's timers or change messages runs while it goes; building
    through createPluginFilter holds it too.

    The state document
    ------------------
    Root: tag = the product's name; attributes "instanceid", "guiw", "guih",
    "bypassed", "version"; children in order: the key mappings
    ("KEYMAPPINGS", differences from the defaults only), the product's
    preset list with the current state as its one preset, and the published
    parameters ("parameters" named "pluginParameters"). The product's own
    attributes follow in the root. The last two are written for the host's
    benefit only and never read back: restoring reads the root attributes,
    the key mappings and the preset list, with processing suspended, and
    ends with the history cleared, so a restore cannot be undone. */
class ZELKFrame : public virtual MessageThreadHold,
                  public AudioProcessorLight,
                  public virtual juce::ChangeBroadcaster,
                  public juce::ChangeListener,
                  public juce::ApplicationCommandManager,
                  public juce::MenuBarModel,
                  public virtual IdObject,
                  public PropertySource,
                  public LayoutStore,
                  public ProductHost
{
public:
    ZELKFrame();
    ~ZELKFrame() override;

    //==========================================================================
    /** The product's name ("unnamed" before there is a product). */
    const juce::String getName() const override;
    /** The product's name, for every index. */
    const juce::String getProgramName (int index) override;

    bool hasEditor() const override { return true; }
    /** The editor window (ZELKFrameGUI); the host owns it. */
    juce::AudioProcessorEditor* createEditor() override;

    bool isHostAutomatable (int index) const override;

    /** The host's bypass, bound to the frame's own (compensated) bypass. */
    juce::AudioProcessorParameter* getBypassParameter() const override { return hostBypass.get(); }

    std::unique_ptr<juce::XmlElement> createStateXml() override;
    void setStateFromXml (const juce::XmlElement& xml) override;

    //==========================================================================
    /** Takes ownership of the product; a different previous one is deleted. */
    void setProduct (Product* newProduct) override;
    Product* getProduct() const noexcept { return product.get(); }

    /** Links a product that has registered itself; concrete frames keep
        what they need of it here. */
    void attach (Product& newProduct) override;

    /** Reports the latency to the host (which is told only of changes). */
    void setLatency (int samples) override;

    /** Stores the flag and sends a change message; the editor's power
        button calls it holding the process lock. From the host's bypass
        (fromHost, possibly on the audio thread) the message is left to the
        message thread's next flush. */
    void setBypassed (bool shouldBeBypassed, bool fromHost = false);
    bool isBypassed() const noexcept { return bypassed.load (std::memory_order_relaxed); }

    ZELKHistory& getHistory() noexcept override { return history; }
    juce::CriticalSection& getProcessLock() noexcept { return processLock; }

    /** Held while the state document is written and while anything replaces
        what it reads (preset, default-state and skin loads, restores, undo
        of such loads), so a host saving on its own thread never reads an
        object a load is replacing. The audio thread never takes it. Lock
        order: this lock before the process lock. */
    juce::CriticalSection& getStateLock() noexcept override { return stateLock; }

    // ProductHost: the frame's parts that its product uses.
    ParameterList& getPublishedParameters() override { return getPluginParameters(); }
    void publishToHost (::Parameter* parameter, const juce::String& hostName) override
    {
        publishParameter (parameter, hostName);
    }
    int getNumHostInputs() const override { return getTotalNumInputChannels(); }
    int getNumHostOutputs() const override { return getTotalNumOutputChannels(); }
    /** A ZELKSkin. */
    std::unique_ptr<ProductSkin> createSkin() override;

    /** Sends the change messages that changes made where none may be posted
        (host writes on the audio thread) left behind. The frame's own timer
        calls it on the message thread; concrete frames add their own
        deferred work. */
    virtual void flushDeferredNotifications();

    int getEditorWidth() const noexcept { return editorWidth.load(); }
    int getEditorHeight() const noexcept { return editorHeight.load(); }
    void setEditorSize (int width, int height);

    bool isFullScreen() const noexcept { return fullScreen; }
    void setFullScreen (bool shouldBeFullScreen) { fullScreen = shouldBeFullScreen; }

    /** The editor's reset command: the product's reset, then an empty
        history, with a synchronous change message before and after. */
    bool resetToInitialState();

    /** The process-wide audio-format manager with JUCE's basic formats. */
    static juce::AudioFormatManager& getAudioFormatManager();

    //==========================================================================
    /** One menu per command category, in the command manager's order. */
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    /** The chosen command runs itself; nothing else happens here. */
    void menuItemSelected (int, int) override {}

    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    static constexpr int defaultEditorWidth = 900;
    static constexpr int defaultEditorHeight = 500;

private:
    /** Runs flushDeferredNotifications() on the message thread. */
    std::unique_ptr<Product> product;
    juce::CriticalSection stateLock;
    juce::CriticalSection processLock;
    ZELKHistory history { &processLock };
    std::atomic<int> editorWidth { defaultEditorWidth }, editorHeight { defaultEditorHeight };
    std::atomic<bool> bypassed { false };
    std::atomic<bool> bypassChangePending { false };
    std::atomic<bool> historyClearPending { false };
    bool fullScreen = false;
    std::unique_ptr<juce::AudioProcessorParameter> hostBypass;
    // Host changes reach views on the process's shared beat.
    SharedTick deferredNotifier { [this] { flushDeferredNotifications(); } };

    JUCE_DECLARE_WEAK_REFERENCEABLE (ZELKFrame)
    JUCE_DECLARE_NON_COPYABLE (ZELKFrame)
};
