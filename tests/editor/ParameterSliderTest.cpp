/*
 * Tests the parameter control: drags, clicks, wheel notches, typed values, keys, menus, readout
 * popups, painting, accessibility, and what it reports to a host's edit link. MenuSpy takes over
 * the global menu shower so a test can read a menu's items and answer it later. SliderFixture puts
 * one control on an EditorHost and counts undo steps without disturbing the history. heldElsewhere
 * and LockProbe check, from another thread, that each value change happens while the host's lock
 * is held. LinkedEditor records each gesture report with the value at that moment and whether the
 * lock was held then.
 */
#include "editor/ParameterSlider.h"
#include "editor/ParameterAnalyzer.h"
#include "editor/ParameterPopup.h"
#include "look/CompPopup.h"
#include "params/HostEditLink.h"
#include "params/OnOffParameter.h"
#include "params/ParameterOption.h"
#include "params/SimpleParameter.h"
#include "product/MenuShower.h"
#include "support/EditorHost.h"
#include "support/MouseGestures.h"
#include "support/TestModulation.h"

#include <future>
#include <gtest/gtest.h>

namespace
{
/** A parameter with n named options (values 0 .. n-1). */
std::unique_ptr<SimpleParameter> choice (const juce::String& name, int n)
{
    // The range runs from 0 to n - 1 with default 0, so each option's value is its own index.
    auto p = std::make_unique<SimpleParameter> (name, 0.0, n - 1.0, 0.0);

    for (int i = 0; i < n; ++i)
        p->addOption (new ParameterOption ("choice " + juce::String (i), {}, (double) i));

    return p;
}

/** Captures the menus a control shows instead of showing them. */
struct MenuSpy
{
    MenuSpy()
    {
        // Replaces the global shower for the spy's lifetime; the destructor puts back an empty
        // one, so only one spy can be in force at a time.
        MenuShower::replace (
            [this] (const juce::PopupMenu& menu, juce::Component*, std::function<void (int)> onChosen)
            {
                ++shown;
                lastItems.clear();

                // Keeps every item's text in order, so a test can compare the whole menu at once.
                for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                    lastItems.add (it.getItem().text);

                // Holds the callback instead of calling it, which is why a value stays unchanged
                // while the menu is "open" until choose is called.
                pending = std::move (onChosen);
            });
    }

    ~MenuSpy() { MenuShower::replace ({}); }

    void choose (int id)
    {
        // std::exchange empties pending before calling it, so a second choose with no new menu
        // does nothing, and a callback that opens another menu can store its own.
        if (pending)
            std::exchange (pending, nullptr) (id);
    }

    int shown = 0;
    juce::StringArray lastItems;
    std::function<void (int)> pending;
};

/** A control on a host, 60 x 18 at (10, 10). */
struct SliderFixture
{
    explicit SliderFixture (Parameter* p, const juce::String& displayName = {}) :
        slider (std::make_unique<ParameterSlider> (p, displayName))
    {
        // Local geometry is fixed: 60 x 18, so the centre used by the tests is (30, 9).
        host.add (*slider, { 10, 10, 60, 18 });
    }

    ~SliderFixture() { CompPopup::hideInstanceAfter (0); }

    // Counts steps by undoing everything and then redoing it all, so the history ends as it was
    // found and the test can still undo afterwards.
    int undoSteps() const
    {
        int n = 0;
        auto& h = const_cast<ZELKHistory&> (host.history);

        // Stops as soon as an undo fails, so a history that cannot go back never loops.
        while (h.canUndo() && h.undo())
            ++n;

        while (h.canRedo())
            h.redo();

        return n;
    }

    EditorHost host;
    std::unique_ptr<ParameterSlider> slider;
    MouseGestures mouse { *slider };
    const juce::Point<float> centre { 30.0f, 9.0f };
};

/** The lock the controls must hold while they change values, seen from
    another thread (the audio thread's view). */
bool heldElsewhere (juce::CriticalSection& lock)
{
    // A CriticalSection can be re-entered by the thread that holds it, so the attempt is made on a
    // new thread; get() waits for that answer.
    return ! std::async (std::launch::async,
                         [&lock]
                         {
                             const auto entered = lock.tryEnter();

                             // Released at once, so the probe never holds up the control it is
                             // checking.
                             if (entered)
                                 lock.exit();

                             return entered;
                         })
                 .get();
}

struct LockProbe : Parameter::Listener
{
    explicit LockProbe (juce::CriticalSection& l) : lock (l) {}
    void parameterChanged (Parameter*) override
    {
        // One change without the lock clears allLocked for good; changes shows the listener was
        // called at all.
        allLocked = allLocked && heldElsewhere (lock);
        ++changes;
    }
    juce::CriticalSection& lock;
    bool allLocked = true;
    int changes = 0;
};
} // namespace

