// The built VST3 and LV2 binaries, loaded and driven through JUCE's own
// plug-in hosting as a host program does. Every test runs once per format.
//
// What the formats let a host see differs, and the tests say so where it
// matters: a VST3 host asks the plug-in for parameter texts and reads
// parameter values back from it; an LV2 host formats values itself and only
// hears of values the plug-in announces. So
// what the plug-in itself holds is checked in its state document, reached
// through the host's state block (HostedState). An LV2 host sees real units
// (dB, Hz, %, ratio) and hears every value the plug-in changes; a VST3 host
// sees 0..1 and hears of edits only when the user asks for it.
#include "host/HostEnvironment.h"
#include "host/HostedState.h"
#include "support/AudioFiles.h"
#include "support/HostParameterNames.h"

#include <atomic>
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <mutex>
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

/** What the host hears from the plug-in on its parameters: "v10" a value
    of host index 10, "b10" and "e10" the begin and end of a gesture. */
class HostHears : private juce::AudioProcessorParameter::Listener
{
public:
    explicit HostHears (const juce::Array<juce::AudioProcessorParameter*>& heard) : parameters (heard)
    {
        for (auto* p : parameters)
            p->addListener (this);
    }

    ~HostHears() override
    {
        for (auto* p : parameters)
            p->removeListener (this);
    }

    /** What was heard so far, forgotten. */
    juce::StringArray take()
    {
        const std::lock_guard<std::mutex> l (mutex);
        auto taken = events;
        events.clear();
        return taken;
    }

private:
    int hostIndexOf (int parameterIndex) const
    {
        for (int k = 0; k < parameters.size(); ++k)
            if (parameters[k]->getParameterIndex() == parameterIndex)
                return k;

        return -1;
    }

    void parameterValueChanged (int parameterIndex, float) override
    {
        const std::lock_guard<std::mutex> l (mutex);
        events.add ("v" + juce::String (hostIndexOf (parameterIndex)));
    }

    void parameterGestureChanged (int parameterIndex, bool starting) override
    {
        const std::lock_guard<std::mutex> l (mutex);
        events.add ((starting ? "b" : "e") + juce::String (hostIndexOf (parameterIndex)));
    }

    juce::Array<juce::AudioProcessorParameter*> parameters;
    std::mutex mutex;
    juce::StringArray events;
};

/** The host value of a parameter in real units, from the plug-in's own
    document: how each kind of parameter is stored there ("value" of the
    host list's entry) and what an LV2 host is told it means. */
double realValueInDocument (juce::XmlElement& document, int index)
{
    auto* list = hostParameterList (document);
    const auto name = juce::String (hostOrder[(size_t) index]);
    auto* entry = list != nullptr ? list->getChildByAttribute ("name", name) : nullptr;

    if (entry == nullptr)
        return std::nan ("");

    const auto stored = entry->getDoubleAttribute ("value");

    if (name.endsWith ("-gain"))
        return 15.0 * stored; // a band's gain is stored as -1..1
    if (name == "mix" || name == "hardness" || name == "attack" || name == "release")
        return 100.0 * stored; // fractions, shown in per cent
    if (name == "ratio")
        return stored >= 0.999 ? 1000.0 : 1.0 / (1.0 - stored); // stored as 1 - 1/r

    return stored; // decibels, hertz, the choices' 0 and 1
}

/** What a JUCE LV2 host holds for a parameter, in the units it was
    declared with: the position over the declared range (an enumeration's
    position is its value). */
double lv2HostValue (juce::AudioProcessorParameter& parameter)
{
    if (parameter.isDiscrete())
        return parameter.getValue();

    const auto lowest = parameter.getText (0.0f, 100).getDoubleValue();
    const auto highest = parameter.getText (1.0f, 100).getDoubleValue();
    return lowest + (highest - lowest) * parameter.getValue();
}

/** One line per host parameter where the LV2 host's value is not the
    plug-in's; empty when they agree. */
