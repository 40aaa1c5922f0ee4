// The editor hosts open, built by the frame's own createEditor: its size from
// the content or the stored size, the status-bar lines, the toolbar's power
// and gear buttons, help in the status bar and the undo/redo commands.
#include "editor/MiniHistoryGUI.h"
#include "editor/MultiFXGUI.h"
#include "editor/ParameterAnalyzer.h"
#include "editor/ParameterSlider.h"
#include "editor/SettingsPanel.h"
#include "frame/ZELKFrameGUI.h"
#include "look/CompPopup.h"
#include "model/LockOrder.h"
#include "model/ProductFolders.h"
#include "model/ZELKHistory.h"
#include "product/MenuShower.h"
#include "product/MultiFxProduct.h"
#include "product/PresetListBase.h"
#include "skins/SkinCompControll.h"
#include "skins/SkinGUI.h"
#include "skins/ZELKSkinComp.h"
#include "support/HostParameterNames.h"
#include "support/MessagePump.h"
#include "support/MouseGestures.h"
#include "support/PluginInstance.h"
#include "support/ScopedGlobals.h"
#include "support/TestFolders.h"
#include "support/TestProduct.h"
#include "support/TestSkins.h"

#include <gtest/gtest.h>
#include <juce_audio_utils/juce_audio_utils.h>

// The framework's standalone window needs the audio utilities above it.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
// Asks the processor for its editor and takes ownership of it. A failed cast records a test
// failure but still returns null, so callers check the result before using it.
std::unique_ptr<ZELKFrameGUI> openEditor (juce::AudioProcessor& processor)
{
    auto* editor = dynamic_cast<ZELKFrameGUI*> (processor.createEditor());
    EXPECT_NE (editor, nullptr);
    return std::unique_ptr<ZELKFrameGUI> (editor);
}

/** A named step that flips a number, so undo and redo have work to do. */
struct FlipAction : juce::UndoableAction
{
    // The action keeps a reference, so the int must outlive any history that holds the action.
    explicit FlipAction (int& v) : value (v) {}
    bool perform() override { return flip(); }
    bool undo() override { return flip(); }
    // Performing and undoing are the same toggle, 0 to 1 or 1 to 0. Both report success, so the
    // history keeps the step.
    bool flip()
    {
        value = 1 - value;
        return true;
    }
    int& value;
};

juce::ApplicationCommandInfo infoOf (ZELKFrameGUI& editor, int id)
{
    juce::ApplicationCommandInfo info (id);
    editor.getCommandInfo (id, info);
    return info;
}

/** The first control inside the component whose parameter passes, or null. */
ParameterSlider* sliderOf (juce::Component& c, const std::function<bool (Parameter&)>& wanted)
{
    // Searches depth-first over the children only, so c itself is never tested. A slider whose
    // parameter fails the test is still searched inside.
    for (auto* child : c.getChildren())
    {
        if (auto* slider = dynamic_cast<ParameterSlider*> (child))
            if (auto* p = slider->getParameter(); p != nullptr && wanted (*p))
                return slider;

        if (auto* inner = sliderOf (*child, wanted))
            return inner;
    }

    return nullptr;
}

/** The first parameter control inside the component, or null. */
ParameterSlider* firstSlider (juce::Component& c)
{
    return sliderOf (c, [] (Parameter&) { return true; });
}

/** Runs a command the way a key press or menu does. */
bool run (ZELKFrameGUI& editor, int id)
{
    // Passing false for async runs the command at once, so its effect can be checked on the next
    // line. The result says whether a target performed it.
    return editor.invoke (juce::ApplicationCommandTarget::InvocationInfo (id), false);
}

void writePng (juce::Component& c, const juce::File& file)
{
    auto image = c.createComponentSnapshot (c.getLocalBounds());
    // The old file is deleted first because a JUCE FileOutputStream opened on an existing file
    // writes from its end.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

struct InstalledSkins
{
    // Copies the shipped skins into the product's skins folder for as long as the object lives.
    // The destructor removes the whole folder, not just the copied files.
    InstalledSkins() { juce::File (TORVIK_SKINS_DIR).copyDirectoryTo (MultiFxProduct::getSkinsFolder()); }
    ~InstalledSkins() { MultiFxProduct::getSkinsFolder().deleteRecursively(); }
};
} // namespace

TEST (FrameEditor, StatusBarGetsMoreLinesAsTheContentNarrows)
{
    // Each pair is a content width and the status-bar height expected for it. One 18-pixel line is
    // used above 300, two lines from 201 to 300, and three at 200.
    const std::pair<int, int> cases[] = { { 800, 18 }, { 600, 18 }, { 301, 18 }, { 300, 36 },
                                          { 250, 36 }, { 201, 36 }, { 200, 54 } };

    for (auto [width, height] : cases)
        EXPECT_EQ (FrameLayout::statusBarHeightFor (width), height) << width;
}

TEST (FrameEditor, TakesItsSizeFromTheContentAndStoresItOutsideFullScreen)
{
    PluginInstance instance;
    auto editor = openEditor (*instance.processor);
    auto* content = editor->getContent();
    ASSERT_NE (content, nullptr); // the element's strip without skins
    ASSERT_NE (editor->getToolbar(), nullptr);

    // Resizing the content resizes the editor around it. 800 by 500 content gives an 18 toolbar +
    // 500 + 18 status bar = 536 pixel editor.
    content->setSize (800, 500);
    EXPECT_EQ (editor->getWidth(), 800);
    EXPECT_EQ (editor->getHeight(), 536);
    EXPECT_EQ (editor->getToolbar()->getBounds(), juce::Rectangle<int> (0, 0, 800, 18));
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 18, 800, 500));
    EXPECT_EQ (editor->getStatusBar()->getBounds(), juce::Rectangle<int> (0, 518, 800, 18));
    // The resize corner fills the last 18 by 18 square of the status bar, starting at 800 - 18 =
    // 782.
    EXPECT_EQ (editor->getResizeCorner().getBounds(), juce::Rectangle<int> (782, 518, 18, 18));
    // The frame records the editor's size, and the next test shows a later editor opening at the
    // recorded size.
    EXPECT_EQ (instance.frame.getEditorWidth(), 800);
    EXPECT_EQ (instance.frame.getEditorHeight(), 536);

    // A narrow content gets two help lines and two toolbar rows.
    content->setSize (250, 100);
    EXPECT_EQ (editor->getHeight(), 36 + 100 + 36);

    // In full screen the size is not remembered.
    instance.frame.setFullScreen (true);
    editor->setSize (1000, 700);
    // The stored width stays at 250 from before full screen, not the 1000 set during it.
    EXPECT_EQ (instance.frame.getEditorWidth(), 250);
    instance.frame.setFullScreen (false);
}

TEST (FrameEditor, WithoutContentTheStoredSizeIsUsedAboveTheMinimum)
{
    TestInstance instance; // a product with no editor content
    // 150 by 50 is below the minimum, so the editor opens at 200 by 100 instead.
    instance.frame->setEditorSize (150, 50);
    auto editor = openEditor (*instance.frame);
    EXPECT_EQ (editor->getContent(), nullptr);
    EXPECT_EQ (editor->getWidth(), 200);
    EXPECT_EQ (editor->getHeight(), 100);
    editor.reset();

    // A stored size above the minimum is used exactly as stored.
    instance.frame->setEditorSize (640, 480);
    editor = openEditor (*instance.frame);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 640, 480));

    // A plain product gives the generic toolbar (no "dry" control) and the
    // standard status bar; a product that makes no status bar gets none.
    ASSERT_NE (editor->getToolbar(), nullptr);
    EXPECT_EQ (dynamic_cast<MultiFxToolbar*> (editor->getToolbar()), nullptr);
    ASSERT_NE (editor->getStatusBar(), nullptr);
    EXPECT_EQ (editor->getStatusBar()->getHeight(), FrameLayout::rowHeight);
    editor.reset();

    instance.product->withStatusBar = false;
    editor = openEditor (*instance.frame);
    EXPECT_EQ (editor->getStatusBar(), nullptr);
    // Without a status bar, its height is 0 at any width, 250 included.
    EXPECT_EQ (editor->getStatusBarHeightFor (250), 0);
    // The mouse over a control with a tooltip: no help is asked for.
    MouseGestures overPower (editor->getToolbar()->getPowerButton());
    editor->mouseEnter (overPower.event ({ 5.0f, 5.0f }, {}, false));
    // The help timer belongs to the HelpRenderer base. Its not running shows that no delayed help
    // was started.
    EXPECT_FALSE (static_cast<HelpRenderer&> (*editor).isTimerRunning());
}

