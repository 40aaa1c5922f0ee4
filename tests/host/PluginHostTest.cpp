// The built VST3 and LV2 binaries, loaded and driven through JUCE's own
// plug-in hosting as a host program does. Every test runs once per format.
//
// What the formats let a host see differs, and the tests say so where it
// matters: a VST3 host asks the plug-in for parameter texts and reads
// parameter values back from it; an LV2 host formats values itself and only
// hears of values the plug-in announces, which this plug-in never does. So
// what the plug-in itself holds is checked in its state document, reached
// through the host's state block (HostedState).
#include "host/HostEnvironment.h"
#include "host/HostedState.h"
#include "support/AudioFiles.h"
#include "support/HostParameterNames.h"

#include <atomic>
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <thread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// Xlib's event-type macros would rename the framework's key class.
#undef KeyPress
#undef KeyRelease

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

const auto& hostOrder = HostParameterNames::inOrder;
constexpr int numHostParameters = HostParameterNames::count;
constexpr int thresholdIndex = 10;

/** Host writes (index, normalised value) that move most of the strip away
    from its defaults: compressor on at -20 dB, ratio, attack, mid/side,
    a peak band boost and the high-pass. */
const std::pair<int, float> stripSettings[] = {
    { 1, 1.0f }, { thresholdIndex, 0.6f }, { 9, 0.5f }, { 8, 0.1f }, { 2, 1.0f }, { 19, 0.75f }, { 20, 0.2f }
};

/** Drum-like bursts over a sustained tone, different in each channel, loud
    enough to drive the compressor past -20 dB. */
juce::AudioBuffer<float> testSignal (int frames)
{
    juce::AudioBuffer<float> buffer (2, frames);
    juce::Random random (7);

    for (int n = 0; n < frames; ++n)
    {
        const auto t = (double) n / sampleRate;
        const auto burst = std::exp (-(double) (n % 3000) / 400.0);
        const auto hit = (float) (burst * (random.nextDouble() - 0.5) * 1.4);
        buffer.setSample (0, n, hit + 0.3f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t));
        buffer.setSample (1, n,
                          0.6f * hit + 0.4f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 330.0 * t));
    }

    return buffer;
}

/** The plug-in's parameters as the host lists them, without the bypass
    parameter that the host adds for the wrapper's own bypass switch. */
juce::Array<juce::AudioProcessorParameter*> pluginParameters (juce::AudioPluginInstance& instance)
{
    juce::Array<juce::AudioProcessorParameter*> result;

    for (auto* parameter : instance.getParameters())
        if (parameter != instance.getBypassParameter())
            result.add (parameter);

    return result;
}

/** The value of a parameter in the document's current preset, the one a
    restore applies. */
juce::String documentValue (juce::XmlElement& document, const juce::String& name)
{
    for (auto* preset : HostedState::findAll (document, "preset"))
        for (auto* parameter : HostedState::findAll (*preset, "parameter"))
            if (parameter->getStringAttribute ("name") == name)
                return parameter->getStringAttribute ("value");

    return {};
}

/** The host parameter list ("pluginParameters") of the document's current preset. */
juce::XmlElement* hostParameterList (juce::XmlElement& document)
{
    for (auto* list : HostedState::findAll (document, "parameters"))
        if (list->getStringAttribute ("name") == "pluginParameters")
            return list;

    return nullptr;
}

/** The keys a host's window hears. */
struct HostKeyLog : juce::KeyListener
{
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        keys.add (key);
        return true;
    }

    bool received (const juce::KeyPress& key) const
    {
        for (const auto& k : keys)
            if (juce::KeyPress (k.getKeyCode(), k.getModifiers().withoutMouseButtons(), 0) == key)
                return true;

        return false;
    }

    juce::Array<juce::KeyPress> keys;
};

/** The mouse and keyboard of the virtual display, driven as a user would
    (XTest): the events reach whatever window is under the pointer or has
    the focus, the plug-in's own window inside the host's included. */
class DisplayInput
{
public:
    DisplayInput()
    {
        // A virtual server busy with the previous test's clients may refuse
        // a moment.
        for (int attempt = 0; attempt < 40 && display == nullptr; ++attempt)
            if ((display = XOpenDisplay (nullptr)) == nullptr)
                juce::Thread::sleep (50);
    }
    ~DisplayInput()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool isOpen() const { return display != nullptr; }

