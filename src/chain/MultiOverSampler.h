#pragma once

#include "dsp/FirDownsampler.h"
#include "dsp/FirUpsampler.h"
#include "dsp/HalfBandStage.h"
#include "dsp/PairBuffer.h"
#include "model/PropertySource.h"
#include "model/SimpleNamableObject.h"
#include "model/XmlAble.h"
#include "params/OnOffParameter.h"

#include <atomic>
#include <memory>
#include <vector>

/** The oversampling settings of an effect element, and the rate it runs at.

    Oversampling
    ------------
    An element's non-linear stages run at factor times the host rate so that
    their harmonics do not fold back into the audible band. The settings are
    four parameters: the requested ratio (a power of two, x1 to x64), the
    filter family, a minimum processing rate and "sync" (use the linked
    oversampler's settings instead of these). configure() turns them and the
    host rate into a factor and tells every Listener the processing rate;
    every Renderer attached rebuilds its filters from silence.

    Two filter families:
    - "polyphase": a cascade of 2x stages of a two-path allpass half-band
      filter (HalfBandStage). Cheap, minimum latency; reports no latency
      although low frequencies are delayed by a fraction of a host frame.
      The factor is always a power of two (factor = 2^stages).
    - "linearphase": one Kaiser-windowed sinc FIR of tapsPerFactor * factor + 1
      taps, cut-off 21500 Hz, for any integer factor. Up and down together
      delay the signal by exactly tapsPerFactor host frames, which
      getLatency() reports.

    Threads and locks
    -----------------
    Settings change on the message thread (editor, XML) or the host's thread
    (automation); the element's block routine runs on the audio thread and
    holds samplerLock for the whole block, so a reconfiguration waits for the
    block in progress and the next block sees the rebuilt filters. configure,
    setHostRate and notifyListeners call the listeners with samplerLock held:
    listeners must not wait on the audio thread. The results (factor, stages,
    mode, host rate, latency) are atomics, so they can be read from any thread
    without the lock - getLatency() in particular, which the product calls
    from inside another oversampler's notification. */
/** An oversampler's recursive lock. It counts the oversampler locks the
    calling thread holds, so that work which must never run inside one (a
    latency report, which may call into the host and from there back into
    the processor) can tell and leave itself for later. */
class SamplerLock
{
public:
    void enter() const noexcept;
    bool tryEnter() const noexcept;
    void exit() const noexcept;

    /** Whether the calling thread holds any oversampler's lock. */
    static bool isAnyHeldByCurrentThread() noexcept;

private:
    juce::CriticalSection lock;
};

using ScopedSamplerLock = juce::GenericScopedLock<SamplerLock>;

class MultiOverSampler : public XmlAble,
                         public PropertySource,
                         public Parameter::Listener,
                         public SimpleNamableObject
{
public:
    /** Told of every change of the processing rate; called with samplerLock
        held, on the thread that changed the settings or the host rate. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void rateChanged (double processingRate, double hostRate) = 0;
        /** The latency may have changed. Called after rateChanged, on the same
            thread, once this oversampler's lock is released again by the
            operation that changed it (a caller that held the lock already
            still holds it: listeners that must run outside every oversampler
            lock check SamplerLock::isAnyHeldByCurrentThread()). */
        virtual void latencyChanged (int /*latencyInHostFrames*/) {}
    };

    class Renderer;

    /** Mode values: the "type" parameter's options. */
    enum Mode
    {
        polyphase = 0,
        linearPhase = 1
    };

    /** tapsPerFactor sets the FIR length per unit of factor (chain elements
        give 48) and with it the linear-phase latency in host frames. */
    explicit MultiOverSampler (int tapsPerFactor);
    ~MultiOverSampler() override;

    static constexpr const char* xmlClassName = "MultiOverSampler";
    juce::String getXmlClassName() const override { return xmlClassName; }

    //==========================================================================
    void writeXmlAttributes (juce::XmlElement& element, int flags) override;
    void readXmlAttributes (const juce::XmlElement& element, int flags, juce::UndoManager* undoManager) override;

    /** The "type" value rounded: 0 polyphase, 1 linear phase. */
    virtual int getMode() const;

    /** Recomputes stages, factor and mode from the settings and the host rate
        and tells every listener the processing rate (takes samplerLock). */
    virtual void configure();

    /** The parameters the settings rows show, in order: "sync" first when a
        linked oversampler is alive, then "ratio", "type" and "minRate". */
    virtual juce::Array<Parameter*> getPropertyParameters() const;

    void parameterChanged (Parameter* parameter) override;

    //==========================================================================
    /** Stores the host rate and reconfigures, which tells every listener
        (takes samplerLock). The element calls it whenever it is prepared. */
    void setHostRate (double rate);

    /** Tells every listener the current rate again (takes samplerLock). */
    void notifyListeners();

    /** Host frames of delay the filters add: tapsPerFactor for the linear
        phase family while oversampling, else 0. Any thread, no lock. */
    int getLatency() const noexcept { return latency.load(); }

    /** Follows `other`'s settings while "sync" is on; "sync" is renamed after
        it. The element links its offline oversampler to its real-time one. */
    void linkTo (MultiOverSampler* other);
    MultiOverSampler* getLinkedSampler() const { return linkedSampler.get(); }

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    SamplerLock& getLock() noexcept { return samplerLock; }

    SimpleParameter& getRatioParameter() const noexcept { return *ratio; }
    SimpleParameter& getTypeParameter() const noexcept { return *type; }
    SimpleParameter& getMinRateParameter() const noexcept { return *minRate; }
    OnOffParameter& getSyncParameter() const noexcept { return *sync; }

    /** Whether "sync" is on and the linked oversampler is alive. */
    bool isSynced() const;

    // The configured results; any thread.
    double getHostRate() const noexcept { return hostRate.load(); }
    int getStages() const noexcept { return stages.load(); }
    int getFactor() const noexcept { return factor.load(); }
    int getConfiguredMode() const noexcept { return mode.load(); }
    int getTapsPerFactor() const noexcept { return tapsPerFactor; }
    double getProcessingRate() const noexcept { return getFactor() * getHostRate(); }

    /** The largest factor the minimum-rate rule may choose; it only binds at
        host rates far below any real one (under 1 kHz), where the filters
        would otherwise need memory without bound. */
    static constexpr int maximumFactor = 1024;