TEST (FrameEditor, WithContentTheContentsSizeWinsOverTheStoredOne)
{
    InstalledSkins installed;
    PluginInstance instance;
    auto& skin = TestSkins::skinOf (instance.product);
    skin.setUsableAreaSource (TestSkins::testDisplayArea);
    // The stored 150 by 50 is set here only to show it loses to the skinned content's own size.
    instance.frame.setEditorSize (150, 50);

    auto editor = openEditor (*instance.processor);
    // Sizes are checked only after the skin reports its pictures ready.
    ASSERT_TRUE (TestSkins::waitForPictures (skin));
    auto* content = editor->getContent();
    ASSERT_NE (dynamic_cast<SkinGUI*> (content), nullptr);
    const int w = content->getWidth();
    // The content is wider than the 200-pixel minimum, so the width comes from the skin and not
    // from the floor.
    ASSERT_GT (w, 200);
    EXPECT_EQ (editor->getWidth(), w);
    // The height is the content plus the toolbar and status bar heights for the content's width.
    // Both of those heights depend on the width.
    EXPECT_EQ (editor->getHeight(),
               FrameLayout::statusBarHeightFor (w) + content->getHeight() + editor->getToolbarHeightFor (w));
    EXPECT_EQ (instance.frame.getEditorWidth(), w);
}

TEST (FrameEditor, AnyResizeOfASkinnedEditorBecomesAScaleOfTheWholeFace)
{
    InstalledSkins installed;
    PluginInstance instance;
    auto& skin = TestSkins::skinOf (instance.product);
    skin.setUsableAreaSource (TestSkins::testDisplayArea);
    auto editor = openEditor (*instance.processor);
    ASSERT_TRUE (TestSkins::waitForPictures (skin));
    auto* view = editor->getSkinView();
    ASSERT_NE (view, nullptr);
    // These are the skin's own width and height, which a scale s multiplies.
    const auto dw = skin.getWidth(), dh = skin.getHeight();
    ASSERT_GT (dw, 0);

    // Where every comp's control must be at the view's scale.
    const auto expectFaceAt = [&] (double s)
    {
        // The sizes are truncated, not rounded. For example, a width of 401 at s = 0.5 must give a
        // 200-pixel view, with the fraction dropped.
        EXPECT_EQ (view->getWidth(), (int) std::trunc (dw * s));
        EXPECT_EQ (view->getHeight(), (int) std::trunc (dh * s));
        EXPECT_EQ (editor->getWidth(), view->getWidth());
        EXPECT_EQ (editor->getHeight(), view->getHeight() + editor->getToolbarHeightFor (view->getWidth()) +
                                            FrameLayout::statusBarHeightFor (view->getWidth()));
        EXPECT_EQ (view->getY(), editor->getToolbarHeightFor (view->getWidth()));

        // Each controll must sit at its comp's graphic area, scaled by s from the view's design
        // offset. The ASSERT leaves the lambda at the first one that is wrong.
        for (int i = 0; i < skin.getComps().getNumItems(); ++i)
        {
            auto* controll = view->getCompControll (i);
            auto* comp = controll->getComp();
            const auto expected =
                BoundDrivenComponent::scaleRectangle (comp->getGraphicArea().getBounds(), view->getDesignOffset(), s);
            ASSERT_EQ (controll->getBounds(), expected) << comp->getName();
        }
    };

    struct Case
    {
        int width, height;
    };
    // A host dragging its window: wider than tall, taller than wide, tiny.
    for (const auto c : { Case { 1700, 500 }, Case { 700, 1000 }, Case { 90, 60 } })
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        editor->setSize (c.width, c.height);
        // Queued messages are allowed to run for 10 ms before the scale is read.
        MessagePump::runFor (10);
        const auto s = skin.getScale();
        // The skin's scale must be the one scaleForSize gives for the requested size.
        EXPECT_EQ (s, editor->scaleForSize (c.width, c.height));
        // The editor may exceed the requested width only to reach the smallest scale, as in the 90
        // by 60 case.
        EXPECT_LE (editor->getWidth(), juce::jmax (c.width, (int) std::ceil (dw * Skin::minimumScale)));
        expectFaceAt (s);
    }

    // What a host is told before it resizes: exactly a size the face takes.
    auto asked = juce::Rectangle<int> (0, 0, 1000, 900);
    // The constrainer is what a host consults before resizing. A 1000 by 900 request must come
    // back as sizeForScale of the scale chosen for that size.
    editor->getConstrainer()->checkBounds (asked, editor->getBounds(), {}, false, false, false, false);
    EXPECT_EQ (juce::Point<int> (asked.getWidth(), asked.getHeight()),
               editor->sizeForScale (editor->scaleForSize (1000, 900)));

    // Never beyond the screen, the drawable size or the skin's own bound.
    editor->setSize (100000, 100000);
    EXPECT_LE (skin.getScale(), editor->getMaximumScale());
    EXPECT_LE (editor->getHeight(), TestSkins::testDisplayArea().getHeight());
    EXPECT_LE (editor->getWidth(), Skin::largestEditorSide);
}

TEST (FrameEditor, PowerSwitchesBypassAndGearShowsTheSettingsOverTheContent)
{
    PluginInstance instance;
    auto editor = openEditor (*instance.processor);
    editor->setSize (800, 400);
    auto& toolbar = *editor->getToolbar();

    // Power on means not bypassed, and a click must switch the frame to bypassed.
    EXPECT_TRUE (toolbar.getPowerButton().getToggleState());
    toolbar.getPowerButton().triggerClick();
    // The button follows the frame's bypass state through the message loop, so the test waits for
    // the change.
    MessagePump::waitFor ([&] { return ! toolbar.getPowerButton().getToggleState(); });
    EXPECT_TRUE (instance.frame.isBypassed());
    EXPECT_FALSE (toolbar.getPowerButton().getToggleState());

    // The host's bypass shows on the button.
    instance.frame.setBypassed (false);
    MessagePump::waitFor ([&] { return toolbar.getPowerButton().getToggleState(); });
    EXPECT_TRUE (toolbar.getPowerButton().getToggleState());

    // The slot provider shows panels over the content, and the gear opens the settings panel
    // there.
    auto& slots = *editor->getLayoutSlotProvider();
    toolbar.getGearButton().triggerClick();
    MessagePump::waitFor ([&] { return slots.isShowing(); });
    auto* panel = dynamic_cast<SettingsPanel*> (slots.getShownPanel());
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (slots.isShowing());
    const auto contentArea = editor->getContent()->getBounds();
    EXPECT_EQ (slots.getBackdrop().getBounds(), contentArea);
    // The backdrop covers exactly the content area, and the panel sits 10 pixels inside it on
    // every side.
    EXPECT_EQ (panel->getBounds(), slots.getBackdrop().getLocalBounds().reduced (10));

    toolbar.getGearButton().triggerClick();
    MessagePump::waitFor ([&] { return ! slots.isShowing(); });
    EXPECT_FALSE (slots.isShowing());
    // Closing the panel with a second click also turns the gear's toggle off.
    EXPECT_FALSE (toolbar.getGearButton().getToggleState());
}

TEST (FrameEditor, UndoAndRedoCommandsNameTheStepAndAreInactiveWhenImpossible)
{
    PluginInstance instance;
    auto editor = openEditor (*instance.processor);
    auto& history = instance.frame.getHistory();
    // The history is cleared first, so nothing from opening the editor counts as an undo step.
    history.clear();

    EXPECT_TRUE (infoOf (*editor, ZELKFrameGUI::undo).flags & juce::ApplicationCommandInfo::isDisabled);
    EXPECT_TRUE (infoOf (*editor, ZELKFrameGUI::redo).flags & juce::ApplicationCommandInfo::isDisabled);

    int value = 0;
    // A transaction is opened before the step and another after it. The history then holds exactly
    // one undoable step, named "turn knob".
    history.beginNewTransaction();
    history.perform (new FlipAction (value), "turn knob");
    history.beginNewTransaction();
    EXPECT_EQ (value, 1);

    auto undoInfo = infoOf (*editor, ZELKFrameGUI::undo);
    // The step's name follows "undo: " in the command's short name.
    EXPECT_EQ (undoInfo.shortName, "undo: turn knob");
    EXPECT_FALSE (undoInfo.flags & juce::ApplicationCommandInfo::isDisabled);
    ASSERT_EQ (undoInfo.defaultKeypresses.size(), 1);
    EXPECT_EQ (undoInfo.defaultKeypresses[0], juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0));

    EXPECT_TRUE (run (*editor, ZELKFrameGUI::undo));
    EXPECT_EQ (value, 0);
    EXPECT_TRUE (infoOf (*editor, ZELKFrameGUI::undo).flags & juce::ApplicationCommandInfo::isDisabled);
    auto redoInfo = infoOf (*editor, ZELKFrameGUI::redo);
    EXPECT_EQ (redoInfo.shortName, "redo: turn knob");
    EXPECT_FALSE (redoInfo.flags & juce::ApplicationCommandInfo::isDisabled);

    EXPECT_TRUE (run (*editor, ZELKFrameGUI::redo));
    EXPECT_EQ (value, 1);

    // ctrl+z as the host's window delivers it, focused or not.
    const juce::KeyPress ctrlZ ('z', juce::ModifierKeys::ctrlModifier, 0);
    // The frame's key mappings take ctrl+z with the editor as the origin, and undo the redone flip
    // back to 0.
    EXPECT_TRUE (instance.frame.getKeyMappings()->keyPressed (ctrlZ, editor.get()));
    EXPECT_EQ (value, 0);
    // Clearing deletes the action that refers to value before value goes out of scope, because the
    // instance's history outlives it.
    history.clear();
}

