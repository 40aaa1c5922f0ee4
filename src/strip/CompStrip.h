#pragma once

// The channel strip: the one effect element that does all of the product's
// audio work. Per block, on the working copy of the oversampled pairs:
//   mid/side encode -> colouring (even/odd harmonics, noise) -> pre-sat
//   -> compressor stage and equaliser stage (order chosen by "order")
//   -> 10 ms fade-in after a rate change -> mid/side decode.
// The stages and their order live in StripKernel (dsp/), which processPairs
// calls; this class owns the parameters, bands, styles, the makeup
// learning, the gain-reduction meter and the process-wide registry that
// links instances. Its code is split by job: CompStrip.cpp (parameters,
// rate, block, XML), CompStripLinking.cpp (the registry), CompStripControls.cpp
// (styles, linked bypass, makeup learning, value texts, meter).
//
// Threads: processPairs runs on the audio thread with the element's
// oversampler locks held; it never takes the registry lock (blocks of
// different instances run in parallel).
// rateChanged comes under the oversampler lock from whoever prepares the
// element. The meter timer and gesture hooks run on the message thread and
// exchange state pairs 3..5 with the audio thread through atomics.

#include "chain/MultiFXChainElement.h"
#include "chain/MultiFXChainElementFactory.h"
#include "dsp/StripKernel.h"
#include "model/SharedTick.h"
#include "params/DBParameter.h"
#include "params/PercentageParameter.h"
#include "params/RatioParameter.h"
#include "strip/EQBand.h"
#include "strip/Noise.h"

#include <functional>
#include <memory>
#include <vector>

