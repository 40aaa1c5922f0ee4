// What instances and open editors cost the process that hosts them, as a
// host would see it: resident memory (the kernel's count of the process's
// pages in memory, from /proc/self/statm, not the allocator's heap alone)
// and processor time (getrusage: every thread of the process, the display
// library's and any OpenGL rasteriser's included).
//
//   torvik_resource_use memory [N] [frames]
//                                    N instances (default 8) without editors,
//                                    prepared for blocks of up to `frames`
//                                    (default 8192, as Ardour prepares LV2
//                                    plug-ins), then N editors open one
//                                    after another, then closed again
//   torvik_resource_use cpu [S]      one prepared instance with its editor on
//                                    screen for S seconds (default 10) while a
//                                    thread plays blocks of 256 frames at
//                                    48 kHz in real time: silent, then a
//                                    music-like signal that moves the meters
//
// It needs a display (a virtual one does: xvfb-run). The data folder and the
// shipped skins are copied into a temporary data folder, so what it
// measures is the product as installed; no user folder is touched. TORVIK_DRAWING picks the drawing
// as in any host.
#include "frame/ZELKFrame.h"
#include "model/ProductFolders.h"
#include "model/SharedTick.h"
#include "product/MultiFxProduct.h"
#include "skins/PictureCache.h"
#include "skins/Skin.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
// The longest block instances are prepared for: what Ardour offers its LV2
// plug-ins (memory [N] [frames] sets another).
int preparedBlock = 8192;

/* A virtual X server without a window manager lacks the window manager's
   atoms, which the framework only looks up, and then fails to make a window
   (BadAtom). Interning them on a connection kept open gives the server what
   every desktop has (the test program does the same). */
void internWindowManagerAtoms()
{
    auto* library = dlopen ("libX11.so.6", RTLD_LAZY);

    if (library == nullptr)
        return;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (library, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom> (dlsym (library, "XInternAtom"));

    if (openDisplay == nullptr || internAtom == nullptr)
        return;

    static void* display = openDisplay (nullptr);

    if (display == nullptr)
        return;

    for (auto* name :
         { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_PING",
           "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE",
           "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE" })
        internAtom (display, name, 0);
}

double residentMegabytes()
{
    long pages = 0, resident = 0;

    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;

        std::fclose (statm);
    }

    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec / 1.0e6 + (double) usage.ru_stime.tv_sec +
           (double) usage.ru_stime.tv_usec / 1.0e6;
}

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec / 1.0e9;
}

/** Runs the message loop as a host's would (sleeping until something is
    due) for the given time. */
