/*
 * Tests the compressor channel strip as a whole: its 31 parameters and the order the host sees
 * them in, the default audio chain rebuilt from its separate kernels, output that does not depend
 * on block size, stage order and switches, the meter's hold and fall, time texts, Alt gestures,
 * instance linking, and styles read from a JSON file. Audio goes through render, which feeds a
 * PairBuffer through processPairs block by block with the strip's own state pairs, so any state
 * the strip carries between calls crosses each block boundary.
 */
#include "strip/CompStrip.h"
#include "dsp/ColourKernel.h"
#include "dsp/FadeIn.h"
#include "dsp/NoiseGenerator.h"
#include "dsp/SharedPair.h"
#include "dsp/StripState.h"
#include "model/ProductFolders.h"
#include "strip/CompressorTimeText.h"
#include "support/HostParameterNames.h"
#include "support/ScopedGlobals.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

namespace
{
// Every rate-dependent expectation below, such as the high pass's w0 and the 882-frame fade-in, is
// computed from this value.
constexpr double rate = 88200.0;

/** A strip prepared at `rate` as its oversampler would announce it. */
std::unique_ptr<CompStrip> makeStrip()
{
    auto strip = std::make_unique<CompStrip>();
    // rateChanged is given this rate and half of it; every audio test builds its strip here, so
    // filters, fade and noise start from the same state.
    strip->rateChanged (rate, rate / 2);
    return strip;
}

PairBuffer makeSignal (uint32_t frames, double amplitude = 0.5)
{
    PairBuffer b (frames);
    for (uint32_t n = 0; n < frames; ++n)
        b[n] = Pairs::fromLanes (amplitude * std::sin (0.031 * n), amplitude * std::sin (0.017 * n + 1.0));
    return b;
}

PairBuffer render (CompStrip& strip, const PairBuffer& input, uint32_t blockSize)
{
    PairBuffer out (input.getSize());
    // The last block is shorter when blockSize does not divide the length: 4096 frames in blocks
    // of 7 end with a block of 1 frame.
    for (uint32_t start = 0; start < input.getSize(); start += blockSize)
    {
        const auto n = juce::jmin (blockSize, input.getSize() - start);
        PairBuffer block (n);
        for (uint32_t i = 0; i < n; ++i)
            block[i] = input[start + i];
        // Each block is processed in place on a copy, with the strip's shared state pairs, so
        // meter and envelope state carries from one call to the next.
        strip.processPairs (block, strip.getStatePairs());
        for (uint32_t i = 0; i < n; ++i)
            out[start + i] = block[i];
    }
    return out;
}

juce::MouseEvent altMouseEvent (juce::Component& c, bool alt)
{
    auto mods = alt ? juce::ModifierKeys (juce::ModifierKeys::altModifier) : juce::ModifierKeys();
    // The alt flag sets the only modifier; position, pressure and times are zero or defaults, and
    // the click count is 1.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, juce::Time(), {}, juce::Time(), 1, false);
}
} // namespace

TEST (CompStrip, ParameterListsAndHostOrder)
{
    CompStrip strip;
    // Thirty-one parameters in a fixed order; "master" appears twice, at indices 4 and 17, and
    // their keys below show that they are different parameters.
    ASSERT_EQ (strip.getParameterCount(), 31);

    const char* names[] = { "even",         "odd",
                            "noise",        "---VARN-bypass---",
                            "master",       "hp-frequency",
                            "ls-gain",      "ls-frequency",
                            "pk1-gain",     "pk1-frequency",
                            "pk2-gain",     "pk2-frequency",
                            "hs-gain",      "gain",
                            "eq-state",     "threshold",
                            "ratio",        "master",
                            "attack",       "release",
                            "sc-frequency", "makeup",
                            "hardness",     "mix",
                            "reduction",    "compressor-state",
                            "optimized",    "ms",
                            "pre-sat",      "comp-sat",
                            "post-sat" };
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ (strip.getParameterAt (i)->getName(), names[i]) << i;

    // Keys are identifiers separate from names: index 17 is keyed "isMaster" although it is named
    // "master".
    EXPECT_EQ (strip.parameters.getKey (5), "High Pass Frequency");
    EXPECT_EQ (strip.parameters.getKey (17), "isMaster");
    EXPECT_EQ (strip.parameters.getKey (20), "SC High Pass Frequency");

    // The host sees the editor list backwards, without the read-out.
    auto editor = strip.getEditorParameters();
    ASSERT_EQ (editor.size(), 22);
    juce::StringArray host, expected;
    // Walk the editor list from its end and skip display-only entries, so the 22 editor entries
    // become the host list, which must equal HostParameterNames::inOrder entry for entry.
    for (int i = editor.size(); --i >= 0;)
        if (! editor[i]->isDisplayOnly())
            host.add (editor[i]->getName());
    for (auto* name : HostParameterNames::inOrder)
        expected.add (name);
    EXPECT_EQ (host, expected);

    // Order and style belong to the strip but are not in its copied parameter list.
    for (auto* p : { (Parameter*) &strip.order, (Parameter*) &strip.style })
        EXPECT_EQ (strip.parameters.copyParameters().indexOf (p), -1);

    EXPECT_EQ (strip.getBand (StripKernel::highPassBand).coefficients.frequencyParameter.getOwnIconName(), "hp-freq");
    // The high pass's default width gives Q = 0.1^0.1333 ≈ 0.7357, the same Q used for the
    // reference chain in the next test.
    EXPECT_NEAR (strip.getBand (StripKernel::highPassBand).getQ(), 0.7357, 5e-5);
    EXPECT_EQ (strip.getBand (StripKernel::highShelfBand).coefficients.frequencyParameter.getValueText(), "12000.00hz");
    // The sidechain band's frequency defaults to the middle of its normalised range.
    EXPECT_EQ (strip.getBand (StripKernel::sidechainBand).coefficients.frequencyParameter.getDefault(), 0.5);
}

