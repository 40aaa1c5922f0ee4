#pragma once

// The effect element: the unit of audio work the processor drives.
//
// Block road (audio thread, inside the frame's process lock; both
// oversampler locks held, real-time first):
//   host float channels -> input pairs (Pairs::fromChannels; a mono host or
//   "mono" on puts one channel in both lanes)
//   -> upsample -> [dry copy scaled by "dry"] -> processPairs (pair 0 only)
//   -> [+ dry copy] -> downsample -> host channels (a mono output takes the
//   second channel's lane)
//   -> a block that came out NaN or infinite is replaced by silence.
// Buffers only grow, and only when a block is longer than any before, so in
// steady state a block allocates nothing.

#include "chain/AudioItem.h"
#include "chain/ChangeTransporter.h"
#include "chain/MultiOverSampler.h"
#include "dsp/LevelMeter.h"
#include "dsp/PairBuffer.h"
#include "model/LayoutSlotSource.h"
#include "model/PropertySource.h"
#include "params/ModulationConnectionSource.h"
#include "params/ModulationInfo.h"
#include "params/OnOffParameter.h"
#include "params/ParameterList.h"
#include "params/PercentageParameter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

class MultiFXChain;
class ZELKHistory;

class MultiFXChainElement : public AudioItem,
                            public ModulationInfo,
                            public MultiOverSampler::Listener,
                            public PropertySource,
                            public LayoutSlotSource,
                            public ModulationConnectionSource
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The element's latency may have changed. */
        virtual void elementLatencyChanged (MultiFXChainElement* element) = 0;
    };

    /** numStatePairs: the pairs of state the concrete effect keeps from block
        to block (zeroed at every prepare). */
    explicit MultiFXChainElement (int numStatePairs);

    /** Marks an element built as a member of another element (the strip's
        bands and noise source): its owner runs its state and filter inside
        its own block, so it never runs the block road and gets no
        oversamplers, renderers or block buffers. Such an element is never
        prepared, processed or written as XML of its own. */
    struct Member
    {
    };
    MultiFXChainElement (int numStatePairs, Member);
    ~MultiFXChainElement() override;

    static constexpr const char* xmlClassName = "MultiFXChainElement";
    juce::String getXmlClassName() const override { return xmlClassName; }

    void writeXmlAttributes (juce::XmlElement& element, int flags) override;
    void readXmlAttributes (const juce::XmlElement& element, int flags, juce::UndoManager* undoManager) override;

    //==========================================================================
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    /** Hands the element's modulation context to each of its targets: its
        parameters, then "dry" and "mono". */
    virtual void passModulationInfo();
    void setHistory (ZELKHistory* history) override;
    /** The active oversampler's latency, in host samples. */
    virtual int getLatency() const;
    /** The oversamplers' filter length per unit of factor, and with it the
        longest latency an element reports (linear phase, any factor), in
        host samples. Hosts size their delay compensation for a plug-in
        from the longest latency it declares. */
    static constexpr int samplerTapsPerFactor = 48;
    static constexpr int longestLatency = samplerTapsPerFactor;
    /** The first five editor parameters. */
    virtual juce::Array<Parameter*> getMainParameters();
    /** The element's own editor, which the product shows when no skin is
        usable: its horizontal strip, 1.2 rows tall (editor/MultiFXGUI). */
    virtual std::unique_ptr<juce::Component> createEditor();
    /** The panel of the element's layout slot: its full editor. */
    std::unique_ptr<juce::Component> createLayoutSlotPanel() override;
    juce::StringArray getLayoutSlotNames() override { return { "waveView" }; }
    virtual void sendChange() { sendChangeMessage(); }
    /** Creates renderers and pair buffers for max (inputs, outputs) channels
        and prepares both oversamplers (message thread; allocates). */
    virtual void prepareBuffers (int blockSize = 0);
    virtual juce::Array<void*> collectModulationConnections() { return {}; }
    virtual void notifyLatencyListeners();
    virtual void clearStatePairs (PairBuffer& state) { state.clear(); }
    /** Sizes the state pairs and clears them (no allocation after the first
        time); prepare does this, and owners of member elements call it to
        reset a member without preparing its buffers and oversamplers. */
    void resetStatePairs();
    virtual bool isStereoInput() const { return numInputs % 2 == 0 && mono.getValue() == 0.0; }
    virtual bool isStereoOutput() const { return numOutputs % 2 == 0; }
    virtual void setNumChannels (int inputs, int outputs);
    juce::String getPropertiesTitle() override;
    /** The parameters the settings rows show: "mono", then "dry". */
    virtual juce::Array<Parameter*> getPropertyParameters() { return { &mono, &dry }; }
    /** Clears everything the effect keeps between blocks (state pairs,
        filter memories), without allocating. The block road calls it when a
        block came out non-finite, so a bad value cannot keep the output
        poisoned once it is gone. */
    virtual void resetProcessingState();
    /** Sizes what the concrete effect uses per block for blocks of up to
        maxFrames oversampled frames (message thread, allocates); called at
        prepare and at every rate change, so no block allocates. */
    virtual void reserveOversampledFrames (uint32_t) {}
    /** The longest piece a host block is processed in: the longest block
        prepare was told of, at most longestPiece (0: none yet). */
    uint32_t getMaximumBlockSize() const noexcept { return maxBlockFrames; }

    /** Longer host blocks are processed in pieces of this many frames, and
        the buffers are sized for a piece: a host may announce blocks of
        8192 frames (Ardour does) while it plays 256, and at x16 every
        buffer sized for the announced block took megabytes per instance.
        The output is the same for any split. */
    static constexpr int longestPiece = 1024;

    /** One host block; audio thread. */
    virtual void processBlock (juce::AudioBuffer<float>& buffer);
    virtual int getNumInputs() const { return numInputs; }
    virtual int getNumOutputs() const { return numOutputs; }
    /** The concrete effect: one block of pairs at the oversampled rate. */
    virtual void processPairs (PairBuffer& pairs, PairBuffer& state);
    /** The parameters the editor and the host see (the list's contents). */
    virtual juce::Array<Parameter*> getEditorParameters();
    /** Everything a skin may bind a comp to by name: the editor parameters
        (the host's), then the property rows; an effect adds its other
        audible parameters. The host's list is not changed by this. */
    virtual juce::Array<Parameter*> getSkinParameters();
    virtual ParameterList& getParameterGroup() { return parameters; }

    /** The host channels as they arrive and as they leave, per block, for
        level meters; display only, never stored. */
    LevelMeter& getInputMeter() noexcept { return inputMeter; }
    LevelMeter& getOutputMeter() noexcept { return outputMeter; }

    //==========================================================================
    /** The chain that holds the element, or null (in this product always:
        no chain is built). */
    MultiFXChain* getParentChain() const;
    /** Keeps the parent chain: the list when it is a chain, else none (the
        trash, any other list); the targets get their context again. */
    void setParentList (List* newList) override;
    /** What the item accepts (XML of its kind), else what the parent chain
        would take. */
    bool isInterestedInDraggedObjects (const juce::Array<DraggableObject*>& objects) override;
    /** A drop the item accepts replaces it; anything else goes to the parent
        chain, which moves dragged elements to index, a position in the
        chain clamped to its size. */
    void draggedObjectsDropped (const juce::Array<DraggableObject*>& objects, int index, ZELKHistory* history) override;

    void prepare (double sampleRate, int blockSize) override;
    void release() override {}
    void setUndoManager (juce::UndoManager* undoManager) override;
    juce::String getIconName() const override;
    bool canConnect (ModulationSource*, ModulationTarget*) override { return false; }

    /** MultiOverSampler::Listener: sizes the buffers for the new factor; the
        concrete effect takes its rate here too (and calls this first). */
    void rateChanged (double processingRate, double hostRate) override;
    /** After a settings change of the active oversampler (its lock released
        again): re-binds the renderers, since a change of "sync" changes the
        oversampler whose filters they must run, then relays the latency
        report to the element's listeners. */
    void latencyChanged (int) override;

    /** Switches between the real-time and the offline oversampler, between
        blocks (takes both oversampler locks). */
    void setOffline (bool shouldBeOffline);
    bool isOffline() const noexcept { return offline; }

    void addListener (Listener* l) { listeners.addIfNotAlreadyThere (l); }
    void removeListener (Listener* l) { listeners.removeAllInstancesOf (l); }

    /** False for a member element (see Member): it has no oversamplers. */
    bool runsBlockRoad() const noexcept { return realtimeSampler != nullptr; }
    // The oversamplers; only an element that runs the block road has them.
    MultiOverSampler& getRealtimeSampler() noexcept { return *realtimeSampler; }
    MultiOverSampler& getOfflineSampler() noexcept { return *offlineSampler; }
    MultiOverSampler& getActiveSampler() noexcept { return offline ? *offlineSampler : *realtimeSampler; }
    const MultiOverSampler& getActiveSampler() const noexcept { return offline ? *offlineSampler : *realtimeSampler; }
    double getSampleRate() const noexcept { return sampleRate; }
    PairBuffer& getStatePairs() noexcept { return statePairs; }
    ChangeTransporter& getChangeRelay() noexcept { return changeRelay; }

    PercentageParameter dry { "dry", 0.0, 0.0, 1.0 };
    OnOffParameter mono { "mono", false };
    ParameterList parameters { "parameters" };

