// What a DAW session does to a processor, and what it must never do back:
// settings changed on the message thread while blocks run, the host's own
// bypass, host automation on the audio thread, several instances processing
// side by side, and state saved on the host's thread during a preset load.
#include "model/Translate.h"
#include "product/PresetListBase.h"
#include "strip/CompStrip.h"
#include "support/AllocationCounter.h"
#include "support/MessagePump.h"
#include "support/PluginInstance.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

namespace
{
/** Ends the test program when a guarded section does not finish in time:
    a deadlocked test could otherwise only be ended by ctest's timeout. */
class Watchdog
{
public:
    Watchdog (std::chrono::seconds limit, const char* what) :
        thread (
            [this, limit, what]
            {
                std::unique_lock<std::mutex> l (mutex);

                if (! cv.wait_for (l, limit, [this] { return done; }))
                {
                    std::fprintf (stderr, "\nHUNG: %s\n", what);
                    std::fflush (stderr);
                    std::_Exit (3);
                }
            })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> l (mutex);
            done = true;
        }

        cv.notify_all();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    std::thread thread;
};

/** A second thread that runs one job at a time while the caller waits, with
    no allocation on the caller's side once it is running (the job is set
    before the counted section and started by a number). */
class Helper
{
public:
    explicit Helper (std::function<void (int)> work) : job (std::move (work)), thread ([this] { run(); }) {}

    ~Helper()
    {
        {
            const std::lock_guard<std::mutex> l (mutex);
            quit = true;
        }

        cv.notify_all();
        thread.join();
    }

    /** Runs job(step) on the helper thread and waits for it. */
    void runAndWait (int step)
    {
        std::unique_lock<std::mutex> l (mutex);
        request = step;
        finished = false;
        cv.notify_all();
        cv.wait (l, [this] { return finished; });
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> l (mutex);

        for (;;)
        {
            cv.wait (l, [this] { return quit || request >= 0; });

            if (quit)
                return;

            const auto step = request;
            request = -1;
            l.unlock();
            job (step);
            l.lock();
            finished = true;
            cv.notify_all();
        }
    }

    std::function<void (int)> job;
    std::mutex mutex;
    std::condition_variable cv;
    int request = -1;
    bool finished = false, quit = false;
    std::thread thread;
};

juce::Array<juce::File> factoryPresets()
{
    auto files =
        TestFolders::sourceDataFolder().getChildFile ("presets").findChildFiles (juce::File::findFiles, true, "*.xml");
    files.sort();
    return files;
}

void loadPreset (PluginInstance& i, const juce::File& file)
{
    auto* list = i.product.getPresetList();
    list->loadPreset (list->createPresetFromFile (file), &i.frame.getHistory());
}

struct CountingListener : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

/** How the instance talks to its host: not at all (the default outside
    LV2), with "tell the host about edits" on, or as under LV2. */
enum class HostLink
{
    silent,
    tellsEdits,
    lv2
};

std::unique_ptr<PluginInstance> makeInstance (HostLink link)
{
    if (link == HostLink::lv2)
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);

    auto i = std::make_unique<PluginInstance>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    if (link == HostLink::tellsEdits)
        i->frame.getTellHost().setValue (1.0);

    return i;
}