    void moveTo (juce::Point<int> p)
    {
        XTestFakeMotionEvent (display, -1, p.x, p.y, CurrentTime);
        flushAndSettle();
    }

    void button (bool down)
    {
        XTestFakeButtonEvent (display, 1, down ? True : False, CurrentTime);
        flushAndSettle();
    }

    /** Presses along a straight line in steps of a few pixels, as a hand does. */
    void drag (juce::Point<int> from, juce::Point<int> to)
    {
        moveTo (from);
        button (true);
        const auto steps = juce::jmax (1, (int) from.getDistanceFrom (to) / 4);

        for (int i = 1; i <= steps; ++i)
            moveTo (from + (to - from) * i / steps);

        button (false);
    }

    void key (KeySym symbol, bool down)
    {
        XTestFakeKeyEvent (display, XKeysymToKeycode (display, symbol), down ? True : False, CurrentTime);
        flushAndSettle();
    }

    /** A key with modifiers held around it. */
    void chord (std::initializer_list<KeySym> held, KeySym symbol)
    {
        for (auto k : held)
            key (k, true);

        key (symbol, true);
        key (symbol, false);

        for (auto k : held)
            key (k, false);
    }

    /** Top-level windows on the display (a dialog the plug-in opened is one more). */
    int countTopLevelWindows()
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count);

        int mapped = 0;

        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes;

            if (XGetWindowAttributes (display, children[i], &attributes) && attributes.map_state == IsViewable)
                ++mapped;
        }

        if (children != nullptr)
            XFree (children);

        return mapped;
    }

    /** Lets both message threads (the host's and the plug-in's) act. */
    static void settle (int milliseconds = 25)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

private:
    void flushAndSettle()
    {
        XSync (display, False);
        settle();
    }

    Display* display = nullptr;
};

/** Where the shipped default skin puts a parameter's comp, in design pixels. */
juce::Rectangle<int> designAreaOf (const juce::String& parameter)
{
    const auto file = juce::File (juce::SystemStats::getEnvironmentVariable ("TORVIK_DATA_DIR", {}))
                          .getChildFile ("skins/default/skin.zelkskin");

    if (auto skin = juce::parseXML (file))
        for (auto* comps : skin->getChildWithTagNameIterator ("comps"))
            for (auto* comp : comps->getChildWithTagNameIterator ("comp"))
                if (comp->getStringAttribute ("id") == parameter)
                {
                    const auto numbers =
                        juce::StringArray::fromTokens (comp->getStringAttribute ("graphicarea"), false);

                    if (numbers.size() == 4)
                        return { numbers[0].getIntValue(), numbers[1].getIntValue(), numbers[2].getIntValue(),
                                 numbers[3].getIntValue() };
                }

    return {};
}

/** The default skin's design size. */
juce::Point<int> designSize()
{
    const auto file = juce::File (juce::SystemStats::getEnvironmentVariable ("TORVIK_DATA_DIR", {}))
                          .getChildFile ("skins/default/skin.zelkskin");

    if (auto skin = juce::parseXML (file))
    {
        const auto numbers = juce::StringArray::fromTokens (skin->getStringAttribute ("bounds"), false);

        if (numbers.size() == 4)
            return { numbers[2].getIntValue(), numbers[3].getIntValue() };
    }

    return {};
}