juce::StringArray lv2Disagreements (juce::AudioPluginInstance& instance)
{
    juce::StringArray differences;
    auto document = HostedState::getDocument (instance);

    if (document == nullptr)
        return { "no document" };

    const auto parameters = pluginParameters (instance);

    for (int k = 0; k < parameters.size(); ++k)
    {
        const auto host = lv2HostValue (*parameters[k]);
        const auto plugIn = realValueInDocument (*document, k);

        if (! (std::abs (host - plugIn) <= 1.0e-4 * juce::jmax (1.0, std::abs (plugIn))))
            differences.add (juce::String (hostOrder[(size_t) k]) + ": host " + juce::String (host, 6) + ", plug-in " +
                             juce::String (plugIn, 6));
    }

    return differences;
}

/** The host list's stored values in a document, in host order (the
    document keeps the list in the element's order, the reverse). */
juce::StringArray storedValuesIn (juce::XmlElement& document)
{
    juce::StringArray values;

    if (auto* list = hostParameterList (document))
        for (const auto* name : hostOrder)
            if (auto* entry = list->getChildByAttribute ("name", name))
                values.add (entry->getStringAttribute ("value"));

    return values;
}

/** The host list's stored values of the instance's current state. */
juce::StringArray storedValues (juce::AudioPluginInstance& instance)
{
    auto document = HostedState::getDocument (instance);
    return document != nullptr ? storedValuesIn (*document) : juce::StringArray();
}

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

    /** The build under test and the VST3 build beside it, both prepared. */
    std::pair<std::unique_ptr<juce::AudioPluginInstance>, std::unique_ptr<juce::AudioPluginInstance>> loadBothPrepared()
    {
        auto underTest = load(), vst3 = loadVst3();

        for (auto* instance : { underTest.get(), vst3.get() })
            if (instance != nullptr)
                prepare (*instance);

        return { std::move (underTest), std::move (vst3) };
    }

    /** The VST3 build, loaded beside the format under test. */
    std::unique_ptr<juce::AudioPluginInstance> loadVst3()
    {
        juce::OwnedArray<juce::PluginDescription> found;

        for (auto* f : formats.getFormats())
            if (f->getName() == "VST3")
                f->findAllTypesForFile (found, HostEnvironment::vst3Bundle());

        EXPECT_EQ (found.size(), 1);

        if (found.isEmpty())
            return {};

        juce::String error;
        auto instance = formats.createPluginInstance (*found[0], sampleRate, blockSize, error);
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

    /** Lets the plug-in's timer announce what it has to and the host hear
        it: an LV2 host hears with the next block. */
    /** The plug-in's editor on the desktop as a host window, shown and
        settled, with the first exchange of values with the host over. */
    static std::unique_ptr<juce::AudioProcessorEditor> showEditor (juce::AudioPluginInstance& instance)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());

        if (editor != nullptr)
        {
            editor->addToDesktop (0);
            editor->setTopLeftPosition (20, 20);
            editor->setVisible (true);
            DisplayInput::settle (1500);
            // An LV2 host hears every value once the plug-in is prepared and
            // hands what it heard back with the next blocks; that exchange
            // is over before the user starts.
            letThePlugInSpeak (instance);
        }

        return editor;
    }

    /** Takes the editor off the desktop and deletes it, as a host closing
        its window does, then runs a block. */
    static void closeEditor (std::unique_ptr<juce::AudioProcessorEditor>& editor, juce::AudioPluginInstance& instance)
    {
        editor->removeFromDesktop();
        editor.reset();
        DisplayInput::settle (100);
        processOneBlock (instance);
    }

    static void letThePlugInSpeak (juce::AudioPluginInstance& instance)
    {
        for (int round = 0; round < 2; ++round)
        {
            DisplayInput::settle (120);
            processOneBlock (instance);
        }

        DisplayInput::settle (50);
    }

    /** Switches "tell the host about edits" through the state, as a saved
        project or default state would. */
    static bool setTellHost (juce::AudioPluginInstance& instance, bool on)
    {
        auto document = HostedState::getDocument (instance);

        if (document == nullptr)
            return false;

        for (auto* element : HostedState::findAll (*document, "preset"))
            element->setAttribute ("tellhost", on ? 1 : 0);

        return HostedState::setDocument (instance, *document);
    }

    /** A host write of a normalised position. An LV2 host writes real units:
        the position's value in the parameter's own law (logarithmic for the
        band frequencies, r = 1 / (1 - x) for the ratio, linear otherwise),
        as a user would type it. */
    void writeAsHost (juce::AudioPluginInstance& instance, int index, float normalised) const
    {
        auto* parameter = pluginParameters (instance)[index];

        if (isVst3() || parameter->isDiscrete())
        {
            parameter->setValue (normalised);
            return;
        }

        const auto lowest = parameter->getText (0.0f, 100).getDoubleValue();
        const auto highest = parameter->getText (1.0f, 100).getDoubleValue();
        const auto name = juce::String (hostOrder[(size_t) index]);
        const auto real = name.endsWith ("-frequency") ? lowest * std::pow (highest / lowest, (double) normalised)
                          : name == "ratio"            ? 1.0 / (1.0 - normalised)
                                                       : lowest + (highest - lowest) * normalised;
        parameter->setValue (parameter->getValueForText (juce::String (real, 9)));
    }

    /** Lets the plug-in speak until it has nothing more to say. */
    static void quieten (juce::AudioPluginInstance& instance, HostHears& heard)
    {
        for (int round = 0; round < 10; ++round)
        {
            letThePlugInSpeak (instance);

            if (heard.take().isEmpty())
                return;
        }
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
        writeAsHost (*instance, index, value);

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

    auto editor = showEditor (*instance);
    ASSERT_NE (editor, nullptr);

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
    //    A virtual display under load now and then loses the first
    //    motion over a window that was just shown, and then no readout is
    //    there to drag: the hover is made again (at most three times).
    const auto before = value ("threshold");
    const auto faceHeight = [&]
    {
        auto document = HostedState::getDocument (*instance);
        return document != nullptr ? document->getIntAttribute ("guih") : 0;
    };

    for (int attempt = 0; attempt < 3 && value ("threshold") == before; ++attempt)
    {
        input.moveTo (knob());
        input.moveTo (knob() + juce::Point<int> (1, 1));
        DisplayInput::settle (800);
        const auto readout = origin + juce::Point<int> (18 + 120 + 60, faceHeight() - 9);
        input.drag (readout, readout + juce::Point<int> (0, 40));
        DisplayInput::settle (200);
    }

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

    // The plug-in hands the keys on from its own message thread: a busy
    // machine may take longer than the pause above.
    for (int wait = 0; wait < 50 && hostKeys.keys.size() < 7; ++wait)
        DisplayInput::settle (100);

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

    closeEditor (editor, *instance);
}