/** Makes the next instance as the standalone program does, for the scope. */
struct StandaloneInstance
{
    StandaloneInstance()
    {
        // Only plug-ins created while this object lives get the standalone wrapper type. The
        // destructor sets it back to undefined.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    }
    ~StandaloneInstance()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    }
};

/** Answers the history's "clear?" question, counting the questions. */
struct ClearAnswer
{
    explicit ClearAnswer (bool answer)
    {
        // Replaces the history view's confirmation with one that answers at once. The destructor
        // removes it, so later tests get the normal behaviour.
        MiniHistoryGUI::setConfirmation (
            [this, answer] (std::function<void (bool)> done)
            {
                ++asked;
                // done is called before the callback returns, so the answer is in place by the
                // time the command returns.
                done (answer);
            });
    }
    ~ClearAnswer() { MiniHistoryGUI::setConfirmation ({}); }
    int asked = 0;
};

TEST (FrameEditor, NewAsksBeforeItResetsAndFullScreenToggles)
{
    // This is declared before the instance so the instance is created as the standalone program
    // would create it.
    const StandaloneInstance standalone;
    PluginInstance instance;
    ASSERT_EQ (instance.processor->wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    auto editor = openEditor (*instance.processor);
    auto& history = instance.frame.getHistory();
    int value = 0;
    history.beginNewTransaction();
    history.perform (new FlipAction (value), "turn knob");

    {
        ClearAnswer no (false);
        // A "no" answer still counts as a handled command, but it leaves the history as it was.
        EXPECT_TRUE (run (*editor, ZELKFrameGUI::newState));
        EXPECT_EQ (no.asked, 1);
        EXPECT_TRUE (history.canUndo());
    }

    {
        ClearAnswer yes (true);
        // A "yes" answer clears the history, so nothing can be undone afterwards.
        EXPECT_TRUE (run (*editor, ZELKFrameGUI::newState));
        EXPECT_EQ (yes.asked, 1);
        EXPECT_FALSE (history.canUndo());
    }

    EXPECT_TRUE (run (*editor, ZELKFrameGUI::toggleFullScreen));
    EXPECT_TRUE (instance.frame.isFullScreen());
    EXPECT_TRUE (run (*editor, ZELKFrameGUI::toggleFullScreen));
    EXPECT_FALSE (instance.frame.isFullScreen());

    // Accepted, nothing happens; ids the editor does not know are refused.
    EXPECT_TRUE (run (*editor, ZELKFrameGUI::preferences));
    EXPECT_FALSE (run (*editor, 3));
}

TEST (FrameEditor, TheStandaloneWindowOpensWithTheFaceAtTheScaleItFittedToTheScreen)
{
    // The framework's own standalone window, as the program opens it: it
    // takes the menu bar while it still has no size of its own, which once
    // left the face at its smallest scale in a window a fifth of its size.
    InstalledSkins installed;
    // No property set is handed to the window, and it is told it owns none.
    juce::StandaloneFilterWindow window ("TORVIK", juce::Colours::black, nullptr, false);
    // The window has already opened the processor's editor, and the test inspects that editor.
    auto* editor = dynamic_cast<ZELKFrameGUI*> (window.getAudioProcessor()->getActiveEditor());
    ASSERT_NE (editor, nullptr);
    auto& product =
        dynamic_cast<MultiFxProduct&> (*dynamic_cast<ZELKFrame&> (*window.getAudioProcessor()).getProduct());
    auto& skin = TestSkins::skinOf (product);
    ASSERT_NE (editor->getSkinView(), nullptr);

    // The scale a skin fits itself to on this screen, as a second instance
    // shows it in a host.
    PluginInstance other;
    const auto fitted = TestSkins::skinOf (other.product).getScale();
    // The fitted scale must be above the minimum, or an editor stuck at the minimum would pass the
    // checks below.
    ASSERT_GT (fitted, Skin::minimumScale);

    EXPECT_EQ (skin.getScale(), fitted);
    const auto size = editor->sizeForScale (fitted);
    EXPECT_EQ (juce::Point<int> (editor->getWidth(), editor->getHeight()), size);
    EXPECT_EQ (window.getMenuBarComponent() != nullptr, true);
    // The window's content must be at least the editor's size. A window smaller than the face
    // fails here.
    EXPECT_GE (window.getContentComponent()->getWidth(), size.x);
    EXPECT_GE (window.getContentComponent()->getHeight(), size.y);
}

TEST (FrameEditor, ShowsATooltipAsHelpAfterTheProductsDelay)
{
    PluginInstance instance;
    auto editor = openEditor (*instance.processor);
    instance.product.getHelpDelay().setValue (0.05);
    // The help delay parameter is in seconds and is read as milliseconds, so 0.05 gives 50.
    EXPECT_EQ (editor->getHelpDelay(), 50);

    auto& power = editor->getToolbar()->getPowerButton();
    power.setTooltip ("switches the effect");
    editor->mouseEnter (MouseGestures (power).event ({ 5.0f, 5.0f }, {}, false));
    // Nothing is shown at the moment of entry. The label may appear only after the delay, and the
    // test waits up to 2000 ms for it.
    EXPECT_EQ (editor->getStatusBar()->getShown(), nullptr);
    ASSERT_TRUE (MessagePump::runUntil ([&] { return editor->getStatusBar()->getShown() != nullptr; }, 2000));

    auto* label = dynamic_cast<juce::Label*> (editor->getStatusBar()->getShown());
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "switches the effect");
    // The help label fills the whole status bar.
    EXPECT_EQ (label->getBounds(), editor->getStatusBar()->getLocalBounds());
}

TEST (FrameEditor, AControlUnderTheMouseShowsItsParameterAndTheReadoutCanBeEdited)
{
    PluginInstance instance;
    auto editor = openEditor (*instance.processor);
    instance.product.getHelpDelay().setValue (0.02);
    // This is the first control found anywhere in the content, whatever its parameter.
    auto* slider = firstSlider (*editor->getContent());
    ASSERT_NE (slider, nullptr);

    slider->mouseEnter (MouseGestures (*slider).event ({ 2.0f, 2.0f }, {}, false));
    ASSERT_TRUE (MessagePump::runUntil ([&] { return editor->getStatusBar()->getShown() != nullptr; }, 2000));
    auto* analyzer = dynamic_cast<ParameterAnalyzer*> (editor->getStatusBar()->getShown());
    ASSERT_NE (analyzer, nullptr);
    EXPECT_EQ (analyzer->getParameter(), slider->getParameter());
    EXPECT_EQ (analyzer->getBounds(), editor->getStatusBar()->getLocalBounds());

    // editShownValue asks for text entry on what the status bar shows, so the analyzer's own
    // slider must then be in editing.
    editor->editShownValue();
    ASSERT_NE (analyzer->getSlider(), nullptr);
    EXPECT_TRUE (analyzer->getSlider()->isBeingEdited());
}