class HostedPlugin : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("torvik-host-test");
        folder.createDirectory();

        formats.addDefaultFormats();
        const juce::String formatName (GetParam());
        juce::AudioPluginFormat* format = nullptr;

        for (auto* f : formats.getFormats())
            if (f->getName() == formatName)
                format = f;

        ASSERT_NE (format, nullptr) << formatName << " hosting is not compiled in";

        juce::OwnedArray<juce::PluginDescription> found;
        format->findAllTypesForFile (found, isVst3() ? HostEnvironment::vst3Bundle() : HostEnvironment::lv2Uri);
        ASSERT_EQ (found.size(), 1) << "the built " << formatName << " plug-in was not found";
        description = *found[0];
    }

    void TearDown() override { folder.deleteRecursively(); }

    bool isVst3() const { return juce::String (GetParam()) == "VST3"; }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto instance = formats.createPluginInstance (description, sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    static void prepare (juce::AudioPluginInstance& instance)
    {
        instance.enableAllBuses();
        instance.prepareToPlay (sampleRate, blockSize);
    }

    static void process (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& audio)
    {
        juce::MidiBuffer midi;

        for (int start = 0; start < audio.getNumSamples(); start += blockSize)
        {
            const auto frames = juce::jmin (blockSize, audio.getNumSamples() - start);
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, frames);
            instance.processBlock (block, midi);
        }
    }

    /** Runs the message loop until the condition holds, for at most two
        seconds; whether it holds at the end. */
    static bool pumpMessagesUntil (const std::function<bool()>& condition)
    {
        const auto end = juce::Time::getMillisecondCounter() + 2000;

        while (! condition() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        return condition();
    }

    /** One silent block: hosts pass parameter changes to the plug-in with
        the next block (and an LV2 host reads the latency after one). */
    static void processOneBlock (juce::AudioPluginInstance& instance)
    {
        juce::AudioBuffer<float> silence (2, blockSize);
        silence.clear();
        process (instance, silence);
    }

    /** Selects x2 linear-phase real-time oversampling through the state:
        the plug-in's document from the host's state block, with every
        real-time oversampler element set to ratio 1 (x2), mode 1 (linear
        phase), given back through setStateInformation. The document set. */
    static std::unique_ptr<juce::XmlElement> selectTwiceLinearPhase (juce::AudioPluginInstance& instance)
    {
        auto document = HostedState::getDocument (instance);

        if (document == nullptr)
            return {};

        const auto samplers = HostedState::findAll (*document, "multioversampler");

        if (samplers.isEmpty())
            return {};

        for (auto* sampler : samplers)
        {
            sampler->setAttribute ("ratio", 1);
            sampler->setAttribute ("mode", 1);
        }

        if (! HostedState::setDocument (instance, *document))
            return {};

        return document;
    }

    /** The in-process processor's output for the signal, from the helper
        program that links the core. */
    juce::AudioBuffer<float> referenceOutput (const juce::AudioBuffer<float>& input, const juce::XmlElement& document)
    {
        const auto inputFile = folder.getChildFile ("input.wav");
        const auto outputFile = folder.getChildFile ("expected.wav");
        const auto documentFile = folder.getChildFile ("document.xml");

        EXPECT_TRUE (AudioFiles::writeWav (inputFile, input, sampleRate));
        EXPECT_TRUE (document.writeTo (documentFile));

        juce::StringArray command { HostEnvironment::referenceRender,
                                    inputFile.getFullPathName(),
                                    outputFile.getFullPathName(),
                                    juce::String (blockSize),
                                    "--state",
                                    documentFile.getFullPathName() };

        for (const auto& [index, value] : stripSettings)
            command.add (juce::String (index) + "=" + juce::String (value, 9));

        juce::ChildProcess helper;
        EXPECT_TRUE (helper.start (command));
        const auto messages = helper.readAllProcessOutput();
        EXPECT_TRUE (helper.waitForProcessToFinish (60000));
        EXPECT_EQ (helper.getExitCode(), 0u) << messages;

        return AudioFiles::read (outputFile).buffer;
    }

    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
    juce::File folder;
};
} // namespace

TEST_P (HostedPlugin, IdentifiesItselfAndListsTheTwentyOneParametersInOrder)
{
    EXPECT_EQ (description.name, "TORVIK");
    EXPECT_EQ (description.manufacturerName, "audioZELK");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

    auto instance = load();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "TORVIK");
    EXPECT_FALSE (instance->acceptsMidi());

    // The wrappers add a bypass switch of their own; it is the only extra.
    const auto parameters = pluginParameters (*instance);
    EXPECT_LE (instance->getParameters().size(), numHostParameters + 1);
    ASSERT_EQ (parameters.size(), numHostParameters);

    for (int i = 0; i < numHostParameters; ++i)
        EXPECT_EQ (parameters[i]->getName (100), hostOrder[(size_t) i]) << i;

    if (isVst3())
    {
        // 2 in / 2 out or 1 in / 1 out, nothing else. (An LV2 plug-in has a
        // fixed set of ports: the stereo pair.)
        const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
        EXPECT_TRUE (instance->setBusesLayout ({ { mono }, { mono } }));
        EXPECT_FALSE (instance->setBusesLayout ({ { mono }, { stereo } }));
        EXPECT_TRUE (instance->setBusesLayout ({ { stereo }, { stereo } }));
    }
}

