/*
 * These tests check the chain element and audio item behaviour through GainElement, which
 * multiplies its lanes by 2 and 3 and counts frames in state pair 0, so lane routing, the dry mix
 * and state can be read back from its output. They cover the stereo and mono roads, latency when
 * switching to offline oversampling, no allocation on the block path, identical output for any
 * block split, silencing of non-finite blocks, XML round trips through a factory, mute, solo,
 * duplicate and removal with undo, group broadcasts and modulation context.
 */
#include "chain/MultiFXChainElement.h"
#include "chain/AudioItemList.h"
#include "chain/MultiFXChainElementFactory.h"
#include "model/ZELKHistory.h"
#include "params/SimpleParameter.h"
#include "support/AllocationCounter.h"
#include "support/ChangeCounter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** A small effect: each lane times its own gain, so lane routing shows. */
struct GainElement : MultiFXChainElement
{
    GainElement() : MultiFXChainElement (1) {}

    static constexpr const char* xmlClassName = "GainElement";
    juce::String getXmlClassName() const override { return xmlClassName; }

    void processPairs (PairBuffer& pairs, PairBuffer& state) override
    {
        for (uint32_t n = 0; n < pairs.getSize(); ++n)
            pairs[n] *= gains;
        // The frame count is splatted into both lanes, so after one 64-frame block state[0] reads
        // 64 in each lane.
        state[0] += Pairs::splat ((double) pairs.getSize()); // frames seen, as state
    }

    StereoPair gains = Pairs::fromChannels (2.0, 3.0); // left x2, right x3
};

struct GainFactory : MultiFXChainElementFactory
{
    GainFactory() : MultiFXChainElementFactory ("gain") {}
    std::unique_ptr<XmlAbleFactoryProduct> createProduct() override { return std::make_unique<GainElement>(); }
};

struct LatencyListener : MultiFXChainElement::Listener
{
    void elementLatencyChanged (MultiFXChainElement*) override { ++calls; }
    int calls = 0;
};

// Each channel is a sine with its own frequency and phase, so a swap of channels would show in the
// output. The offset shifts the start of the sine.
juce::AudioBuffer<float> makeSignal (int channels, int frames, int offset = 0)
{
    juce::AudioBuffer<float> b (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int n = 0; n < frames; ++n)
            b.setSample (c, n, (float) std::sin (0.01 * (n + offset) * (c + 1) + c));
    return b;
}

void setOversampling (MultiOverSampler& s, int ratioIndex, int mode)
{
    s.getRatioParameter().setValue (ratioIndex);
    s.getTypeParameter().setValue (mode);
}
} // namespace

// The dry level adds the untouched input: with a dry level of 1, a left sample l becomes 2l + l.
TEST (MultiFXChainElement, StereoRoadWithAndWithoutDry)
{
    for (double dryLevel : { 0.0, 1.0 })
    {
        GainElement e;
        e.prepare (48000.0, 64);
        e.dry.setValue (dryLevel);
        const auto in = makeSignal (2, 64);
        auto out = in;
        e.processBlock (out);

        for (int n = 0; n < 64; ++n)
        {
            const double l = in.getSample (0, n), r = in.getSample (1, n);
            EXPECT_EQ (out.getSample (0, n), (float) (2.0 * l + l * dryLevel)) << dryLevel;
            EXPECT_EQ (out.getSample (1, n), (float) (3.0 * r + r * dryLevel)) << dryLevel;
        }
        EXPECT_EQ (e.getStatePairs()[0][0], 64.0);
    }
}

