// createPluginFilter is declared by JUCE's processor headers.
#include "frame/MultiFxFrame.h"
#include "product/MultiFxProduct.h"
#include "strip/CompStrip.h"
#include "support/AllocationCounter.h"
#include "support/HostParameterNames.h"
#include "support/MessagePump.h"
#include "support/PluginInstance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// The hosted instance every test shares.
using Instance = PluginInstance;
} // namespace

// Checks the instance's identity, then that exactly 21 host parameters exist, in the order
// HostParameterNames::inOrder lists them, and that they drive the strip's own parameters.
TEST (PluginFilter, IdentityAndTheTwentyOneHostParameters)
{
    Instance i;
    EXPECT_EQ (i.processor->getName(), "TORVIK");
    EXPECT_FALSE (i.processor->acceptsMidi());
    EXPECT_EQ (i.processor->getNumPrograms(), 1);

    const auto& params = i.processor->getParameters();
    ASSERT_EQ (params.size(), 21);
    const auto& names = HostParameterNames::inOrder;
    for (int p = 0; p < 21; ++p)
        EXPECT_EQ (params[p]->getName (100), names[(size_t) p]) << p;

    // The expectation below maps normalised 0..1 linearly onto -50..0 dB, so 0.6 gives -50 + 50 *
    // 0.6 = -20 dB; casting 0.6f to double keeps the float's rounding so EXPECT_DOUBLE_EQ can
    // match exactly.
    params[10]->setValue (0.6f); // threshold -20 dB
    EXPECT_DOUBLE_EQ (i.strip.threshold.getValue(), -50.0 + 50.0 * (double) 0.6f);
    // The host sees the same text for the value as the strip parameter shows.
    EXPECT_EQ (params[10]->getText (params[10]->getValue(), 100), i.strip.threshold.getValueText());
    // A host write must leave no undo step in the frame's history.
    EXPECT_FALSE (i.frame.getHistory().canUndo());
}

TEST (PluginFilter, OversamplingChangesTheReportedLatency)
{
    Instance i;
    i.processor->setPlayConfigDetails (2, 2, 48000.0, 512);
    i.processor->prepareToPlay (48000.0, 512);
    // With the default oversampling settings the reported latency is zero.
    EXPECT_EQ (i.processor->getLatencySamples(), 0);

    i.strip.getRealtimeSampler().getTypeParameter().setValue (1.0);  // linear phase
    i.strip.getRealtimeSampler().getRatioParameter().setValue (1.0); // x2
    // Type 1 (linear phase) at ratio 1 (x2) reports 48 frames.
    EXPECT_EQ (i.processor->getLatencySamples(), 48);

    // Offline rendering reports the offline oversampler's latency.
    i.strip.getRealtimeSampler().getRatioParameter().setValue (0.0);
    // The real-time ratio is back at 0, and the offline sampler is set to x4, which must not
    // change the latency reported while rendering in real time.
    i.strip.getOfflineSampler().getRatioParameter().setValue (2.0); // x4, linear phase by default
    EXPECT_EQ (i.processor->getLatencySamples(), 0);
    i.processor->setNonRealtime (true);
    // setNonRealtime switches the report to the offline sampler's latency, 48 frames here, and
    // leaving offline mode goes back to the real-time one.
    EXPECT_EQ (i.processor->getLatencySamples(), 48);
    i.processor->setNonRealtime (false);
    EXPECT_EQ (i.processor->getLatencySamples(), 0);

    // No setting reports more than the longest latency the plug-in declares
    // to hosts, which size their delay compensation from it.
    auto& sampler = i.strip.getRealtimeSampler();
    int longest = 0;

    // Walks both types and every ratio from 0 to the parameter's maximum, keeping the largest
    // latency seen; the equality below shows that no combination exceeds the declared value and
    // that one reaches it.
    for (double type : { 0.0, 1.0 })
        for (int ratio = 0; ratio <= (int) sampler.getRatioParameter().getMaximum(); ++ratio)
        {
            sampler.getTypeParameter().setValue (type);
            sampler.getRatioParameter().setValue (ratio);
            longest = std::max (longest, i.processor->getLatencySamples());
        }

    EXPECT_EQ (longest, MultiFXChainElement::longestLatency);
}