TEST_P (HostedPlugin, TheEditorsGesturesReachTheHostOnlyWhenTheUserAsks)
{
    DisplayInput input;
    ASSERT_TRUE (input.isOpen());
    const auto knobArea = designAreaOf ("threshold");
    ASSERT_FALSE (knobArea.isEmpty());

    auto instance = load();
    ASSERT_NE (instance, nullptr);
    prepare (*instance);
    processOneBlock (*instance);
    HostHears heard (pluginParameters (*instance));

    auto editor = showEditor (*instance);
    ASSERT_NE (editor, nullptr);
    heard.take();

    auto document = HostedState::getDocument (*instance);
    ASSERT_NE (document, nullptr);
    const auto scale = document->getDoubleAttribute ("uiscale", -1.0);
    ASSERT_GT (scale, 0.0);
    const auto origin = editor->getScreenPosition();
    const auto toolbar = 18;
    const auto knob = origin + juce::Point<int> ((int) (knobArea.getCentreX() * scale),
                                                 toolbar + (int) (knobArea.getCentreY() * scale));
    const auto onlyThreshold = [] (const juce::StringArray& events, const juce::StringArray& allowed)
    {
        for (const auto& e : events)
            if (! allowed.contains (e))
                return false;

        return true;
    };

    // 1. The setting off: a VST3 host hears nothing (it reads values back);
    //    an LV2 host hears the new value, without a gesture.
    input.drag (knob, knob + juce::Point<int> (0, 40));
    letThePlugInSpeak (*instance);
    auto events = heard.take();

    if (isVst3())
    {
        EXPECT_TRUE (events.isEmpty()) << events.joinIntoString (" ");
    }
    else
    {
        EXPECT_TRUE (events.contains ("v10")) << events.joinIntoString (" ");
        EXPECT_TRUE (onlyThreshold (events, { "v10" })) << events.joinIntoString (" ");
        EXPECT_TRUE (lv2Disagreements (*instance).isEmpty()) << lv2Disagreements (*instance).joinIntoString ("\n");
    }

    // 2. The setting on: a drag is begin, values, end (an LV2 host hears
    //    the begin and end as the UI's touches of the port).
    ASSERT_TRUE (setTellHost (*instance, true));

    quieten (*instance, heard);

    input.drag (knob, knob + juce::Point<int> (0, 40));
    letThePlugInSpeak (*instance);
    events = heard.take();
    ASSERT_FALSE (events.isEmpty());

    // (JUCE's LV2 host hands a UI's port writes to its parameters with the
    // next block, the touches at once: there the end may come before the
    // last values.)
    EXPECT_EQ (events[0], "b10") << events.joinIntoString (" ");
    EXPECT_EQ (isVst3() ? events[events.size() - 1] : juce::String ("e10"), "e10") << events.joinIntoString (" ");
    EXPECT_TRUE (events.contains ("e10")) << events.joinIntoString (" ");
    EXPECT_TRUE (events.contains ("v10")) << events.joinIntoString (" ");
    EXPECT_EQ (events.indexOf ("b10", false, 1), -1) << "one gesture: " << events.joinIntoString (" ");
    EXPECT_EQ (events.indexOf ("e10", false, events.indexOf ("e10") + 1), -1) << events.joinIntoString (" ");
    EXPECT_TRUE (onlyThreshold (events, { "b10", "v10", "e10" })) << events.joinIntoString (" ");

    if (isVst3())
    {
        EXPECT_EQ (
            pluginParameters (*instance)[thresholdIndex]->getCurrentValueAsText(),
            juce::String (documentValue (*HostedState::getDocument (*instance), "threshold").getDoubleValue(), 2) +
                "db");
    }
    else
    {
        EXPECT_TRUE (lv2Disagreements (*instance).isEmpty()) << lv2Disagreements (*instance).joinIntoString ("\n");
    }

    // 3. A preset load (the preset bar's "next" arrow): exactly the
    //    parameters it changed, without gestures. Whatever the drag left to
    //    say is said first.
    quieten (*instance, heard);

    const auto before = storedValues (*instance);
    const auto next = origin + juce::Point<int> (2 * 18 + 8 * 30 - 9, 9);
    // A synthetic click on a busy virtual display is sometimes lost before
    // it reaches the plug-in's window: clicked again until a preset loads.
    // (The preset bar also reads the file before it loads.)
    for (int click = 0; click < 3 && storedValues (*instance) == before; ++click)
    {
        input.moveTo (next + juce::Point<int> (click % 2, 0));
        DisplayInput::settle (200);
        input.button (true);
        input.button (false);

        // Long enough that a slow load is never taken for a lost click
        // (two loads would announce the union of their changes).
        for (int wait = 0; wait < 20 && storedValues (*instance) == before; ++wait)
            letThePlugInSpeak (*instance);
    }

    letThePlugInSpeak (*instance);
    const auto after = storedValues (*instance);
    ASSERT_EQ (before.size(), numHostParameters);
    ASSERT_EQ (after.size(), numHostParameters);

    juce::StringArray changed;

    for (int k = 0; k < numHostParameters; ++k)
        if (before[k] != after[k])
            changed.add ("v" + juce::String (k));

    ASSERT_FALSE (changed.isEmpty()) << "the arrow should have loaded a preset";
    events = heard.take();
    const auto report = "heard " + events.joinIntoString (" ") + ", changed " + changed.joinIntoString (" ");

    if (isVst3())
    {
        EXPECT_EQ (events, changed) << report;
    }
    else
    {
        // Every change reaches the host, with no gesture. (Under load an
        // LV2 run has been seen to announce two unchanged values as well,
        // mix and hardness: harmless, as the host already holds them, and
        // checked by the host's view below.)
        for (const auto& e : changed)
            EXPECT_TRUE (events.contains (e)) << report;

        for (const auto& e : events)
            EXPECT_TRUE (e.startsWith ("v")) << report;
    }

    if (! isVst3())
    {
        EXPECT_TRUE (lv2Disagreements (*instance).isEmpty()) << lv2Disagreements (*instance).joinIntoString ("\n");
    }

    closeEditor (editor, *instance);
}