TEST (MultiFXChainElement, MonoHostAndMonoSwitch)
{
    {
        GainElement e; // one channel in both lanes, lane 0 comes back
        e.setNumChannels (1, 1);
        e.prepare (44100.0, 32);
        const auto in = makeSignal (1, 32);
        auto out = in;
        e.processBlock (out);
        // The factor is 3 because lane 0 carries the gain that fromChannels gave the right
        // channel.
        for (int n = 0; n < 32; ++n)
            EXPECT_EQ (out.getSample (0, n), (float) (3.0 * in.getSample (0, n)));
    }
    {
        GainElement e; // "mono" on: the second input has no influence
        e.mono.setValue (1.0);
        e.prepare (44100.0, 32);
        auto in = makeSignal (2, 32);
        auto out = in;
        e.processBlock (out);

        GainElement other;
        other.mono.setValue (1.0);
        other.prepare (44100.0, 32);
        auto changed = in;
        // The second channel is multiplied by -7. With mono on, the output must stay the same
        // anyway.
        changed.applyGain (1, 0, 32, -7.0f);
        other.processBlock (changed);

        for (int n = 0; n < 32; ++n)
        {
            const double l = in.getSample (0, n);
            EXPECT_EQ (out.getSample (0, n), (float) (2.0 * l));
            EXPECT_EQ (out.getSample (1, n), (float) (3.0 * l));
            EXPECT_EQ (changed.getSample (1, n), out.getSample (1, n));
        }
    }
}

TEST (MultiFXChainElement, OfflineSwitchBetweenBlocksMovesTheLatency)
{
    GainElement e;
    LatencyListener listener;
    // With sync off, the offline sampler uses its own ratio and type instead of the real-time
    // ones.
    e.getOfflineSampler().getSyncParameter().setValue (0.0);
    setOversampling (e.getOfflineSampler(), 1, 1); // x2 linear phase
    e.prepare (48000.0, 256);
    e.addListener (&listener);

    struct RateProbe : MultiOverSampler::Listener
    {
        void rateChanged (double rate, double) override { last = rate; }
        double last = 0;
    } probe;
    e.getOfflineSampler().addListener (&probe);

    auto block = makeSignal (2, 256);
    e.processBlock (block);
    EXPECT_EQ (e.getLatency(), 0);

    e.setOffline (true);
    // Switching to offline makes the x2 linear-phase filters' 48 frames of latency take effect at
    // once.
    EXPECT_EQ (e.getLatency(), 48);
    EXPECT_EQ (probe.last, 96000.0); // the offline one announced its rate
    probe.last = 0;
    // Setting the same state again must not announce a rate, so the probe stays at 0.
    e.setOffline (true); // same value: nothing at all
    EXPECT_EQ (probe.last, 0.0);

    // An impulse now comes back 48 frames late through the offline filters.
    juce::AudioBuffer<float> impulse (2, 256);
    impulse.clear();
    // Four silent blocks clear the filters' memory of the sine, so only the impulse remains in the
    // next block.
    for (int i = 0; i < 4; ++i) // flush the filters' memory of the earlier block
    {
        juce::AudioBuffer<float> silence (2, 256);
        silence.clear();
        e.processBlock (silence);
    }
    impulse.setSample (0, 0, 1.0f);
    e.processBlock (impulse);
    int peak = 0;
    for (int n = 1; n < 256; ++n)
        if (std::abs (impulse.getSample (0, n)) > std::abs (impulse.getSample (0, peak)))
            peak = n;
    EXPECT_EQ (peak, 48); // band-limited, so the peak is lower than the impulse, but on time

    e.setOffline (false);
    EXPECT_EQ (e.getLatency(), 0);
    e.getOfflineSampler().removeListener (&probe);
}

TEST (MultiFXChainElement, NoBlockAllocatesNotEvenTheFirstOrALongerOne)
{
    GainElement e;
    setOversampling (e.getRealtimeSampler(), 2, 1); // x4 linear phase
    e.dry.setValue (0.5);
    e.prepare (48000.0, 512);

    auto block = makeSignal (2, 512);
    // This buffer is four times the prepared size; it must still be processed without allocating.
    juce::AudioBuffer<float> longer (2, 2048); // more than prepare was told
    longer.clear();

    AllocationCounter counter;

    for (int i = 0; i < 20; ++i)
        e.processBlock (block);

    e.processBlock (longer);
    EXPECT_EQ (counter.getCount(), 0);

    // A factor change between blocks sizes everything anew, off the audio path.
    setOversampling (e.getRealtimeSampler(), 4, 0); // x16 polyphase
    // The count is read after the factor change, so only allocations made by the blocks themselves
    // would raise it.
    const auto afterChange = counter.getCount();
    e.processBlock (block);
    e.processBlock (longer);
    EXPECT_EQ (counter.getCount(), afterChange);
}