void runMessageLoop (double seconds)
{
    // The dispatch sleeps until a message comes and returns only once one
    // did: a beat of the process's shared clock makes sure one comes, in
    // the same pass as the plug-in's own, so it adds no wake-up.
    SharedTick tick ([] {});
    tick.start();

    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

/** Runs the message loop until the condition holds (or a minute passes). */
template <typename Condition>
bool runMessageLoopUntil (Condition&& condition)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + 60000.0;

    while (! condition() && juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (true) || (juce::Thread::sleep (2), true);

    return condition();
}

Skin& skinOf (juce::AudioProcessor& p)
{
    auto& product = dynamic_cast<MultiFxProduct&> (*dynamic_cast<ZELKFrame&> (p).getProduct());
    return dynamic_cast<Skin&> (*product.getSkin());
}

std::unique_ptr<juce::AudioProcessor> makeInstance()
{
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    p->setPlayConfigDetails (2, 2, sampleRate, preparedBlock);
    p->prepareToPlay (sampleRate, preparedBlock);

    // A host plays blocks up to that length, so whatever the instance
    // prepared for them is in use (memory that is only reserved is not
    // resident until written).
    juce::AudioBuffer<float> block (2, preparedBlock);
    block.clear();
    juce::MidiBuffer midi;
    p->processBlock (block, midi);
    return p;
}

/** Notes when the window first draws with every picture in: a clear layer
    over the whole editor, painted in the same pass as what lies under it,
    and so last. */
struct FrameWatch : juce::Component
{
    explicit FrameWatch (Skin& s) : skin (s)
    {
        setInterceptsMouseClicks (false, false);
        setOpaque (false);
    }

    void paint (juce::Graphics&) override
    {
        if (drawnAt < 0.0 && skin.getLoader().getProgress() >= 1.0)
        {
            drawnAt = juce::Time::getMillisecondCounterHiRes();
            decodedBy = PictureCache::getDecodeCount();
        }
    }

    Skin& skin;
    double drawnAt = -1.0;
    int decodedBy = 0;
};

/** An editor on the screen, as a host's window shows it, and the time from
    asking for it until its first complete frame (every picture in and
    drawn into the window) in milliseconds. */
std::pair<std::unique_ptr<juce::AudioProcessorEditor>, double> showEditor (juce::AudioProcessor& p)
{
    auto& skin = skinOf (p);
    FrameWatch watch (skin);
    const auto decodes = PictureCache::getDecodeCount();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    editor->addAndMakeVisible (watch);
    watch.setBounds (editor->getLocalBounds());
    editor->addToDesktop (0);
    editor->setVisible (true);
    runMessageLoopUntil ([&] { return watch.drawnAt >= 0.0; });
    const auto firstFrame = watch.drawnAt - start;
    editor->removeChildComponent (&watch);
    // The first editor decodes a part of every picture for its first frame;
    // later ones of the same skin and size find them decoded.
    std::printf ("    (%d parts of pictures decoded for its first frame)\n", watch.decodedBy - decodes);
    runMessageLoop (0.5);
    return { std::move (editor), firstFrame };
}

/** A signal that keeps a meter busy: a bass note, a chord and a beat of
    noise bursts, changing level from bar to bar. */
struct MusicLike
{
    void fill (juce::AudioBuffer<float>& block)
    {
        for (int n = 0; n < block.getNumSamples(); ++n, ++frame)
        {
            const auto t = (double) frame / sampleRate;
            const auto beat = std::fmod (t, 0.5);
            const auto bar = std::fmod (t, 2.0) < 1.0 ? 1.0 : 0.6;
            const auto hit = std::exp (-beat * 30.0) * (random.nextFloat() * 2.0f - 1.0f);
            const auto bass = 0.3 * std::sin (juce::MathConstants<double>::twoPi * 55.0 * t);
            const auto chord = 0.08 * (std::sin (juce::MathConstants<double>::twoPi * 220.0 * t) +
                                       std::sin (juce::MathConstants<double>::twoPi * 277.2 * t) +
                                       std::sin (juce::MathConstants<double>::twoPi * 329.6 * t));
            const auto x = (float) (bar * (bass + chord + 0.4 * hit));
            block.setSample (0, n, x);
            block.setSample (1, n, 0.9f * x);
        }
    }

    juce::Random random { 37 };
    long long frame = 0;
};

/** Plays blocks through the instance in real time, as a host's audio
    callback does, and keeps the processor time it took itself. */
class AudioPlayer : public juce::Thread
{
public:
    AudioPlayer (juce::AudioProcessor& p, bool withMusic) : juce::Thread ("audio"), processor (p), music (withMusic) {}

    void run() override
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        MusicLike signal;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto cpuStart = threadCpuSeconds();
        long long blocks = 0;

        while (! threadShouldExit())
        {
            if (music)
                signal.fill (block);
            else
                block.clear();

            processor.processBlock (block, midi);
            ++blocks;

            const auto due = start + (double) blocks * blockSize * 1000.0 / sampleRate;
            const auto wait = due - juce::Time::getMillisecondCounterHiRes();

            if (wait > 0.0)
                juce::Thread::sleep ((int) wait);
        }

        cpuSeconds = threadCpuSeconds() - cpuStart;
    }

    std::atomic<double> cpuSeconds { 0.0 };

private:
    juce::AudioProcessor& processor;
    const bool music;
};

void measureMemory (int instances)
{
    std::printf ("resident memory, %d instances (prepared at 48 kHz for blocks of up to %d)\n", instances,
                 preparedBlock);
    // One made and gone first, so process-wide tables (translations, looks,
    // registries) are not counted against the instances.
    makeInstance().reset();
    runMessageLoop (0.5);

    const auto base = residentMegabytes();
    std::vector<std::unique_ptr<juce::AudioProcessor>> made;

    for (int i = 0; i < instances; ++i)
        made.push_back (makeInstance());

    // Whatever an instance starts on its own (a picture loader, timers) has
    // its time.
    runMessageLoop (1.0);
    runMessageLoopUntil (
        [&]
        {
            for (auto& p : made)
                if (skinOf (*p).getLoader().isThreadRunning())
                    return false;

            return true;
        });
    runMessageLoop (1.0);
    const auto withInstances = residentMegabytes();
    std::printf ("  process before the instances       %8.1f MB\n", base);
    std::printf ("  %2d instances, no editor            %8.1f MB  (%.2f MB each)\n", instances, withInstances - base,
                 (withInstances - base) / instances);

    std::vector<std::unique_ptr<juce::AudioProcessorEditor>> editors;
    auto before = withInstances;

    for (int i = 0; i < instances; ++i)
    {
        auto [editor, firstFrame] = showEditor (*made[(size_t) i]);
        editors.push_back (std::move (editor));
        const auto now = residentMegabytes();

        if (i < 2 || i == instances - 1)
            std::printf ("  editor %d open                      %8.1f MB  (first frame after %.0f ms, %dx%d)\n", i + 1,
                         now - before, firstFrame, editors.back()->getWidth(), editors.back()->getHeight());

        before = now;
    }

    const auto withEditors = residentMegabytes();
    std::printf ("  %2d editors open, in all            %8.1f MB over the instances\n", instances,
                 withEditors - withInstances);

    editors.clear();
    runMessageLoop (2.0);
    std::printf ("  every editor closed                 %8.1f MB over the instances\n",
                 residentMegabytes() - withInstances);
}