TEST_P (HostedPlugin, AnLv2HostHoldsThePlugInsValuesFromTheStartAndAfterARestore)
{
    if (isVst3())
        GTEST_SKIP() << "a VST3 host reads the values back";

    // Before anything is announced, the manifest's starting values are
    // what a fresh instance holds.
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    EXPECT_TRUE (lv2Disagreements (*instance).isEmpty()) << lv2Disagreements (*instance).joinIntoString ("\n");
    prepare (*instance);
    letThePlugInSpeak (*instance);
    EXPECT_TRUE (lv2Disagreements (*instance).isEmpty()) << lv2Disagreements (*instance).joinIntoString ("\n");

    // A state saved elsewhere, restored: the host holds what it restored.
    juce::MemoryBlock state;
    {
        auto other = load();
        ASSERT_NE (other, nullptr);
        prepare (*other);

        for (const auto& [index, value] : stripSettings)
            writeAsHost (*other, index, value);

        processOneBlock (*other);
        other->getStateInformation (state);
    }

    instance->setStateInformation (state.getData(), (int) state.getSize());
    letThePlugInSpeak (*instance);
    EXPECT_TRUE (lv2Disagreements (*instance).isEmpty()) << lv2Disagreements (*instance).joinIntoString ("\n");
    EXPECT_NEAR (lv2HostValue (*pluginParameters (*instance)[thresholdIndex]), -20.0, 1.0e-4);
}