TEST (MultiFXChainElement, ALongerBlockThanAnnouncedIsProcessedAsItsPieces)
{
    GainElement whole, pieces;

    for (auto* e : { &whole, &pieces })
    {
        setOversampling (e->getRealtimeSampler(), 1, 1);
        e->dry.setValue (0.25);
    }

    // Element a is prepared for 256 frames and b for 4096. Both must give exactly the same 3000
    // samples, so splitting a long block into pieces changes nothing.
    whole.prepare (48000.0, 256);
    pieces.prepare (48000.0, 4096);

    auto a = makeSignal (2, 3000);
    auto b = a;
    whole.processBlock (a);
    pieces.processBlock (b);

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 3000; ++n)
            ASSERT_EQ (a.getSample (c, n), b.getSample (c, n)) << c << " " << n;
}

TEST (MultiFXChainElement, SwitchingSyncOffWhileOfflineRebindsTheRenderers)
{
    GainElement e;
    setOversampling (e.getRealtimeSampler(), 1, 1); // x2 linear phase: 48 frames
    setOversampling (e.getOfflineSampler(), 2, 0);  // x4 polyphase: none
    e.getOfflineSampler().getSyncParameter().setValue (1.0);
    e.setOffline (true);
    e.prepare (48000.0, 256);
    // While synced, the offline mode uses the real-time x2 linear-phase settings and their 48
    // frames.
    ASSERT_EQ (e.getLatency(), 48); // synced: the real-time settings

    // Turning sync off while offline switches to the x4 polyphase settings at once: no latency,
    // and a rate of 192000.
    e.getOfflineSampler().getSyncParameter().setValue (0.0);
    EXPECT_EQ (e.getLatency(), 0);
    EXPECT_EQ (e.getActiveSampler().getProcessingRate(), 4 * 48000.0);

    // The output agrees with what is told: no 48-frame delay any more.
    juce::AudioBuffer<float> impulse (2, 256);
    impulse.clear();
    impulse.setSample (0, 10, 1.0f);
    e.processBlock (impulse);
    int peak = 0;
    for (int n = 1; n < 256; ++n)
        if (std::abs (impulse.getSample (0, n)) > std::abs (impulse.getSample (0, peak)))
            peak = n;
    // The impulse sits at frame 10, so its peak must come within a few frames of it rather than 48
    // later.
    EXPECT_LT (peak, 10 + 8); // the polyphase filters' few frames, not 48
}

TEST (MultiFXChainElement, AnyBlockSplitGivesIdenticalOutput)
{
    const int total = 4096;
    const auto source = makeSignal (2, total);

    // A fresh element for each size means every render starts from the same state. With 4096
    // frames and a size of 7, this gives 585 blocks of 7 and a last block of 1.
    auto render = [&] (int blockSize)
    {
        GainElement e;
        setOversampling (e.getRealtimeSampler(), 1, 1); // x2 linear phase
        e.prepare (44100.0, blockSize);
        juce::AudioBuffer<float> out (2, total);
        for (int start = 0; start < total; start += blockSize)
        {
            const int n = juce::jmin (blockSize, total - start);
            juce::AudioBuffer<float> block (2, n);
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, source, c, start, n);
            e.processBlock (block);
            for (int c = 0; c < 2; ++c)
                out.copyFrom (c, start, block, c, 0, n);
        }
        return out;
    };

    const auto whole = render (total);
    for (int size : { 1, 7, 64, 512 })
    {
        const auto split = render (size);
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < total; ++n)
                ASSERT_EQ (split.getSample (c, n), whole.getSample (c, n)) << size << " " << n;
    }
}