TEST (CompStrip, DefaultsAreHighPassPlusOddTermPlusNoise)
{
    auto strip = makeStrip();
    const auto input = makeSignal (4096);
    const auto output = render (*strip, input, 512);

    // The same chain assembled here from its pieces: colouring with the
    // default levels, the 20 Hz high pass, the fade-in; compressor off.
    PairBuffer expected (4096);
    for (uint32_t n = 0; n < 4096; ++n)
        expected[n] = input[n];
    ColourKernel::Settings colour;
    // Default levels converted from dB with 10^(dB/20): odd 25 dB is about 17.78, even −200 dB is
    // 1e−10, and noise −96 dB is about 1.58e−5.
    colour.even = std::pow (10.0, -200.0 / 20.0);
    colour.odd = std::pow (10.0, 25.0 / 20.0);
    colour.noise = std::pow (10.0, -96.0 / 20.0);
    colour.sampleRate = rate;
    // The colouring state starts as a new strip's does: tracker at zero, noise at its seed pair,
    // ramp at rampStart; fade starts at 0, so the fade-in begins from silence.
    StereoPair tracker = Pairs::zero(), noise = NoiseGenerator::seeds();
    double ramp = ColourKernel::rampStart, fade = 0.0;
    ColourKernel::process (expected.getData(), 4096, colour, tracker, noise, ramp);
    BiquadCoefficients hp;
    // The 20 Hz high pass at 88.2 kHz, with the Q that comes from the band's default width.
    BiquadCoefficients::compute (BiquadCoefficients::highPass, 2 * juce::MathConstants<double>::pi * 20.0 / rate,
                                 std::pow (0.1, 0.1333), 1.0, hp);
    StereoPair filterState[4] = {};
    processBiquad (expected.getData(), 4096, hp, filterState);
    // Colour, then filter, then fade: the outputs only match if the strip applies its stages in
    // this same order.
    FadeIn::process (expected.getData(), 4096, fade, rate);

    // The strip's vector equaliser sums with fused multiply-add where the
    // processor has it; the 20 Hz high pass's slow recursion carries that
    // change of rounding up to about 1e-12, so the pieces agree to 1e-10
    // rather than to the bit.
    for (uint32_t n = 0; n < 4096; ++n)
    {
        ASSERT_NEAR (output[n][0], expected[n][0], 1e-10) << n;
        ASSERT_NEAR (output[n][1], expected[n][1], 1e-10) << n;
    }

    // The 10 ms fade-in starts at silence and is over after rate / 100 frames.
    EXPECT_NEAR (output[0][1], 0.0, 1e-6);
    // At 88200 Hz the fade lasts 882 frames; ten frames past its end, the right lane must carry
    // signal.
    const auto fadeFrames = (uint32_t) (rate / 100);
    EXPECT_GT (std::abs (output[fadeFrames + 10][1]), 0.0);
}