TEST (FrameEditor, TheStatusBarReadoutIsPressedDraggedAndEditedLikeAnyControl)
{
    PluginInstance instance;
    auto editor = openEditor (*instance.processor);
    instance.product.getHelpDelay().setValue (0.02);
    auto& history = instance.frame.getHistory();
    // This picks the first control whose parameter has no options, so it moves continuously rather
    // than stepping through choices.
    auto* knob = sliderOf (*editor->getContent(), [] (Parameter& p) { return p.getOptions().isEmpty(); });
    ASSERT_NE (knob, nullptr);
    auto* parameter = knob->getParameter();
    // The value is set to the middle without history, leaving room for a drag in either direction.
    parameter->setNormalisedValue (nullptr, false, 0.5);

    knob->mouseEnter (MouseGestures (*knob).event ({ 2.0f, 2.0f }, {}, false));
    ASSERT_TRUE (MessagePump::runUntil ([&] { return editor->getStatusBar()->getShown() != nullptr; }, 2000));
    // SafePointers become null if their component is deleted, so the checks below catch a rebuild
    // during the press.
    juce::Component::SafePointer<juce::Component> shown (editor->getStatusBar()->getShown());
    auto* analyzer = dynamic_cast<ParameterAnalyzer*> (shown.getComponent());
    ASSERT_NE (analyzer, nullptr);
    juce::Component::SafePointer<ParameterSlider> readout (analyzer->getSlider());
    ASSERT_NE (readout, nullptr);
    // The history is cleared so that the drag below is the only undo step.
    history.clear();

    // Hovering the readout asks for the help it already is: nothing is rebuilt.
    readout->mouseEnter (MouseGestures (*readout).event ({ 2.0f, 2.0f }, {}, false));
    MessagePump::runFor (60);
    ASSERT_EQ (editor->getStatusBar()->getShown(), shown.getComponent());

    // A press asks for help at once; the readout must live through its own press.
    const auto before = parameter->getNormalisedValue();
    MouseGestures gesture (*readout);
    gesture.press ({ 5.0f, 5.0f });
    ASSERT_NE (readout, nullptr);
    // Dragging 50 pixels up, from y 5 to -45, is expected to add 0.1 to the normalised value.
    gesture.dragTo ({ 5.0f, -45.0f });
    ASSERT_NE (readout, nullptr);
    gesture.release ({ 5.0f, -45.0f });
    MessagePump::runFor (20);
    ASSERT_NE (readout, nullptr);
    EXPECT_EQ (editor->getStatusBar()->getShown(), shown.getComponent());
    EXPECT_NEAR (parameter->getNormalisedValue(), before + 0.1, 1e-9);
    ASSERT_TRUE (history.canUndo());
    // One undo puts the value back exactly, which shows the whole press, drag and release made a
    // single step.
    history.undoLocked();
    EXPECT_NEAR (parameter->getNormalisedValue(), before, 1e-9);

    // A double click turns it into text entry.
    gesture.doubleClick ({ 5.0f, 5.0f });
    ASSERT_NE (readout, nullptr);
    EXPECT_TRUE (readout->isBeingEdited());
}

TEST (FrameEditor, InsideAHostOnlyUndoAndRedoKeysAreTakenTheRestGoBack)
{
    PluginInstance instance;
    // The default instance is not standalone, so it stands for the plug-in inside a host.
    ASSERT_NE (instance.processor->wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    auto editor = openEditor (*instance.processor);
    auto& history = instance.frame.getHistory();
    int value = 0;
    history.clear();
    history.beginNewTransaction();
    history.perform (new FlipAction (value), "turn knob");
    history.beginNewTransaction();

    bool dialogAsked = false;
    // This stands in for the save dialog and only records that it was asked for.
    ZELKFrameGUI::setSaveChooser ([&] (std::function<void (const juce::File&)>) { dialogAsked = true; });
    ClearAnswer yes (true);

    // As a host window hands keys to the plug-in's window: a key that is not
    // used goes back to the host.
    editor->addToDesktop (0);
    editor->setVisible (true);
    // The peer is what delivers keys from the window, as a host window does.
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);

    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    // The keys are ctrl with s, shift+s, n, o, p and q, then F1 and space. The window must refuse
    // each one so that the host gets it.
    const juce::KeyPress hostKeys[] = {
        { 's', ctrl, 0 },
        { 's', ctrl | juce::ModifierKeys::shiftModifier, 0 },
        { 'n', ctrl, 0 },
        { 'o', ctrl, 0 },
        { 'p', ctrl, 0 },
        { 'q', ctrl, 0 },
        juce::KeyPress (juce::KeyPress::F1Key),
        juce::KeyPress (juce::KeyPress::spaceKey),
    };

    for (const auto& key : hostKeys)
        EXPECT_FALSE (peer->handleKeyPress (key)) << key.getTextDescription();

    // The refused keys had no side effects: no save dialog, no clear question, the step is still
    // there, and no full screen.
    EXPECT_FALSE (dialogAsked);
    EXPECT_EQ (yes.asked, 0);
    EXPECT_TRUE (history.canUndo());
    EXPECT_FALSE (instance.frame.isFullScreen());
    // Inside a host, the save and new commands themselves are refused too.
    EXPECT_FALSE (run (*editor, ZELKFrameGUI::save));
    EXPECT_FALSE (run (*editor, ZELKFrameGUI::newState));

    // Only ctrl+z and ctrl+y are taken. The first undoes the flip and the second redoes it.
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress ('z', ctrl, 0)));
    EXPECT_EQ (value, 0);
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress ('y', ctrl, 0)));
    EXPECT_EQ (value, 1);

    // Puts the real save chooser back and takes the editor off the desktop before it is deleted.
    ZELKFrameGUI::setSaveChooser (nullptr);
    editor->removeFromDesktop();
    history.clear();
}

TEST (FrameEditor, SavesTheProductAsXml)
{
    const StandaloneInstance standalone;
    PluginInstance instance;
    auto editor = openEditor (*instance.processor);
    auto file = juce::File::createTempFile ("xml");

    // ScopeExit puts the real chooser back even if an ASSERT leaves the test early.
    const ScopeExit restoreChooser ([] { ZELKFrameGUI::setSaveChooser (nullptr); });
    // The stub answers with the temporary file at once, so the save finishes before run returns.
    ZELKFrameGUI::setSaveChooser ([file] (std::function<void (const juce::File&)> done) { done (file); });
    EXPECT_TRUE (run (*editor, ZELKFrameGUI::save));

    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), instance.product.getName());
    // The root element is named after the product and holds exactly one child element.
    EXPECT_EQ (xml->getNumChildElements(), 1);
    file.deleteFile();
}

TEST (FrameEditor, PicturesOfTheEditorWithTheDefaultSkin)
{
    InstalledSkins installed;
    PluginInstance instance;
    auto& skin = TestSkins::skinOf (instance.product);
    // The skin sizes itself against the test display area rather than the real screen.
    skin.setUsableAreaSource (TestSkins::testDisplayArea);

    auto editor = openEditor (*instance.processor);
    ASSERT_TRUE (TestSkins::waitForPictures (skin));
    ASSERT_NE (dynamic_cast<SkinGUI*> (editor->getContent()), nullptr);
    const auto contentSize = editor->getContent()->getBounds();
    EXPECT_EQ (editor->getWidth(), contentSize.getWidth());
    EXPECT_EQ (editor->getHeight(), editor->getToolbarHeightFor (contentSize.getWidth()) + contentSize.getHeight() +
                                        FrameLayout::statusBarHeightFor (contentSize.getWidth()));

    // Help for a knob, as the mouse would ask for it.
    auto* knob = firstSlider (*editor->getContent());
    ASSERT_NE (knob, nullptr);
    // showHelp asks for the knob's help as the mouse would, but without a mouse event.
    editor->showHelp (knob);
    MessagePump::waitFor ([&]
                          { return dynamic_cast<ParameterAnalyzer*> (editor->getStatusBar()->getShown()) != nullptr; });
    ASSERT_NE (dynamic_cast<ParameterAnalyzer*> (editor->getStatusBar()->getShown()), nullptr);
    // The picture is written into the renders folder for people to look at, and nothing compares
    // it.
    writePng (*editor, juce::File (TORVIK_SKIN_RENDERS).getChildFile ("editor.png"));

    // A second picture is taken once the gear's settings panel is showing.
    editor->getToolbar()->getGearButton().triggerClick();
    MessagePump::waitFor ([&] { return editor->getLayoutSlotProvider()->isShowing(); });
    ASSERT_TRUE (editor->getLayoutSlotProvider()->isShowing());
    writePng (*editor, juce::File (TORVIK_SKIN_RENDERS).getChildFile ("editor-settings.png"));
}

TEST (FrameEditor, ADragOnAControlMovesTheParameterAsOneUndoStep)
{
    PluginInstance instance;
    auto editor = openEditor (*instance.processor);
    auto& history = instance.frame.getHistory();
    history.clear();

    // The first control of the element's strip.
    auto* slider = firstSlider (*editor->getContent());
    ASSERT_NE (slider, nullptr);
    auto* parameter = slider->getParameter();
    ASSERT_NE (parameter, nullptr);
    const double before = parameter->getValue();

    MouseGestures mouse (*slider);
    const auto centre = slider->getLocalBounds().getCentre().toFloat();
    // A positive drag distance lowers the value, as the -150 drag that raises pre-sat further down
    // shows. A control already at its minimum is dragged the other way, so the value changes
    // either way.
    mouse.dragBy (centre, before > parameter->getMinimum() + 1.0e-9 ? 200.0f : -200.0f);
    // The test waits until the history holds the drag's step.
    MessagePump::waitFor ([&] { return history.canUndo(); });

    EXPECT_NE (parameter->getValue(), before);
    ASSERT_TRUE (history.canUndo());
    EXPECT_TRUE (run (*editor, ZELKFrameGUI::undo));
    EXPECT_DOUBLE_EQ (parameter->getValue(), before);
    // One undo empties the history, so the drag made a single step.
    EXPECT_FALSE (history.canUndo());
}