TEST_P (HostedPlugin, AHostWriteReachesThePlugInAndReadsBack)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    prepare (*instance);
    auto* threshold = pluginParameters (*instance)[thresholdIndex];

    threshold->setValue (0.6f); // -50 dB + 0.6 * 50 dB
    processOneBlock (*instance);

    EXPECT_EQ (threshold->getValue(), 0.6f);

    // The plug-in holds it: its own document says -20 dB (to float precision).
    auto document = HostedState::getDocument (*instance);
    ASSERT_NE (document, nullptr);
    EXPECT_NEAR (documentValue (*document, "threshold").getDoubleValue(), -20.0, 1.0e-5);

    // A VST3 host asks the plug-in for the text; an LV2 host writes its own.
    if (isVst3())
    {
        EXPECT_EQ (threshold->getCurrentValueAsText(), "-20.00db");
        EXPECT_EQ (pluginParameters (*instance)[9]->getCurrentValueAsText(), "1.00:1");
        EXPECT_EQ (pluginParameters (*instance)[11]->getCurrentValueAsText(), "enabled");
    }
}

TEST_P (HostedPlugin, ProcessesLikeTheProcessorInProcess)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    // Oversampled, so the block road's resampling runs through the wrapper too.
    const auto document = selectTwiceLinearPhase (*instance);
    ASSERT_NE (document, nullptr);
    prepare (*instance);

    for (const auto& [index, value] : stripSettings)
        pluginParameters (*instance)[index]->setValue (value);

    const auto input = testSignal (16 * blockSize);
    auto output = input;
    process (*instance, output);

    const auto expected = referenceOutput (input, *document);
    ASSERT_EQ (expected.getNumChannels(), 2);
    ASSERT_EQ (expected.getNumSamples(), input.getNumSamples());

    // The same code on the same samples: equal but for float rounding.
    double largestDifference = 0.0, largestChange = 0.0;

    for (int c = 0; c < 2; ++c)
    {
        for (int n = 0; n < input.getNumSamples(); ++n)
        {
            largestDifference =
                juce::jmax (largestDifference, std::abs ((double) output.getSample (c, n) - expected.getSample (c, n)));
            largestChange =
                juce::jmax (largestChange, std::abs ((double) output.getSample (c, n) - input.getSample (c, n)));
        }
    }

    EXPECT_LE (largestDifference, 1.0e-6);
    EXPECT_GT (largestChange, 0.1) << "the strip should have changed the signal";
}

TEST_P (HostedPlugin, ReportsTheLatencyOfTwiceLinearPhaseOversamplingSelectedByAState)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    prepare (*instance);
    processOneBlock (*instance);
    EXPECT_EQ (instance->getLatencySamples(), 0);

    ASSERT_NE (selectTwiceLinearPhase (*instance), nullptr);
    processOneBlock (*instance);

    // A VST3 plug-in announces the change by a restart request that JUCE's
    // host handles on its message thread.
    pumpMessagesUntil ([&] { return instance->getLatencySamples() != 0; });
    EXPECT_EQ (instance->getLatencySamples(), 48);
}

TEST_P (HostedPlugin, TheHostsBypassDelaysTheInputByTheReportedLatency)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    ASSERT_NE (selectTwiceLinearPhase (*instance), nullptr);
    prepare (*instance);
    processOneBlock (*instance);
    pumpMessagesUntil ([&] { return instance->getLatencySamples() != 0; });
    ASSERT_EQ (instance->getLatencySamples(), 48);

    auto* bypass = instance->getBypassParameter();

    if (! isVst3() && bypass == nullptr)
        GTEST_SKIP() << "JUCE's LV2 host offers no bypass switch to drive the plug-in's \"enabled\" port";

    ASSERT_NE (bypass, nullptr);

    // Processing, then the host's bypass on: the bypassed blocks must be the
    // input exactly 48 frames late, continuing from the processed ones.
    const auto input = testSignal (12 * blockSize);
    auto output = input;
    juce::MidiBuffer midi;

    for (int b = 0; b < 12; ++b)
    {
        if (b == 6)
            bypass->setValue (1.0f);

        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, b * blockSize, blockSize);
        instance->processBlock (block, midi);
    }

    for (int c = 0; c < 2; ++c)
        for (int n = 6 * blockSize; n < input.getNumSamples(); ++n)
            ASSERT_EQ (output.getSample (c, n), input.getSample (c, n - 48)) << "channel " << c << " frame " << n;
}