TEST (CompStrip, AnyBlockSplitIsBitIdentical)
{
    auto configure = [] (CompStrip& s)
    {
        // Every stage that keeps state is on (compressor, "ms", even harmonics, three saturators,
        // a peaking band), so losing any of their state at a block boundary would change the
        // output.
        s.compressorState.setValue (1);
        s.threshold.setValue (-20);
        s.ratio.setValue (0.75);
        s.ms.setValue (1);
        s.even.setValue (12);
        s.preSat.setValue (0.3);
        s.compSat.setValue (0.2);
        s.postSat.setValue (0.1);
        s.getBand (StripKernel::peak1Band).coefficients.gainParameter.setValue (0.4);
    };
    const auto input = makeSignal (4096, 0.8);

    auto reference = makeStrip();
    configure (*reference);
    const auto whole = render (*reference, input, 4096);

    // Sizes 1 and 7 put a boundary on every frame and on a size that does not divide 4096; the
    // results must match to the bit, not within a tolerance.
    for (uint32_t size : { 1u, 7u, 64u, 512u })
    {
        auto strip = makeStrip();
        configure (*strip);
        const auto split = render (*strip, input, size);
        for (uint32_t n = 0; n < 4096; ++n)
            ASSERT_TRUE (split[n][0] == whole[n][0] && split[n][1] == whole[n][1]) << size << " " << n;
    }
}

TEST (CompStrip, BandsAndNoiseAreMembersWithoutABlockRoad)
{
    CompStrip strip;
    EXPECT_TRUE (strip.runsBlockRoad());
    EXPECT_FALSE (strip.getNoiseSource().runsBlockRoad());

    for (int i = 0; i < StripKernel::numBands; ++i)
        EXPECT_FALSE (strip.getBand (i).runsBlockRoad()) << i;

    // A member asked for a block of its own anyway leaves it alone, reports
    // no latency and writes no oversampler settings.
    auto& band = strip.getBand (StripKernel::peak1Band);
    // Even prepared and called directly, a band leaves the buffer as it was: the 0.5 at frame 3
    // must survive, and the latency stays 0.
    band.prepare (48000.0, 64);
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    block.setSample (0, 3, 0.5f);
    band.processBlock (block);
    EXPECT_EQ (block.getSample (0, 3), 0.5f);
    EXPECT_EQ (band.getLatency(), 0);

    juce::XmlElement bandParent ("band"), stripParent ("strip");
    band.writeXml (bandParent, 0);
    strip.writeXml (stripParent, 0);
    // Looks one level down: writeXml puts the object's own element into the parent, and the
    // oversampler settings are that element's children, matched by tag name ignoring case.
    auto countSamplers = [] (const juce::XmlElement& parent)
    {
        int count = 0;

        for (auto* child : parent.getChildElement (0)->getChildIterator())
            count += child->getTagName().containsIgnoreCase ("oversampler") ? 1 : 0;

        return count;
    };
    EXPECT_EQ (countSamplers (bandParent), 0);
    // Only the strip writes oversampler settings, two of them; a band written on its own writes
    // none.
    EXPECT_EQ (countSamplers (stripParent), 2);
}

TEST (CompStrip, StageOrderAndStageSwitches)
{
    const auto input = makeSignal (8192, 0.25);
    auto rms = [] (const PairBuffer& b)
    {
        double sum = 0;
        // Only the second half of the right lane is measured, which leaves out the fade-in and the
        // start of the signal.
        for (uint32_t n = b.getSize() / 2; n < b.getSize(); ++n)
            sum += b[n][1] * b[n][1];
        return std::sqrt (sum / (b.getSize() / 2));
    };

    // +12 dB of EQ gain before the compressor is compressed; after it, not.
    double level[2];
    for (int order : { 0, 1 })
    {
        auto s = makeStrip();
        s->colourSwitch.setValue (0);
        s->compressorState.setValue (1);
        s->threshold.setValue (-30);
        s->ratio.setValue (0.9);
        s->eqGain.setValue (12);
        // Order 0 is the one whose EQ gain comes after the compressor, so its output must be more
        // than 3 dB louder than that of order 1, where the compressor meets the boost.
        s->order.setValue (order);
        level[order] = rms (render (*s, input, 512));
    }
    EXPECT_GT (20 * std::log10 (level[0] / level[1]), 3.0); // "ce": the gain comes after

    // "eq-state" 0 keeps "post-sat"; "compressor-state" 0 drops "comp-sat".
    auto peak = [] (const PairBuffer& b)
    {
        double m = 0;
        for (uint32_t n = 0; n < b.getSize(); ++n)
            m = juce::jmax (m, std::abs (b[n][0]), std::abs (b[n][1]));
        return m;
    };
    auto s = makeStrip();
    s->colourSwitch.setValue (0);
    s->eqState.setValue (0);
    s->postSat.setValue (1);
    // With "eq-state" 0, the post saturator at full drive must still hold a 4.0 amplitude input to
    // a peak of 0.1.
    EXPECT_LE (peak (render (*s, makeSignal (4096, 4.0), 512)), 0.1 + 1e-9);

    auto t = makeStrip();
    t->colourSwitch.setValue (0);
    t->eqState.setValue (0);
    t->compSat.setValue (1);
    // The compressor state is left as constructed, and the comp saturator at 1 leaves the 4.0
    // input peaking above 3.
    EXPECT_GT (peak (render (*t, makeSignal (4096, 4.0), 512)), 3.0);
}