TEST (FrameEditor, HistoryViewSplitsByShapeAndNamesItsSteps)
{
    ZELKHistory history;
    MiniHistoryGUI view (history);

    // When wider than tall, the view splits left and right with undo first. When taller than wide,
    // it splits top and bottom with redo on top, 20 pixels each.
    view.setSize (200, 18);
    EXPECT_EQ (view.getUndoButton().getBounds(), juce::Rectangle<int> (0, 0, 100, 18));
    EXPECT_EQ (view.getRedoButton().getBounds(), juce::Rectangle<int> (100, 0, 100, 18));
    view.setSize (18, 40);
    EXPECT_EQ (view.getRedoButton().getBounds(), juce::Rectangle<int> (0, 0, 18, 20));
    EXPECT_EQ (view.getUndoButton().getBounds(), juce::Rectangle<int> (0, 20, 18, 20));

    EXPECT_FALSE (view.getUndoButton().isEnabled());
    EXPECT_FALSE (view.getRedoButton().isEnabled());

    int value = 0;
    history.beginNewTransaction();
    history.perform (new FlipAction (value), "turn knob");
    history.beginNewTransaction();
    // The buttons change after the history does, so each change is waited for.
    MessagePump::waitFor ([&] { return view.getUndoButton().isEnabled(); });
    EXPECT_TRUE (view.getUndoButton().isEnabled());
    EXPECT_EQ (view.getUndoButton().getButtonText(), "undo: turn knob");

    EXPECT_TRUE (view.invoke (juce::ApplicationCommandTarget::InvocationInfo (MiniHistoryGUI::undoCommand), false));
    MessagePump::waitFor ([&] { return view.getRedoButton().isEnabled() && ! view.getUndoButton().isEnabled(); });
    EXPECT_EQ (value, 0);
    EXPECT_FALSE (view.getUndoButton().isEnabled());
    EXPECT_TRUE (view.getRedoButton().isEnabled());
    EXPECT_EQ (view.getRedoButton().getButtonText(), "redo: turn knob");

    // "clear" empties the history only when confirmed.
    EXPECT_TRUE (view.invoke (juce::ApplicationCommandTarget::InvocationInfo (MiniHistoryGUI::redoCommand), false));
    MessagePump::waitFor ([&] { return value == 1; });
    EXPECT_EQ (value, 1);

    // A right-click on either half offers "clear", which empties the
    // history only when confirmed.
    bool offered = false;
    // The real menu and confirmation are put back however the test ends.
    const ScopeExit restoreMenusAndConfirmation (
        []
        {
            MenuShower::replace (nullptr);
            MiniHistoryGUI::setConfirmation (nullptr);
        });
    MenuShower::replace (
        [&offered] (const juce::PopupMenu& menu, juce::Component*, std::function<void (int)> choose)
        {
            // Only the first item is read. It must be "clear" and enabled, and it is chosen;
            // otherwise 0 dismisses the menu.
            juce::PopupMenu::MenuItemIterator item (menu);
            offered = item.next() && item.getItem().text == "clear" && item.getItem().isEnabled;
            choose (offered ? item.getItem().itemID : 0);
        });
    const auto rightClick = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    // When not confirmed, the history keeps its step. When confirmed, it is emptied.
    for (bool confirmed : { false, true })
    {
        MiniHistoryGUI::setConfirmation ([confirmed] (std::function<void (bool)> answer) { answer (confirmed); });
        MouseGestures undoHalf (view.getUndoButton());
        offered = false;
        view.mouseDown (undoHalf.event ({ 10.0f, 5.0f }, rightClick, false));
        // The menu's answer and the clear may land after mouseDown returns, so both are waited
        // for.
        MessagePump::waitFor ([&] { return offered && history.canUndo() == ! confirmed; });
        EXPECT_TRUE (offered);
        EXPECT_EQ (history.canUndo(), ! confirmed);
    }

    // With nothing left to clear the item is there but disabled.
    MouseGestures redoHalf (view.getRedoButton());
    view.mouseDown (redoHalf.event ({ 10.0f, 5.0f }, rightClick, false));
    EXPECT_FALSE (offered);
}

namespace
{
/** The plug-in in folders of its own, with three user presets "a", "b"
    and "c" of different first-parameter values, and its editor open. */
struct PresetBarFixture : ::testing::Test
{
    PresetBarFixture()
    {
        // The folders are pointed at fresh temporary ones before the instance is made, so it reads
        // and writes presets there. savedData and savedUser were filled by their initialisers
        // before this body ran, so they hold the folders from before.
        ProductFolders::setOverrides (TestFolders::makeTemporaryFolder ("bardata"),
                                      TestFolders::makeTemporaryFolder ("baruser"));
        instance = std::make_unique<PluginInstance>();
        list = instance->product.getPresetList();
        parameter = instance->strip.getEditorParameters()[0];
        list->getUserFolder().createDirectory();

        for (auto [name, value] : { std::pair<const char*, double> { "a", 0.2 }, { "b", 0.4 }, { "c", 0.6 } })
        {
            // Each preset stores the parameter at a fraction of its range. With a range of 0 to
            // 10, "a", "b" and "c" would hold 2, 4 and 6.
            parameter->setValue (parameter->getMinimum() + value * (parameter->getMaximum() - parameter->getMinimum()));
            list->savePreset (list->getUserFolder().getChildFile (juce::String (name) + ".xml"));
        }

        juce::PopupMenu menu;
        // Building the preset menu is how files gets the preset paths in menu order.
        list->buildPresetMenu (menu, files, 1);
        editor = openEditor (*instance->processor);
        editor->setSize (900, 400);
        bar = editor->getToolbar()->getPresetBar();
        // The history is cleared, so neither the preset saves nor opening the editor count as undo
        // steps.
        instance->frame.getHistory().clear();
    }

    ~PresetBarFixture() override
    {
        // What a test replaced, put back even when it stopped half-way.
        MenuShower::replace (nullptr);
        PresetListGUI::setOpenChooser (nullptr);
        // The editor is deleted before the instance it was built on. The folders are restored
        // last.
        editor.reset();
        instance.reset();
        ProductFolders::setOverrides (savedData, savedUser);
    }

    /** Lets the timers due soon (the frame's 30 ms notifier) and the
        messages they post run: the bar follows the model through both. */
    void settle() { EXPECT_TRUE (MessagePump::letTimersRun (40)); }

    const juce::File savedData = ProductFolders::getProductDataFolder();
    const juce::File savedUser = ProductFolders::getUserSettingsFolder();
    std::unique_ptr<PluginInstance> instance;
    PresetListBase* list = nullptr;
    Parameter* parameter = nullptr;
    juce::StringArray files;
    std::unique_ptr<ZELKFrameGUI> editor;
    PresetListGUI* bar = nullptr;
};
} // namespace

TEST_F (PresetBarFixture, StepsThroughThePresetsAsNamedStepsAndDisablesTheEnds)
{
    ASSERT_NE (bar, nullptr);
    ASSERT_EQ (files.size(), 3);
    // At 900 pixels wide the toolbar has one row, and the bar sits 36 pixels in and is 240 wide.
    EXPECT_EQ (bar->getBounds(), juce::Rectangle<int> (36, 0, 240, 18));

    // Loading without history starts at the first file, where a step to the left is impossible.
    list->loadPreset (list->createPresetFromFile (juce::File (files[0])), nullptr);
    settle();
    EXPECT_FALSE (bar->getLeftButton().isEnabled());
    EXPECT_TRUE (bar->getRightButton().isEnabled());
    EXPECT_EQ (bar->getChooser().getButtonText(), list->getCurrentPresetName());

    bar->getRightButton().triggerClick();
    settle();
    // The value after one step right is kept, to check the second step and its undo.
    const double second = parameter->getValue();
    bar->getRightButton().triggerClick();
    settle();
    EXPECT_NE (parameter->getValue(), second);
    // Two steps right from the first file land on the third and last file, which disables the
    // right button.
    EXPECT_EQ (list->getCurrentPresetFile().getFullPathName(), files[2]);
    EXPECT_FALSE (bar->getRightButton().isEnabled());
    EXPECT_TRUE (bar->getLeftButton().isEnabled());
    EXPECT_EQ (instance->frame.getHistory().getUndoDescription(), "change preset");

    // Each step undoes on its own.
    EXPECT_TRUE (run (*editor, ZELKFrameGUI::undo));
    settle();
    EXPECT_DOUBLE_EQ (parameter->getValue(), second);
}