private:
    /** configure()'s work; the caller holds samplerLock. */
    void configureLocked();
    void callListeners();
    /** Tells every listener the latency; takes the lock only to copy the list. */
    void callLatencyListeners();
    void watchLinkedSettings (MultiOverSampler* other, bool watch);

    std::unique_ptr<SimpleParameter> ratio, type, minRate;
    std::unique_ptr<OnOffParameter> sync;

    SamplerLock samplerLock;
    juce::Array<Listener*> listeners;

    std::atomic<double> hostRate { 0.0 };
    std::atomic<int> stages { 0 }, factor { 1 }, mode { linearPhase }, latency { 0 };
    const int tapsPerFactor;

    juce::WeakReference<MultiOverSampler> linkedSampler;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MultiOverSampler)
    JUCE_DECLARE_NON_COPYABLE (MultiOverSampler)
};

//==============================================================================
/** Moves one element's blocks of stereo pairs up to the processing rate and
    back down, with the filters of the oversampler it follows.

    It rebuilds (and so restarts from silence) at every rate announcement of
    that oversampler and whenever it starts following another one; both
    families are built whatever the mode, so a family switch costs nothing
    on the audio thread. Filter design happens only there (message thread,
    under the oversampler's lock); upsample and downsample run on the audio
    thread with that lock held by the element, allocate only when a block is
    longer than any before, and never lock. */
class MultiOverSampler::Renderer : public MultiOverSampler::Listener
{
public:
    Renderer() = default;
    explicit Renderer (MultiOverSampler* sampler) { followSampler (sampler); }
    ~Renderer() override;

    /** Follows sampler, or its linked oversampler when that one is alive and
        sampler's "sync" is on; changing the followed oversampler moves this
        renderer to its listener list and rebuilds. Message thread, under the
        element's oversampler locks. */
    void followSampler (MultiOverSampler* sampler);
    MultiOverSampler* getFollowedSampler() const { return followed.get(); }

    /** Rebuilds from the followed oversampler's current settings (the
        arguments are not needed). */
    void rateChanged (double processingRate, double hostRate) override;

    /** Clears every filter's memory, as after a rebuild, without
        allocating (the element's recovery from a non-finite block). */
    void reset() noexcept;

    /** Host rate to processing rate: output gets factor times the frames.
        The mode is 0 or 1 (the "type" range), so the block goes through
        the linear-phase FIR or the half-band cascade. */
    void upsample (PairBuffer& input, PairBuffer& output);

    /** Sizes the filters' work buffers for host blocks of up to
        maxHostFrames, now and at every rebuild, so that blocks that long
        never allocate (allocates; message thread, under the lock). */
    void reserve (uint32_t maxHostFrames);

    /** Processing rate to host rate: output gets a factor-th of the frames. */
    void downsample (PairBuffer& input, PairBuffer& output);

    int getStages() const noexcept { return stages; }
    int getFactor() const noexcept { return factor; }
    int getMode() const noexcept { return mode; }
    const std::vector<double>& getTaps() const noexcept { return taps; }

    /** The FIR cut-off, Hz. */
    static constexpr double cutoffFrequency = 21500.0;
    /** The Kaiser window's shape: about 100 dB of stop band. */
    static constexpr double kaiserBeta = 10.0;

    /** The linear-phase taps for a factor and host rate. The cut-off is
        limited to the host rate's Nyquist frequency, which it only reaches
        below 43 kHz (and which stands in for an unknown host rate). */
    static std::vector<double> designTaps (int tapsPerFactor, int factor, double hostRate);

private:
    void rebuild();
    void applyReserve();

    juce::WeakReference<MultiOverSampler> followed;

    int stages = 0, factor = 1, mode = linearPhase;
    std::vector<HalfBandStage> upStages, downStages;
    std::vector<double> taps;
    FirUpsampler firUp;
    FirDownsampler firDown;
    PairBuffer scratch; // between two polyphase up-stages
    uint32_t reservedHostFrames = 0;

    JUCE_DECLARE_NON_COPYABLE (Renderer)
};
