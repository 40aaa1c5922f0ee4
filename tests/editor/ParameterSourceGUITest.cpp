/*
 * Tests the controls made for parameters. It covers a source view that stacks one control per
 * parameter, and the slider and settings row a parameter creates. It also checks a toolbar
 * slider's drop check against its parameter's modulation context, and that dragging or wheeling a
 * control makes no call to the host's processor listeners. Each test builds its own parameters or
 * product, and installs the default look first where components are drawn.
 */
#include "editor/ParameterSourceGUI.h"
#include "editor/ParameterPropertyComp.h"
#include "look/PellinLook.h"
#include "support/MessagePump.h"
#include "support/MouseGestures.h"
#include "support/TestModulation.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

TEST (ParameterSourceGUI, StacksOneControlPerParameterLastOnTop)
{
    // The default look is installed before any component is built.
    PellinLook::makeDefault();
    MultiFxFrame frame;
    // Three names give three parameters in order: index 0 is "a" and index 2 is "gain".
    auto* product = new TestProduct (frame, { "a", "b", "gain" });
    ASSERT_EQ (product->getNumParameters(), 3);

    ParameterSourceGUI view (*product);
    // With 3 controls in 100 pixels, each row is trunc(100 / 3) = 33 high. Rows start at 0, 33 and
    // 66, and the bottom pixel row stays empty.
    view.setSize (200, 100);

    ASSERT_EQ (view.getNumControls(), 3);

    // n controls in height H: rows of trunc(H / n), the source's last parameter first.
    for (int k = 0; k < 3; ++k)
    {
        auto* control = view.getControl (k);
        // Control k shows parameter 2 - k, so control 0 is "gain" and control 2 is "a".
        EXPECT_EQ (control->getParameter(), product->getParameter (2 - k));
        EXPECT_EQ (control->getBounds(), juce::Rectangle<int> (0, k * 33, 200, 33));
    }
}

TEST (ParameterControls, EveryParameterMakesOneAndSettingsRowsShowTheValue)
{
    // The range is 0 to 1 and the value starts at 0.2. The display name, not the name "gain", is
    // what labels the settings row.
    SimpleParameter p ("gain", 0.0, 1.0, 0.2);
    p.setDisplayName ("input gain");

    auto made = p.createSlider();
    auto* slider = dynamic_cast<ParameterSlider*> (made.get());
    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (slider->getParameter(), &p);
    // createComponent must give a slider as well, just as createSlider does.
    EXPECT_EQ (dynamic_cast<ParameterSlider*> (p.createComponent().get()) != nullptr, true);

    ParameterPropertyComp row (&p);
    EXPECT_EQ (row.getName(), "input gain");
    EXPECT_EQ (row.getPreferredHeight(), 20);
    // Calling the timer by hand stands for time passing. The text must still read the value,
    // formatted with two decimals.
    row.getSlider().timerCallback(); // long after any change: still the value
    EXPECT_EQ (row.getSlider().getShownText(), "0.20");
}

TEST (ToolbarSlider, TakesOnlySourcesItsParameterAccepts)
{
    // The parameter is tied to a two-source context, both as its context and as one of its
    // providers.
    TestContext context ("lfos", 2);
    SimpleParameter p ("cutoff", 0.0, 1.0, 0.5);
    p.setContext (&context);
    p.addProvider (&context);
    ToolbarSlider control (&p);

    juce::Array<ModulationSource*> both { context.sources[0], context.sources[1] };
    // A list is accepted only when each source in it is. Blocking the second source makes the pair
    // fail while the first alone still passes, and an empty list is refused.
    EXPECT_TRUE (control.acceptsSources (both));
    context.blocked.add (context.sources[1]);
    EXPECT_FALSE (control.acceptsSources (both));
    EXPECT_TRUE (control.acceptsSources ({ context.sources[0] }));
    EXPECT_FALSE (control.acceptsSources ({}));

    SimpleParameter alone ("gain", 0.0, 1.0, 0.5); // no context: nothing can be dropped
    EXPECT_FALSE (ToolbarSlider (&alone).acceptsSources ({ context.sources[0] }));
}

TEST (ParameterControls, GesturesNeverReachTheHost)
{
    // Host counts every callback the processor makes to a listener: value changes, processor
    // changes, and gesture begin and end. The test expects none at all.
    struct Host : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++calls; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++calls; }
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++calls; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++calls; }
        int calls = 0;
    };

    PellinLook::makeDefault();
    TestInstance instance;
    Host host;
    // The cast reaches the AudioProcessor base, so the listener is added to the same object a host
    // would listen to.
    static_cast<juce::AudioProcessor&> (*instance.frame).addListener (&host);

    auto* gain = instance.product->getParameter (0);
    ASSERT_NE (gain, nullptr);
    // The host-facing value is read before the gestures, so a change can be seen without any
    // notification having been sent.
    const auto before = instance.frame->getParameters()[0]->getValue();

    juce::Component editor;
    editor.setSize (100, 20);
    auto made = gain->createSlider();
    editor.addAndMakeVisible (*made);
    // The control gets a size inside a parent, so the gestures land inside it. The point 30, 9 is
    // the middle of its 60 by 18 bounds.
    made->setBounds (0, 0, 60, 18);

    MouseGestures mouse (*made);
    // A drag by -100 and a wheel step of 0.1 each move the parameter.
    mouse.dragBy ({ 30, 9 }, -100.0f);
    mouse.wheel ({ 30, 9 }, 0.1f);

    // The host sees the new value when it reads it, and nothing else.
    EXPECT_NE (instance.frame->getParameters()[0]->getValue(), before);
    // Anything posted, or sent by the frame's 30 ms timer, has arrived now.
    ASSERT_TRUE (MessagePump::letTimersRun (60));
    EXPECT_EQ (host.calls, 0);
    // The listener is removed here because host is declared after instance and so is destroyed
    // first. The frame must not keep a pointer to it.
    static_cast<juce::AudioProcessor&> (*instance.frame).removeListener (&host);
}