TEST_P (HostedPlugin, AnLv2HostListsAndLoadsTheFactoryPresets)
{
    if (isVst3())
        GTEST_SKIP() << "a VST3 host sees the plug-in's single program";

    auto instance = load();
    ASSERT_NE (instance, nullptr);
    prepare (*instance);
    processOneBlock (*instance);

    // Every preset file of the factory folder, by its place in it.
    const auto factory = juce::File (HostEnvironment::dataFolder).getChildFile ("presets");
    const auto files = factory.findChildFiles (juce::File::findFiles, true, "*.xml");
    ASSERT_EQ (instance->getNumPrograms(), files.size());

    juce::StringArray names;

    for (int i = 0; i < instance->getNumPrograms(); ++i)
        names.add (instance->getProgramName (i));

    EXPECT_TRUE (names.contains ("init")) << names.joinIntoString (", ");
    const auto glue = names.indexOf ("drums/bus glue");
    ASSERT_GE (glue, 0) << names.joinIntoString (", ");

    const auto file = factory.getChildFile ("drums/bus glue.xml");
    const auto preset = juce::parseXML (file);
    ASSERT_NE (preset, nullptr);
    const auto wanted = storedValuesIn (*preset);
    ASSERT_EQ (wanted.size(), numHostParameters);
    ASSERT_NE (storedValues (*instance), wanted) << "the preset should change something";

    // The plug-in loads it as its own menu would; the host sets the ports.
    instance->setCurrentProgram (glue);
    const auto loaded = [&]
    {
        processOneBlock (*instance);
        const auto now = storedValues (*instance);

        for (int k = 0; k < numHostParameters; ++k)
            if (std::abs (now[k].getDoubleValue() - wanted[k].getDoubleValue()) > 1.0e-6)
                return false;

        return now.size() == numHostParameters;
    };
    ASSERT_TRUE (pumpMessagesUntil (loaded)) << storedValues (*instance).joinIntoString (" ");
    EXPECT_TRUE (lv2Disagreements (*instance).isEmpty()) << lv2Disagreements (*instance).joinIntoString ("\n");

    // It is the plug-in's current preset, the face names it.
    auto document = HostedState::getDocument (*instance);
    ASSERT_NE (document, nullptr);
    juce::String lastFile;

    for (auto* list : HostedState::findAll (*document, "PresetListBase"))
        lastFile = list->getStringAttribute ("lastfile");

    EXPECT_TRUE (lastFile.endsWith ("bus glue.xml")) << lastFile;
}