//==============================================================================
TEST (ParameterSlider, DragMovesByStepSizeUnderTheLockAsOneUndoStep)
{
    struct Case
    {
        int modifiers;
        double expected;
    };

    // 250 pixels up from 0.2: a full range is 500 pixels, 5000 with shift.
    for (auto c : { Case { 0, 0.7 }, Case { juce::ModifierKeys::shiftModifier, 0.25 } })
    {
        SimpleParameter p ("gain", 0.0, 1.0, 0.2);
        SliderFixture f (&p);
        LockProbe probe (f.host.lock);
        p.addListener (&probe);

        f.mouse.dragBy (f.centre, -250.0f, MouseGestures::left (c.modifiers));

        // Traced: 250 of 500 pixels is half the range, 0.2 + 0.5 = 0.7; with shift 250 of 5000 is
        // 0.05, 0.2 + 0.05 = 0.25.
        EXPECT_NEAR (p.getValue(), c.expected, 1e-12);
        EXPECT_GT (probe.changes, 0);
        EXPECT_TRUE (probe.allLocked);
        // A drag's undo step is named after the parameter, unlike a wheel's.
        EXPECT_EQ (f.host.history.getUndoDescription(), "gain");
        EXPECT_EQ (f.undoSteps(), 1);

        f.host.history.undo();
        EXPECT_NEAR (p.getValue(), 0.2, 1e-12);
        p.removeListener (&probe);
    }
}

TEST (ParameterSlider, DragEndingWhereItBeganRecordsNothing)
{
    SimpleParameter p ("gain", 0.0, 1.0, 0.2);
    SliderFixture f (&p);

    f.mouse.press (f.centre);
    f.mouse.dragTo (f.centre.translated (0, -100));
    // Mid-drag: 100 of 500 pixels is 0.2, so 0.2 + 0.2 = 0.4.
    EXPECT_NEAR (p.getValue(), 0.4, 1e-12);
    f.mouse.dragTo (f.centre);
    f.mouse.release (f.centre);

    EXPECT_NEAR (p.getValue(), 0.2, 1e-12);
    // The value ends where it began, so no undo step is kept.
    EXPECT_FALSE (f.host.history.canUndo());
}

TEST (ParameterSlider, CommandClickResetsToTheDefaultAsOneUndoStep)
{
    SimpleParameter p ("gain", 0.0, 1.0, 0.2);
    // Set before the fixture exists; the default stays the constructor's 0.2, which the reset goes
    // back to.
    p.setValue (0.6);
    SliderFixture f (&p);

    f.mouse.click (f.centre, MouseGestures::left (juce::ModifierKeys::commandModifier));

    EXPECT_EQ (p.getValue(), 0.2);
    EXPECT_EQ (f.undoSteps(), 1);
    f.host.history.undo();
    EXPECT_EQ (p.getValue(), 0.6);
}