TEST_P (HostedPlugin, AStateSavedThroughTheWrapperRestoresIntoAFreshInstance)
{
    auto first = load();
    ASSERT_NE (first, nullptr);
    prepare (*first);

    for (const auto& [index, value] : stripSettings)
        pluginParameters (*first)[index]->setValue (value);

    processOneBlock (*first);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    const auto saved = HostedState::getDocument (*first);
    ASSERT_NE (saved, nullptr);

    auto second = load();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());
    const auto restored = HostedState::getDocument (*second);
    ASSERT_NE (restored, nullptr);

    EXPECT_EQ (restored->getStringAttribute ("instanceid"), saved->getStringAttribute ("instanceid"));
    EXPECT_NEAR (documentValue (*restored, "threshold").getDoubleValue(), -20.0, 1.0e-5);

    // Every host parameter exactly as saved.
    auto* savedList = hostParameterList (*saved);
    auto* restoredList = hostParameterList (*restored);
    ASSERT_NE (savedList, nullptr);
    ASSERT_NE (restoredList, nullptr);
    ASSERT_EQ (savedList->getNumChildElements(), numHostParameters);
    ASSERT_EQ (restoredList->getNumChildElements(), numHostParameters);

    for (int i = 0; i < numHostParameters; ++i)
    {
        auto* before = savedList->getChildElement (i);
        auto* after = restoredList->getChildElement (i);
        EXPECT_EQ (after->getStringAttribute ("name"), before->getStringAttribute ("name"));
        EXPECT_EQ (after->getStringAttribute ("value"), before->getStringAttribute ("value"))
            << before->getStringAttribute ("name");
    }

    // A VST3 host reads the restored values back from the plug-in.
    if (isVst3())
    {
        for (int i = 0; i < numHostParameters; ++i)
            EXPECT_EQ (pluginParameters (*second)[i]->getValue(), pluginParameters (*first)[i]->getValue()) << i;
    }
}

TEST_P (HostedPlugin, TheEditorOpensAndClosesWhileAudioRuns)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    prepare (*instance);
    ASSERT_TRUE (instance->hasEditor());

    // Hosts keep processing on their audio thread while the editor opens.
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio (
        [&]
        {
            while (running.load())
            {
                processOneBlock (*instance);
                ++blocks;
                juce::Thread::sleep (1);
            }
        });

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (instance->getActiveEditor(), editor.get());

    {
        juce::DocumentWindow window ("TORVIK", juce::Colours::black, 0);
        window.setContentNonOwned (editor.get(), true);
        window.setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

        EXPECT_TRUE (editor->isShowing());
        // The host's window around the plug-in's own view, at the view's
        // size: never below the editor's minimum of 200 x 100.
        EXPECT_EQ (editor->getNumChildComponents(), 1);
        EXPECT_GE (editor->getWidth(), 200);
        EXPECT_GE (editor->getHeight(), 100);
        if (auto* view = editor->getChildComponent (0))
        {
            EXPECT_EQ (view->getBounds(), editor->getLocalBounds());
        }
        window.clearContentComponent();
    }

    editor.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    running = false;
    audio.join();
    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (instance->getActiveEditor(), nullptr);
    processOneBlock (*instance);
}