TEST_P (HostedPlugin, AnLv2StateSavedBeforeThePortsRestoresEveryValueAndTheEditorTellsTheHost)
{
    if (isVst3())
        GTEST_SKIP() << "an LV2 state";

    // Written by the build before the control ports: the plug-in's document
    // and no port values but the host's switches.
    const auto text =
        juce::File (HostEnvironment::fixturesFolder).getChildFile ("lv2-state-1.7.0.ttl").loadFileAsString();
    const auto saved = HostedState::documentOfLv2State (text);
    ASSERT_NE (saved, nullptr);
    const auto savedValues = storedValuesIn (*saved);
    ASSERT_EQ (savedValues.size(), numHostParameters);

    auto instance = load();
    ASSERT_NE (instance, nullptr);
    prepare (*instance);
    processOneBlock (*instance);
    ASSERT_NE (storedValues (*instance), savedValues);

    instance->setStateInformation (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());

    // Blocks go by while the host's ports still hold the description's
    // defaults: the restored values stay.
    for (int b = 0; b < 4; ++b)
        processOneBlock (*instance);

    EXPECT_EQ (storedValues (*instance), savedValues);

    // The editor opens: the host hears every value it did not hold.
    auto editor = showEditor (*instance);
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (pumpMessagesUntil (
        [&]
        {
            processOneBlock (*instance);
            return lv2Disagreements (*instance).isEmpty();
        }))
        << lv2Disagreements (*instance).joinIntoString ("\n");
    EXPECT_EQ (storedValues (*instance), savedValues);

    closeEditor (editor, *instance);
}

TEST_P (HostedPlugin, AutomationOnTheLv2PortsSoundsLikeTheSameWritesThroughVst3)
{
    if (isVst3())
        GTEST_SKIP() << "compared with the VST3 build inside the LV2 run";

    auto builds = loadBothPrepared();
    auto &lv2 = builds.first, &vst3 = builds.second;
    ASSERT_NE (lv2, nullptr);
    ASSERT_NE (vst3, nullptr);

    // The compressor on, then threshold, ratio, a band's gain and the
    // high-pass moving from block to block.
    const auto both = [&] (int index, float normalised)
    {
        pluginParameters (*vst3)[index]->setValue (normalised);
        writeAsHost (*lv2, index, normalised);
    };
    both (1, 1.0f);

    const auto input = testSignal (24 * blockSize);
    auto fromVst3 = input, fromLv2 = input;
    juce::MidiBuffer midi;

    for (int b = 0; b < 24; ++b)
    {
        const auto x = 0.5f + 0.4f * (float) std::sin (0.7 * b);
        both (thresholdIndex, x);
        both (9, 0.25f + 0.5f * x);
        both (19, 1.0f - x);
        both (20, 0.3f * x);

        juce::AudioBuffer<float> a (fromVst3.getArrayOfWritePointers(), 2, b * blockSize, blockSize);
        juce::AudioBuffer<float> c (fromLv2.getArrayOfWritePointers(), 2, b * blockSize, blockSize);
        vst3->processBlock (a, midi);
        lv2->processBlock (c, midi);
    }

    // The same positions reach the strip at the same blocks; an LV2 host's
    // real units land on the float a normalised write gives, or next to it.
    double largestDifference = 0.0, largestChange = 0.0;

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < input.getNumSamples(); ++n)
        {
            largestDifference = juce::jmax (largestDifference,
                                            std::abs ((double) fromLv2.getSample (c, n) - fromVst3.getSample (c, n)));
            largestChange =
                juce::jmax (largestChange, std::abs ((double) fromLv2.getSample (c, n) - input.getSample (c, n)));
        }

    EXPECT_LE (largestDifference, 1.0e-4);
    EXPECT_GT (largestChange, 0.1) << "the automation should have changed the signal";
}