TEST (PluginFilter, ProcessesFiniteAudioAndRestoresIntoAFreshInstance)
{
    Instance a;
    // Several strip values move off their defaults so the saved state carries something to
    // restore.
    a.strip.compressorState.setValue (1);
    a.strip.threshold.setValue (-24);
    a.strip.ratio.setValue (0.75);
    a.strip.getBand (StripKernel::peak1Band).coefficients.gainParameter.setValue (0.4);
    a.strip.order.setValue (1);
    a.processor->setPlayConfigDetails (2, 2, 44100.0, 256);
    a.processor->prepareToPlay (44100.0, 256);

    juce::MidiBuffer midi;
    // Twenty blocks of 256 frames; every output sample must be finite.
    for (int block = 0; block < 20; ++block)
    {
        auto buffer = stereoTone (256);
        a.processor->processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < 256; ++n)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, n)));
    }

    juce::MemoryBlock state;
    a.processor->getStateInformation (state);

    // A fresh instance restored from those bytes must match all 21 host values, the strip's order
    // and the frame's id, and must leave no undo step.
    Instance b;
    b.processor->setStateInformation (state.getData(), (int) state.getSize());
    for (int p = 0; p < 21; ++p)
        EXPECT_EQ (b.processor->getParameters()[p]->getValue(), a.processor->getParameters()[p]->getValue()) << p;
    EXPECT_EQ (b.strip.order.getValue(), 1.0);
    EXPECT_EQ (b.frame.getId(), a.frame.getId());
    EXPECT_FALSE (b.frame.getHistory().canUndo());

    // Bytes that are not a state change nothing.
    const char junk[] = "definitely not a state";
    // Bytes that do not parse as a state leave the threshold at the restored -24.
    b.processor->setStateInformation (junk, (int) sizeof (junk));
    EXPECT_EQ (b.strip.threshold.getValue(), -24.0);
}

TEST (PluginFilter, NewInstancesStartFromTheSavedDefaultState)
{
    {
        // The saved default is a file shared between instances: once one instance writes it, every
        // instance built afterwards starts from it.
        Instance a;
        a.strip.threshold.setValue (-31);
        // The overwrite question is answered yes at once, so the save proceeds without a prompt.
        a.product.setOverwriteQuestion ([] (const juce::String&, std::function<void (bool)> answer) { answer (true); });
        a.product.saveCurrentStateAsDefault();
    }

    Instance b;
    EXPECT_EQ (b.strip.threshold.getValue(), -31.0);
    // Deleting the file restores the built-in threshold of 0 for the next instance and keeps later
    // tests from starting at -31.
    Product::getDefaultStateFile().deleteFile();

    Instance c;
    EXPECT_EQ (c.strip.threshold.getValue(), 0.0);
}

TEST (PluginFilter, ARestoredProjectStoresTheSameValues)
{
    juce::MemoryBlock first;
    {
        Instance a;
        a.strip.threshold.setValue (-12.5);
        a.strip.ms.setValue (1);
        a.strip.getBand (StripKernel::peak1Band).coefficients.frequencyParameter.setValue (0.3);
        a.frame.setBypassed (true);
        a.processor->getStateInformation (first);
    }

    // The first instance is destroyed before b restores, so nothing can come from state that a
    // still-living instance shares.
    Instance b; // a project reopened: the saving instance is gone
    b.processor->setStateInformation (first.getData(), (int) first.getSize());
    juce::MemoryBlock second;
    b.processor->getStateInformation (second);

    // Both blobs decode through JUCE's binary XML format, and their text is compared rather than
    // the raw bytes.
    const auto x1 = juce::AudioProcessor::getXmlFromBinary (first.getData(), (int) first.getSize());
    const auto x2 = juce::AudioProcessor::getXmlFromBinary (second.getData(), (int) second.getSize());
    ASSERT_NE (x1, nullptr);
    ASSERT_NE (x2, nullptr);

    // Every stored value comes back to the last digit: the published
    // parameters, and every child of the current-state preset (the strip's
    // parameter list, "mono", "dry", both oversamplers). The element's name
    // and ids follow the preset rules and are not compared.
    auto* p1 = x1->getChildByName ("presetlistbase");
    auto* p2 = x2->getChildByName ("presetlistbase");
    ASSERT_TRUE (p1 != nullptr && p2 != nullptr);
    p1 = p1->getChildByName ("preset");
    p2 = p2->getChildByName ("preset");
    ASSERT_TRUE (p1 != nullptr && p2 != nullptr);
    ASSERT_EQ (p1->getNumChildElements(), p2->getNumChildElements());

    // The top-level parameters element is paired with its counterpart, and each preset child with
    // the child at the same index, so the children must be saved in a stable order.
    std::vector<std::pair<juce::XmlElement*, juce::XmlElement*>> pairs;
    pairs.emplace_back (x1->getChildByName ("parameters"), x2->getChildByName ("parameters"));
    for (int i = 0; i < p1->getNumChildElements(); ++i)
        pairs.emplace_back (p1->getChildElement (i), p2->getChildElement (i));

    for (auto& [before, after] : pairs)
    {
        ASSERT_TRUE (before != nullptr && after != nullptr);
        // Ids are stripped before the text comparison because they follow the preset rules.
        before->removeAttribute ("id");
        after->removeAttribute ("id");
        EXPECT_EQ (after->toString(), before->toString());
    }
    EXPECT_EQ (x2->getStringAttribute ("bypassed"), "1");
    // The 0.3 set on the first instance comes back exactly after the round trip.
    EXPECT_EQ (b.strip.getBand (StripKernel::peak1Band).coefficients.frequencyParameter.getValue(), 0.3);
}