TEST_F (PresetBarFixture, LoadThenUndoRestoresAndTheChooserDimsWhileModified)
{
    list->loadPreset (list->createPresetFromFile (juce::File (files[0])), nullptr);
    const double loaded = parameter->getValue();
    settle();
    // Full opacity means the loaded preset is unchanged.
    EXPECT_FLOAT_EQ (bar->getChooser().getAlpha(), 1.0f);

    // loadFile is the bar's own load path, and unlike the null-history load above it leaves an
    // undo step.
    bar->loadFile (juce::File (files[2]));
    settle();
    EXPECT_NE (parameter->getValue(), loaded);
    EXPECT_EQ (list->getCurrentPresetFile().getFullPathName(), files[2]);
    EXPECT_TRUE (run (*editor, ZELKFrameGUI::undo));
    settle();
    EXPECT_DOUBLE_EQ (parameter->getValue(), loaded);

    // A knob turn dims the name; its undo brightens it again.
    auto& history = instance->frame.getHistory();
    history.beginNewTransaction ("turn");
    // Passing the history makes the turn undoable, as part of the "turn" transaction.
    parameter->setValue (parameter->getMaximum(), &history);
    history.beginNewTransaction();
    settle();
    // An alpha of modifiedAlpha, within 0.01, shows that the preset has been changed.
    EXPECT_NEAR (bar->getChooser().getAlpha(), PresetListGUI::modifiedAlpha, 0.01f);
    EXPECT_TRUE (run (*editor, ZELKFrameGUI::undo));
    settle();
    EXPECT_FLOAT_EQ (bar->getChooser().getAlpha(), 1.0f);
}

TEST_F (PresetBarFixture, ChooserMenuOpenSaveAndDroppedFilesEachMakeOneStep)
{
    auto& history = instance->frame.getHistory();
    // Loads a file without history to learn its value, then sets the old value back, also without
    // history.
    auto valueOf = [this] (int index)
    {
        auto preset = list->createPresetFromFile (juce::File (files[index]));
        const auto before = parameter->getValue();
        list->loadPreset (std::move (preset), nullptr);
        const auto value = parameter->getValue();
        parameter->setValue (before);
        return value;
    };
    const double second = valueOf (1), c = valueOf (2);
    const double start = parameter->getValue();
    // The menu lists the files in the folder's order: the choice is one
    // whose value differs from the current one, so its load is seen.
    int pick = 0;

    // Takes the first file whose value differs from the current one, stopping at the last index.
    // For example, if files[0] held the current value, pick would become 1.
    while (pick < files.size() - 1 && valueOf (pick) == start)
        ++pick;

    const double b = valueOf (pick);
    ASSERT_NE (b, start);

    // The chooser's menu lists the presets; a choice loads as "change preset",
    // under the state lock and then the process lock like every other load.
    struct LocksSeen : Parameter::Listener
    {
        void parameterChanged (Parameter*) override
        {
            // Every change must happen with both the state and process locks held. A single miss
            // turns bothHeld false for the rest of the test.
            bothHeld = bothHeld && LockOrder::holdsStateLock() && LockOrder::holdsProcessLock();
            ++changes;
        }
        bool bothHeld = true;
        int changes = 0;
    } locks;
    parameter->addListener (&locks);
    // The count is taken beforehand, so only violations made during this load would show as a
    // difference.
    const auto violations = LockOrder::getViolations();
    int listed = -1;
    MenuShower::replace (
        [&listed, pick] (const juce::PopupMenu& menu, juce::Component*, std::function<void (int)> choose)
        {
            listed = 0;

            // Counts items with ids above 0, submenus included, so separators do not count.
            for (juce::PopupMenu::MenuItemIterator item (menu, true); item.next();)
                listed += item.getItem().itemID > 0 ? 1 : 0;

            choose (pick + 1); // item ids start at 1
        });
    bar->getChooser().triggerClick();
    settle();
    MenuShower::replace (nullptr);
    EXPECT_EQ (listed, 3);
    parameter->removeListener (&locks);
    EXPECT_GT (locks.changes, 0);
    EXPECT_TRUE (locks.bothHeld);
    EXPECT_EQ (LockOrder::getViolations(), violations);
    EXPECT_DOUBLE_EQ (parameter->getValue(), b);
    EXPECT_EQ (history.getUndoDescription(), "change preset");
    EXPECT_TRUE (run (*editor, ZELKFrameGUI::undo));
    // Undo returns the value to start, so the menu choice was a single step.
    EXPECT_DOUBLE_EQ (parameter->getValue(), start);

    // "load" asks for a file; a cancelled dialog changes nothing.
    for (const auto& answer : { juce::File(), juce::File (files[2]) })
    {
        // An empty File stands for a cancelled dialog. Only the second answer, files[2], loads
        // anything.
        PresetListGUI::setOpenChooser ([answer] (const juce::File&, std::function<void (const juce::File&)> chosen)
                                       { chosen (answer); });
        bar->getLoad().triggerClick();
        settle();
    }

    PresetListGUI::setOpenChooser (nullptr);
    // After the cancel and the load, the value is the third file's.
    EXPECT_DOUBLE_EQ (parameter->getValue(), c);
    EXPECT_EQ (history.getUndoDescription(), "change preset");

    // "save" writes the current state where the dialog says.
    const auto saved = list->getUserFolder().getChildFile ("saved.xml");
    // The save chooser is replaced on the list, whereas the open chooser was replaced on the bar.
    list->setSaveFileChooser ([saved] (const juce::File&, std::function<void (const juce::File&)> chosen)
                              { chosen (saved); });
    bar->getSave().triggerClick();
    settle();
    list->setSaveFileChooser (nullptr);
    ASSERT_TRUE (list->isPresetFile (saved));

    // Files from the desktop: only preset files interest the bar; the last
    // one dropped loads as "load preset".
    const auto other = list->getUserFolder().getChildFile ("notes.txt");
    other.replaceWithText ("not a preset");
    // A drag holding only the text file is ignored, but one preset among other files is enough to
    // interest the bar.
    EXPECT_FALSE (bar->isInterestedInFileDrag ({ other.getFullPathName() }));
    EXPECT_TRUE (bar->isInterestedInFileDrag ({ other.getFullPathName(), files[1] }));
    // files[1] is the only preset in the drop, so its value is expected afterwards.
    bar->filesDropped ({ files[1], other.getFullPathName() }, 5, 5);
    settle();
    EXPECT_DOUBLE_EQ (parameter->getValue(), second);
    EXPECT_EQ (history.getUndoDescription(), "load preset");
    EXPECT_TRUE (run (*editor, ZELKFrameGUI::undo));
    // Undo goes back to c, the value that the dialog's load left.
    EXPECT_DOUBLE_EQ (parameter->getValue(), c);
}

TEST_F (PresetBarFixture, SnapshotMenuListsNewestFirstDeletesWithAltAndLoadsAsOneStep)
{
    std::vector<double> values;

    // Snapshots are taken at 10, 50 and 90 percent of the range. values records the actual value
    // at each one.
    for (double v : { 0.1, 0.5, 0.9 }) // A, B, C
    {
        parameter->setValue (parameter->getMinimum() + v * (parameter->getMaximum() - parameter->getMinimum()));
        values.push_back (parameter->getValue());
        auto* shot = list->takeSnapshot();
        ASSERT_NE (shot, nullptr);
        // The time attribute is set to A, B or C from the count after each snapshot, so the menu
        // text shows which is which.
        shot->setAttribute ("time", juce::String::charToString ("ABC"[list->getNumSnapshots() - 1]));
    }

    std::vector<int> ids;
    juce::StringArray texts;

    const auto menu = bar->buildSnapshotMenu (false);

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        ids.push_back (it.getItem().itemID);
        texts.add (it.getItem().text);
    }

    EXPECT_EQ (texts, juce::StringArray ({ "C", "B", "A" }));
    // The menu lists the newest first. Each id is the snapshot's index plus 1, so C is 3.
    EXPECT_EQ (ids, (std::vector<int> { 3, 2, 1 }));

    // A control-click on "snapshot" shows the menu; the choice comes later.
    int shownItems = -1;
    MenuShower::replace (
        [&] (const juce::PopupMenu& shown, juce::Component*, std::function<void (int)> choose)
        {
            shownItems = shown.getNumItems();
            choose (2); // B
        });
    // The bar listens to the button's mouse; the release's modifiers count.
    auto releaseOnSnapshot = [&] (int mods) {
        bar->mouseUp (MouseGestures (bar->getSnapshot()).event ({ 4.0f, 4.0f }, MouseGestures::left (mods), false));
    };
    // Ctrl with alt deletes the chosen snapshot. B is removed, leaving A and C, and the history
    // takes no step.
    releaseOnSnapshot (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
    EXPECT_EQ (shownItems, 3);
    ASSERT_EQ (list->getNumSnapshots(), 2);
    EXPECT_EQ (list->getSnapshot (1)->getStringAttribute ("time"), "C");
    EXPECT_FALSE (instance->frame.getHistory().canUndo());

    // Without alt, choosing loads it as one "load snapshot" step.
    MenuShower::replace ([] (const juce::PopupMenu&, juce::Component*, std::function<void (int)> choose)
                         { choose (1); });
    // Ctrl alone loads the choice, and id 1 is still A.
    releaseOnSnapshot (juce::ModifierKeys::ctrlModifier);
    MenuShower::replace (nullptr);
    settle();
    EXPECT_DOUBLE_EQ (parameter->getValue(), values[0]);
    EXPECT_EQ (instance->frame.getHistory().getUndoDescription(), "load snapshot");
    EXPECT_TRUE (run (*editor, ZELKFrameGUI::undo));
    // The undo goes back to C's value, the one the parameter held after the last snapshot was
    // taken.
    EXPECT_DOUBLE_EQ (parameter->getValue(), values[2]);
    EXPECT_FALSE (instance->frame.getHistory().canUndo());

    // A plain click takes one more.
    releaseOnSnapshot (0);
    // A release with no modifiers takes a new snapshot, so two become three.
    EXPECT_EQ (list->getNumSnapshots(), 3);
}