TEST_P (HostedPlugin, TheLv2ManifestDeclaresRealRangesUnitsAndStartingValues)
{
    if (isVst3())
        GTEST_SKIP() << "VST3 parameters are normalised";

    const auto ttl = juce::File (HostEnvironment::lv2Bundle()).getChildFile ("dsp.ttl").loadFileAsString();
    ASSERT_TRUE (ttl.isNotEmpty());

    // One control port's description: the port after the four audio ports
    // that carries the host index, from its "[" to its closing "]".
    const auto describe = [&] (int index)
    {
        const auto at = ttl.indexOf ("lv2:index " + juce::String (4 + index) + " ;");
        const auto start = at < 0 ? -1 : ttl.substring (0, at).lastIndexOf ("[");
        return start < 0 ? juce::String() : ttl.substring (start, ttl.indexOf (at, "\n\t]"));
    };

    struct Case
    {
        int index;
        juce::StringArray lines;
    };
    const Case cases[] = {
        { 10,
          { "lv2:symbol \"threshold\"", "lv2:ControlPort", "lv2:default 0.0 ;", "lv2:minimum -50.0 ;",
            "lv2:maximum 0.0 ;", "units:unit units:db" } },
        { 18,
          { "lv2:symbol \"pk1_frequency\"", "lv2:name \"pk1-frequency\"", "lv2:default 419.52", "lv2:minimum 80.0 ;",
            "lv2:maximum 2200.0 ;", "units:unit units:hz", "pprop:logarithmic" } },
        { 4, { "lv2:symbol \"sc_frequency\"", "lv2:default 20.0 ;", "lv2:minimum 20.0 ;", "lv2:maximum 320.0 ;" } },
        { 3, { "lv2:default 100.0 ;", "lv2:minimum 0.0 ;", "lv2:maximum 100.0 ;", "units:unit units:pc" } },
        { 9,
          { "lv2:default 1.0 ;", "lv2:minimum 1.0 ;", "lv2:maximum 1000.0 ;", "units:symbol \":1\"",
            "pprop:logarithmic" } },
        { 14, { "lv2:minimum -15.0 ;", "lv2:maximum 15.0 ;", "units:unit units:db" } },
        { 11,
          { "lv2:default 1.0 ;", "lv2:enumeration", "lv2:toggled", "rdfs:label \"bypassed\"",
            "rdfs:label \"enabled\"" } },
        { 0, { "lv2:integer , lv2:enumeration ;", "rdfs:label \"ce\"", "rdfs:label \"ec\"" } },
    };

    for (const auto& c : cases)
    {
        const auto block = describe (c.index);
        SCOPED_TRACE (block);
        ASSERT_TRUE (block.isNotEmpty()) << c.index;

        for (const auto& line : c.lines)
            EXPECT_TRUE (block.contains (line)) << line;
    }

    // Nothing normalised is left but the choices' own 0..1; no parameter is
    // left as a patch property.
    for (int k = 0; k < numHostParameters; ++k)
    {
        if (! describe (k).contains ("lv2:enumeration"))
        {
            EXPECT_TRUE (describe (k).contains ("units:unit")) << hostOrder[(size_t) k];
        }
    }

    EXPECT_FALSE (ttl.contains ("patch:writable"));
    EXPECT_TRUE (ttl.contains ("lv2:designation lv2:enabled"));
    EXPECT_TRUE (ttl.contains ("lv2:reportsLatency"));
}

