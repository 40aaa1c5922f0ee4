#pragma once

#include "chain/MultiFXChainElement.h"
#include "chain/MultiFXChainElementFactory.h"
#include "model/LockOrder.h"
#include "product/Preset.h"
#include "product/ProductSkin.h"
#include "product/SimpleProduct.h"

#include <optional>

/** The concrete product: one effect element made by an element factory
    (the channel strip), processed directly by the frame, plus the skin.

    It reports the element's latency to the frame after every prepare,
    whenever either oversampler announces a rate and whenever the element
    says its latency may have changed. Its XML attributes are the element's
    content, then "skin" (the skin description's path) and, with a skin,
    "uiscale" and "showPopups". */
class MultiFxProduct : public SimpleProduct<Preset>,
                       public MultiOverSampler::Listener,
                       public Parameter::Listener,
                       public MultiFXChainElement::Listener
{
public:
    MultiFxProduct (ProductHost& frame, std::unique_ptr<MultiFXChainElementFactory> elementFactory);
    ~MultiFxProduct() override;

    static constexpr const char* xmlClassName = "MultiFxProduct";
    juce::String getXmlClassName() const override { return xmlClassName; }

    void writeXmlAttributes (juce::XmlElement& element, int flags) override;
    void readXmlAttributes (const juce::XmlElement& element, int flags, juce::UndoManager* undoManager) override;

    void prepare (double sampleRate, int blockSize) override;
    void release() override;
    void processBlock (juce::AudioBuffer<float>& buffer) override;
    void setNonRealtime (bool isNonRealtime) override;
    int getLatency() const override;

    /** Latency reports. An oversampler announces its rate with its lock
        held, and the audio thread takes the process lock before the
        oversampler locks; the report goes to the host and resizes the
        frame's bypass ring under the process lock, so it must never run
        inside an oversampler lock (the lock order would invert: a
        deadlock). A request made inside one, or from a host write on the
        audio thread, only marks the latency as stale: the oversampler's
        latencyChanged() after its lock is released, or the frame's next
        flush on the message thread, reports it. */
    void rateChanged (double, double) override { requestLatencyUpdate(); }
    void latencyChanged (int) override { requestLatencyUpdate(); }
    void elementLatencyChanged (MultiFXChainElement*) override { requestLatencyUpdate(); }
    void parameterChanged (Parameter* parameter) override;
    virtual void otherParameterChanged (Parameter*) { requestLatencyUpdate(); }
    void updateLatency() override;
    void requestLatencyUpdate();
    /** Reports a latency left stale by a request made where it could not
        be (message thread, from the frame's flush). */
    void flushDeferredWork() override;

    /** Loads the skin named `name` from the product data folder's "skins". */
    virtual void selectSkin (const juce::String& name);
    /** Loads the current skin file, unless it is missing or already loaded. */
    virtual void loadSkin();

    /** The "skins" chooser, built when the "skins" folder holds more than one
        skin (null otherwise); one option per folder, set to the current one. */
    SimpleParameter* buildSkinChooser();

    /** The product's settings rows: those of every product, then the frame's
        "compensate" switch. */
    juce::Array<juce::PropertyComponent*> getPropertyComponents() override;
    /** The settings panel: "global settings", the skin (with the "skins"
        chooser when there is more than one skin), the effect, then the
        real-time and offline oversamplers. */
    void addPropertiesTo (juce::PropertyPanel& panel) override;

    /** The product data folder's "skins" folder. */
    static juce::File getSkinsFolder();

    MultiFXChainElement* getElement() const noexcept { return element.get(); }
    /** The skin the frame made (ProductHost::createSkin), or null. */
    ProductSkin* getSkin() const noexcept { return skin.get(); }
    const juce::File& getSkinFile() const noexcept { return skinFile; }

    /** The editor's content: the skin view when the chosen skin's description
        exists, otherwise none from here (the element's own editor takes the
        view's place). */
    std::unique_ptr<juce::Component> createContentComponent() override;
    /** The frame toolbar with the effect's "dry" control. */
    std::unique_ptr<juce::Component> createToolbar() override;
    /** A view of the current skin at the skin's own scale, or none when the
        skin file does not exist or the skin has not loaded it. */
    std::unique_ptr<juce::Component> createSkinView();

private:
    /** Holds the frame's state lock (see ZELKFrame::getStateLock). */
    std::unique_ptr<ScopedStateLock> lockState() const;

    /** A stored skin path only counts inside the skins folder; others are
        looked up there by their folder's name, so a project cannot make the
        plug-in read a description from anywhere else on disk. */
    juce::File resolveStoredSkin (const juce::String& storedPath) const;

    std::unique_ptr<MultiFXChainElementFactory> factory;
    std::unique_ptr<MultiFXChainElement> element;
    std::unique_ptr<ProductSkin> skin;
    std::unique_ptr<SimpleParameter> skins;

    /** A skin chosen in the settings, or named by a preset or undo applied
        under the process lock, is loaded once that edit is over: a skin load
        takes the state lock (which comes first) and reads files, and the
        audio thread must not wait for it. The scale and readout switch that
        came with it are applied after it, as a load in place would. */
    struct SkinSwitch : juce::AsyncUpdater
    {
        explicit SkinSwitch (MultiFxProduct& p) : product (p) {}
        ~SkinSwitch() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override;
        MultiFxProduct& product;
        juce::String pendingName;
        juce::File pendingFile;
        double pendingScale = -1.0;
        std::optional<bool> pendingReadouts;
    };

    /** The editor's attributes of a document: the skin file, its scale and
        the readout switch, each when present. */
    void applyEditorAttributes (const juce::XmlElement& xml);
    SkinSwitch skinSwitch { *this };

    ParameterList boundParameters { "editor" };
    juce::File skinFile;
    std::atomic<bool> latencyStale { false };

    JUCE_DECLARE_NON_COPYABLE (MultiFxProduct)
};