TEST (FrameEditor, ToolbarTakesTwoRowsAt288PixelsAndOneAbove)
{
    PluginInstance instance;
    auto editor = openEditor (*instance.processor);
    auto& toolbar = dynamic_cast<MultiFxToolbar&> (*editor->getToolbar());
    ASSERT_TRUE (toolbar.hasPresetList());
    // At 288 pixels and below the toolbar has two 18-pixel rows; at 289 and above it has one.
    EXPECT_EQ (toolbar.getHeightForWidth (288), 36);
    EXPECT_EQ (toolbar.getHeightForWidth (289), 18);

    toolbar.setSize (288, 36);
    // At 288 pixels wide, the preset bar takes the whole second row.
    EXPECT_EQ (toolbar.getPresetBar()->getBounds(), juce::Rectangle<int> (0, 18, 288, 18));
    // The "dry" square sits where the history view begins.
    ASSERT_NE (toolbar.getDryControl(), nullptr);
    EXPECT_EQ (toolbar.getDryControl()->getBounds(), juce::Rectangle<int> (36, 0, 18, 18));
    // In the first row, the dry square follows the first 36 pixels. The history view fills from 54
    // up to 18 pixels before the right edge, so it is 288 - 18 - 54 = 216 wide.
    EXPECT_EQ (toolbar.getHistoryView()->getBounds(), juce::Rectangle<int> (54, 0, 288 - 18 - 54, 18));

    toolbar.setSize (900, 18);
    // On a single row, the preset bar takes 36 to 276, the dry square 276 to 294, and the history
    // view 294 to 882.
    EXPECT_EQ (toolbar.getPresetBar()->getBounds(), juce::Rectangle<int> (36, 0, 240, 18));
    EXPECT_EQ (toolbar.getDryControl()->getBounds(), juce::Rectangle<int> (276, 0, 18, 18));
    EXPECT_EQ (toolbar.getHistoryView()->getBounds(), juce::Rectangle<int> (294, 0, 900 - 294 - 18, 18));
}

TEST (FrameEditor, WithoutASkinTheStripsMoreButtonOpensAndClosesTheFullEditor)
{
    PluginInstance i; // the test data folder holds no skins
    auto editor = openEditor (*i.processor);
    ASSERT_NE (editor, nullptr);
    editor->setVisible (true);

    // The element's strip is the content.
    std::function<MultiFXGUI*(juce::Component&)> findStrip = [&] (juce::Component& c) -> MultiFXGUI*
    {
        // Checks the component itself first, then its children depth-first.
        if (auto* strip = dynamic_cast<MultiFXGUI*> (&c))
            return strip;

        for (auto* child : c.getChildren())
            if (auto* found = findStrip (*child))
                return found;

        return nullptr;
    };

    auto* strip = findStrip (*editor);
    ASSERT_NE (strip, nullptr);
    ASSERT_TRUE (strip->getMoreButton().isVisible());

    // findProvider looks outward from the strip for the provider that shows its panel.
    auto* provider = LayoutSlotProvider::findProvider (strip);
    ASSERT_NE (provider, nullptr);
    EXPECT_FALSE (provider->isShowing());

    // Calling buttonClicked directly stands for the click. The panel shows after the message loop
    // runs, so the test waits.
    strip->buttonClicked (&strip->getMoreButton());
    MessagePump::waitFor ([&] { return provider->isShowing(); });
    EXPECT_TRUE (provider->isShowing());
    ASSERT_NE (provider->getShownPanel(), nullptr);
    EXPECT_TRUE (provider->getShownPanel()->isVisible());

    // A second click closes the same panel.
    strip->buttonClicked (&strip->getMoreButton());
    MessagePump::waitFor ([&] { return ! provider->isShowing(); });
    EXPECT_FALSE (provider->isShowing());
}

//==============================================================================
namespace
{
/** An instance with the shipped skins, its default skin's pictures loaded,
    its editor on the desktop (as in a host window, so keys go through the
    window's peer) and a clean history. */
struct FaceFixture : ::testing::Test
{
    // The members are built in declaration order before this body runs, so the styles file and the
    // skins are in place before the instance is made.
    FaceFixture()
    {
        // Fixes the area the skin fits itself to before the editor opens.
        skin.setUsableAreaSource (TestSkins::testDisplayArea);
        editor = openEditor (*instance.processor);
        EXPECT_TRUE (TestSkins::waitForPictures (skin));
        view = editor->getSkinView();
        // On the desktop the editor gets a peer, so keys reach it through the window as they do in
        // a host.
        editor->addToDesktop (0);
        editor->setVisible (true);
        history.clear();
    }

    // The editor is taken off the desktop and deleted while the instance still exists, and the
    // history is cleared again.
    ~FaceFixture() override
    {
        editor->removeFromDesktop();
        editor.reset();
        history.clear();
    }

    ParameterSlider* control (const juce::String& name)
    {
        // Returns the first control in the face whose parameter has this name, or null when there
        // is no face.
        return view != nullptr ? sliderOf (*view, [&] (Parameter& p) { return p.getName() == name; }) : nullptr;
    }

    // True when the editor's window takes the key; false when it goes back to the host.
    bool press (const juce::KeyPress& key) { return editor->getPeer()->handleKeyPress (key); }

    /** The shipped styles, so the style choice has its names. */
    struct Styles
    {
        // Copies the shipped styles into the data folder for the fixture's lifetime and deletes
        // the copy afterwards.
        Styles() { juce::File (TORVIK_DATA_DIR "/styles.json").copyFileTo (file); }
        ~Styles() { file.deleteFile(); }
        juce::File file = ProductFolders::getProductDataFolder().getChildFile ("styles.json");
    };

    Styles styles;
    InstalledSkins installed;
    PluginInstance instance;
    ZELKSkin& skin = TestSkins::skinOf (instance.product);
    ZELKHistory& history = instance.frame.getHistory();
    std::unique_ptr<ZELKFrameGUI> editor;
    SkinGUI* view = nullptr;
};

int undoSteps (ZELKHistory& history)
{
    int steps = 0;

    // Undoes until nothing is left, capped at 100 so that a history that never empties cannot loop
    // forever. The count is how many steps there were.
    while (history.canUndo() && steps < 100)
    {
        history.undo();
        ++steps;
    }

    return steps;
}
} // namespace