TEST (ParameterSlider, ModifiersPickFineDragResetOrMenuByWhetherTheMouseMoved)
{
    // Ctrl is the fine modifier of a drag and, on a click that stays put,
    // the reset (it is also the command key here).
    const auto ctrl = juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::commandModifier;
    struct Case
    {
        const char* what;
        juce::ModifierKeys mods;
        float dy;
        double expected;
        int menus;
    };
    // Traced: ctrl or shift makes 250 pixels 250 / 5000 = 0.05, and a plain 25 pixels is 25 / 500
    // = 0.05, so each drag goes 0.6 to 0.65; a ctrl-click resets to 0.2; a right-click only opens
    // a menu and leaves 0.6.
    const Case cases[] = {
        { "ctrl-drag up 250 px", MouseGestures::left (ctrl), -250.0f, 0.65, 0 },
        { "shift-drag up 250 px", MouseGestures::left (juce::ModifierKeys::shiftModifier), -250.0f, 0.65, 0 },
        { "plain drag up 25 px", MouseGestures::left(), -25.0f, 0.65, 0 },
        { "ctrl-click", MouseGestures::left (ctrl), 0.0f, 0.2, 0 },
        { "right-click", juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0.0f, 0.6, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MenuSpy menus;
        SimpleParameter p ("gain", 0.0, 1.0, 0.2);
        p.setValue (0.6);
        SliderFixture f (&p);

        // A zero distance means a click rather than a drag.
        if (c.dy == 0.0f)
            f.mouse.click (f.centre, c.mods);
        else
            f.mouse.dragBy (f.centre, c.dy, c.mods);

        EXPECT_NEAR (p.getValue(), c.expected, 1e-9);
        EXPECT_EQ (menus.shown, c.menus);
        // An undo step exists only when the value moved off 0.6, so the right-click case expects
        // none.
        EXPECT_EQ (f.undoSteps(), c.expected != 0.6 ? 1 : 0);

        // The one step goes back to where the gesture began.
        f.host.history.undo();
        EXPECT_NEAR (p.getValue(), 0.6, 1e-9);
    }
}

TEST (ParameterSlider, ClickTogglesTwoOptionsAndOpensTheMenuOfMore)
{
    // One spy serves all three blocks, so its count accumulates across them.
    MenuSpy menus;

    {
        OnOffParameter p ("switch", false);
        SliderFixture f (&p);
        f.mouse.click (f.centre);
        EXPECT_EQ (p.getValue(), 1.0);
        f.mouse.click (f.centre);
        EXPECT_EQ (p.getValue(), 0.0);
        // Each click is its own undo step.
        EXPECT_EQ (f.undoSteps(), 2);
        EXPECT_EQ (menus.shown, 0);
    }

    {
        auto p = choice ("mode", 4);
        // The display name given here becomes the undo step's description.
        SliderFixture f (p.get(), "mode control");
        f.mouse.click (f.centre);
        ASSERT_EQ (menus.shown, 1);
        EXPECT_EQ (menus.lastItems, juce::StringArray ({ "choice 0", "choice 1", "choice 2", "choice 3" }));
        EXPECT_EQ (p->getValue(), 0.0); // nothing until an item is chosen

        // Item id 3 gives value 2: ids run one above the option values, which leaves 0 free to
        // mean a dismissal.
        menus.choose (3);
        EXPECT_EQ (p->getValue(), 2.0);
        EXPECT_EQ (f.host.history.getUndoDescription(), "mode control");
        EXPECT_EQ (f.undoSteps(), 1);

        f.mouse.click (f.centre);
        menus.choose (0); // dismissed
        EXPECT_EQ (p->getValue(), 2.0);
        // The dismissal adds no step to the one already there.
        EXPECT_EQ (f.undoSteps(), 1);
    }

    {
        // Without options a plain click does nothing; the right button opens
        // the (modulation) menu.
        SimpleParameter p ("gain", 0.0, 1.0, 0.2);
        SliderFixture f (&p);
        // Taken as a baseline because the count carries over from the blocks above.
        const auto before = menus.shown;
        f.mouse.click (f.centre);
        EXPECT_EQ (menus.shown, before);
        f.mouse.click (f.centre, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        EXPECT_EQ (menus.shown, before + 1);
        EXPECT_EQ (p.getValue(), 0.2);
    }
}

TEST (ParameterSlider, DragOverAChoiceChangesItOnlyWhenTheControlIsInvisible)
{
    MenuSpy menus;
    auto p = choice ("mode", 5);
    SliderFixture f (p.get());

    // A visible choice ignores the drag and records nothing.
    f.mouse.dragBy (f.centre, -250.0f);
    EXPECT_EQ (p->getValue(), 0.0);
    EXPECT_FALSE (f.host.history.canUndo());

    f.slider->setAlpha (0.0f); // a skin's invisible control
    f.mouse.dragBy (f.centre, -250.0f);
    // 250 pixels is half of a 500 pixel range; half of the range 0 to 4 is 2.
    EXPECT_EQ (p->getValue(), 2.0);
    EXPECT_EQ (f.undoSteps(), 1);
}

TEST (ParameterSlider, WheelNotchesWithinHalfASecondAreOneTransaction)
{
    SimpleParameter p ("gain", 0.0, 1.0, 0.2);
    SliderFixture f (&p);

    for (int i = 0; i < 4; ++i)
        f.mouse.wheel (f.centre, 0.1f);

    // Range 1: a notch is a hundredth.
    EXPECT_NEAR (p.getValue(), 0.24, 1e-12);
    EXPECT_EQ (f.host.history.getUndoDescription(), "change \"gain\"");
    // Four notches are four actions in one transaction, undone as one step.
    EXPECT_EQ (f.host.history.getNumActionsInCurrentTransaction(), 4);
    EXPECT_EQ (f.undoSteps(), 1);

    // Half a second later the gesture is closed: the next notch starts anew.
    f.slider->timerCallback();
    EXPECT_FALSE (f.slider->isWheelGestureOpen());
    f.mouse.wheel (f.centre, -0.1f);
    EXPECT_NEAR (p.getValue(), 0.23, 1e-12);
    // The earlier run of notches plus this new one.
    EXPECT_EQ (f.undoSteps(), 2);

    // A sideways scroll, or a wheel over a visible choice, changes nothing.
    f.mouse.wheel (f.centre, 0.1f, 0.1f);
    EXPECT_NEAR (p.getValue(), 0.23, 1e-12);

    auto c = choice ("mode", 3);
    SliderFixture g (c.get());
    // The choice here is visible, so the notch is ignored.
    g.mouse.wheel (g.centre, 0.1f);
    EXPECT_EQ (c->getValue(), 0.0);
}

TEST (ParameterSlider, DoubleClickEditsTheValueAsText)
{
    SimpleParameter p ("gain", 0.0, 1.0, 0.2);
    SliderFixture f (&p);

    f.mouse.doubleClick (f.centre);
    auto* editor = f.slider->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);

    editor->setText ("0.75", false);
    // Return is sent straight to the control's handler, which commits the typed text.
    f.slider->textEditorReturnKeyPressed (*editor);

    EXPECT_EQ (f.slider->getCurrentTextEditor(), nullptr);
    EXPECT_EQ (p.getValue(), 0.75);
    EXPECT_EQ (f.undoSteps(), 1);

    // Typed text goes through the range: out of range is clamped.
    f.mouse.doubleClick (f.centre);
    ASSERT_NE (f.slider->getCurrentTextEditor(), nullptr);
    f.slider->getCurrentTextEditor()->setText ("7", false);
    f.slider->textEditorReturnKeyPressed (*f.slider->getCurrentTextEditor());
    // Seven is above the top of the range and ends at 1.
    EXPECT_EQ (p.getValue(), 1.0);

    // Choices offer their menu instead; an invisible control asks the
    // editor to edit the status bar's readout.
    auto c = choice ("mode", 3);
    SliderFixture g (c.get());
    g.mouse.doubleClick (g.centre);
    EXPECT_EQ (g.slider->getCurrentTextEditor(), nullptr);

    f.slider->setAlpha (0.0f);
    f.mouse.doubleClick (f.centre);
    EXPECT_EQ (f.slider->getCurrentTextEditor(), nullptr);
    // The host counts requests to edit its readout; the invisible control asked once instead of
    // opening its own editor.
    EXPECT_EQ (f.host.valueEdits, 1);
}

TEST (ParameterSlider, ReadoutsShowOnePopupAndDoubleClickTypesInIt)
{
    SimpleParameter a ("gain", 0.0, 1.0, 0.2), b ("drive", 0.0, 1.0, 0.5);
    SliderFixture f (&a);
    // With readouts on, a press shows the shared popup.
    f.host.readouts = true;
    ParameterSlider other (&b);
    f.host.add (other, { 100, 10, 60, 18 });

    f.mouse.press (f.centre);
    auto& holder = CompPopup::getInstance();
    auto* first = dynamic_cast<ParameterPopup*> (holder.getContent());
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getParameter(), &a);
    EXPECT_EQ (holder.getTarget(), f.slider.get());
    f.mouse.release (f.centre);
    // A release starts the hide timer rather than closing the popup at once.
    EXPECT_TRUE (holder.isHideTimerRunning());

    // The same parameter keeps its popup; another replaces it.
    f.mouse.press (f.centre);
    EXPECT_EQ (holder.getContent(), first);
    f.mouse.release (f.centre);

    MouseGestures (other).press ({ 30, 9 });
    auto* second = dynamic_cast<ParameterPopup*> (holder.getContent());
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getParameter(), &b);
    // The holder still has one child: the old popup was replaced, not joined.
    EXPECT_EQ (holder.getNumChildComponents(), 1);

    // Double-click: text entry in the popup, which then stays.
    f.mouse.doubleClick (f.centre);
    auto* popup = dynamic_cast<ParameterPopup*> (holder.getContent());
    ASSERT_NE (popup, nullptr);
    ASSERT_NE (popup->getSlider().getCurrentTextEditor(), nullptr);
    // Typing stops the hide timer, so the popup stays until the entry ends.
    EXPECT_FALSE (holder.isHideTimerRunning());

    // Typed in the popup, recorded in the history of the editor that opened it.
    auto* editor = popup->getSlider().getCurrentTextEditor();
    editor->setText ("0.5", false);
    popup->getSlider().textEditorReturnKeyPressed (*editor);
    EXPECT_EQ (a.getValue(), 0.5);
    // The step lands in the opening editor's history even though the popup is a separate window.
    EXPECT_TRUE (f.host.history.canUndo());
    f.host.history.undo();
    EXPECT_EQ (a.getValue(), 0.2);
}