TEST_P (HostedPlugin, TheRealEditorTakesTheReadoutAFineDragHostResizesAndLeavesTheHostsKeys)
{
    DisplayInput input;
    ASSERT_TRUE (input.isOpen());
    const auto design = designSize();
    const auto knobArea = designAreaOf ("threshold");
    ASSERT_GT (design.x, 0);
    ASSERT_FALSE (knobArea.isEmpty());

    auto instance = load();
    ASSERT_NE (instance, nullptr);
    prepare (*instance);
    processOneBlock (*instance);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (0);
    editor->setTopLeftPosition (20, 20);
    editor->setVisible (true);
    DisplayInput::settle (1500);

    const auto value = [&] (const char* name)
    {
        auto document = HostedState::getDocument (*instance);
        return document != nullptr ? documentValue (*document, name).getDoubleValue() : std::nan ("");
    };
    const auto scaleNow = [&]
    {
        auto document = HostedState::getDocument (*instance);
        return document != nullptr ? document->getDoubleAttribute ("uiscale", -1.0) : -1.0;
    };

    // Where the face is on the screen: the plug-in's view fills the host's
    // window; a one-row toolbar above the skin.
    const auto origin = editor->getScreenPosition();
    const auto toolbar = 18;
    auto scale = scaleNow();
    ASSERT_GT (scale, 0.0);
    const auto knob = [&]
    {
        return origin + juce::Point<int> ((int) ((knobArea.getCentreX()) * scale),
                                          toolbar + (int) ((knobArea.getCentreY()) * scale));
    };

    // 1. Hover the knob until its readout shows in the status bar, then
    //    press, drag and release on the readout (it used to delete itself
    //    inside its own press). The threshold starts at the top of its
    //    range, so every drag goes down.
    const auto before = value ("threshold");
    input.moveTo (knob());
    input.moveTo (knob() + juce::Point<int> (1, 1));
    DisplayInput::settle (800);
    const auto faceHeight = [&]
    {
        auto document = HostedState::getDocument (*instance);
        return document != nullptr ? document->getIntAttribute ("guih") : 0;
    };
    const auto readout = origin + juce::Point<int> (18 + 120 + 60, faceHeight() - 9);
    input.drag (readout, readout + juce::Point<int> (0, 40));
    DisplayInput::settle (200);
    const auto afterReadout = value ("threshold");
    EXPECT_LT (afterReadout, before);
    processOneBlock (*instance);

    // 2. A plain drag and a Ctrl-drag of the same length on the knob: the
    //    fine one moves less, and neither resets to the default.
    input.drag (knob(), knob() + juce::Point<int> (0, 40));
    DisplayInput::settle (200);
    const auto afterPlain = value ("threshold");
    input.key (XK_Control_L, true);
    input.drag (knob(), knob() + juce::Point<int> (0, 40));
    input.key (XK_Control_L, false);
    DisplayInput::settle (200);
    const auto afterFine = value ("threshold");
    EXPECT_LT (afterPlain, afterReadout);
    EXPECT_LT (afterFine, afterPlain);
    EXPECT_LT (afterPlain - afterFine, afterReadout - afterPlain);

    // 3. The host's shortcuts, with the plug-in's window focused by the
    //    clicks above: none may reach the plug-in's commands (a save dialog,
    //    a reset to the initial state, a cleared history), and each reaches
    //    the host's window around the plug-in's view.
    const auto windows = input.countTopLevelWindows();
    HostKeyLog hostKeys;
    editor->addKeyListener (&hostKeys);
    input.chord ({ XK_Control_L }, XK_s);
    input.chord ({ XK_Control_L, XK_Shift_L }, XK_s);
    input.chord ({ XK_Control_L }, XK_n);
    input.chord ({ XK_Control_L }, XK_o);
    input.chord ({ XK_Control_L }, XK_p);
    input.chord ({ XK_Control_L }, XK_q);
    input.chord ({}, XK_F1);
    DisplayInput::settle (500);
    editor->removeKeyListener (&hostKeys);
    EXPECT_EQ (input.countTopLevelWindows(), windows);
    EXPECT_EQ (value ("threshold"), afterFine);

    using K = juce::KeyPress;
    const auto ctrl = juce::ModifierKeys::ctrlModifier, shift = juce::ModifierKeys::shiftModifier;

    for (const auto& expected : { K ('s', ctrl, 0), K ('s', ctrl | shift, 0), K ('n', ctrl, 0), K ('o', ctrl, 0),
                                  K ('p', ctrl, 0), K ('q', ctrl, 0), K (K::F1Key) })
        EXPECT_TRUE (hostKeys.received (expected)) << expected.getTextDescription();

    // 4. Host resizes: whatever size the host asks, the face is its design
    //    size times one scale, with its bars.
    for (const auto size : { juce::Point<int> (1400, 500), juce::Point<int> (700, 900), juce::Point<int> (1000, 600) })
    {
        editor->setSize (size.x, size.y);
        DisplayInput::settle (600);
        auto document = HostedState::getDocument (*instance);
        ASSERT_NE (document, nullptr);
        const auto s = document->getDoubleAttribute ("uiscale");
        const auto w = (int) std::trunc (design.x * s), h = (int) std::trunc (design.y * s);
        SCOPED_TRACE (juce::String (size.x) + " x " + juce::String (size.y) + ": scale " + juce::String (s));
        EXPECT_EQ (document->getIntAttribute ("guiw"), w);
        EXPECT_EQ (document->getIntAttribute ("guih"), h + toolbar + juce::jmax (18, 18 * (600 / w)));
        EXPECT_LE (w, juce::jmax (size.x, 1));
    }

    editor->removeFromDesktop();
    editor.reset();
    DisplayInput::settle (100);
    processOneBlock (*instance);
}