TEST (MultiFXChainElement, ANonFiniteSampleAnywhereSilencesTheBlock)
{
    // The finite check sums in lanes with a tail: a bad sample in either
    // channel, at every position of a block that is not a whole number of
    // lanes, must still be found.
    struct SpikeElement : GainElement
    {
        void processPairs (PairBuffer& pairs, PairBuffer& state) override
        {
            GainElement::processPairs (pairs, state);
            if (spikeAt < pairs.getSize())
                pairs[spikeAt][lane] = value;
        }
        uint32_t spikeAt = 0;
        int lane = 0;
        double value = 0.0;
    };

    // 19 frames is not a whole number of lanes, so the check's tail handling is exercised. 3
    // values, 2 lanes and 19 positions make 114 runs.
    const int frames = 19;
    for (double value : { std::nan (""), HUGE_VAL, -HUGE_VAL })
        for (int lane : { 0, 1 })
            for (int at = 0; at < frames; ++at)
            {
                SpikeElement e;
                e.prepare (44100.0, frames);
                e.spikeAt = (uint32_t) at;
                e.lane = lane;
                e.value = value;
                auto block = makeSignal (2, frames);
                e.processBlock (block);
                for (int c = 0; c < 2; ++c)
                    for (int n = 0; n < frames; ++n)
                        ASSERT_EQ (block.getSample (c, n), 0.0f) << value << " lane " << lane << " at " << at;
            }

    // 1.0e30 is below the float maximum, so it stays finite and passes through. It overwrites the
    // output after the gain, so it arrives unscaled in channel 1.
    SpikeElement finite;
    finite.prepare (44100.0, frames);
    finite.spikeAt = frames - 1;
    finite.value = 1.0e30; // large, finite as a float
    auto block = makeSignal (2, frames);
    finite.processBlock (block);
    EXPECT_EQ (block.getSample (1, frames - 1), 1.0e30f); // lane 0 is the second channel
}

TEST (MultiFXChainElement, XmlRoundTrip)
{
    GainFactory factory;
    auto made = factory.create (false);
    auto* e = dynamic_cast<GainElement*> (made.get());
    ASSERT_NE (e, nullptr);
    e->setName ("lead");
    e->dry.setValue (0.25);
    e->mono.setValue (1.0);
    e->setMuted (true, true);
    setOversampling (e->getRealtimeSampler(), 3, 0);

    juce::XmlElement parent ("root");
    e->writeXml (parent, 0);
    // The child is tagged with the lowercased class name, while the factory's name goes into
    // "typename".
    auto* xml = parent.getChildByName ("gainelement");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("typename"), "gain");
    EXPECT_NE (xml->getChildByName ("multioversampler"), nullptr);
    EXPECT_NE (xml->getChildByName ("offlinemultioversampler"), nullptr);
    EXPECT_NE (xml->getChildByName ("parameters"), nullptr);
    EXPECT_TRUE (factory.canCreate (*xml));

    GainElement copy;
    copy.readXml (parent, 0, nullptr);
    // The read copy takes the writer's id as well as its settings.
    EXPECT_EQ (copy.getId(), e->getId());
    EXPECT_EQ (copy.getName(), "lead");
    EXPECT_DOUBLE_EQ (copy.dry.getValue(), 0.25);
    EXPECT_EQ (copy.mono.getValue(), 1.0);
    EXPECT_TRUE (copy.isMuted());
    EXPECT_EQ (copy.getRealtimeSampler().getRatioParameter().getValue(), 3.0);

    // The factory reads "typename", never the tag.
    xml->setAttribute ("typename", "other");
    EXPECT_FALSE (factory.canCreate (*xml));
    xml->removeAttribute ("typename");
    EXPECT_FALSE (factory.canCreate (*xml));
    // The properties title is the factory's type name.
    EXPECT_EQ (e->getIconName(), "fx");
    EXPECT_EQ (e->getPropertiesTitle(), "gain");
}

TEST (AudioItem, MuteSoloFlagsAndXml)
{
    GainElement e;
    ChangeCounter counter (e);
    // Flushing and zeroing drop any messages queued earlier, so only the calls below are counted.
    counter.flush();
    counter.count = 0;
    e.setMuted (false, true);
    // Setting the same mute value sends no change message.
    EXPECT_EQ (counter.flush(), 0);
    e.setMuted (true, true);
    EXPECT_EQ (counter.flush(), 1);

    juce::XmlElement element ("x");
    element.setAttribute ("soloed", 1);
    const auto id = e.getId();
    element.setAttribute ("id", juce::Uuid().toString());
    // Mode 1 keeps the current id. Because the element has no "muted" attribute, the earlier mute
    // is read back as off.
    e.readXmlAttributes (element, 1, nullptr); // preset-style: keeps the id
    EXPECT_TRUE (e.isSoloed());
    EXPECT_FALSE (e.isMuted());
    EXPECT_EQ (e.getId(), id);
    // Mode 0 takes the id from the attribute, so the id changes.
    e.readXmlAttributes (element, 0, nullptr);
    EXPECT_NE (e.getId(), id);
}