TEST (ParameterSlider, InteractionListenersHearPressAndRelease)
{
    struct Recorder : ParameterInteractionListener
    {
        explicit Recorder (juce::StringArray& l, juce::String n) : log (l), name (std::move (n)) {}
        void parameterMouseDown (Parameter* p, const juce::MouseEvent&) override
        {
            log.add (name + " down " + p->getName());
        }
        void parameterMouseUp (Parameter* p, const juce::MouseEvent&) override
        {
            log.add (name + " up " + p->getName());
        }
        juce::StringArray& log;
        juce::String name;
    };

    juce::StringArray log;
    Recorder first (log, "first"), second (log, "second");
    SimpleParameter p ("makeup", 0.0, 1.0, 0.0);
    p.addInteractionListener (&first);
    p.addInteractionListener (&second);
    SliderFixture f (&p);

    f.mouse.click (f.centre);
    // Listeners hear both press and release in the reverse of the order they were added.
    EXPECT_EQ (
        log, juce::StringArray ({ "second down makeup", "first down makeup", "second up makeup", "first up makeup" }));
    // The same click also shows help once.
    EXPECT_EQ (f.host.helpShown, 1);
}

TEST (ParameterSlider, ShowsNameAtRestAndValueWhileWorkedWith)
{
    SimpleParameter p ("gain", 0.0, 1.0, 0.25);
    SliderFixture f (&p, "level");

    // A refresh shows the value for half a second.
    EXPECT_EQ (f.slider->getShownText(), "0.25");
    // The timer's end returns the control to its name.
    f.slider->timerCallback();
    EXPECT_EQ (f.slider->getShownText(), "level");

    // Hovering shows the value until the mouse leaves and the timer fires.
    f.slider->mouseEnter (f.mouse.event (f.centre, {}, false));
    EXPECT_EQ (f.slider->getShownText(), "0.25");
    f.slider->mouseExit (f.mouse.event (f.centre, {}, false));
    f.slider->timerCallback();
    EXPECT_EQ (f.slider->getShownText(), "level");

    // Two parameters with different values: the name, even under the mouse.
    SimpleParameter q ("gain 2", 0.0, 1.0, 0.5);
    f.slider->addParameter (&q);
    f.slider->mouseEnter (f.mouse.event (f.centre, {}, false));
    // p is 0.25 and q is 0.5, so no single value can be shown.
    EXPECT_EQ (f.slider->getShownText(), "level");
    q.setValue (0.25);
    // Once both values agree, the shared value shows.
    EXPECT_EQ (f.slider->getShownText(), "0.25");

    // Dragging moves both.
    f.mouse.dragBy (f.centre, -50.0f);
    // Both move by 50 / 500 = 0.1: from 0.25 to 0.35.
    EXPECT_NEAR (p.getValue(), 0.35, 1e-12);
    EXPECT_NEAR (q.getValue(), 0.35, 1e-12);
}

