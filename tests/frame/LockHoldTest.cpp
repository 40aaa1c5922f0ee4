// What the message thread does while it holds the process lock, which the
// audio thread waits for: only prepared values are applied there. For each
// thing a user does, no file is read, no document parsed, no folder scanned
// and no picture decoded inside the lock.
#include "editor/ParameterSlider.h"
#include "editor/PresetListGUI.h"
#include "frame/ZELKFrameGUI.h"
#include "model/LockOrder.h"
#include "model/LockProbe.h"
#include "model/LockYield.h"
#include "product/PresetListBase.h"
#include "support/MessagePump.h"
#include "support/MouseGestures.h"
#include "support/PluginInstance.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
struct Counts
{
    long files = LockProbe::count (LockProbe::Work::fileRead);
    long documents = LockProbe::count (LockProbe::Work::documentParse);
    long folders = LockProbe::count (LockProbe::Work::folderScan);
    long pictures = LockProbe::count (LockProbe::Work::pictureDecode);
};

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
} // namespace

TEST (LockHold, NoFileDocumentFolderOrPictureWorkInsideTheProcessLock)
{
    const auto skinsFolder = MultiFxProduct::getSkinsFolder();
    juce::File (TORVIK_SKINS_DIR).copyDirectoryTo (skinsFolder);
    juce::StringArray skins;

    for (const auto& folder : skinsFolder.findChildFiles (juce::File::findDirectories, false, "*"))
        skins.add (folder.getFileName());

    skins.sort (true);
    ASSERT_GE (skins.size(), 2);

    auto presets =
        TestFolders::sourceDataFolder().getChildFile ("presets").findChildFiles (juce::File::findFiles, true, "*.xml");
    presets.sort();
    ASSERT_GE (presets.size(), 3);

    // A preset that names the other skin, with a scale and readouts.
    const auto skinned = juce::File::createTempFile ("skinned.xml");
    {
        auto xml = juce::parseXML (presets[1]);
        ASSERT_NE (xml, nullptr);
        xml->setAttribute ("skin",
                           skinsFolder.getChildFile (skins[1]).getChildFile ("skin.zelkskin").getFullPathName());
        xml->setAttribute ("uiscale", 0.7);
        xml->setAttribute ("showPopups", 1);
        ASSERT_TRUE (xml->writeTo (skinned));
    }

    {
        PluginInstance i;
        i.prepare (48000.0, 64);
        i.product.writeDefaultState();
        i.strip.getPropertyParameters(); // the style choices, as the settings panel builds them
        auto editor = std::unique_ptr<ZELKFrameGUI> (dynamic_cast<ZELKFrameGUI*> (i.processor->createEditor()));
        ASSERT_NE (editor, nullptr);
        auto* bar = editor->getToolbar()->getPresetBar();
        ASSERT_NE (bar, nullptr);
        auto& history = i.frame.getHistory();
        auto& processLock = i.frame.getProcessLock();

        struct Action
        {
            const char* name;
            std::function<void()> run;
        };

        const Action actions[] = {
            { "load a factory preset", [&] { bar->loadFile (presets[2]); } },
            { "load a preset naming a skin", [&] { bar->loadFile (skinned); } },
            { "step to the next preset", [&] { bar->getRightButton().triggerClick(); } },
            { "load the default state", [&] { i.product.loadDefaultState(); } },
            { "undo and redo",
              [&]
              {
                  while (history.canUndo())
                      history.undoLocked();

                  while (history.canRedo())
                      history.redoLocked();
              } },
            { "restore a saved state",
              [&]
              {
                  juce::MemoryBlock state;
                  i.processor->getStateInformation (state);
                  i.processor->setStateInformation (state.getData(), (int) state.getSize());
              } },
            { "switch the oversampling",
              [&]
              {
                  const ScopedProcessLock sl (processLock);
                  i.setOversampling (3, false);
              } },
            { "choose a style",
              [&]
              {
                  const ScopedProcessLock sl (processLock);
                  i.strip.style.setValue (1.0);
              } },
            { "choose the other skin",
              [&]
              {
                  auto* chooser = i.product.buildSkinChooser();
                  ASSERT_NE (chooser, nullptr);
                  const ScopedProcessLock sl (processLock);
                  chooser->setValue (chooser->getValue() == 1.0 ? 2.0 : 1.0);
              } },
            { "drag a control",
              [&]
              {
                  auto* knob = sliderFor (*editor, "threshold");
                  ASSERT_NE (knob, nullptr);
                  MouseGestures (*knob).dragBy ({ 5.0f, 5.0f }, -30.0f);
              } },
        };

        for (const auto& action : actions)
        {
            SCOPED_TRACE (action.name);
            const Counts before;
            action.run();
            // What the action left for later (a skin load, change messages)
            // happens here, outside the lock, and is not counted.
            MessagePump::runFor (60);
            const Counts after;
            EXPECT_EQ (after.files, before.files);
            EXPECT_EQ (after.documents, before.documents);
            EXPECT_EQ (after.folders, before.folders);
            EXPECT_EQ (after.pictures, before.pictures);
        }

        // The skinned preset's skin, scale and readouts did arrive.
        bar->loadFile (skinned);
        MessagePump::runUntil ([&] { return i.product.getSkinFile().getParentDirectory().getFileName() == skins[1]; },
                               3000);
        EXPECT_EQ (i.product.getSkinFile().getParentDirectory().getFileName(), skins[1]);
        ASSERT_NE (i.product.getSkin(), nullptr);
        EXPECT_TRUE ((bool) i.product.getSkin()->getShowParameterReadouts().getValue());
        EXPECT_EQ (LockOrder::getViolations(), 0);
    }

    skinned.deleteFile();
    skinsFolder.deleteRecursively();
}