TEST (AudioItem, DuplicateAndLockedRemoval)
{
    ZELKHistory history;
    GainFactory factory;
    AudioItemList list (&history);
    list.addFactory (&factory);

    auto made = factory.create (false);
    auto* original = dynamic_cast<GainElement*> (made.get());
    original->setName ("bass");
    original->dry.setValue (0.5);
    static_cast<ListItem*> (original)->moveTo (&list, -1, false, nullptr);
    // The unique_ptr is released so that it no longer deletes the object that now sits in the
    // list.
    made.release();
    ASSERT_EQ (list.getNumItems(), 1);
    EXPECT_EQ (original->getMuteSoloSet(), &list);

    history.beginNewTransaction ("duplicate");
    // Duplicating adds a copy named with " copy" appended, with a new id and the same settings, as
    // one undoable step.
    original->handleItemMenuResult (AudioItem::duplicateItemId);
    ASSERT_EQ (list.getNumItems(), 2);
    auto* copy = dynamic_cast<GainElement*> (list.getTypedItem (1));
    EXPECT_EQ (copy->getName(), "bass copy");
    EXPECT_NE (copy->getId(), original->getId());
    EXPECT_DOUBLE_EQ (copy->dry.getValue(), 0.5);
    EXPECT_EQ (history.getUndoDescription(), "duplicate bass");

    history.undo();
    EXPECT_EQ (list.getNumItems(), 1);

    // While locked, the remove item is shown disabled and the remove command leaves the list
    // unchanged.
    original->locked.setValue (1.0);
    auto menu = original->buildItemMenu();
    juce::PopupMenu::MenuItemIterator it (menu);
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.getItem().text, "remove");
    EXPECT_FALSE (it.getItem().isEnabled);
    original->handleItemMenuResult (AudioItem::removeItemId);
    EXPECT_EQ (list.getNumItems(), 1);

    original->locked.setValue (0.0);
    original->handleItemMenuResult (AudioItem::removeItemId);
    EXPECT_EQ (list.getNumItems(), 0);
    EXPECT_EQ (history.getUndoDescription(), "remove bass");
    history.undo();
    ASSERT_EQ (list.getNumItems(), 1);
    // Undoing the removal returns the original object, not a rebuilt one.
    EXPECT_EQ (list.getTypedItem (0), original); // the very same object
}

TEST (AudioItem, LeavingOrJoiningAGroupAlwaysBroadcasts)
{
    GainElement e;
    ChangeCounter counter (e);
    counter.flush();
    counter.count = 0;

    // No group to leave and none to join: views are still told.
    e.setMuteSoloSet (nullptr, true);
    // flush returns the running total since the count was zeroed, so each later value means one
    // more broadcast.
    EXPECT_EQ (counter.flush(), 1);

    MuteSoloSet group;
    e.setMuteSoloSet (&group, true);
    EXPECT_EQ (counter.flush(), 2);
    // Joining registers the member and updates the group once; leaving updates it a second time.
    EXPECT_EQ (group.getMembers().size(), 1);
    EXPECT_EQ (group.getNumUpdates(), 1);

    e.setMuteSoloSet (nullptr, true);
    EXPECT_EQ (counter.flush(), 3);
    EXPECT_TRUE (group.getMembers().isEmpty());
    EXPECT_EQ (group.getNumUpdates(), 2);
}

TEST (MultiFXChainElement, ModulationInfoReachesEveryTarget)
{
    GainElement e;
    auto* own = new SimpleParameter ("own", 0.0, 1.0, 0.0);
    e.parameters.addParameter (own);
    // The element is its own context. passModulationInfo must then pass that context to its own
    // parameter as well as to dry and mono.
    e.setContext (&e);

    e.passModulationInfo();

    for (auto* target : std::initializer_list<Parameter*> { own, &e.dry, &e.mono })
        EXPECT_EQ (target->getContext(), &e) << target->getName();
}
