// How long the audio thread waits for the editor. An audio thread processes
// 64-frame blocks at 48 kHz at real-time pace (one block every 1.33 ms)
// while the message thread, in turn, does what a user does: loads every
// factory preset (as they ship, and again with a skin named in each), the
// default state, undoes and redoes 50 steps, restores a saved state,
// switches the real-time oversampling ratio and filter type, chooses a
// style, chooses the other skin and drags a control. Printed per action:
// the longest hold of the process lock by the message thread, and the
// longest and 99.9th-percentile wait of the audio thread for the process
// lock before a block could run, with the longest block.
//
//   torvik_lock_bench [rounds]     (default 3 rounds of every action)
#include "editor/ParameterSlider.h"
#include "editor/PresetListGUI.h"
#include "frame/MultiFxFrame.h"
#include "frame/ZELKFrameGUI.h"
#include "model/LockOrder.h"
#include "model/LockTiming.h"
#include "model/ProductFolders.h"
#include "product/MultiFxProduct.h"
#include "product/PresetListBase.h"
#include "strip/CompStrip.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace juce
{
// Declared here so pump can run one pending message itself; pump treats a false return as nothing
// to dispatch and sleeps instead.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using Clock = std::chrono::steady_clock;

// 64 frames at 48 kHz is one block every 1.33 ms.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;
// Room for the records of this many actions; the audio thread indexes records by action number, so
// the action list below (nine) must stay within it.
constexpr int maxActions = 16;
// 1048576 blocks per action: at 750 blocks a second, about 23 minutes of one action over all
// rounds; blocks past that are played but not recorded.
constexpr size_t maxBlocksPerAction = 1 << 20;

/** What the audio thread saw while one action ran: written by the audio
    thread only, into room reserved beforehand. */
struct AudioRecord
{
    // Indexed by count; both are sized up front so the audio thread never allocates while it
    // records.
    std::vector<long long> waits, blocks;
    // Counts the blocks recorded over every round, since records are never reset between rounds.
    std::atomic<size_t> count { 0 };

    AudioRecord()
    {
        waits.resize (maxBlocksPerAction);
        blocks.resize (maxBlocksPerAction);
    }
};

// Runs messages for about the given milliseconds without blocking in the dispatch, so pending
// editor work (skin loads, repaints) happens between actions.
void pump (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// Depth-first over the component tree: the first ParameterSlider whose parameter has that name, or
// null if none.
ParameterSlider* sliderFor (juce::Component& c, const juce::String& name)
{
    for (auto* child : c.getChildren())
    {
        if (auto* slider = dynamic_cast<ParameterSlider*> (child))
            if (auto* p = slider->getParameter(); p != nullptr && p->getName() == name)
                return slider;

        if (auto* inner = sliderFor (*child, name))
            return inner;
    }

    return nullptr;
}

// Same depth-first search, for the first preset bar.
PresetListGUI* presetBarOf (juce::Component& c)
{
    for (auto* child : c.getChildren())
    {
        if (auto* bar = dynamic_cast<PresetListGUI*> (child))
            return bar;

        if (auto* inner = presetBarOf (*child))
            return inner;
    }

    return nullptr;
}

// A left-button event on c (both its event and origin component), at the point given, pressed at
// down, one click; dragged marks drag events.
juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> at, juce::Point<float> down, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now, 1,
                             dragged);
}