TEST (ParameterSlider, PaintsTheValueBarInTheAccent)
{
    // A 60 x 18 control at 0.25 fills x 0..15, y 2..16 in the accent colour
    // (under the bevel's light gradients, so the test looks for blue).
    SimpleParameter p ("x", 0.0, 1.0, 0.25);
    SliderFixture f (&p);
    // Brings the control to rest before the picture is taken.
    f.slider->timerCallback();
    const auto image = f.slider->createComponentSnapshot (f.slider->getLocalBounds());

    auto blue = [&] (int x, int y)
    {
        const auto c = image.getPixelAt (x, y);
        // Blue counts as the blue channel beating red by more than 40.
        return (int) c.getBlue() - (int) c.getRed() > 40;
    };

    // The bar covers 0.25 x 60 = 15 pixels, x 0 to 14: column 14 is inside, 15 just past it, 45
    // well into the empty part.
    for (int y = 3; y < 16; ++y)
    {
        EXPECT_TRUE (blue (2, y)) << y;
        EXPECT_TRUE (blue (14, y)) << y;
        EXPECT_FALSE (blue (15, y)) << y;
        EXPECT_FALSE (blue (45, y)) << y;
    }

    // Rows 2 and 15 are inside the bar, rows 1 and 16 just outside it.
    for (int x = 2; x < 15; ++x)
    {
        EXPECT_FALSE (blue (x, 1)) << x;
        EXPECT_TRUE (blue (x, 2)) << x;
        EXPECT_TRUE (blue (x, 15)) << x;
        EXPECT_FALSE (blue (x, 16)) << x;
    }

    // A two-option switch has no bar; a control at alpha 0 paints nothing.
    OnOffParameter s ("s", true);
    SliderFixture g (&s);
    const auto switchImage = g.slider->createComponentSnapshot (g.slider->getLocalBounds());
    // Blue within 10 of red means no accent at that point.
    EXPECT_LT ((int) switchImage.getPixelAt (5, 9).getBlue() - (int) switchImage.getPixelAt (5, 9).getRed(), 10);

    f.slider->setAlpha (0.0f);
    // A non-opaque host painted into a clear image shows any drawing as alpha; (20, 19) lies
    // inside the slider, at host x 10 to 70, y 10 to 28.
    f.host.setOpaque (false);
    juce::Image onHost (juce::Image::ARGB, 400, 300, true);
    {
        juce::Graphics gr (onHost);
        f.host.paintEntireComponent (gr, false);
    }
    EXPECT_EQ (onHost.getPixelAt (20, 19).getAlpha(), 0);
}

