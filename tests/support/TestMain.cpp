// One main for every test: JUCE's message manager and desktop singletons are
// created once here, as a plug-in host would have them, and torn down after
// the last test. The product's data and user folders point at temporary
// folders for the whole run, so no test reads or writes a real one.
#include "model/ProductFolders.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
#include <dlfcn.h>
#endif

namespace
{
#if JUCE_LINUX
/* The virtual X server the tests run under has no window manager, so the
   window-manager atoms do not exist yet; the framework only looks them up,
   and then fails to make any window (BadAtom). Interning them first, on a
   connection kept open for the whole run (the server forgets them when its
   last client leaves), gives the server what every desktop has. Without a
   display, or without the X library, nothing happens. */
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
#endif

juce::File& runFolder()
{
    static juce::File folder;
    return folder;
}
} // namespace

namespace TestFolders
{
juce::File sourceDataFolder() { return juce::File (TORVIK_DATA_DIR); }

juce::File makeTemporaryFolder (const juce::String& name)
{
    auto folder = runFolder().getChildFile (name).getNonexistentSibling (false);
    folder.createDirectory();
    return folder;
}
} // namespace TestFolders

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
#if JUCE_LINUX
    internWindowManagerAtoms();
#endif
    juce::ScopedJuceInitialiser_GUI juce;

    runFolder() = juce::File::createTempFile ("torvik-tests");
    runFolder().createDirectory();
    ProductFolders::setOverrides (TestFolders::makeTemporaryFolder ("data"), TestFolders::makeTemporaryFolder ("user"));

    const auto result = RUN_ALL_TESTS();

    runFolder().deleteRecursively();
    return result;
}