// Nanoseconds to microseconds for printing: 1500 gives 1.5.
double micro (long long nanos) { return (double) nanos / 1000.0; }
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    // At least one round; a non-number reads as 0 and becomes 1.
    const auto rounds = argc > 1 ? juce::jmax (1, juce::String (argv[1]).getIntValue()) : 3;

    // Folders of its own: the product data with the skins this build drew,
    // and an empty user folder.
    const auto scratch = juce::File::createTempFile ("torvik-lock-bench");
    const auto data = scratch.getChildFile ("data");
    juce::File (TORVIK_DATA_DIR).copyDirectoryTo (data);
    juce::File (TORVIK_SKINS_DIR).copyDirectoryTo (data.getChildFile ("skins"));
    // All product and user folders point into the scratch folder, so the installed data and any
    // real user folder are untouched.
    ProductFolders::setOverrides (data, scratch.getChildFile ("user"));

    auto presets = data.getChildFile ("presets").findChildFiles (juce::File::findFiles, true, "*.xml");
    // Sorted so every run loads the presets in the same order.
    presets.sort();
    juce::StringArray skins;

    for (const auto& folder : data.getChildFile ("skins").findChildFiles (juce::File::findDirectories, false, "*"))
        skins.add (folder.getFileName());

    skins.sort (true);

    // The same presets naming a skin each, alternating.
    juce::Array<juce::File> skinnedPresets;
    const auto skinnedFolder = scratch.getChildFile ("skinned");
    skinnedFolder.createDirectory();

    // Preset i names skins[i % skins.size()]; with two skins, presets 0, 2, 4 name the first and
    // 1, 3, 5 the second. A preset that does not parse, or no skins at all, leaves it out.
    for (int i = 0; i < presets.size(); ++i)
    {
        if (auto xml = juce::parseXML (presets[i]); xml != nullptr && ! skins.isEmpty())
        {
            xml->setAttribute ("skin", data.getChildFile ("skins")
                                           .getChildFile (skins[i % skins.size()])
                                           .getChildFile ("skin.zelkskin")
                                           .getFullPathName());
            const auto file = skinnedFolder.getChildFile (presets[i].getFileName());
            xml->writeTo (file);
            skinnedPresets.add (file);
        }
    }

    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    // Reference casts throw std::bad_cast if the plug-in is not this product.
    auto& frame = dynamic_cast<MultiFxFrame&> (*processor);
    auto& product = dynamic_cast<MultiFxProduct&> (*frame.getProduct());
    auto& strip = dynamic_cast<CompStrip&> (*product.getElement());
    auto& history = frame.getHistory();
    processor->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    // Writes the current state as the default that the "load the default state" action reads back.
    product.writeDefaultState();
    strip.getPropertyParameters(); // the style choices, as the settings panel builds them

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    // The editor is never put on the desktop; this gives it time to build its controls before they
    // are searched for.
    pump (300);
    auto* bar = presetBarOf (*editor);

    // Exits before the audio thread starts, so no thread is left running.
    if (bar == nullptr || sliderFor (*editor, "threshold") == nullptr)
    {
        std::fprintf (stderr, "lock bench: the editor has no preset bar or threshold control\n");
        return 1;
    }

    std::vector<std::unique_ptr<AudioRecord>> records;

    for (int i = 0; i < maxActions; ++i)
        records.push_back (std::make_unique<AudioRecord>());

    // -1 means no action is running, and the audio thread then records nothing.
    std::atomic<int> current { -1 };
    std::atomic<bool> stop { false };
    LockTiming::setEnabled (true);

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> block (2, blockSize);
            juce::MidiBuffer midi;
            juce::Random random (1);
            const auto period = std::chrono::duration<double> (blockSize / sampleRate);
            // An absolute schedule: each pass advances next by one period, so late wake-ups do not
            // add up into drift.
            auto next = Clock::now();

            while (! stop)
            {
                next += std::chrono::duration_cast<Clock::duration> (period);
                std::this_thread::sleep_until (next);

                // White noise within ±0.25 on both channels.
                for (int c = 0; c < 2; ++c)
                    for (int n = 0; n < blockSize; ++n)
                        block.setSample (c, n, random.nextFloat() * 0.5f - 0.25f);

                // Takes and discards any wait counted before, so the value taken after
                // processBlock covers this block alone.
                LockTiming::takeWaitNanos();
                const auto start = Clock::now();
                processor->processBlock (block, midi);
                const auto took = std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now() - start).count();
                const auto wait = LockTiming::takeWaitNanos();

                // Read once so a block is recorded under a single action even if the main thread
                // moves on meanwhile.
                if (const auto k = current.load(); k >= 0)
                {
                    auto& r = *records[(size_t) k];
                    const auto i = r.count.load();

                    // Once full, further blocks of that action are left uncounted.
                    if (i < maxBlocksPerAction)
                    {
                        r.waits[i] = wait;
                        r.blocks[i] = took;
                        r.count = i + 1;
                    }
                }

                // A block that overran its slot starts the next one at once.
                if (Clock::now() > next + std::chrono::duration_cast<Clock::duration> (period))
                    next = Clock::now();
            }
        });

    struct Action
    {
        const char* name;
        std::function<void()> run;
    };

    // Flipped after each drag, so successive drags go down and then up and the threshold does not
    // creep to one end.
    int dragDirection = 1;
    const std::vector<Action> actions {
        { "load every factory preset",
          [&]
          {
              for (const auto& f : presets)
              {
                  bar->loadFile (f);
                  // A short pause between loads lets queued messages run, as between a user's
                  // clicks.
                  pump (2);
              }
          } },
        { "load every preset naming a skin",
          [&]
          {
              for (const auto& f : skinnedPresets)
              {
                  bar->loadFile (f);
                  pump (20);
              }
          } },
        { "load the default state", [&] { product.loadDefaultState(); } },
        { "undo and redo 50 steps",
          [&]
          {
              for (int i = 0; i < 50; ++i)
              {
                  // Each change is its own named transaction, made under the process lock and
                  // through history so it can be undone; thresholds run -10 to -39, e.g. i = 31
                  // gives -11.
                  history.beginNewTransaction ("step");
                  const ScopedProcessLock sl (frame.getProcessLock());
                  strip.threshold.setValue (-10.0 - (i % 30), &history);
              }

              history.beginNewTransaction();

              for (int i = 0; i < 50; ++i)
                  history.undoLocked();

              for (int i = 0; i < 50; ++i)
                  history.redoLocked();
          } },
        { "restore a saved state",
          [&]
          {
              juce::MemoryBlock state;
              processor->getStateInformation (state);
              // The state goes through the same calls a host uses to save and restore a session.
              processor->setStateInformation (state.getData(), (int) state.getSize());
              pump (40);
          } },
        { "switch oversampling ratio and type",
          [&]
          {
              auto& sampler = strip.getRealtimeSampler();

              for (int i = 0; i < 8; ++i)
              {
                  {
                      const ScopedProcessLock sl (frame.getProcessLock());
                      sampler.getRatioParameter().setValue ((i % 4) + 0.0);
                  }
                  {
                      const ScopedProcessLock sl (frame.getProcessLock());
                      sampler.getTypeParameter().setValue (i % 2 == 0 ? 0.0 : 1.0);
                  }
                  pump (5);
              }
          } },
        { "choose a style",
          [&]
          {
              // jmax keeps one pass, setting 0, when the style has no options.
              for (int i = 0; i < juce::jmax (1, strip.style.getOptions().size()); ++i)
              {
                  const ScopedProcessLock sl (frame.getProcessLock());
                  strip.style.setValue ((double) i);
              }
          } },
        { "choose the other skin",
          [&]
          {
              for (const auto& name : skins)
              {
                  product.selectSkin (name);
                  // Time for the new skin's pictures to load and the editor to rebuild.
                  pump (200);
              }
          } },
        { "drag a control",
          [&]
          {
              // Found anew: a skin load rebuilds the controls.
              auto* knob = sliderFor (*editor, "threshold");

              if (knob == nullptr)
                  return;

              // Pressed at (5, 5) inside the knob, then dragged one pixel at a time to 60 pixels
              // away.
              const juce::Point<float> down (5.0f, 5.0f);
              knob->mouseDown (mouseEvent (*knob, down, down, false));

              for (int dy = 1; dy <= 60; ++dy)
              {
                  knob->mouseDrag (
                      mouseEvent (*knob, down.translated (0.0f, (float) (dy * dragDirection)), down, true));
                  pump (1);
              }

              knob->mouseUp (mouseEvent (*knob, down.translated (0.0f, (float) (60 * dragDirection)), down, true));
              dragDirection = -dragDirection;
          } },
    };

    // Longest hold per action, the largest over all rounds.
    std::vector<long long> holds (actions.size(), 0);

    for (int round = 0; round < rounds; ++round)
    {
        for (size_t k = 0; k < actions.size(); ++k)
        {
            // Lets earlier work finish first, and the take below clears any hold recorded before,
            // so neither is counted against this action.
            pump (20);
            LockTiming::takeLongestHoldNanos();
            // Set before the action runs so the audio thread files its blocks under it; the pump
            // after it still counts as this action, catching work the action queued.
            current = (int) k;
            actions[k].run();
            holds[k] = std::max (holds[k], LockTiming::takeLongestHoldNanos());
            pump (20);
            current = -1;
        }
    }

    stop = true;
    // Joined before the records are read, since only the audio thread writes them.
    audio.join();
    LockTiming::setEnabled (false);

    std::printf ("%-36s %12s %12s %14s %12s %8s\n", "action", "hold max us", "wait max us", "wait p99.9 us",
                 "block max us", "blocks");

    for (size_t k = 0; k < actions.size(); ++k)
    {
        auto& r = *records[k];
        const auto n = r.count.load();
        // Only the first n entries were written.
        std::vector<long long> waits (r.waits.begin(), r.waits.begin() + (long) n);
        std::sort (waits.begin(), waits.end());
        const auto maxWait = waits.empty() ? 0 : waits.back();
        // Index floor(n × 0.999) clamped to the last: n = 10000 gives entry 9990, and n = 1000
        // gives 999, the largest.
        const auto p999 =
            waits.empty() ? 0 : waits[std::min (waits.size() - 1, (size_t) ((double) waits.size() * 0.999))];
        const auto maxBlock = n == 0 ? 0 : *std::max_element (r.blocks.begin(), r.blocks.begin() + (long) n);
        std::printf ("%-36s %12.1f %12.1f %14.1f %12.1f %8zu\n", actions[k].name, micro (holds[k]), micro (maxWait),
                     micro (p999), micro (maxBlock), n);
    }

    // Faults in lock ordering counted by LockOrder over the whole run.
    std::printf ("lock order faults: %d\n", LockOrder::getViolations());

    // The editor goes before the processor it shows.
    editor.reset();
    processor.reset();
    scratch.deleteRecursively();
    return 0;
}