TEST_F (FaceFixture, ColourAndSaturationOnTheFaceMoveTheirParametersAsOneStepEach)
{
    ASSERT_NE (view, nullptr);
    auto& strip = instance.strip;

    // A drag on "pre-sat", as on any knob.
    auto* preSat = control ("pre-sat");
    ASSERT_NE (preSat, nullptr);
    ASSERT_EQ (preSat->getParameter(), &strip.preSat);
    const auto satBefore = strip.preSat.getValue();
    // A drag by -150 raises the value. One undo restores it, so the drag was a single step.
    MouseGestures (*preSat).dragBy (preSat->getLocalBounds().getCentre().toFloat(), -150.0f);
    EXPECT_GT (strip.preSat.getValue(), satBefore);
    EXPECT_EQ (undoSteps (history), 1);
    EXPECT_DOUBLE_EQ (strip.preSat.getValue(), satBefore);

    // A click on "style" steps to the next style; its comp writes the name.
    auto* style = control ("style");
    ASSERT_NE (style, nullptr);
    const auto& options = strip.style.getOptions();
    // At least three options are needed, so that both a step from the start and a wrap from the
    // end are possible.
    ASSERT_GE (options.size(), 3);
    auto* comp = dynamic_cast<ZELKSkinComp*> (view->findControll ("style")->getComp());
    ASSERT_NE (comp, nullptr);
    EXPECT_EQ (comp->getType(), SkinComp::choice);

    const auto styleBefore = strip.style.getValue();
    // A click adds 1 to the choice's value, and the comp writes the new option's name in capitals.
    MouseGestures (*style).click (style->getLocalBounds().getCentre().toFloat());
    EXPECT_DOUBLE_EQ (strip.style.getValue(), styleBefore + 1.0);
    EXPECT_EQ (comp->getCaption(), options[(int) styleBefore + 1]->getName().toUpperCase());
    EXPECT_EQ (undoSteps (history), 1);
    EXPECT_DOUBLE_EQ (strip.style.getValue(), styleBefore);

    // From the last style a click comes round to the first.
    strip.style.setValue (options.getLast()->getOptionValue());
    MouseGestures (*style).click (style->getLocalBounds().getCentre().toFloat());
    EXPECT_DOUBLE_EQ (strip.style.getValue(), options.getFirst()->getOptionValue());

    // The host still sees its 21, by name and in order.
    const auto& published = instance.processor->getParameters();
    // The published list must keep the count and order the host knows, whatever controls the face
    // adds.
    ASSERT_EQ (published.size(), HostParameterNames::count);

    for (int i = 0; i < HostParameterNames::count; ++i)
        EXPECT_EQ (published[i]->getName (100), HostParameterNames::inOrder[(size_t) i]) << i;
}

TEST_F (FaceFixture, TabRunsThroughTheFaceInReadingOrderWithARing)
{
    ASSERT_NE (view, nullptr);
    // Focus starts on the editor, so the first tab goes to the first control.
    editor->grabKeyboardFocus();

    // The order the skin lists its comps in, without the read-outs.
    juce::StringArray expected;

    // A comp joins the expected order when it has a parameter and is not displayOnly, in the order
    // the skin lists them.
    for (auto* item : skin.getComps().getItems())
        if (auto* comp = dynamic_cast<ZELKSkinComp*> (item);
            comp->getParameter() != nullptr && comp->getType() != SkinComp::displayOnly)
            expected.add (comp->getName());

    ASSERT_GE (expected.size(), 30);
    EXPECT_EQ (expected[0], "mono");
    juce::StringArray visited;

    for (int i = 0; i < expected.size(); ++i)
    {
        // Each tab must be taken by the window and move the focus to a ParameterSlider.
        ASSERT_TRUE (press (juce::KeyPress (juce::KeyPress::tabKey)));
        auto* focused = dynamic_cast<ParameterSlider*> (juce::Component::getCurrentlyFocusedComponent());
        ASSERT_NE (focused, nullptr) << "after " << i << " presses";
        visited.add (focused->getParameter()->getName());
        // The view must agree about which control has focus.
        EXPECT_EQ (view->findFocusedControl(), focused);

        // A screen reader hears what the face shows.
        auto* handler = focused->getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        EXPECT_EQ (handler->getTitle(), focused->getNameText());
        ASSERT_NE (handler->getValueInterface(), nullptr);
        EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), focused->getParameter()->getValueText());

        // After the fifth tab, a picture showing the focus is written.
        if (i == 4)
        {
            view->repaint();
            writePng (*editor, juce::File (TORVIK_SKIN_RENDERS).getChildFile ("editor-focus.png"));
        }
    }

    EXPECT_EQ (visited, expected);

    // Round from the last to the first, and back with shift.
    ASSERT_TRUE (press (juce::KeyPress (juce::KeyPress::tabKey)));
    EXPECT_EQ (
        dynamic_cast<ParameterSlider*> (juce::Component::getCurrentlyFocusedComponent())->getParameter()->getName(),
        expected[0]);
    // Shift+tab from the first control goes back round to the last.
    ASSERT_TRUE (press (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (
        dynamic_cast<ParameterSlider*> (juce::Component::getCurrentlyFocusedComponent())->getParameter()->getName(),
        expected.strings.getLast());
}

TEST_F (FaceFixture, KeysStepTheFocusedControlAsOneUndoStepEachAndOthersGoBack)
{
    ASSERT_NE (view, nullptr);
    const auto shift = juce::ModifierKeys::shiftModifier;

    struct Case
    {
        const char* control;
        juce::KeyPress key;
        double startNormalised;
        std::function<bool (Parameter&, double startValue)> expected;
        const char* what;
    };
    // Compares two doubles within 1e-9.
    const auto near = [] (double a, double b) { return std::abs (a - b) < 1.0e-9; };
    const auto steps = [] (Parameter& p, double start, double notches, bool fine)
    {
        // getStepSize gives a fraction of the range, a finer one with shift. For example, a step
        // of 0.01 on a range of 60 moves 0.6 per notch.
        const auto step = ParameterSlider::getStepSize (
            p, fine ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys(), true);
        return start + notches * step * p.getRange();
    };

    // Each case gives the control, the key, the normalised start, a check on the result and a
    // label for failures. Page up counts as ten notches, end and home go to the ends, delete and
    // backspace go to the default, a switch turns on, and a choice goes back one option.
    const Case cases[] = {
        { "threshold", juce::KeyPress (juce::KeyPress::upKey), 0.5,
          [&] (Parameter& p, double s) { return near (p.getValue(), steps (p, s, 1, false)); }, "up: one notch" },
        { "threshold", juce::KeyPress (juce::KeyPress::leftKey), 0.5,
          [&] (Parameter& p, double s) { return near (p.getValue(), steps (p, s, -1, false)); }, "left: one down" },
        { "threshold", juce::KeyPress (juce::KeyPress::upKey, shift, 0), 0.5,
          [&] (Parameter& p, double s) { return near (p.getValue(), steps (p, s, 1, true)); }, "shift: fine" },
        { "pre-sat", juce::KeyPress (juce::KeyPress::pageUpKey), 0.2,
          [&] (Parameter& p, double s) { return near (p.getValue(), steps (p, s, 10, false)); }, "page: ten" },
        { "makeup", juce::KeyPress (juce::KeyPress::endKey), 0.3,
          [] (Parameter& p, double) { return p.getNormalisedValue() == 1.0; }, "end: the top" },
        { "makeup", juce::KeyPress (juce::KeyPress::homeKey), 0.3,
          [] (Parameter& p, double) { return p.getNormalisedValue() == 0.0; }, "home: the bottom" },
        { "ratio", juce::KeyPress (juce::KeyPress::deleteKey), 0.9,
          [] (Parameter& p, double) { return p.getValue() == p.getDefault(); }, "delete: the default" },
        { "attack", juce::KeyPress (juce::KeyPress::backspaceKey), 0.9,
          [] (Parameter& p, double) { return p.getValue() == p.getDefault(); }, "backspace: the default" },
        { "ms", juce::KeyPress (juce::KeyPress::upKey), 0.0, [] (Parameter& p, double) { return p.getValue() == 1.0; },
          "a switch: on" },
        { "style", juce::KeyPress (juce::KeyPress::downKey), 0.03,
          [] (Parameter& p, double s) { return p.getValue() == s - 1.0; }, "a choice: the previous option" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.control) + ", " + c.what);
        auto* slider = control (c.control);
        ASSERT_NE (slider, nullptr);
        auto& p = *slider->getParameter();
        // The start is set without history, so only the key's change gets recorded.
        p.setNormalisedValue (nullptr, false, c.startNormalised);
        const auto start = p.getValue();
        history.clear();

        slider->grabKeyboardFocus();
        ASSERT_TRUE (slider->hasKeyboardFocus (false));
        // The key must be taken and give the expected value, with one undo step that restores the
        // start.
        EXPECT_TRUE (press (c.key));
        EXPECT_TRUE (c.expected (p, start)) << p.getValue();
        EXPECT_EQ (undoSteps (history), 1);
        EXPECT_DOUBLE_EQ (p.getValue(), start);
    }

    // Enter opens text entry (the readout popup's field on the face).
    auto* threshold = control ("threshold");
    threshold->grabKeyboardFocus();
    // Return opens the readout popup. It is hidden at once so that it does not linger into later
    // tests.
    EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::returnKey)));
    MessagePump::waitFor ([] { return CompPopup::getInstance().isVisible(); });
    EXPECT_TRUE (CompPopup::getInstance().isVisible());
    CompPopup::getInstance().hideAfter (0);

    // With a control focused, keys the editor does not use still go back.
    history.clear();
    // Space, ctrl+s and F1 are refused while a control has focus, and they leave no undo step.
    for (const auto& key :
         { juce::KeyPress (juce::KeyPress::spaceKey), juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 0),
           juce::KeyPress (juce::KeyPress::F1Key) })
        EXPECT_FALSE (press (key)) << key.getTextDescription();
    EXPECT_FALSE (history.canUndo());
}
