// The host tests' main. Before JUCE starts (and with it the LV2 host, which
// looks for bundles only in ~/.lv2, /usr/lib/lv2 and /usr/local/lib/lv2 and
// ignores LV2_PATH), HOME points at a temporary folder whose .lv2 holds a
// link to the bundle this build made. So the bundle under test is the built
// one, never an installed copy, and nothing the plug-in writes for its user
// lands in the real home. The product's data folder is a temporary copy of
// the source tree's data/ with the skins this build drew, as installed; its
// user folder a temporary one; the reference helper, run as a child process,
// inherits the same environment.
//
// It also does for Xlib what JUCE does only inside a JUCE application (and
// what any host must do): thread support before the first X call, since the
// plug-ins' own copies of JUCE talk to the X server from their threads, and
// an error handler that carries on, since a bare virtual X server without a
// window manager refuses some window-manager properties and Xlib's default
// handler would end the program.
#include "host/HostEnvironment.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <X11/Xlib.h>
#include <cstdlib>
#include <iostream>

namespace
{
int ignoreXError (Display*, XErrorEvent*) { return 0; }
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    XInitThreads();
    XSetErrorHandler (ignoreXError);

    auto root = juce::File::createTempFile ("torvik-host-tests");
    const auto home = root.getChildFile ("home");
    const auto lv2 = home.getChildFile (".lv2");

    if (! lv2.createDirectory() ||
        ! juce::File (HostEnvironment::lv2Bundle()).createSymbolicLink (lv2.getChildFile ("TORVIK.lv2"), true))
    {
        std::cerr << "cannot prepare " << home.getFullPathName() << std::endl;
        return 1;
    }

    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("TORVIK_USER_DIR", root.getChildFile ("user").getFullPathName().toRawUTF8(), 1);
    const auto data = root.getChildFile ("data");

    if (! juce::File (HostEnvironment::dataFolder).copyDirectoryTo (data) ||
        ! juce::File (HostEnvironment::skinsFolder).copyDirectoryTo (data.getChildFile ("skins")))
    {
        std::cerr << "cannot prepare " << data.getFullPathName() << std::endl;
        return 1;
    }

    setenv ("TORVIK_DATA_DIR", data.getFullPathName().toRawUTF8(), 1);

    int result = 1;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    root.deleteRecursively();
    return result;
}