TEST (LockHold, PresetLoadsLetTheAudioThreadInBetweenTwoValuesAndEndWithEveryValueInPlace)
{
    auto presets =
        TestFolders::sourceDataFolder().getChildFile ("presets").findChildFiles (juce::File::findFiles, true, "*.xml");
    presets.sort();
    ASSERT_GE (presets.size(), 3);

    PluginInstance i;
    i.prepare (48000.0, 64);
    auto* list = i.product.getPresetList();
    ASSERT_NE (list, nullptr);

    // The host's audio thread, as busy as it can be: it waits for the
    // process lock at almost every load.
    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> block (2, 64);
            juce::MidiBuffer midi;

            while (! stop)
            {
                block.applyGain (0.0f);
                block.setSample (0, 0, 0.5f);
                i.processor->processBlock (block, midi);
                ++blocks;
            }
        });

    while (blocks.load() == 0)
        std::this_thread::yield();

    // Loads until the audio thread has met one (on a loaded machine it may
    // not be running during the first ones), the last one a known preset.
    const auto given = LockYield::timesGivenWay();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    int round = 0;

    for (; round < 20 || (LockYield::timesGivenWay() == given && std::chrono::steady_clock::now() < deadline); ++round)
    {
        auto preset = list->createPresetFromFile (presets[round % presets.size()]);
        ASSERT_NE (preset, nullptr);
        const ScopedStateLock state (i.frame.getStateLock());
        const ScopedProcessLock process (i.frame.getProcessLock());
        list->loadPreset (std::move (preset), nullptr);
    }

    stop = true;
    audio.join();
    EXPECT_GT (LockYield::timesGivenWay(), given);
    const auto last = presets[(round - 1) % presets.size()];

    // Once the load is over, every value is the preset's, as in an instance
    // that loaded it with no audio thread around.
    PluginInstance quiet;
    quiet.prepare (48000.0, 64);
    auto* quietList = quiet.product.getPresetList();
    {
        const ScopedStateLock state (quiet.frame.getStateLock());
        const ScopedProcessLock process (quiet.frame.getProcessLock());
        quietList->loadPreset (quietList->createPresetFromFile (last), nullptr);
    }

    const auto mine = i.strip.getSkinParameters();
    const auto theirs = quiet.strip.getSkinParameters();
    ASSERT_EQ (mine.size(), theirs.size());

    for (int k = 0; k < mine.size(); ++k)
        EXPECT_EQ (mine[k]->getValue(), theirs[k]->getValue()) << mine[k]->getName();
}