TEST (PluginFilter, SteadyStateBlocksAllocateNothing)
{
    Instance i;
    // x4 linear phase, compressor, M/S, dry mix and pre-saturation are all turned on, so the
    // allocation check covers those paths.
    i.strip.getRealtimeSampler().getTypeParameter().setValue (1.0);
    i.strip.getRealtimeSampler().getRatioParameter().setValue (2.0); // x4 linear phase
    i.strip.compressorState.setValue (1);
    i.strip.ms.setValue (1);
    i.strip.dry.setValue (0.3);
    i.strip.preSat.setValue (0.2);
    i.processor->setPlayConfigDetails (2, 2, 48000.0, 512);
    i.processor->prepareToPlay (48000.0, 512);

    juce::MidiBuffer midi;
    auto block = stereoTone (512);

    // The counter starts after prepareToPlay, so allocations made while preparing are not counted,
    // but the first block and every one of the 49 after it must allocate nothing.
    AllocationCounter counter; // from the very first block
    for (int n = 0; n < 50; ++n)
    {
        i.processor->processBlock (block, midi);
        ASSERT_EQ (counter.getCount(), 0) << "block " << n;
    }
}

TEST (PluginFilter, InstancesBuiltAndDestroyedOnAHostThreadNeverRunHalfMade)
{
    // A host re-instantiating on its own thread while the message thread runs
    // the instances' timers and delivers their change messages: rounds of
    // different lengths, some destroyed with messages still pending. Under
    // the sanitisers a race between the two shows as a report; here it shows
    // as a crash or a hang.
    std::atomic<int> done { 0 };
    constexpr int rounds = 24;

    std::thread host (
        [&]
        {
            // A fixed seed makes the parameter values and sleeps repeat from run to run.
            juce::Random random (11);

            for (int round = 0; round < rounds; ++round)
            {
                std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
                // Rounds alternate between 48 kHz and 96 kHz.
                processor->setPlayConfigDetails (2, 2, round % 2 == 0 ? 48000.0 : 96000.0, 256);
                processor->prepareToPlay (round % 2 == 0 ? 48000.0 : 96000.0, 256);
                auto block = stereoTone (256);
                juce::MidiBuffer midi;

                // round % 5 runs 0 to 4 blocks, so some instances are destroyed without ever
                // processing one.
                for (int n = 0; n < round % 5; ++n)
                {
                    for (auto* p : processor->getParameters())
                        p->setValue (random.nextFloat());

                    processor->processBlock (block, midi);
                }

                // The change message is delivered later on the message thread, so the instance may
                // be destroyed while it is still pending.
                if (auto* broadcaster = dynamic_cast<juce::ChangeBroadcaster*> (processor.get()))
                    broadcaster->sendChangeMessage();

                // Every fourth round destroys the instance at once; the others wait 0 to 39 ms
                // first.
                juce::Thread::sleep (round % 4 == 0 ? 0 : random.nextInt (40));
                processor.reset();
                ++done;
            }
        });

    // The test thread pumps messages until all 24 rounds are counted or 60000 ms pass; the host
    // thread is joined afterwards either way.
    const auto finished = MessagePump::runUntil ([&] { return done.load() == rounds; }, 60000);
    host.join();
    EXPECT_TRUE (finished);
    // A further 50 ms delivers what the last instances left queued.
    MessagePump::runFor (50);
}