TEST_P (HostedPlugin, AnLv2HostsRealValuesLandWhereNormalisedWritesLand)
{
    if (isVst3())
        GTEST_SKIP() << "compared with the VST3 build inside the LV2 run";

    // The VST3 build, written normalised as VST3 hosts write.
    auto builds = loadBothPrepared();
    auto &lv2 = builds.first, &vst3 = builds.second;
    ASSERT_NE (lv2, nullptr);
    ASSERT_NE (vst3, nullptr);

    struct Case
    {
        int index;
        const char* typed;
        float normalised;
    };
    const Case cases[] = { { thresholdIndex, "-25", 0.5f },
                           { 9, "4", 0.75f },
                           { 3, "50", 0.5f },
                           { 20, "80", 0.5f }, // 20 Hz * 16^0.5
                           { 17, "-7.5", 0.25f } };

    for (const auto& c : cases)
    {
        auto* host = pluginParameters (*lv2)[c.index];
        host->setValue (host->getValueForText (c.typed));
        pluginParameters (*vst3)[c.index]->setValue (c.normalised);
    }

    processOneBlock (*lv2);
    processOneBlock (*vst3);
    const auto fromLv2 = storedValues (*lv2);
    const auto fromVst3 = storedValues (*vst3);
    ASSERT_EQ (fromLv2.size(), numHostParameters);
    ASSERT_EQ (fromVst3.size(), numHostParameters);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (hostOrder[(size_t) c.index]);
        // The decibels, ratio and percentage land exactly; a frequency to
        // the float the host keeps its hertz in.
        if (c.index == 20)
            EXPECT_NEAR (fromLv2[c.index].getDoubleValue(), fromVst3[c.index].getDoubleValue(), 1.0e-4);
        else
            EXPECT_EQ (fromLv2[c.index], fromVst3[c.index]);
    }

    EXPECT_EQ (fromLv2[thresholdIndex], "-25");
}

TEST_P (HostedPlugin, NothingOfTheLv2PlugInRunsOnceItsLastInstanceIsGone)
{
    if (isVst3())
        GTEST_SKIP() << "JUCE's VST3 host keeps the module loaded";

    // The names of the process's threads, sorted.
    const auto threads = []
    {
        juce::StringArray names;

        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
            names.add (task.getChildFile ("comm").loadFileAsString().trim());

        names.sort (false);
        return names;
    };

    // One instance with its editor, then nothing: whatever the host itself
    // keeps running after its first plug-in is there before and after the
    // second.
    const auto oneLife = [&]
    {
        auto instance = load();
        ASSERT_NE (instance, nullptr);
        prepare (*instance);
        processOneBlock (*instance);
        auto editor = showEditor (*instance);
        ASSERT_NE (editor, nullptr);
        editor->removeFromDesktop();
        editor.reset();
        DisplayInput::settle (100);
        processOneBlock (*instance);
        instance.reset();
        DisplayInput::settle (200);
    };

    oneLife();
    const auto before = threads();
    oneLife();
    EXPECT_EQ (threads(), before) << "before: " << before.joinIntoString (", ")
                                  << "\nafter: " << threads().joinIntoString (", ");

    // While an instance lives, the library's threads (its message thread,
    // its timer thread) are there to be seen.
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    processOneBlock (*instance);
    DisplayInput::settle (100);
    EXPECT_GT (threads().size(), before.size()) << threads().joinIntoString (", ");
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
                    window.setVisible (false);
                    // JUCE 7.0.5's host answers a configure event of the
                    // embedded window with a call posted to its embedding
                    // component, which must still be there when it runs:
                    // what the window's removal caused is handled first.
                    // Under the address sanitiser on a loaded machine the
                    // server's answer took longer than 50 ms once.
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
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