TEST (ParameterSlider, ModulationsOfTheParameterLightUpUnderTheMouse)
{
    TestContext context ("lfos", 1);
    SimpleParameter p ("cutoff", 0.0, 1.0, 0.5);
    p.setContext (&context);
    p.addProvider (&context);
    ASSERT_TRUE (p.addModulation (context.sources[0], 0, nullptr));
    SliderFixture f (&p);

    auto* connection = p.getModulations().getFirst();
    f.slider->mouseEnter (f.mouse.event (f.centre, {}, false));
    // Hovering highlights the connection; leaving clears it.
    EXPECT_TRUE (connection->isHighlighted());
    f.slider->mouseExit (f.mouse.event (f.centre, {}, false));
    EXPECT_FALSE (connection->isHighlighted());
}

TEST (ParameterSlider, DisplayOnlyOrDeletedParametersTakeNoGestures)
{
    SimpleParameter meter ("reduction", 0.0, 1.0, 0.0);
    meter.setDisplayOnly (true);
    SliderFixture f (&meter);
    bool childClicks = true, ownClicks = true;
    // Both flags start true, so false proves the control wrote them.
    f.slider->getInterceptsMouseClicks (ownClicks, childClicks);
    EXPECT_FALSE (ownClicks);
    EXPECT_FALSE (childClicks);

    auto p = std::make_unique<SimpleParameter> ("gain", 0.0, 1.0, 0.2);
    SliderFixture g (p.get());
    // The parameter is deleted while the control still refers to it; no later gesture may record
    // anything, and the control must report no parameter and show no text.
    p.reset();
    g.mouse.dragBy (g.centre, -100.0f);
    g.mouse.wheel (g.centre, 0.1f);
    g.mouse.click (g.centre, MouseGestures::left (juce::ModifierKeys::commandModifier));
    EXPECT_EQ (g.slider->getParameter(), nullptr);
    EXPECT_FALSE (g.host.history.canUndo());
    EXPECT_EQ (g.slider->getShownText(), "");
}