TEST (CompStrip, MeterShowsTheHeldReductionClampedAndFalls)
{
    auto s = makeStrip();
    auto& held = s->getStatePairs()[StripState::heldReduction];
    // The lanes hold −15 dB and −3 dB; the read-out shows the larger reduction clamped to 12, and
    // the −15 lane recovers by 0.1 dB per tick.
    SharedPair::store (held, Pairs::fromLanes (-15.0, -3.0));
    s->timerCallback();
    EXPECT_EQ (s->reduction.getValue(), 12.0);
    EXPECT_DOUBLE_EQ (SharedPair::load (held)[0], -14.9);
    s->timerCallback(); // still beyond the read-out's range: the fall restarts
    EXPECT_DOUBLE_EQ (SharedPair::load (held)[0], -14.8);

    // Within range the hold recovers by 0.1, 0.2, 0.4 dB per tick.
    auto t = makeStrip();
    auto& tHeld = t->getStatePairs()[StripState::heldReduction];
    // From −6 dB the recovery doubles on each tick: −5.9, then −5.7, then −5.3.
    SharedPair::store (tHeld, Pairs::fromLanes (-6.0, -6.0));
    for (double expected : { -5.9, -5.7, -5.3 })
    {
        t->timerCallback();
        EXPECT_NEAR (SharedPair::load (tHeld)[1], expected, 1e-12);
    }
    // The read-out is one step behind the hold: after the third tick it shows 5.7 while the hold
    // is already at −5.3.
    EXPECT_NEAR (t->reduction.getValue(), 5.7, 1e-12);
}

TEST (CompStrip, TimeTextsFollowTheProcessingRate)
{
    CompStrip s;
    s.rateChanged (44100.0, 44100.0);
    // At 44.1 kHz a release of 30% reads 433.61 ms; CompressorTimeText::release gives the same
    // string from the text, the fraction and the rate, so the parameter's text is that function at
    // the strip's processing rate.
    EXPECT_EQ (s.release.getValueText(), "30.00% (433.61ms)");
    EXPECT_EQ (s.attack.getValueText(), "0.00% (0.02ms)");
    EXPECT_EQ (CompressorTimeText::release ("30.00%", 0.3, 44100), "30.00% (433.61ms)");
}

TEST (CompStrip, AltSwitchesTheColouringOfEveryInstance)
{
    bool alt = false;
    // The Alt query is static and shared by every strip; resetting it to a query that answers
    // false keeps later tests from seeing a held Alt.
    const ScopeExit restoreKeyQuery ([] { CompStrip::setAltKeyQuery ([] { return false; }); });
    CompStrip::setAltKeyQuery ([&alt] { return alt; });
    CompStrip a, b, c;

    // Without Alt, a change stays in its own instance, so b keeps 1.
    a.colourSwitch.setValue (0);
    EXPECT_EQ (b.colourSwitch.getValue(), 1.0);

    alt = true;
    // With Alt, the change reaches every instance: c, never set directly, goes to 0 as well.
    b.colourSwitch.setValue (0);
    EXPECT_EQ (a.colourSwitch.getValue(), 0.0);
    EXPECT_EQ (c.colourSwitch.getValue(), 0.0);
}

