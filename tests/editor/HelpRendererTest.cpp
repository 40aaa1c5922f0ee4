#include "editor/HelpRenderer.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
struct Source : HelpCompSource
{
    std::unique_ptr<juce::Component> createHelpComponent() override
    {
        auto help = std::make_unique<juce::Component>();
        help->setName (name);
        return help;
    }

    juce::String name;
};

struct Renderer : HelpRenderer
{
    int getHelpDelay() const override { return 30; }
    void setHelpComponent (std::unique_ptr<juce::Component> help) override { shown.add (help->getName()); }
    juce::StringArray shown;
};
} // namespace

TEST (HelpRenderer, ShowsTheLatestRequestAfterTheDelayUnlessCancelled)
{
    Renderer renderer;
    Source a, b;
    a.name = "a";
    b.name = "b";

    renderer.requestHelp (&a);
    renderer.requestHelp (&b); // replaces the pending request
    EXPECT_TRUE (renderer.shown.isEmpty());
    EXPECT_TRUE (MessagePump::waitFor ([&] { return renderer.shown.size() == 1; }));
    EXPECT_EQ (renderer.shown, juce::StringArray ({ "b" }));

    // The mouse left: the request is dropped, nothing is left to show.
    renderer.requestHelp (&a);
    renderer.requestHelp (nullptr);
    EXPECT_FALSE (renderer.isTimerRunning());
    EXPECT_EQ (renderer.shown.size(), 1);

    // A source deleted while pending is skipped when the delay is over.
    {
        Source gone;
        gone.name = "gone";
        renderer.requestHelp (&gone);
    }
    EXPECT_TRUE (MessagePump::waitFor ([&] { return ! renderer.isTimerRunning(); }));
    EXPECT_EQ (renderer.shown.size(), 1);

    renderer.showHelp (&a); // at once
    EXPECT_EQ (renderer.shown, juce::StringArray ({ "b", "a" }));
}