TEST (ParameterSlider, HelpIsAnAnalyzerOfTheParameter)
{
    SimpleParameter p ("gain", 0.0, 1.0, 0.2);
    p.setDescription ("how loud");
    p.setIconName ("volume");
    SliderFixture f (&p);

    f.slider->mouseEnter (f.mouse.event (f.centre, {}, false));
    // Hovering makes the control the host's pending help source; leaving withdraws it.
    EXPECT_EQ (f.host.getPendingSource(), f.slider.get());
    f.slider->mouseExit (f.mouse.event (f.centre, {}, false));
    EXPECT_EQ (f.host.getPendingSource(), nullptr);

    f.mouse.click (f.centre);
    // The click's help is an analyzer built from the parameter's icon, name, description and a
    // control of its own.
    auto* analyzer = dynamic_cast<ParameterAnalyzer*> (f.host.lastHelp.get());
    ASSERT_NE (analyzer, nullptr);
    EXPECT_EQ (analyzer->getParameter(), &p);
    EXPECT_EQ (analyzer->getIcon().getIconName(), "volume");
    EXPECT_EQ (analyzer->getNameLabel().getText(), "gain");
    EXPECT_EQ (analyzer->getDescriptionLabel().getText(), "how loud");
    ASSERT_NE (analyzer->getSlider(), nullptr);
    EXPECT_EQ (analyzer->getSlider()->getParameter(), &p);
}

TEST (ParameterSlider, AccessibilityReadsAndSetsTheValue)
{
    SimpleParameter p ("gain", 0.0, 1.0, 0.2);
    SliderFixture f (&p);
    // Handlers exist for controls in a window.
    f.host.addToDesktop (0);
    auto* handler = f.slider->getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::slider);
    EXPECT_EQ (handler->getTitle(), "gain");

    auto* value = handler->getValueInterface();
    ASSERT_NE (value, nullptr);
    EXPECT_FALSE (value->isReadOnly());
    // The value reads with two decimals.
    EXPECT_EQ (value->getCurrentValueAsString(), "0.20");

    // A screen reader's increment is the current value plus the interval.
    const auto range = value->getRange();
    // The interval is 0.01, so one increment goes from 0.2 to 0.21.
    EXPECT_DOUBLE_EQ (range.getInterval(), 0.01);
    value->setValue (value->getCurrentValue() + range.getInterval());
    EXPECT_NEAR (p.getValue(), 0.21, 1e-12);

    value->setValueAsString ("0.6");
    EXPECT_EQ (p.getValue(), 0.6);
    // The increment and the typed value are two separate steps.
    EXPECT_EQ (f.undoSteps(), 2);
    EXPECT_EQ (f.host.history.getUndoDescription(), "change \"gain\"");

    // A switch toggles on press.
    OnOffParameter s ("bypass", false);
    SliderFixture g (&s);
    g.host.addToDesktop (0);
    // The press action toggles the switch, which then reads "on".
    ASSERT_TRUE (g.slider->getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_EQ (s.getValue(), 1.0);
    EXPECT_EQ (g.slider->getAccessibilityHandler()->getValueInterface()->getCurrentValueAsString(), "on");
}

//==============================================================================
namespace
{
/** An editor that takes the controls' gestures for the host, recording
    them with the value at each report and whether the control still held
    its lock then. */
struct LinkedEditor : EditorHost,
                      HostEditLink
{
    void editGestureBegan (Parameter& p) override { record ("began", p); }
    void editGestureChanged (Parameter& p) override { record ("changed", p); }
    void editGestureEnded (Parameter& p) override { record ("ended", p); }

    // Records the value at the moment of each report; one report made under the lock sets the flag
    // for good.
    void record (const juce::String& what, Parameter& p)
    {
        events.add (what + " " + juce::String (p.getValue(), 2));
        reportedUnderLock = reportedUnderLock || heldElsewhere (lock);
    }

    juce::StringArray events;
    bool reportedUnderLock = false;
};
} // namespace