class CompStrip : public MultiFXChainElement,
                  public ParameterOption::Listener,
                  public juce::Timer,
                  public ParamaterRecalculator,
                  public ParameterInteractionListener,
                  public ParameterTextConverter
{
public:
    CompStrip();
    ~CompStrip() override;

    static constexpr const char* xmlClassName = "CompStrip";
    juce::String getXmlClassName() const override { return xmlClassName; }

    /** Makes the strip; its name is the product's, "TORVIK". */
    class Factory : public MultiFXChainElementFactory
    {
    public:
        Factory() : MultiFXChainElementFactory ("TORVIK") {}
        juce::String getIconName() const override { return "TORVIKicon"; }
        juce::String getTypeName() const { return "TORVIK"; }

    protected:
        std::unique_ptr<XmlAbleFactoryProduct> createProduct() override { return std::make_unique<CompStrip>(); }
    };

    //==========================================================================
    void writeXmlAttributes (juce::XmlElement& element, int flags) override;
    void readXmlAttributes (const juce::XmlElement& element, int flags, juce::UndoManager* undoManager) override;

    /** The base's rows, then "style" when the styles file offers any. */
    juce::Array<Parameter*> getPropertyParameters() override;
    void processPairs (PairBuffer& pairs, PairBuffer& state) override;
    void reserveOversampledFrames (uint32_t maxFrames) override;
    /** The 22 parameters the editor and the host work with. */
    juce::Array<Parameter*> getEditorParameters() override;
    /** The editor's 22, then the colouring and saturations ("even", "odd",
        "noise", "pre-sat", "comp-sat", "post-sat"), then the rows ("mono",
        "dry", "style"). Message thread: builds the style choices. */
    juce::Array<Parameter*> getSkinParameters() override;
    void rateChanged (double processingRate, double hostRate) override;
    /** The element's state plus the bands', the noise seeds, the colouring
        ramp and the fade-in: everything a rate change resets. */
    void resetProcessingState() override;
    /** Zeroes the state pairs; the ones the meter tick also touches are
        zeroed through atomic stores, since a reset may run on a host thread
        while the tick runs. */
    void clearStatePairs (PairBuffer& state) override;

    virtual Parameter* getParameterAt (int index) { return parameters.getParameter (index); }
    virtual int getParameterCount() { return parameters.getNumParameters(); }

    void recalculate (Parameter* parameter) override;
    void parameterMouseDown (Parameter* parameter, const juce::MouseEvent& event) override;
    void parameterMouseUp (Parameter* parameter, const juce::MouseEvent& event) override;
    juce::String valueToText (Parameter* parameter) override;
    bool optionChosen (Parameter* parameter, ParameterOption* option) override;
    /** The 40 ms gain-reduction meter tick. */
    void timerCallback() override;

    //==========================================================================
    /** Points referencedInstance at the registered instance whose id is
        referencedId (else this one) and rebuilds the "master" choices. */
    void relinkInstances();

    /** The styles file's array (void when missing or not valid JSON). */
    static juce::var loadStyles();
    /** Rebuilds the "style" options, and the levels a choice sets, from the
        file; true when there are any. Message thread, no lock held: the
        file is read here and never while a style is chosen. */
    bool buildStyleOptions();
    /** Points "style" at the first style whose levels are the ones set now
        (a preset or state stores the levels, not the choice), so the face
        names the colour that plays. Applying it changes nothing. */
    void matchStyleToLevels();

    /** Whether Alt is held right now; replaceable so tests need no keyboard. */
    static void setAltKeyQuery (std::function<bool()> query);

    const juce::Uuid& getInstanceId() const noexcept { return instanceId; }
    const juce::Uuid& getReferencedId() const noexcept { return referencedId; }
    CompStrip* getReferencedInstance() const;
    static juce::Array<CompStrip*> getRegisteredInstances();
    /** The lock of the process-wide registry (relinking, "master" choices);
        the audio thread never takes it. */
    static juce::CriticalSection& getRegistryLock();

    double getProcessingRate() const noexcept { return sampleRate; }
    EQBand& getBand (int index) noexcept { return bands[index]; }
    Noise& getNoiseSource() noexcept { return noiseSource; }

    //==========================================================================
    DBParameter even { "even", -200.0, 36.0, -200.0 };
    DBParameter odd { "odd", -200.0, 36.0, 25.0 };
    DBParameter noise { "noise", -200.0, 0.0, -96.0 };
    SimpleParameter colourSwitch { "---VARN-bypass---", 0.0, 1.0, 1.0 };
    // Inert by design, like "isMaster" and "optimized" below: stored in the
    // element's XML and listed at their positions, but nothing in the signal
    // path reads them (the "master" choice only picks the referenced
    // instance, which the block does not use either).
    SimpleParameter masterChoice { "master", 0.0, 1.0, 0.0 };
    DBParameter eqGain { "gain", -15.0, 15.0, 0.0 };
    SimpleParameter eqState { "eq-state", 0.0, 1.0, 1.0 };
    DBParameter threshold { "threshold", -50.0, 0.0, 0.0 };
    RatioParameter ratio { "ratio", 0.0 };
    SimpleParameter isMaster { "master", 0.0, 1.0, 0.0 };
    PercentageParameter attack { "attack", 0.0, 0.0, 1.0 };
    PercentageParameter release { "release", 0.3, 0.0, 1.0 };
    DBParameter makeup { "makeup", 0.0, 36.0, 0.0 };
    PercentageParameter hardness { "hardness", 0.75, 0.0, 1.0 };
    PercentageParameter mix { "mix", 1.0, 0.0, 1.0 };
    DBParameter reduction { "reduction", 0.0, 12.0, 0.0 };
    SimpleParameter compressorState { "compressor-state", 0.0, 1.0, 0.0 };
    SimpleParameter optimized { "optimized", 0.0, 1.0, 0.0 };
    SimpleParameter ms { "ms", 0.0, 1.0, 0.0 };
    SimpleParameter preSat { "pre-sat", 0.0, 1.0, 0.0 };
    SimpleParameter compSat { "comp-sat", 0.0, 1.0, 0.0 };
    SimpleParameter postSat { "post-sat", 0.0, 1.0, 0.0 };
    SimpleParameter order { "order", 0.0, 1.0, 0.0 };
    SimpleParameter style { "style", 0.0, 100.0, 0.0 };

private:
    /** Every live strip in the process (guarded by getRegistryLock()). */
    static juce::Array<CompStrip*>& registry();
    /** Adds this strip to the registry and relinks every instance (construction). */
    void registerInstance();
    /** Takes this strip out of the registry and relinks the others (destruction). */
    void unregisterInstance();
    /** Reads "instance_id" and "referenced_id", keeping identities unique. */
    void readInstanceIds (const juce::XmlElement& element);

    StripKernel::Settings readSettings() const;
    /** Points blockState at this block's state pairs and the members' states. */
    void bindBlockState (PairBuffer& state);
    BiquadFrequencyParameter& frequencyOf (int band) noexcept { return bands[band].coefficients.frequencyParameter; }
    BiquadGainParameter& gainOf (int band) noexcept { return bands[band].coefficients.gainParameter; }

    /** The levels each style sets, read from the file with its options. */
    struct StyleLevels
    {
        juce::var noise, odd, even;
    };
    using StyleTable = std::vector<StyleLevels>;
    // Replaced whole when the options are rebuilt; a preset load on the
    // host's thread may read it meanwhile.
    std::shared_ptr<const StyleTable> styleTable;

    PairBuffer sidechainBuffer;
    // What one block's stages read; set at the start of processPairs.
    StripKernel::Settings blockSettings;
    StripKernel::State blockState;
    double sampleRate = 44100.0, samplePeriod = 1.0 / 44100.0;
    double detectorCoefficient = 0.0;
    double colourRamp = 1.0e-25, fadeInGain = 0.0, meterFallStep = 0.0;
    juce::Uuid instanceId, referencedId;
    CompStrip* referencedInstance = nullptr; // guarded by the registry lock
    // Set once the instance is linked (to another or to itself); the block
    // reads it without the registry lock.
    std::atomic<bool> linked { false };
    std::atomic<bool> changePending { false };
    // The meter's 40 ms beat comes from the process's shared clock, not
    // from the strip's own timer: an instance on every channel of a session
    // then costs the process no wake-ups of its own.
    SharedTick meterTick { [this] { timerCallback(); } };

    // The strip reads only the members' state pairs and coefficients, so
    // they are built without a block road of their own.
    Noise noiseSource { Member() };
    EQBand bands[StripKernel::numBands] { Member(), Member(), Member(), Member(), Member(), Member() };

    JUCE_DECLARE_NON_COPYABLE (CompStrip)
};