/** Every announcement to the host, with the thread it came from. */
struct AnnouncementThreads : juce::AudioProcessorListener
{
    explicit AnnouncementThreads (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~AnnouncementThreads() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { note(); }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { note(); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { note(); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void note()
    {
        const std::lock_guard<std::mutex> l (mutex);
        threads.push_back (std::this_thread::get_id());
    }

    /** How many came from the given thread. */
    size_t from (std::thread::id thread)
    {
        const std::lock_guard<std::mutex> l (mutex);
        return (size_t) std::count (threads.begin(), threads.end(), thread);
    }

    juce::AudioProcessor& processor;
    std::mutex mutex;
    std::vector<std::thread::id> threads;
};

class RealtimeSafetyWithHostLink : public ::testing::TestWithParam<HostLink>
{
};
} // namespace

//==============================================================================
TEST (RealtimeSafety, OversamplingChangesWhileBlocksRunNeverDeadlock)
{
    PluginInstance i;
    i.prepare (48000.0, 128);
    i.setOversampling (1);
    ASSERT_EQ (i.processor->getLatencySamples(), 48);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    {
        const Watchdog dog (std::chrono::seconds (60), "oversampling changes against running blocks");

        std::thread audio (
            [&]
            {
                juce::MidiBuffer midi;
                auto block = stereoTone (128);

                while (! stop)
                {
                    i.processor->processBlock (block, midi);
                    ++blocks;
                }
            });

        // The message thread, without the process lock: a settings row, a
        // preset load or an undo changing the real-time ratio and family.
        auto& sampler = i.strip.getRealtimeSampler();

        for (int n = 0; n < 3000; ++n)
        {
            sampler.getRatioParameter().setValue (n % 2 == 0 ? 0.0 : 1.0);

            if (n % 7 == 0)
                sampler.getTypeParameter().setValue ((n / 7) % 2 == 0 ? 0.0 : 1.0);
        }

        stop = true;
        audio.join();
    }

    EXPECT_GT (blocks.load(), 0);

    // Whatever was left for the message thread lands at its next flush: the
    // host is told the settings' latency and the bypass ring matches it.
    i.frame.flushDeferredNotifications();
    EXPECT_EQ (i.processor->getLatencySamples(), i.strip.getLatency());
    EXPECT_EQ (i.frame.getBypassDelay().getLength(), i.strip.getLatency());
}

TEST (RealtimeSafety, ALatencyReportFromAnotherThreadDuringABlockIsDeferredNotLost)
{
    PluginInstance i;
    i.prepare (48000.0, 64);
    ASSERT_EQ (i.frame.getBypassDelay().getLength(), 0);

    // A block in progress elsewhere: the process lock is taken.
    std::atomic<bool> holding { false }, release { false };
    std::thread audio (
        [&]
        {
            const juce::ScopedLock sl (i.frame.getProcessLock());
            holding = true;

            while (! release)
                std::this_thread::yield();
        });

    while (! holding)
        std::this_thread::yield();

    i.setOversampling (1); // returns at once although the lock is busy
    EXPECT_EQ (i.processor->getLatencySamples(), 48);
    EXPECT_EQ (i.frame.getBypassDelay().getLength(), 0);

    release = true;
    audio.join();
    i.frame.flushDeferredNotifications();
    EXPECT_EQ (i.frame.getBypassDelay().getLength(), 48);
}

//==============================================================================
TEST (RealtimeSafety, TheHostsBypassRunsTheLatencyCompensatedBypass)
{
    PluginInstance i;
    i.setOversampling (1); // x2 linear phase: 48 frames
    i.prepare (48000.0, 256);
    ASSERT_EQ (i.processor->getLatencySamples(), 48);

    auto* bypass = i.processor->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (i.processor->getParameters().size(), 21);
    EXPECT_FALSE (i.processor->getParameters().contains (bypass));

    juce::MidiBuffer midi;
    int offset = 0;

    for (int n = 0; n < 4; ++n, offset += 256)
    {
        auto b = stereoTone (256, offset);
        i.processor->processBlock (b, midi);
    }

    // The host switches its bypass (VST3 on the audio thread).
    bypass->setValue (1.0f);
    EXPECT_TRUE (i.frame.isBypassed());
    EXPECT_EQ (bypass->getValue(), 1.0f);

    for (int n = 0; n < 2; ++n, offset += 256)
    {
        const auto in = stereoTone (256, offset);
        auto b = in;
        i.processor->processBlock (b, midi);

        // Exactly the input 48 frames earlier, continuing across the switch.
        const auto delayed = stereoTone (256, offset - 48);

        for (int c = 0; c < 2; ++c)
            for (int f = 0; f < 256; ++f)
                ASSERT_EQ (b.getSample (c, f), delayed.getSample (c, f)) << "channel " << c << " frame " << f;
    }

    bypass->setValue (0.0f);
    EXPECT_FALSE (i.frame.isBypassed());
}

TEST (RealtimeSafety, OnlyChangesOfTheHostsBypassAct)
{
    PluginInstance i;
    auto* bypass = i.processor->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    // LV2 writes its "enabled" port before every block: the power button's
    // bypass must survive those writes, and so must a restored one.
    i.frame.setBypassed (true);
    bypass->setValue (0.0f);
    bypass->setValue (0.0f);
    EXPECT_TRUE (i.frame.isBypassed());
    EXPECT_EQ (bypass->getValue(), 1.0f);

    bypass->setValue (1.0f);
    bypass->setValue (0.0f);
    EXPECT_FALSE (i.frame.isBypassed());
}

//==============================================================================
TEST_P (RealtimeSafetyWithHostLink, HostWritesNeitherAllocateNorPostMessages)
{
    auto instance = makeInstance (GetParam());
    auto& i = *instance;
    i.prepare (48000.0, 512);
    i.frame.flushDeferredNotifications();
    AnnouncementThreads announcements (*i.processor);

    // Views listen to every parameter, the element and the frame; without
    // listeners a broadcaster posts nothing, which would hide the fault.
    CountingListener listener;
    const auto& params = i.processor->getParameters();
    ASSERT_EQ (params.size(), 21);

    for (auto* p : i.frame.getPluginParameters().copyParameters())
        p->addChangeListener (&listener);

    i.strip.addChangeListener (&listener);
    i.frame.addChangeListener (&listener);

    // Delivers what is pending, as the message loop would.
    const auto deliver = [&]
    {
        for (auto* p : i.frame.getPluginParameters().copyParameters())
            p->dispatchPendingMessages();

        i.strip.dispatchPendingMessages();
        i.frame.dispatchPendingMessages();
    };

    deliver();
    listener.count = 0;

    const float values[] = { 0.1f, 0.93f, 0.35f, 0.0f, 1.0f, 0.5f };

    for (int p = 0; p < params.size(); ++p)
    {
        AllocationCounter counter;

        for (auto v : values)
            params[p]->setValue (v);

        EXPECT_EQ (counter.getCount(), 0) << params[p]->getName (100);
        EXPECT_EQ (counter.getWriteCount(), 0) << params[p]->getName (100);
    }

    {
        AllocationCounter counter;
        i.processor->getBypassParameter()->setValue (1.0f);
        i.processor->getBypassParameter()->setValue (0.0f);
        EXPECT_EQ (counter.getCount(), 0);
        EXPECT_EQ (counter.getWriteCount(), 0);
    }

    // Nothing was announced by the writes, and the flush does not send the
    // host's own values back.
    EXPECT_EQ (announcements.from (std::this_thread::get_id()), 0u);

    // Views still hear of the changes, from the message thread.
    deliver();
    EXPECT_EQ (listener.count, 0);
    i.frame.flushDeferredNotifications();
    deliver();
    EXPECT_GE (listener.count, 21);
    EXPECT_EQ (announcements.from (std::this_thread::get_id()), 0u);

    for (auto* p : i.frame.getPluginParameters().copyParameters())
        p->removeChangeListener (&listener);

    i.strip.removeChangeListener (&listener);
    i.frame.removeChangeListener (&listener);
}

TEST (RealtimeSafety, HostWritesWithTheEditorOpenAndSkinsReloadingNeitherAllocateNorPost)
{
    // The skin's comps follow the parameters they are bound to: with the
    // editor open, a host write on the audio thread must still leave every
    // message to the message thread, while that thread rebinds the comps.
    const juce::File skins (TORVIK_SKINS_DIR);
    skins.copyDirectoryTo (MultiFxProduct::getSkinsFolder());
    const auto skinNames = [&]
    {
        juce::StringArray names;

        for (const auto& folder : skins.findChildFiles (juce::File::findDirectories, false, "*"))
            names.add (folder.getFileName());

        return names;
    }();
    ASSERT_GE (skinNames.size(), 2);

    {
        PluginInstance i;
        i.prepare (48000.0, 512);
        std::unique_ptr<juce::AudioProcessorEditor> editor (i.processor->createEditor());
        ASSERT_NE (editor, nullptr);
        const auto& params = i.processor->getParameters();
        ASSERT_EQ (params.size(), 21);

        std::atomic<bool> stop { false };
        std::atomic<long> allocations { 0 }, writes { 0 }, rounds { 0 };

        std::thread audio (
            [&]
            {
                juce::Random random (3);
                auto block = stereoTone (512);
                juce::MidiBuffer midi;

                while (! stop)
                {
                    AllocationCounter counter;

                    for (auto* p : params)
                        p->setValue (random.nextFloat());

                    allocations += counter.getCount();
                    writes += counter.getWriteCount();
                    i.processor->processBlock (block, midi);
                    ++rounds;
                }
            });

        // The message thread meanwhile: skins chosen and loaded, their comps
        // bound to the parameters anew, and the change messages delivered.
        for (int n = 0; n < 6; ++n)
        {
            i.product.selectSkin (skinNames[n % skinNames.size()]);
            MessagePump::runFor (30);
        }

        MessagePump::runUntil ([&] { return rounds.load() > 50; }, 5000);
        stop = true;
        audio.join();

        EXPECT_GT (rounds.load(), 0);
        EXPECT_EQ (allocations.load(), 0);
        EXPECT_EQ (writes.load(), 0);
        editor.reset();
    }

    MultiFxProduct::getSkinsFolder().deleteRecursively();
}

TEST_P (RealtimeSafetyWithHostLink, NoBlockAllocatesFromTheFirstOneWhateverTheOtherThreadsDo)
{
    auto instance = makeInstance (GetParam());
    auto& i = *instance;
    i.prepare (48000.0, 512);
    AnnouncementThreads announcements (*i.processor);
    const auto presets = factoryPresets();
    ASSERT_GE (presets.size(), 3);

    // The message thread's share: preset loads, oversampling and settings
    // changes, the default state and undo, each between two blocks.
    Helper messageThread (
        [&] (int step)
        {
            switch (step % 6)
            {
                case 0:
                    loadPreset (i, presets[(step / 6) % presets.size()]);
                    break;
                case 1:
                    i.setOversampling ((step / 6) % 4, (step / 12) % 2 == 0);
                    break;
                case 2:
                    i.strip.compressorState.setValue (i.strip.compressorState.getValue() == 0.0 ? 1.0 : 0.0);
                    break;
                case 3:
                    i.strip.ms.setValue (i.strip.ms.getValue() == 0.0 ? 1.0 : 0.0);
                    break;
                case 4:
                    i.frame.getHistory().undoLocked();
                    break;
                default:
                    i.strip.dry.setValue (i.strip.dry.getValue() == 0.0 ? 0.25 : 0.0);
                    break;
            }

            i.frame.flushDeferredNotifications();
        });

    auto block = stereoTone (512);
    juce::MidiBuffer midi;
    const auto& params = i.processor->getParameters();
    juce::Random random (7);

    AllocationCounter counter;

    for (int n = 0; n < 96; ++n)
    {
        if (n % 2 == 1)
            messageThread.runAndWait (n / 2);

        // Host automation of all 21 parameters, on the audio thread.
        for (auto* p : params)
            p->setValue (random.nextFloat());

        i.processor->processBlock (block, midi);
        ASSERT_EQ (counter.getCount(), 0) << "block " << n;
    }

    // What the message thread changed went to the host from there only.
    EXPECT_EQ (announcements.from (std::this_thread::get_id()), 0u);

    if (GetParam() != HostLink::silent)
    {
        EXPECT_GT (announcements.threads.size(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P (HostLinks, RealtimeSafetyWithHostLink,
                          ::testing::Values (HostLink::silent, HostLink::tellsEdits, HostLink::lv2),
                          [] (const ::testing::TestParamInfo<HostLink>& link)
                          {
                              return std::string (link.param == HostLink::silent       ? "Silent"
                                                  : link.param == HostLink::tellsEdits ? "TellsEdits"
                                                                                       : "Lv2");
                          });

//==============================================================================
TEST (RealtimeSafety, BlocksNeverWaitForTheInstanceRegistry)
{
    PluginInstance i;
    i.prepare (48000.0, 256);
    i.strip.compressorState.setValue (1.0);

    std::atomic<bool> finished { false };
    std::thread audio;

    {
        // The message thread relinking instances (or building the "master"
        // choices) holds the registry lock for as long as that takes.
        const juce::ScopedLock busy (CompStrip::getRegistryLock());

        audio = std::thread (
            [&]
            {
                juce::MidiBuffer midi;
                auto block = stereoTone (256);
                i.processor->processBlock (block, midi);
                finished = true;
            });

        for (int waited = 0; waited < 5000 && ! finished; waited += 5)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));

        EXPECT_TRUE (finished.load()) << "a block waited for the registry lock";
    }

    audio.join();
}

//==============================================================================
namespace
{
/** Holds a preset load half-way, as a slow one would be. */
struct SlowLoadListener : PresetListListener
{
    bool acceptsPresets() override { return true; }

    void presetLoaded (PresetListBase*, juce::XmlElement*, juce::UndoManager*) override
    {
        entered = true;
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
    }

    std::atomic<bool> entered { false };
};
} // namespace

TEST (RealtimeSafety, AStateSavedDuringAPresetLoadHoldsTheWholeLoadedPreset)
{
    PluginInstance i;
    auto* list = i.product.getPresetList();
    const auto presets = factoryPresets();

    // A preset whose threshold differs from the current one.
    juce::File chosen;

    for (auto& f : presets)
    {
        loadPreset (i, f);

        if (i.strip.threshold.getValue() != 0.0)
        {
            chosen = f;
            break;
        }
    }

    ASSERT_TRUE (chosen.existsAsFile());
    const auto loadedThreshold = i.strip.threshold.getValue();
    i.strip.threshold.setValue (0.0);

    SlowLoadListener slow;
    list->addListener (&slow); // told first: the product applies after it

    std::thread messageThread ([&] { loadPreset (i, chosen); });

    while (! slow.entered)
        std::this_thread::yield();

    // The host saves on its own thread while the load is under way.
    juce::MemoryBlock saved;
    i.processor->getStateInformation (saved);
    messageThread.join();
    list->removeListener (&slow);

    PluginInstance restored;
    restored.processor->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (restored.strip.threshold.getValue(), loadedThreshold);
    EXPECT_EQ (restored.product.getPresetList()->getCurrentPresetName(), list->getCurrentPresetName());
}

//==============================================================================
TEST (RealtimeSafety, EqualiserBandParametersCarryTheirHelpTexts)
{
    PluginInstance i;
    auto* texts = Translate::getInstance();
    auto& band = i.strip.getBand (StripKernel::peak1Band);
    const std::pair<Parameter*, int> expected[] = { { &band.coefficients.gainParameter, 0 },
                                                    { &band.coefficients.frequencyParameter, 1 },
                                                    { &band.coefficients.widthParameter, 2 },
                                                    { &band.channel, 3 },
                                                    { &band.coefficients.typeParameter, 5 } };

    for (auto& [parameter, key] : expected)
    {
        EXPECT_TRUE (parameter->getDescription().isNotEmpty()) << key;
        EXPECT_EQ (parameter->getDescription(), texts->translate ("EQBand", key)) << key;
    }
}
