#pragma once

#include "model/PropertySource.h"
#include "model/SimpleNamableObject.h"
#include "model/XmlAble.h"
#include "params/ParameterSource.h"
#include "params/SimpleParameter.h"
#include "product/PresetSource.h"
#include "product/ProductHost.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** What makes the generic processor frame this product: the product
    decides what the frame processes, publishes parameters to the host,
    owns the preset list, answers the frame's prepare, release, latency and
    block calls, and keeps the user's default state.

    The frame owns the product (it registers itself while it is built); the
    product refers back to the frame weakly. A concrete product builds, in
    order: this base (which registers and loads the translation table), its
    preset list, the attach step of the frame, its effect element, the host
    parameters (publishParameters), its skin, and finally loadDefaultState().

    State travels through the product's XML attributes (readXmlAttributes /
    writeXmlAttributes): in the host's project, in presets and snapshots
    (writeCurrentState / presetLoaded: host parameters first, then the
    attributes, with flags 1 so locked parameters keep their values), and in
    "default.xml" in the user settings folder. Message thread, except the
    audio hooks and prepare/release. */
class Product : public virtual XmlAble,
                public ParameterSource,
                public juce::MouseListener,
                public PresetSource,
                public PropertySource,
                public SimpleNamableObject
{
public:
    /** Answers whether an existing default state may be replaced: called
        with the question and a callback that must receive the answer
        (true for OK), now or later. */
    using OverwriteQuestion = std::function<void (const juce::String& question, std::function<void (bool)> answer)>;

    /** Registers with the frame as its product (the frame takes ownership)
        and loads the translation table from the product data folder. */
    Product (ProductHost& frame, const juce::String& productName);
    ~Product() override;

    static constexpr const char* xmlClassName = "Product";
    juce::String getXmlClassName() const override { return xmlClassName; }

    //==========================================================================
    /** The product's version: 1.7 as a 32-bit float. */
    virtual float getVersion() const;

    /** Sizes the product's processing; called by the frame's prepareToPlay. */
    virtual void prepare (double sampleRate, int blockSize);
    virtual void release() {}
    /** The editor's reset command (does nothing here). */
    virtual void reset() {}

    /** One host block through the effect element (audio thread, inside the
        frame's process lock and with denormals flushed). Must not allocate
        in steady state. */
    virtual void processBlock (juce::AudioBuffer<float>&) {}
    /** Switches the element between its real-time and offline processing. */
    virtual void setNonRealtime (bool) {}
    /** The element's latency in host samples. */
    virtual int getLatency() const { return 0; }
    /** Reports getLatency() to the frame, while the frame exists. */
    virtual void updateLatency();
    /** Work left for the message thread by changes made where it could not
        run (the frame's flush calls it). */
    virtual void flushDeferredWork() {}

    juce::String getPropertiesTitle() override { return "global settings"; }
    /** The "save current state as default" button and the help delay row. */
    juce::Array<juce::PropertyComponent*> getPropertyComponents() override;

    /** The frame, or null once it is gone. */
    ProductHost* getFrame() const { return frame.get(); }

    /** The product's preset list, or null for a product without one. */
    virtual PresetListBase* getPresetList() { return nullptr; }

    //==========================================================================
    // The editor's parts, asked for by the frame's editor. Views sit above
    // the product in the layers: these are defined where the views are
    // (frame/ProductBars.cpp, editor/ProductViews.cpp).

    /** What the editor shows between toolbar and status bar (none here). */
    virtual std::unique_ptr<juce::Component> createContentComponent() { return {}; }
    /** The generic frame toolbar. */
    virtual std::unique_ptr<juce::Component> createToolbar();
    /** The editor's status bar, one standard row high. */
    virtual std::unique_ptr<juce::Component> createStatusBar();

    //==========================================================================
    /** A preset of the current state, named after the product and carrying
        its version (see writeCurrentState). */
    std::unique_ptr<Preset> createPreset (PresetListBase& presetList) override;
    /** Writes the current state into a preset element: the host parameters,
        then the product's attributes, both with flags 1. */
    void writeCurrentState (juce::XmlElement& preset);
    /** Applies a preset element: the host parameters, then the product's
        attributes, with flags 1 and the undo manager given. */
    void presetLoaded (PresetListBase* presetList, juce::XmlElement* xml, juce::UndoManager* undoManager) override;

    /** Publishes the element's parameters to the host, last first, skipping
        display-only ones, each under its display name of this moment. */
    void publishParameters (const juce::Array<Parameter*>& elementParameters);

    // ParameterSource: the host parameters.
    int getNumParameters() const override;
    Parameter* getParameter (int index) const override;

    //==========================================================================
    /** "default.xml" in the user settings folder. */
    static juce::File getDefaultStateFile();

    /** Writes the product's state as the default for new instances, asking
        first (through the overwrite question) when a default exists. */
    virtual void saveCurrentStateAsDefault();
    /** Reads the default state, if a readable one exists (flags 1). */
    virtual void loadDefaultState();
    /** Writes the default-state file now; answers whether it was written. */
    bool writeDefaultState();

    /** Replaces the overwrite question; by default an asynchronous OK/Cancel
        alert window asks "overwrite current settings?". */
    void setOverwriteQuestion (OverwriteQuestion question) { overwriteQuestion = std::move (question); }

    SimpleParameter& getHelpDelay() noexcept { return helpDelay; }

private:
    SimpleParameter helpDelay { "helpDelay", 0.0, 2.0, 0.2 };
    juce::WeakReference<ProductHost> frame;
    OverwriteQuestion overwriteQuestion;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Product)
    JUCE_DECLARE_NON_COPYABLE (Product)
};