private:
    static bool allFinite (const float* samples, int numSamples) noexcept;
    /** One block of at most maxBlockFrames frames (the block road). */
    void processChunk (juce::AudioBuffer<float>& buffer);
    /** Host channels into input pairs, upsampled into the oversampled buffers. */
    void readInput (const juce::AudioBuffer<float>& buffer, int numPairBuffers);
    /** The oversampled buffers downsampled and written to the host channels. */
    void writeOutput (juce::AudioBuffer<float>& buffer, int numPairBuffers);
    /** Silences the block and resets the effect when an output sample is
        NaN or infinite. */
    void silenceNonFiniteOutput (juce::AudioBuffer<float>& buffer);
    /** Grows every buffer for maxBlockFrames host frames at `factor`. */
    void reserveFor (uint32_t factor);
    /** Lets every renderer follow the active oversampler (or the one it is
        synced to); takes both oversampler locks, in order. */
    void rebindRenderers();

    /** What both constructors do; members stop before the oversamplers. */
    void initialise (bool withBlockRoad);

    std::unique_ptr<MultiOverSampler> realtimeSampler, offlineSampler;
    LevelMeter inputMeter, outputMeter;
    // Written between blocks under both oversampler locks; read without
    // them where the latency is asked for (a parameter change on another
    // thread reports it), so it is an atomic.
    std::atomic<bool> offline { true };
    juce::OwnedArray<MultiOverSampler::Renderer> renderers;
    juce::OwnedArray<PairBuffer> inputBuffers, oversampledBuffers;
    PairBuffer statePairs, dryBuffer;
    uint32_t maxBlockFrames = 0;
    int numStatePairs;
    int numInputs = 2, numOutputs = 2;
    double sampleRate = 44100.0;
    juce::Array<Listener*> listeners;
    ChangeTransporter changeRelay;
    // Lists clear their weak references before deleting their items, so a
    // dying chain is never seen here.
    juce::WeakReference<List> parentChain;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MultiFXChainElement)
    JUCE_DECLARE_NON_COPYABLE (MultiFXChainElement)
};