TEST_P (HostedPlugin, InstancesComeAndGoOnAHostWorkerThreadWhileThePlugInsMessageThreadRuns)
{
    // A host re-instantiating the plug-in on its worker thread, over and
    // over, while the plug-in's own message thread runs the instances'
    // timers and delivers their change messages: prepared at changing
    // rates, automated and restored just before they go (so messages are
    // pending at destruction), the editor opened and closed in some rounds.
    // A race shows as a crash or a hang here, as a report under the
    // sanitisers (scripts/hardening.sh).
    constexpr int rounds = 16;
    std::atomic<int> done { 0 };
    std::atomic<bool> failed { false };
    std::atomic<juce::AudioPluginInstance*> wantsEditor { nullptr };
    std::atomic<bool> editorDone { false };

    std::thread host (
        [&]
        {
            juce::Random random (5);
            const double rates[] = { 44100.0, 48000.0, 96000.0, 22050.0 };

            for (int round = 0; round < rounds && ! failed; ++round)
            {
                const auto rate = rates[round % 4];
                const auto size = 64 << (round % 4);
                juce::String error;
                // Made through the host's message thread, as JUCE's hosting
                // does; everything after that happens here.
                auto instance = formats.createPluginInstance (description, rate, size, error);

                if (instance == nullptr)
                {
                    failed = true;
                    break;
                }

                instance->enableAllBuses();
                instance->prepareToPlay (rate, size);
                juce::AudioBuffer<float> block (2, size);
                juce::MidiBuffer midi;

                for (int n = 0; n < 1 + round % 3; ++n)
                {
                    block.clear();
                    instance->processBlock (block, midi);
                }

                if (round % 3 == 1)
                {
                    editorDone = false;
                    wantsEditor = instance.get();

                    while (! editorDone)
                        juce::Thread::sleep (1);
                }

                const auto params = pluginParameters (*instance);

                for (auto* p : params)
                    p->setValue (random.nextFloat());

                if (round % 2 == 0)
                {
                    juce::MemoryBlock state;
                    instance->getStateInformation (state);
                    instance->setStateInformation (state.getData(), (int) state.getSize());
                }

                block.clear();
                instance->processBlock (block, midi);
                juce::Thread::sleep (random.nextInt (3) == 0 ? 0 : random.nextInt (35));
                instance.reset();
                ++done;
            }
        });

    // The host's message thread: makes the instances and opens the editors.
    const auto end = juce::Time::getMillisecondCounter() + 120000;

    while (done.load() < rounds && ! failed && juce::Time::getMillisecondCounter() < end)
    {
        if (auto* instance = wantsEditor.exchange (nullptr))
        {
            {
                std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
                juce::DocumentWindow window ("TORVIK", juce::Colours::black, 0);

                if (editor != nullptr)
                {
                    window.setContentNonOwned (editor.get(), true);
                    window.setVisible (true);
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
                    window.clearContentComponent();
                }
            }

            editorDone = true;
        }

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    host.join();
    EXPECT_FALSE (failed.load());
    EXPECT_EQ (done.load(), rounds);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedPlugin, ::testing::Values ("VST3", "LV2"),
                          [] (const ::testing::TestParamInfo<const char*>& format)
                          { return std::string (format.param); });
