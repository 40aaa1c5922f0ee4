// What the processor tells the host of changes it makes itself: under LV2
// every value the host does not know (its hosts cannot read values back),
// elsewhere nothing unless "tell the host about edits" is on, and then
// editor gestures as begin, values, end. Host writes are never sent back.
#include "frame/HostParameter.h"
#include "product/PresetListBase.h"
#include "support/PluginInstance.h"
#include "support/ScopedGlobals.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
/** What a wrapper hears: "v10" a value of host index 10, "b10" and "e10"
    its gesture's begin and end, in order. */
struct HostLog : juce::AudioProcessorListener
{
    explicit HostLog (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostLog() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.add ("v" + juce::String (index));
        values[index] = value;
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.add ("b" + juce::String (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.add ("e" + juce::String (index));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    /** The events so far, forgotten. */
    juce::StringArray take()
    {
        auto taken = events;
        events.clear();
        return taken;
    }

    juce::AudioProcessor& processor;
    juce::StringArray events;
    std::map<int, float> values;
};

Parameter& modelAt (PluginInstance& i, int hostIndex) { return *i.frame.getHostParameter (hostIndex); }

/** An edit as the editor makes it: undoable, on the message thread. */
void edit (PluginInstance& i, int hostIndex, double value)
{
    i.frame.getHistory().beginNewTransaction ("change");
    modelAt (i, hostIndex).setValue (value, &i.frame.getHistory(), "change");
}

void loadPreset (PluginInstance& i, const juce::File& file)
{
    auto* list = i.product.getPresetList();
    list->loadPreset (list->createPresetFromFile (file), &i.frame.getHistory());
}

juce::Array<float> hostValues (PluginInstance& i)
{
    juce::Array<float> values;

    for (auto* p : i.processor->getParameters())
        values.add (p->getValue());

    return values;
}

/** "v<index>" for every host index whose value differs between the two. */
juce::StringArray changedBetween (const juce::Array<float>& before, const juce::Array<float>& after)
{
    juce::StringArray changed;

    for (int k = 0; k < before.size(); ++k)
        if (before[k] != after[k])
            changed.add ("v" + juce::String (k));

    return changed;
}

juce::File factoryPreset (const char* relativePath)
{
    return TestFolders::sourceDataFolder().getChildFile ("presets").getChildFile (relativePath);
}

constexpr int threshold = 10, ratio = 9;
} // namespace

TEST (HostAnnouncements, Lv2HostsHearEveryValueOncePreparedThenWhatTheyDoNotKnow)
{
    Lv2Instance i;
    HostLog host (*i.processor);

    // The wrapper listens only from its prepare on: nothing is lost before.
    i.frame.flushDeferredNotifications();
    EXPECT_TRUE (host.take().isEmpty());

    i.prepare (48000.0, 512);
    i.frame.flushDeferredNotifications();
    EXPECT_EQ (host.take().size(), 21);

    for (int k = 0; k < 21; ++k)
        EXPECT_EQ (host.values[k], i.processor->getParameters()[k]->getValue()) << k;

    i.frame.flushDeferredNotifications();
    EXPECT_TRUE (host.take().isEmpty());

    // A host write is never sent back, however often the flush runs.
    i.processor->getParameters()[threshold]->setValue (0.3f);
    i.frame.flushDeferredNotifications();
    i.frame.flushDeferredNotifications();
    EXPECT_TRUE (host.take().isEmpty());

    // An editor edit, its undo and its redo: that one value each time.
    edit (i, threshold, -10.0);
    i.frame.flushDeferredNotifications();
    EXPECT_EQ (host.take(), juce::StringArray ("v10"));
    EXPECT_EQ (host.values[threshold], 0.8f);

    i.frame.getHistory().undo();
    i.frame.flushDeferredNotifications();
    EXPECT_EQ (host.take(), juce::StringArray ("v10"));
    EXPECT_EQ (host.values[threshold], i.processor->getParameters()[threshold]->getValue());

    i.frame.getHistory().redo();
    i.frame.flushDeferredNotifications();
    EXPECT_EQ (host.take(), juce::StringArray ("v10"));

    // A preset load: what it changed.
    const auto before = hostValues (i);
    loadPreset (i, factoryPreset ("drums/kick punch.xml"));
    const auto changed = changedBetween (before, hostValues (i));
    ASSERT_FALSE (changed.isEmpty());
    i.frame.flushDeferredNotifications();
    EXPECT_EQ (host.take(), changed);

    // A restore: the host may hold anything by then, so every value again.
    juce::MemoryBlock state;
    i.processor->getStateInformation (state);
    i.processor->setStateInformation (state.getData(), (int) state.getSize());
    i.frame.flushDeferredNotifications();
    EXPECT_EQ (host.take().size(), 21);

    // No gestures under LV2 without the setting.
    EXPECT_TRUE (host.events.isEmpty());
}

TEST (HostAnnouncements, OtherFormatsHearNothingWithTheSettingOff)
{
    PluginInstance i;
    i.prepare (48000.0, 512);
    HostLog host (*i.processor);
    ASSERT_FALSE (i.frame.getTellHost().isOn());

    edit (i, threshold, -10.0);
    i.frame.editGestureBegan (modelAt (i, ratio));
    modelAt (i, ratio).setValue (0.5);
    i.frame.editGestureChanged (modelAt (i, ratio));
    i.frame.editGestureEnded (modelAt (i, ratio));
    loadPreset (i, factoryPreset ("drums/kick punch.xml"));
    i.frame.getHistory().undo();
    i.frame.flushDeferredNotifications();

    EXPECT_TRUE (host.take().isEmpty());
}

TEST (HostAnnouncements, WithTheSettingOnGesturesAreBeginValuesEndAndLoadsAnnounceWhatChanged)
{
    PluginInstance i;
    i.prepare (48000.0, 512);
    i.frame.flushDeferredNotifications();
    HostLog host (*i.processor);

    // What changed while the setting was off is not sent when it goes on.
    edit (i, threshold, -10.0);
    i.frame.flushDeferredNotifications();
    i.frame.getTellHost().setValue (1.0);
    i.frame.flushDeferredNotifications();
    EXPECT_TRUE (host.take().isEmpty());

    // A drag: begin with the first value, every value, end.
    auto& r = modelAt (i, ratio);
    i.frame.editGestureBegan (r);
    EXPECT_TRUE (host.take().isEmpty());

    for (const auto v : { 0.2, 0.4, 0.6 })
    {
        r.setValue (v);
        i.frame.editGestureChanged (r);
    }

    i.frame.editGestureEnded (r);
    EXPECT_EQ (host.take(), juce::StringArray ({ "b9", "v9", "v9", "v9", "e9" }));
    EXPECT_EQ (host.values[ratio], 0.6f);

    // The flush has nothing left to say; a click that changes nothing says nothing.
    i.frame.flushDeferredNotifications();
    i.frame.editGestureBegan (r);
    i.frame.editGestureChanged (r);
    i.frame.editGestureEnded (r);
    EXPECT_TRUE (host.take().isEmpty());

    // Changes without a gesture (an edit made elsewhere, its undo) go out
    // without one.
    edit (i, ratio, 0.8);
    i.frame.flushDeferredNotifications();
    EXPECT_EQ (host.take(), juce::StringArray ("v9"));
    EXPECT_EQ (host.values[ratio], 0.8f);
    i.frame.getHistory().undo();
    i.frame.flushDeferredNotifications();
    EXPECT_EQ (host.take(), juce::StringArray ("v9"));
    EXPECT_EQ (host.values[ratio], 0.6f);

    // A preset load announces exactly the parameters it changed.
    const auto before = hostValues (i);
    loadPreset (i, factoryPreset ("vocals/vocal air.xml"));
    const auto changed = changedBetween (before, hostValues (i));
    ASSERT_FALSE (changed.isEmpty());
    i.frame.flushDeferredNotifications();
    EXPECT_EQ (host.take(), changed);

    // Host writes are still not sent back.
    i.processor->getParameters()[threshold]->setValue (0.25f);
    i.frame.flushDeferredNotifications();
    EXPECT_TRUE (host.take().isEmpty());
}

TEST (HostAnnouncements, TheSettingTravelsWithTheStateAndTheDefaultState)
{
    const juce::TemporaryFile user;
    const ScopedProductFolders folders (ProductFolders::getProductDataFolder(), user.getFile());
    juce::MemoryBlock state;
    {
        PluginInstance i;
        EXPECT_FALSE (i.frame.getTellHost().isOn());
        EXPECT_TRUE (i.frame.getSettingsParameters().contains (&i.frame.getTellHost()));
        i.frame.getTellHost().setValue (1.0);
        i.processor->getStateInformation (state);

        // A factory preset (sound only) leaves it as it is.
        loadPreset (i, factoryPreset ("drums/kick punch.xml"));
        EXPECT_TRUE (i.frame.getTellHost().isOn());
    }

    PluginInstance restored;
    restored.processor->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (restored.frame.getTellHost().isOn());

    // Saved as the default, it is on in every new instance.
    restored.product.saveCurrentStateAsDefault();
    PluginInstance fresh;
    EXPECT_TRUE (fresh.frame.getTellHost().isOn());
    user.getFile().deleteRecursively();
}
