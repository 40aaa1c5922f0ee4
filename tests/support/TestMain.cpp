// One main for every test: JUCE's message manager and desktop singletons are
// created once here, as a plug-in host would have them, and torn down after
// the last test. The product's data and user folders point at temporary
// folders for the whole run, so no test reads or writes a real one.
#include "product/ProductFolders.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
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
    juce::ScopedJuceInitialiser_GUI juce;

    runFolder() = juce::File::createTempFile ("torvik-tests");
    runFolder().createDirectory();
    ProductFolders::setOverrides (TestFolders::makeTemporaryFolder ("data"), TestFolders::makeTemporaryFolder ("user"));

    const auto result = RUN_ALL_TESTS();

    runFolder().deleteRecursively();
    return result;
}
