// A DAW session compressed into a few seconds, for the thread sanitizer:
// the audio thread processes blocks while the host's thread automates all
// 21 parameters and saves and restores the state, and the message thread
// loads presets and the default state, changes the oversampling, undoes and
// redoes, delivers the change messages and runs the deferred notifications;
// once without an editor, once with the editor open (and one skin switch
// under it). Built and run with
// -fsanitize=thread (scripts/hardening.sh); any report fails the run.
#include "frame/MultiFxFrame.h"
#include "frame/ZELKFrameGUI.h"
#include "model/ProductFolders.h"
#include "product/MultiFxProduct.h"
#include "product/PresetListBase.h"
#include "skins/SkinGUI.h"
#include "strip/CompStrip.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
juce::Array<juce::File> presetFiles (const juce::File& dataFolder)
{
    auto files = dataFolder.getChildFile ("presets").findChildFiles (juce::File::findFiles, true, "*.xml");
    files.sort();
    return files;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    const auto seconds = argc > 1 ? juce::jmax (1, juce::String (argv[1]).getIntValue()) : 4;
    const juce::File sourceData (TORVIK_DATA_DIR);
    const auto scratch = juce::File::createTempFile ("torvik-stress");
    scratch.getChildFile ("user").createDirectory();
    sourceData.copyDirectoryTo (scratch.getChildFile ("data"));
    juce::File (TORVIK_SKINS_DIR).copyDirectoryTo (scratch.getChildFile ("data").getChildFile ("skins"));
    ProductFolders::setOverrides (scratch.getChildFile ("data"), scratch.getChildFile ("user"));

    const auto presets = presetFiles (sourceData);

    {
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        auto& frame = dynamic_cast<MultiFxFrame&> (*processor);
        auto& product = dynamic_cast<MultiFxProduct&> (*frame.getProduct());
        auto& strip = dynamic_cast<CompStrip&> (*product.getElement());

        processor->setPlayConfigDetails (2, 2, 48000.0, 256);
        processor->prepareToPlay (48000.0, 256);

        // A default state on disk, for the message thread to load.
        product.writeDefaultState();

        std::unique_ptr<juce::AudioProcessorEditor> editor;
        juce::StringArray skins;

        // One run of the three threads for `runSeconds`; false when a thread
        // made no progress.
        const auto run = [&] (const char* what, int runSeconds)
        {
            std::atomic<bool> stop { false };
            std::atomic<long> blocks { 0 }, hostRounds { 0 }, messageRounds { 0 };

            std::thread audio (
                [&]
                {
                    juce::AudioBuffer<float> block (2, 256);
                    juce::MidiBuffer midi;
                    juce::Random random (1);

                    while (! stop)
                    {
                        for (int c = 0; c < 2; ++c)
                            for (int n = 0; n < 256; ++n)
                                block.setSample (c, n, random.nextFloat() * 0.8f - 0.4f);

                        processor->processBlock (block, midi);
                        ++blocks;
                    }
                });

            std::thread host (
                [&]
                {
                    juce::Random random (2);
                    const auto& params = processor->getParameters();

                    while (! stop)
                    {
                        for (auto* p : params)
                            p->setValue (random.nextFloat());

                        // Hosts save and restore now and then, not back to
                        // back: a thread that never lets go of the state lock
                        // would only measure how unfair a mutex is.
                        if (random.nextInt (16) == 0)
                        {
                            juce::MemoryBlock state;
                            processor->getStateInformation (state);

                            if (random.nextBool())
                                processor->setStateInformation (state.getData(), (int) state.getSize());
                        }

                        if (auto* bypass = processor->getBypassParameter();
                            bypass != nullptr && random.nextInt (8) == 0)
                            bypass->setValue (random.nextBool() ? 1.0f : 0.0f);

                        ++hostRounds;
                        std::this_thread::sleep_for (std::chrono::microseconds (100));
                    }
                });

            // This thread is the message thread.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (runSeconds);
            auto* list = product.getPresetList();
            auto& history = frame.getHistory();
            int step = 0;
            const auto halfway = end - std::chrono::seconds (runSeconds) / 2;
            bool skinSwitched = false;

            while (std::chrono::steady_clock::now() < end)
            {
                switch (step++ % 9)
                {
                    case 0:
                        if (! presets.isEmpty())
                            list->loadPreset (list->createPresetFromFile (presets[step % presets.size()]), &history);
                        break;
                    case 1:
                        product.loadDefaultState();
                        break;
                    case 2:
                        strip.getRealtimeSampler().getRatioParameter().setValue ((step / 7) % 3);
                        strip.getRealtimeSampler().getTypeParameter().setValue ((step / 14) % 2);
                        break;
                    case 3:
                        history.undoLocked();
                        break;
                    case 4:
                        history.redoLocked();
                        break;
                    case 5:
                    {
                        const juce::ScopedLock sl (frame.getProcessLock());
                        strip.threshold.setValue (-30.0, &history, "threshold");
                        break;
                    }
                    case 6:
                        processor->setNonRealtime ((step / 9) % 5 == 0);
                        break;
                    case 7:
                        // One switch to the other skin halfway through: its
                        // comps are rebuilt and bound again while the host and
                        // the audio thread run (long when instrumented).
                        if (editor != nullptr && ! skins.isEmpty() && ! skinSwitched &&
                            std::chrono::steady_clock::now() > halfway)
                        {
                            skinSwitched = true;
                            product.selectSkin (skins[skins[0] == "default" && skins.size() > 1 ? 1 : 0]);
                        }

                        break;
                    default:
                    {
                        // The views hear of everything above.
                        const auto until = juce::Time::getMillisecondCounter() + 5;

                        while (juce::Time::getMillisecondCounter() < until)
                            if (! juce::dispatchNextMessageOnSystemQueue (true))
                                break;

                        break;
                    }
                }

                frame.flushDeferredNotifications();
                ++messageRounds;
            }

            stop = true;
            audio.join();
            host.join();

            std::printf ("stress, %s: %ld blocks, %ld host rounds, %ld message rounds in %d s\n", what, blocks.load(),
                         hostRounds.load(), messageRounds.load(), runSeconds);

            if (blocks.load() == 0 || hostRounds.load() == 0 || messageRounds.load() == 0)
            {
                std::printf ("stress, %s: a thread made no progress\n", what);
                return false;
            }

            return true;
        };

        // First the processor alone, the message thread doing its work
        // thousands of times; then the same with the editor open all along,
        // its skin's comps bound to the parameters the host automates and
        // one skin switch halfway (the views make the message thread's
        // rounds long when instrumented).
        if (! run ("without the editor", seconds))
            return 1;

        editor.reset (processor->createEditor());

        for (const auto& folder :
             MultiFxProduct::getSkinsFolder().findChildFiles (juce::File::findDirectories, false, "*"))
            skins.add (folder.getFileName());

        // The editor opens with "default"; the switch goes to another one.
        skins.sort (true);

        // The editor loads its skin from the message queue; that load is
        // long when instrumented (about a minute), and the timed rounds
        // below should be rounds, not one wait for it.
        const auto settled = juce::Time::getMillisecondCounter() + 180000;
        const auto skinShown = [&]
        {
            auto* gui = dynamic_cast<ZELKFrameGUI*> (editor.get());
            auto* view = gui != nullptr ? gui->getSkinView() : nullptr;
            return view == nullptr || view->getNumCompGUIs() > 0;
        };

        while (juce::Time::getMillisecondCounter() < settled && ! skinShown())
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (5);

        const auto ok = run ("with the editor open", seconds);
        editor.reset();

        if (! ok)
            return 1;
    }

    scratch.deleteRecursively();
    return 0;
}