TEST (CompStrip, LearnsTheMakeupGainWithAlt)
{
    auto s = makeStrip();
    s->compressorState.setValue (1);
    s->threshold.setValue (-30);
    s->ratio.setValue (0.75);
    juce::Component c;

    // An Alt press on makeup, then audio, then an Alt release sets makeup to 20·log10(in/out),
    // taken from the measured input and output peaks on the lane with the larger output peak.
    s->parameterMouseDown (&s->makeup, altMouseEvent (c, true));
    render (*s, makeSignal (8192, 0.5), 512);
    s->parameterMouseUp (&s->makeup, altMouseEvent (c, true));

    auto& pairs = s->getStatePairs();
    const auto in = SharedPair::load (pairs[StripState::inputPeak]);
    const auto out = SharedPair::load (pairs[StripState::outputPeak]);
    const int lane = out[1] > out[0] ? 1 : 0;
    EXPECT_GT (s->makeup.getValue(), 1.0);
    EXPECT_NEAR (s->makeup.getValue(), 20 * std::log10 (in[lane] / out[lane]), 1e-9);

    // Without Alt, or with nothing measured, the makeup stays.
    s->makeup.setValue (2.0);
    s->parameterMouseUp (&s->makeup, altMouseEvent (c, false));
    EXPECT_EQ (s->makeup.getValue(), 2.0);
    // An Alt press and release with no audio in between leaves the earlier 2.0 in place.
    s->parameterMouseDown (&s->makeup, altMouseEvent (c, true));
    s->parameterMouseUp (&s->makeup, altMouseEvent (c, true));
    EXPECT_EQ (s->makeup.getValue(), 2.0);
}

TEST (CompStrip, InstancesRelinkAndCopiedIdentitiesAreRenewed)
{
    CompStrip a;
    auto b = std::make_unique<CompStrip>();
    EXPECT_EQ (a.getReferencedInstance(), &a);
    // Every strip registers itself, and each strip's master choice has one option per registered
    // instance, tagged with that instance's address.
    EXPECT_EQ (a.masterChoice.getOptions().size(), CompStrip::getRegisteredInstances().size());

    // b references a through the "master" choice.
    auto* optionForA = [&]() -> ParameterOption*
    {
        for (auto* o : b->masterChoice.getOptions())
            if (o->getTag() == (juce::int64) (juce::pointer_sized_int) &a)
                return o;
        return nullptr;
    }();
    ASSERT_NE (optionForA, nullptr);
    // optionChosen reports the choice as handled and points b at a, both as an object and through
    // a's instance id.
    EXPECT_TRUE (b->optionChosen (&b->masterChoice, optionForA));
    EXPECT_EQ (b->getReferencedInstance(), &a);
    EXPECT_EQ (b->getReferencedId(), a.getInstanceId());

    // A state copied from a gives the reader a fresh identity but keeps the reference.
    juce::XmlElement parent ("root");
    a.writeXml (parent, 0);
    // Reading a's state takes a's reference but not a's identity: b gets a new id.
    b->readXml (parent, 0, nullptr);
    EXPECT_NE (b->getInstanceId(), a.getInstanceId());
    EXPECT_EQ (b->getReferencedInstance(), &a);

    b.reset();
    // Destroying b takes it out of the registry and out of a's options, so the two counts stay
    // equal.
    EXPECT_EQ (a.masterChoice.getOptions().size(), CompStrip::getRegisteredInstances().size());
}

TEST (CompStrip, StylesSetTheColouringLevels)
{
    // A data folder of this test's own: a styles file left behind by a
    // failed assertion would change every later strip.
    const ScopedProductFolders folders (TestFolders::makeTemporaryFolder ("styles-data"),
                                        ProductFolders::getUserSettingsFolder());
    const auto file = ProductFolders::getProductDataFolder().getChildFile ("styles.json");
    // Two styles, each with levels in dB for noise, odd and even; option 1 is the "hot" row.
    file.replaceWithText (
        R"([{"name":"soft","noise":-100,"odd":10,"even":-6},{"name":"hot","noise":-80,"odd":30,"even":20}])");

    CompStrip s;
    const auto rows = s.getPropertyParameters();
    EXPECT_TRUE (rows.contains (&s.style));
    // The style options come from the file when the strip is built, one for each JSON entry, in
    // file order.
    ASSERT_EQ (s.style.getOptions().size(), 2);
    EXPECT_EQ (s.style.getOptions()[1]->getName(), "hot");

    s.style.setValue (1);
    EXPECT_EQ (s.noise.getValue(), -80.0);
    EXPECT_EQ (s.odd.getValue(), 30.0);
    EXPECT_EQ (s.even.getValue(), 20.0);

    s.style.setValue (7); // no such entry: the levels stay
    EXPECT_EQ (s.odd.getValue(), 30.0);

    file.replaceWithText ("not json");
    CompStrip t;
    // A strip built while the file is not valid JSON does not offer the style row at all.
    EXPECT_FALSE (t.getPropertyParameters().contains (&t.style));
}