/** Processor time of the whole process, and of the player's thread, while
    it plays for the given time: in % of one core. */
std::pair<double, double> timePlaying (juce::AudioProcessor& instance, bool music, double seconds)
{
    AudioPlayer player (instance, music);
    player.startThread (juce::Thread::Priority::highest);
    runMessageLoop (0.5);

    const auto wall0 = juce::Time::getMillisecondCounterHiRes();
    const auto cpu0 = processCpuSeconds();
    runMessageLoop (seconds);
    const auto cpu = processCpuSeconds() - cpu0;
    const auto wall = (juce::Time::getMillisecondCounterHiRes() - wall0) / 1000.0;
    player.stopThread (-1);

    // The player's own time counts from its start, half a second earlier.
    const auto audio = player.cpuSeconds.load() * seconds / (seconds + 0.5);
    return { 100.0 * cpu / wall, 100.0 * audio / wall };
}

void measureCpu (double seconds)
{
    auto instance = makeInstance();
    auto editor = showEditor (*instance).first;
    runMessageLoop (1.0);
    const auto size = editor->getBounds();

    std::printf ("processor time of one open editor (%dx%d) over %.0f s, in %% of one core\n", size.getWidth(),
                 size.getHeight(), seconds);

    for (auto music : { false, true })
    {
        const auto [whole, audio] = timePlaying (*instance, music, seconds);
        std::printf ("  %-7s input: whole process %5.1f %%, audio thread %5.1f %%, the rest (editor) %5.1f %%\n",
                     music ? "music" : "silent", whole, audio, whole - audio);
    }

    editor.reset();
    runMessageLoop (1.0);

    // The floor under any editor: the framework's own window of the same
    // size, showing nothing, refreshes on a timer of its own (the display's
    // rate, or 100 a second where the display names none).
    juce::Component bare;
    bare.setOpaque (true);
    bare.setBounds (size);
    bare.addToDesktop (0);
    bare.setVisible (true);
    runMessageLoop (1.0);
    const auto [whole, audio] = timePlaying (*instance, false, seconds);
    std::printf ("  for comparison, an empty window of the framework instead of the editor, silent input:\n"
                 "                 whole process %5.1f %%, audio thread %5.1f %%, the rest (window) %5.1f %%\n",
                 whole, audio, whole - audio);
}
} // namespace

int main (int argc, char* argv[])
{
    internWindowManagerAtoms();
    const juce::ScopedJuceInitialiser_GUI juce;
    // Each figure as soon as it is measured, also into a pipe.
    std::setvbuf (stdout, nullptr, _IOLBF, 0);

    const auto scratch = juce::File::createTempFile ("torvik-resource-use");
    // The data folder as installed: factory presets, styles, translations
    // and the skins the build drew.
    juce::File (TORVIK_DATA_DIR).copyDirectoryTo (scratch.getChildFile ("data"));
    juce::File (TORVIK_SKINS_DIR).copyDirectoryTo (scratch.getChildFile ("data/skins"));
    ProductFolders::setOverrides (scratch.getChildFile ("data"), scratch.getChildFile ("user"));

    const juce::String what = argc > 1 ? argv[1] : "memory";
    const auto number = argc > 2 ? juce::String (argv[2]).getIntValue() : 0;

    if (argc > 3)
        preparedBlock = juce::jlimit (32, 16384, juce::String (argv[3]).getIntValue());
    std::printf ("drawing setting TORVIK_DRAWING=\"%s\"\n",
                 juce::SystemStats::getEnvironmentVariable ("TORVIK_DRAWING", {}).toRawUTF8());

    if (what == "memory")
        measureMemory (number > 0 ? number : 8);
    else if (what == "cpu")
        measureCpu (number > 0 ? number : 10);
    else
        std::printf ("usage: torvik_resource_use memory [instances] [frames] | cpu [seconds]\n");

    scratch.deleteRecursively();
    return 0;
}