TEST (ParameterSlider, EveryGestureReachesTheHostLinkOutsideTheLock)
{
    struct Case
    {
        const char* gesture;
        std::function<void (ParameterSlider&, MouseGestures&)> perform;
        juce::StringArray expected;
    };
    const juce::Point<float> centre { 30.0f, 9.0f };
    // Traced: the drag goes 0.1 per 50 pixels; each notch adds 0.01 and the timer ends the run;
    // the reset begins at 0.7 and ends at 0.2; the End key jumps to the top, 1.
    const Case cases[] = {
        { "drag",
          [&] (ParameterSlider&, MouseGestures& m)
          {
              m.press (centre);
              m.dragTo (centre.translated (0.0f, -50.0f));
              m.dragTo (centre.translated (0.0f, -100.0f));
              m.release (centre.translated (0.0f, -100.0f));
          },
          { "began 0.20", "changed 0.30", "changed 0.40", "ended 0.40" } },
        { "run of wheel notches",
          [&] (ParameterSlider& s, MouseGestures& m)
          {
              m.wheel (centre, 0.1f);
              m.wheel (centre, 0.1f);
              s.timerCallback();
          },
          { "began 0.20", "changed 0.21", "changed 0.22", "ended 0.22" } },
        { "command-click reset",
          [&] (ParameterSlider& s, MouseGestures& m)
          {
              s.getParameter()->setValue (0.7);
              m.click (centre, MouseGestures::left (juce::ModifierKeys::commandModifier));
          },
          { "began 0.70", "ended 0.20" } },
        { "typed value",
          [&] (ParameterSlider& s, MouseGestures& m)
          {
              m.doubleClick (centre);
              s.getCurrentTextEditor()->setText ("0.75", false);
              s.textEditorReturnKeyPressed (*s.getCurrentTextEditor());
          },
          { "began 0.20", "ended 0.75" } },
        { "arrow key",
          [&] (ParameterSlider& s, MouseGestures&) { s.keyPressed (juce::KeyPress (juce::KeyPress::endKey)); },
          { "began 0.20", "ended 1.00" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.gesture);
        SimpleParameter p ("gain", 0.0, 1.0, 0.2);
        LinkedEditor editor;
        ParameterSlider slider (&p);
        editor.add (slider, { 10, 10, 60, 18 });
        MouseGestures mouse (slider);

        c.perform (slider, mouse);

        EXPECT_EQ (editor.events, c.expected);
        // No report may come while the control holds the lock.
        EXPECT_FALSE (editor.reportedUnderLock);
        // The popup is shared, so it is hidden before the next case starts.
        CompPopup::hideInstanceAfter (0);
    }

    // A click on a switch toggles it in one gesture.
    OnOffParameter s ("switch", false);
    LinkedEditor editor;
    ParameterSlider slider (&s);
    editor.add (slider, { 10, 10, 60, 18 });
    MouseGestures (slider).click (centre);
    EXPECT_EQ (editor.events, juce::StringArray ({ "began 0.00", "ended 1.00" }));

    // So does a key stepping a choice to its next option.
    SimpleParameter choice ("order", 0.0, 1.0, 0.0);
    choice.addOption (new ParameterOption ("first", {}, 0.0));
    choice.addOption (new ParameterOption ("second", {}, 1.0));
    LinkedEditor choiceEditor;
    ParameterSlider choiceSlider (&choice);
    choiceEditor.add (choiceSlider, { 10, 10, 60, 18 });
    // The right key steps the choice from its first option, 0, to its second, 1.
    choiceSlider.keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    EXPECT_EQ (choiceEditor.events, juce::StringArray ({ "began 0.00", "ended 1.00" }));

    // The readout popup is a window of its own; a drag in it still reaches
    // the link of the editor whose control opened it.
    SimpleParameter g ("gain", 0.0, 1.0, 0.2);
    LinkedEditor other;
    ParameterSlider opener (&g);
    other.add (opener, { 10, 10, 60, 18 });
    ParameterSlider::showPopup (&g, &opener, false);
    auto* popup = dynamic_cast<ParameterPopup*> (CompPopup::getInstance().getContent());
    ASSERT_NE (popup, nullptr);
    MouseGestures (popup->getSlider()).dragBy (centre, -50.0f);
    // 50 pixels in the popup's control is 0.1, so 0.2 becomes 0.3, reported to the opener's
    // editor.
    EXPECT_EQ (other.events, juce::StringArray ({ "began 0.20", "changed 0.30", "ended 0.30" }));
    CompPopup::hideInstanceAfter (0);
}
