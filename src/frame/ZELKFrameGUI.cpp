/*
 * Builds the plugin editor's frame: a toolbar row on top, the product's content in the middle and
 * an optional help status bar below, with an invisible resize corner. ZELKFrameGUI creates the
 * content and toolbar from the frame's product when the frame first reports a change, then keeps
 * sizes in step in both directions. Content resizes flow up through sizeFromContent, and outside
 * resizes flow down through resized and the Constrainer. For a skinned face, every outside size is
 * turned into a skin scale, and the editor's size is derived back from that scale. The editor also
 * routes undo, redo and the standalone file commands, forwards unused keys to the host, and shows
 * help for whatever control the mouse enters.
 */
#include "frame/ZELKFrameGUI.h"

#include "chain/MultiFXChainElement.h"
#include "editor/ParameterAnalyzer.h"
#include "editor/SettingsPanel.h"
#include "frame/HostKeys.h"
#include "frame/ZELKFrame.h"
#include "look/Palette.h"
#include "look/PellinLook.h"
#include "model/Finders.h"
#include "model/HelpCompSource.h"
#include "model/Translate.h"
#include "model/ZELKHistory.h"
#include "params/Parameter.h"
#include "product/MultiFxProduct.h"
#include "skins/Skin.h"
#include "skins/SkinGUI.h"

#include <cmath>

int FrameLayout::statusBarHeightFor (int contentWidth)
{
    // With no width to divide by, the bar keeps a single row.
    if (contentWidth <= 0)
        return rowHeight;

    // The integer quotient is the number of rows. Widths of 301 to 600 give 1 (18 pixels), 201 to
    // 300 give 2 (36), and 200 gives 3 (54). Above 600 the quotient is 0, and jmax keeps one row.
    return juce::jmax (rowHeight, rowHeight * (600 / contentWidth));
}

namespace
{
/** The product's part as the kind the editor lays out; none otherwise. */
template <class Part>
std::unique_ptr<Part> ownedAs (std::unique_ptr<juce::Component> made)
{
    // A part of any other kind is refused. It is still owned by `made`, so it is deleted when the
    // function returns.
    if (dynamic_cast<Part*> (made.get()) == nullptr)
        return {};

    // The type was checked above, so the static cast is exact. Ownership moves from `made` to the
    // returned pointer.
    return std::unique_ptr<Part> (static_cast<Part*> (made.release()));
}

/** Inside a host the editor answers only its own keys: undo and redo. The
    file and application commands would take the host's own shortcuts
    (saving the project, quitting), so they exist only in the standalone
    program. */
juce::Array<juce::CommandID> commandsFor (const juce::AudioProcessor& processor)
{
    using Ids = ZELKFrameGUI::CommandIds;

    // Only the standalone wrapper gets the full command list.
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        return { Ids::save, Ids::saveAs, Ids::open,        Ids::newState,        Ids::undo,
                 Ids::redo, Ids::quit,   Ids::preferences, Ids::toggleFullScreen };

    return { Ids::undo, Ids::redo };
}

// Tooltips come from the translation table by numeric key, with no context string.
juce::String toolbarTip (int key) { return Translate::getInstance()->translate ({}, key); }

// A single function-local chooser is shared by every editor. It stays empty unless setSaveChooser
// fills it, and while empty, saveProduct falls back to an asynchronous file dialog.
ZELKFrameGUI::SaveChooser& saveChooser()
{
    static ZELKFrameGUI::SaveChooser chooser;
    return chooser;
}
} // namespace

//==============================================================================
FrameToolbar::FrameToolbar (ZELKFrame& f) : frame (&f)
{
    power.setTooltip (toolbarTip (14));
    logo.setTooltip (toolbarTip (15));
    gear.setTooltip (toolbarTip (16));

    for (auto* b : { &power, &gear, &logo })
    {
        // The toolbar listens to all three buttons, but buttonClicked acts only on power and gear.
        addAndMakeVisible (b);
        b->addListener (this);
    }

    historyView = std::make_unique<MiniHistoryGUI> (f.getHistory());
    addAndMakeVisible (*historyView);

    // The preset list exists only when the product offers one; hasPresetList and the two-row
    // layout depend on this.
    if (auto* product = f.getProduct())
        if (auto* presets = product->getPresetList())
        {
            presetBar = std::make_unique<PresetListGUI> (*presets, &f.getStateLock());
            addAndMakeVisible (*presetBar);
        }

    // A lit power button means "not bypassed", so it starts as the inverse of the frame's bypass
    // state.
    power.setToggle (! f.isBypassed());
    f.addChangeListener (this);
}

FrameToolbar::~FrameToolbar()
{
    // The frame is held weakly and may already be gone, in which case there is nothing to
    // unregister.
    if (auto* f = frame.get())
        f->removeChangeListener (this);

    // The backdrop watches the panel; it goes before the buttons do.
    ownedPanel.reset();
}

int FrameToolbar::getHeightForWidth (int width) const
{
    // A width of 0 asks about the toolbar's current width.
    if (width == 0)
        width = getWidth();

    if (! hasPresetList() || width <= 0)
        return FrameLayout::rowHeight;

    // 576 divided by the width. Widths of 288 or less give 2 or more, so the preset list moves to
    // its own second row. For example, 288 gives two rows (36 pixels) and 289 gives one (18).
    const int n = FrameLayout::rowHeight * 32 / width;
    return (n >= 2 ? 2 : 1) * FrameLayout::rowHeight;
}

void FrameToolbar::resized()
{
    // Power and gear sit at the left, and logo is pinned to the right edge.
    const int r = FrameLayout::rowHeight;
    power.setBounds (0, 0, r, r);
    gear.setBounds (r, 0, r, r);
    const int w = getWidth();
    logo.setBounds (w - r, 0, r, r);

    // Only a toolbar with a preset list reports more than one row, so presetBar is non-null in
    // this branch.
    if (getHeightForWidth (w) > r)
    {
        // The history view fills the first row between the gear and the logo, never getting a
        // negative width.
        historyView->setBounds (2 * r, 0, juce::jmax (0, logo.getX() - 2 * r), r);
        presetBar->setBounds (0, r, w, r);
    }
    else
    {
        int x = 2 * r;

        if (presetBar != nullptr)
        {
            // In one row, the preset list takes 8 columns (240 pixels) right after the gear. At
            // width 400 it spans x 36 to 276, and the history view gets 276 to 382.
            presetBar->setBounds (x, 0, 8 * FrameLayout::columnWidth, r);
            x = presetBar->getRight();
        }

        historyView->setBounds (x, 0, juce::jmax (0, w - x - r), r);
    }
}

void FrameToolbar::paint (juce::Graphics& g) { g.fillAll (Palette::baseColour); }

void FrameToolbar::buttonClicked (juce::Button* button)
{
    auto* f = frame.get();

    if (f == nullptr)
        return;

    if (button == &power)
    {
        // The toggle state and the bypass change under the lock found from the button, so
        // processing sees both at once.
        const ScopedProcessLock sl (findLockSource (&power));
        power.setToggle (! power.getToggleState());
        // The new toggle state is read back, so the frame's bypass always ends up as the inverse
        // of the button.
        f->setBypassed (! power.getToggleState());
    }
    else if (button == &gear)
    {
        toggleSettings();
    }
}

void FrameToolbar::toggleSettings()
{
    // The slot provider is found by walking up from the toolbar; without it, or without the frame,
    // the click is ignored.
    auto* provider = LayoutSlotProvider::findProvider (this);
    auto* f = frame.get();

    if (provider == nullptr || f == nullptr)
        return;

    gear.setToggle (! gear.getToggleState());

    // Switching off only hides the slot. The panel itself stays owned by ownedPanel and is reused
    // next time.
    if (! gear.getToggleState())
    {
        provider->hide();
        return;
    }

    // The panel is created lazily on first use and owned by the toolbar; settingsPanel is a safe
    // pointer to it for later checks.
    if (settingsPanel == nullptr)
    {
        auto* product = f->getProduct();

        if (product == nullptr)
        {
            // With no product there is no panel to show, so the gear goes back off.
            gear.setToggle (false);
            return;
        }

        ownedPanel = std::make_unique<SettingsPanel> (*product);
        settingsPanel = ownedPanel.get();
    }

    provider->showInSlot (settingsPanel.getComponent(), nullptr, "product", juce::BorderSize<int> (10));

    // Closing the backdrop some other way leaves the gear off.
    if (! provider->isShowing())
        gear.setToggle (false);
}

// Called whenever the frame broadcasts a change, including bypass set by the host.
void FrameToolbar::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (auto* f = frame.get())
        power.setToggle (! f->isBypassed());

    // If the overlay was closed by something other than the gear, the gear is switched off to
    // match.
    if (gear.getToggleState())
        if (auto* provider = LayoutSlotProvider::findProvider (this); provider != nullptr && ! provider->isShowing())
            gear.setToggle (false);
}

//==============================================================================
MultiFxToolbar::MultiFxToolbar (ZELKFrame& f, MultiFxProduct& p) : FrameToolbar (f), product (&p)
{
    // Each parameter named "dry" replaces the previous control, so the last match is the one
    // shown.
    if (auto* element = p.getElement())
        for (auto* parameter : element->getPropertyParameters())
            if (parameter->getName() == "dry")
                dryControl = parameter->createSlider();

    if (dryControl != nullptr)
        addAndMakeVisible (*dryControl);
}

void MultiFxToolbar::resized()
{
    // The base layout runs first; the dry control then takes a square from the left end of the
    // history view.
    FrameToolbar::resized();

    if (dryControl == nullptr)
        return;

    auto* history = getHistoryView();
    const auto area = history->getBounds();
    const int r = FrameLayout::rowHeight;
    dryControl->setBounds (area.getX(), area.getY(), r, r);
    // The history view keeps the rest of its area, one row narrower.
    history->setBounds (area.withTrimmedLeft (r));
}

//==============================================================================
StatusBar::StatusBar() { setInterceptsMouseClicks (false, true); }

// A retire still pending must not run after the bar is destroyed.
StatusBar::~StatusBar() { cancelPendingUpdate(); }

void StatusBar::paint (juce::Graphics& g)
{
    g.fillAll (Palette::baseColour);
    g.setColour (Palette::baseDark);
    // A dark line across the top separates the bar from the content above.
    g.drawHorizontalLine (0, 0.0f, (float) getWidth());
}

void StatusBar::resized()
{
    // The shown help always fills the whole bar.
    if (shown != nullptr)
        shown->setBounds (getLocalBounds());
}

void StatusBar::show (std::unique_ptr<juce::Component> helpComponent)
{
    if (shown != nullptr)
    {
        // The old help leaves the component tree now, but its deletion is deferred to
        // handleAsyncUpdate.
        removeChildComponent (shown.get());
        retired.push_back (std::move (shown));
        triggerAsyncUpdate();
    }

    // A null argument simply clears the bar.
    shown = std::move (helpComponent);

    if (shown != nullptr)
    {
        shown->setBounds (getLocalBounds());
        addAndMakeVisible (*shown);
    }
}

// Runs after the message that triggered show has finished, so retired help is no longer on the
// call stack.
void StatusBar::handleAsyncUpdate() { retired.clear(); }

//==============================================================================
ZELKFrameGUI::ZELKFrameGUI (ZELKFrame& f) :
    juce::AudioProcessorEditor (f), ZELKCommandTarget (commandsFor (f)), frame (f), slots (*this, &f)
{
    // The look and feel is made the default before any child is created, so every child picks it
    // up.
    PellinLook::makeDefault();
    setOpaque (true);

    // These are the limits before a skin is known; updateSizeLimits replaces them once a skin is
    // shown.
    constrainer.setMinimumSize (FrameLayout::minimumWidth, FrameLayout::minimumHeight);
    constrainer.setMaximumSize (Skin::largestEditorSide, Skin::largestEditorSide);
    setResizable (true, false);
    setConstrainer (&constrainer);

    // The status bar is optional. A product part that is not a StatusBar is discarded by ownedAs.
    if (auto* product = frame.getProduct())
        statusBar = ownedAs<StatusBar> (product->createStatusBar());

    if (statusBar != nullptr)
        addAndMakeVisible (*statusBar);

    // The corner stays fully transparent but still takes drags; it is kept on top of the content.
    corner.setAlpha (0.0f);
    addAndMakeVisible (corner);
    corner.setAlwaysOnTop (true);

    // Listening to all children lets mouseEnter see each control the pointer enters, which drives
    // the help.
    addMouseListener (this, true);
    frame.addChangeListener (this);
    frame.getHistory().addChangeListener (this);

    // Key presses reach the editor's commands even when nothing inside
    // the host's window has the keyboard focus.
    frame.registerAllCommandsForTarget (this);
    frame.setFirstCommandTarget (this);
    addKeyListener (frame.getKeyMappings());
    setWantsKeyboardFocus (true);

    // Creates the content and toolbar and, when they are ready, sizes the editor.
    frameChanged();

    // If nothing has given a size yet, the editor falls back to the size stored in the frame, at
    // least the minimum.
    if (getWidth() == 0 || getHeight() == 0)
        setSize (juce::jmax (frame.getEditorWidth(), FrameLayout::minimumWidth),
                 juce::jmax (frame.getEditorHeight(), FrameLayout::minimumHeight));

    // OpenGL is attached last, once the children it will draw exist.
    openGL.attach();
}

ZELKFrameGUI::~ZELKFrameGUI()
{
    // The render thread paints the children: it stops before they go.
    openGL.detach();

    // The standalone window must not keep a menu-bar model pointing at the frame through this
    // editor.
    if (menuWindow != nullptr)
        menuWindow->setMenuBar (nullptr);

    // Every registration made in the constructor is undone, so the frame and its history stop
    // calling back into this editor.
    removeMouseListener (this);
    removeKeyListener (frame.getKeyMappings());
    frame.setFirstCommandTarget (nullptr);
    frame.getHistory().removeChangeListener (this);
    frame.removeChangeListener (this);

    // The listener is removed first, so the content's teardown cannot call sizeFromContent.
    if (content != nullptr)
        content->removeComponentListener (this);

    // The settings panel and the content go while the slots still exist.
    toolbar.reset();
    // The toolbar is reset before the content; both go while `slots` (a member declared earlier)
    // still exists.
    content.reset();
}

int ZELKFrameGUI::getStatusBarHeightFor (int contentWidth) const
{
    // Without a status bar, no height is reserved at any width.
    return statusBar != nullptr ? FrameLayout::statusBarHeightFor (contentWidth) : 0;
}

int ZELKFrameGUI::getToolbarHeightFor (int width) const
{
    // Without a toolbar, no height is reserved at any width.
    return toolbar != nullptr ? toolbar->getHeightForWidth (width) : 0;
}

bool ZELKFrameGUI::moveFocusIntoFace (const juce::KeyPress& key)
{
    // With no face, Tab is not used here.
    if (content == nullptr)
        return false;

    const auto mods = key.getModifiers();

    // Modified Tab presses are left to the host or to other handlers.
    if (mods.isCommandDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    // Inside the face the framework's own Tab handling moves on.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent();
        focused != nullptr && focused != this && content->isParentOf (focused))
        return false;

    // The traverser lists the face's focusable controls in order. Shift+Tab takes the last one,
    // plain Tab the first.
    if (auto traverser = content->createKeyboardFocusTraverser())
    {
        const auto all = traverser->getAllComponents (content.get());

        if (! all.empty())
        {
            (mods.isShiftDown() ? all.back() : all.front())->grabKeyboardFocus();
            return true;
        }
    }

    return false;
}

void ZELKFrameGUI::frameChanged()
{
    // The corner only matters in a window of its own, and it hides in full screen.
    if (findParentComponentOfClass<juce::DocumentWindow>() != nullptr)
        corner.setVisible (! frame.isFullScreen());

    auto* product = frame.getProduct();

    // Content and toolbar are each created once, the first time a product is present; later
    // changes only re-lay them out.
    if (content == nullptr && product != nullptr)
    {
        content = product->createContentComponent();

        if (content != nullptr)
        {
            // The content is registered as the "product" slot, which toggleSettings later covers
            // with the settings panel.
            slots.addSlot (content.get(), "product");
            addAndMakeVisible (*content);
            content->addComponentListener (this);
            // As a focus container, the face keeps Tab traversal inside itself.
            content->setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
        }
    }

    if (toolbar == nullptr && product != nullptr)
    {
        toolbar = ownedAs<FrameToolbar> (product->createToolbar());

        if (toolbar != nullptr)
            addAndMakeVisible (*toolbar);
    }

    // Once parented, the current size stands and is only laid out again.
    if (getParentComponent() != nullptr)
    {
        resized();
        return;
    }

    // Content with no size yet cannot decide the editor's size, so the frame's stored size is used
    // instead. In full screen the size is left as it is.
    if (content == nullptr || content->getWidth() == 0 || content->getHeight() == 0)
    {
        if (! frame.isFullScreen())
            setSize (juce::jmax (frame.getEditorWidth(), FrameLayout::minimumWidth),
                     juce::jmax (frame.getEditorHeight(), FrameLayout::minimumHeight));
    }
    else
    {
        sizeFromContent();
    }
}

void ZELKFrameGUI::sizeFromContent()
{
    // Without content there is nothing to size from.
    if (content == nullptr)
        return;

    // A scale restored from a bigger screen, or set before the editor knew
    // its screen, is brought within this one; the view then resizes and
    // this runs again.
    if (auto* skin = getShownSkin(); skin != nullptr && skin->getScale() > getMaximumScale() + 1.0e-9)
    {
        // Setting the scale resizes the view, whose listener calls this function again with the
        // clamped scale.
        skin->setScale (getMaximumScale(), true);
        return;
    }

    // The host is told the new limits before the size changes.
    updateSizeLimits();

    const int w = content->getWidth();
    const int h = content->getHeight();
    // For example, with 400×300 content, the status bar takes 18 at width 400 and the toolbar
    // takes 18 (576/400 = 1 row), so the editor becomes 400×336.
    setSize (w, getStatusBarHeightFor (w) + h + getToolbarHeightFor (w));

    // In its own window (standalone use) the editor grows from where the
    // window was placed for its first, small size: bring the window back
    // on screen once it has taken the new size.
    if (menuWindow != nullptr)
    {
        // The window may close before the async call runs; the safe pointer turns that into a
        // no-op.
        juce::Component::SafePointer<juce::DocumentWindow> window (menuWindow);
        juce::MessageManager::callAsync (
            [window]
            {
                if (window == nullptr || ! window->isOnDesktop())
                    return;

                const auto bounds = window->getScreenBounds();

                // Only a window that no longer fits the display's usable area is moved, and it
                // keeps its size where possible.
                if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (bounds))
                    if (! display->userArea.contains (bounds))
                        window->setBounds (bounds.constrainedWithin (display->userArea));
            });
    }
}

void ZELKFrameGUI::resized()
{
    // A size given from outside (the host, the corner) becomes the scale
    // that fits it; the view then takes its size and the editor follows
    // (sizeFromContent), laid out below at that size.
    if (auto* skin = getShownSkin(); skin != nullptr && ! frame.isFullScreen())
    {
        // The editor's exact size at the current scale. Any other size came from outside.
        const auto exact = sizeForScale (skin->getScale());

        if (exact != juce::Point<int> (getWidth(), getHeight()))
        {
            // While the own window is taking the menu bar, its passing size must not become the
            // scale.
            if (! keepingScale)
            {
                const auto scale = scaleForSize (getWidth(), getHeight());

                // Setting the scale resizes the view, and sizeFromContent then follows.
                if (scale != skin->getScale())
                    skin->setScale (scale, true);
            }

            // The editor takes the size of that scale (a host that asked
            // through the constrainer gave it already) and is laid out
            // there.
            if (const auto fitted = sizeForScale (skin->getScale());
                fitted != juce::Point<int> (getWidth(), getHeight()))
            {
                // The editor snaps to the size of the scale and lays out again from the nested
                // resized call.
                setSize (fitted.x, fitted.y);
                return;
            }
        }
    }

    // The layout is top-down: toolbar rows, then the status bar at the bottom, then the content in
    // between.
    const int w = getWidth(), h = getHeight();
    int top = 0;

    if (toolbar != nullptr)
    {
        toolbar->setBounds (0, 0, w, toolbar->getHeightForWidth (w));
        top = toolbar->getHeight();
    }

    // The status bar's height is measured at the content's current width, matching sizeFromContent
    // and sizeForScale.
    const int statusHeight = getStatusBarHeightFor (content != nullptr ? content->getWidth() : w);

    if (statusBar != nullptr)
        statusBar->setBounds (0, h - statusHeight, w, statusHeight);

    if (content != nullptr)
    {
        // Laying the content out must not bounce back as a new size.
        content->removeComponentListener (this);
        // The content gets whatever height the two bars leave.
        content->setBounds (0, top, w, h - statusHeight - top);
        content->addComponentListener (this);
    }

    const int r = FrameLayout::rowHeight;
    corner.setBounds (w - r, h - r, r, r);

    // The frame stores each windowed size, which the constructor and frameChanged later restore.
    if (! frame.isFullScreen())
        frame.setEditorSize (w, h);
}

void ZELKFrameGUI::paint (juce::Graphics& g) { g.fillAll (Palette::baseColour); }

void ZELKFrameGUI::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // History changes only refresh the undo and redo command states; any other broadcast comes
    // from the frame.
    if (source == &frame.getHistory())
    {
        frame.commandStatusChanged();
        return;
    }

    frameChanged();
}

bool ZELKFrameGUI::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::tabKey))
        return moveFocusIntoFace (key);

    // The standalone program has no host window to pass keys to.
    if (frame.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        return false;

    auto* peer = getPeer();
    // Keys nothing here used go to the host's native window, when there is a peer.
    return peer != nullptr && HostKeys::forward (peer->getNativeHandle(), key);
}

void ZELKFrameGUI::parentHierarchyChanged()
{
    if (frame.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;

    // Only the standalone program uses its own window, and the menu moves when the editor changes
    // window.
    auto* window = findParentComponentOfClass<juce::DocumentWindow>();

    if (window == menuWindow.getComponent())
        return;

    // The previous window drops the menu bar before the new one takes it.
    if (menuWindow != nullptr)
        menuWindow->setMenuBar (nullptr);

    menuWindow = window;

    if (window != nullptr)
    {
        // Taking the menu bar relays the window out; keepingScale stops that size from changing
        // the scale.
        const juce::ScopedValueSetter<bool> keep (keepingScale, true);
        window->setMenuBar (&frame);
    }
}

void ZELKFrameGUI::componentMovedOrResized (juce::Component& c, bool, bool wasResized)
{
    // Only a resize of the content itself drives the editor's size.
    if (&c == content.get() && wasResized)
        sizeFromContent();
}

//==============================================================================
SkinGUI* ZELKFrameGUI::getSkinView() const { return dynamic_cast<SkinGUI*> (content.get()); }

Skin* ZELKFrameGUI::getShownSkin() const
{
    // A skin counts as shown only if it has a non-zero design size, so every scale division below
    // has a non-zero divisor.
    auto* view = getSkinView();
    auto* skin = view != nullptr ? view->getSkin() : nullptr;
    return skin != nullptr && skin->getWidth() > 0 && skin->getHeight() > 0 ? skin : nullptr;
}

juce::Point<int> ZELKFrameGUI::sizeForScale (double scale) const
{
    auto* skin = getShownSkin();

    // Without a skin, the current size is the only valid size.
    if (skin == nullptr)
        return { getWidth(), getHeight() };

    // As the view sizes itself (SkinGUI), and the bars as the layout does.
    const auto w = (int) std::trunc ((double) skin->getWidth() * scale);
    // For example, a 500×250 skin at 1.5 gives 750×375. At width 750 each bar takes one row (18),
    // so the editor is 750×411.
    const auto h = (int) std::trunc ((double) skin->getHeight() * scale);
    return { w, h + getStatusBarHeightFor (w) + getToolbarHeightFor (w) };
}

double ZELKFrameGUI::getMaximumScale() const
{
    auto* skin = getShownSkin();

    // Without a skin, the skin's general maximum applies.
    if (skin == nullptr)
        return Skin::maximumScale;

    // The screen the editor is on; before it is on one, the display the
    // skin fits itself to.
    const auto* display =
        isShowing() ? juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds()) : nullptr;
    // The skin's own usable area stands in until the editor is showing on a display.
    auto space = display != nullptr ? display->userArea : skin->getUsableArea();

    // The bars take their rows from the space; at the smallest widths they
    // take more, so the largest bars are allowed for.
    const auto bars =
        getStatusBarHeightFor (FrameLayout::minimumWidth) + getToolbarHeightFor (FrameLayout::minimumWidth);

    // The height left for the face never drops below 1.
    if (! space.isEmpty())
        space = space.withHeight (juce::jmax (1, space.getHeight() - bars));

    // No side of the editor beyond what can be drawn, bars included.
    const auto side = Skin::getLargestDrawableSide();
    const auto drawable = juce::Rectangle<int> (side, juce::jmax (1, side - bars));
    // With an empty screen area, the drawable square bounds the scale alone.
    space = space.isEmpty() ? drawable : space.getIntersection (drawable);
    return skin->getMaximumScale (space);
}

double ZELKFrameGUI::scaleForSize (int width, int height, bool byWidth, bool byHeight) const
{
    auto* skin = getShownSkin();

    // Without a skin, scale 1 is returned, which sizeForScale does not use.
    if (skin == nullptr)
        return 1.0;

    // The size the face has now keeps its scale: sizes are truncated, so
    // the scale read back from one can be a little smaller, and a window
    // that only re-applies its size would shrink the face.
    if (sizeForScale (skin->getScale()) == juce::Point<int> (width, height))
        return juce::jlimit (Skin::minimumScale, getMaximumScale(), skin->getScale());

    const auto dw = (double) skin->getWidth(), dh = (double) skin->getHeight();
    // For example, with a 400×200 skin and 800×500 proposed, fromWidth is 2.0. Bars at 800 take
    // 36, so fromHeight is 464/200 = 2.32. Both sides deciding gives 2.0, and the second pass at
    // width 800 gives the same.
    const auto fromWidth = (double) width / dw;
    const auto barsAt = [this] (int w) { return getStatusBarHeightFor (w) + getToolbarHeightFor (w); };
    // The bars depend on the view's width: measured at the width the size
    // itself proposes, then once more at the width the scale gives.
    auto fromHeight = (double) (height - barsAt (width)) / dh;
    auto scale = byWidth && byHeight ? juce::jmin (fromWidth, fromHeight) : (byWidth ? fromWidth : fromHeight);
    // The bars' height depends on width, so fromHeight is measured again at the width the first
    // scale produces.
    fromHeight = (double) (height - barsAt ((int) std::trunc (dw * scale))) / dh;

    if (! byWidth)
        scale = fromHeight;
    else if (byHeight)
        scale = juce::jmin (fromWidth, fromHeight);

    // Every result stays within the skin's minimum and the screen's maximum.
    return juce::jlimit (Skin::minimumScale, getMaximumScale(), scale);
}

void ZELKFrameGUI::updateSizeLimits()
{
    // Without a skin, any size within the fixed bounds is allowed, with no aspect ratio.
    if (getShownSkin() == nullptr)
    {
        constrainer.setFixedAspectRatio (0.0);
        constrainer.setSizeLimits (FrameLayout::minimumWidth, FrameLayout::minimumHeight, Skin::largestEditorSide,
                                   Skin::largestEditorSide);
        return;
    }

    // For hosts that read the limits and the proportions rather than asking
    // (checkBounds answers exactly).
    const auto smallest = sizeForScale (Skin::minimumScale);
    const auto largest = sizeForScale (getMaximumScale());
    constrainer.setSizeLimits (smallest.x, smallest.y, largest.x, largest.y);
    // The ratio is taken from the largest size, and jmax keeps the divisor at least 1.
    constrainer.setFixedAspectRatio ((double) largest.x / (double) juce::jmax (1, largest.y));
}

void ZELKFrameGUI::Constrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                             const juce::Rectangle<int>& limits, bool top, bool left, bool bottom,
                                             bool right)
{
    if (editor.getShownSkin() == nullptr)
    {
        // Without a skin, the base class's ordinary limits apply.
        juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, top, left, bottom, right);
        return;
    }

    // Which sides decide: those being dragged, else those that changed.
    auto byWidth = left || right, byHeight = top || bottom;

    // Bounds set without dragging any edge are judged by which sides changed. If neither changed,
    // both sides decide.
    if (! byWidth && ! byHeight)
    {
        byWidth = bounds.getWidth() != previous.getWidth();
        byHeight = bounds.getHeight() != previous.getHeight();

        if (! byWidth && ! byHeight)
            byWidth = byHeight = true;
    }

    const auto size =
        editor.sizeForScale (editor.scaleForSize (bounds.getWidth(), bounds.getHeight(), byWidth, byHeight));
    // Dragging the left or top edge keeps the opposite edge fixed, so the box grows or shrinks
    // toward the pointer.
    const auto x = left ? previous.getRight() - size.x : bounds.getX();
    const auto y = top ? previous.getBottom() - size.y : bounds.getY();
    bounds = { x, y, size.x, size.y };
}

//==============================================================================
void ZELKFrameGUI::mouseEnter (const juce::MouseEvent& e)
{
    auto* c = e.eventComponent;

    // The editor hears entries into every child. Entering the editor itself, having no status bar,
    // or dragging shows nothing.
    if (c == nullptr || c == this || statusBar == nullptr ||
        juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return;

    // Help sources ask for their own help.
    if (dynamic_cast<HelpCompSource*> (c) != nullptr)
        return;

    // A child with a tooltip gets help. Entering anything else clears the bar.
    if (auto* client = dynamic_cast<juce::TooltipClient*> (c); client != nullptr && client->getTooltip().isNotEmpty())
        requestHelpFor (c);
    else
        requestHelp (nullptr);
}

void ZELKFrameGUI::setHelpComponent (std::unique_ptr<juce::Component> help)
{
    // Label help gets white text to show on the bar's base colour.
    if (auto* label = dynamic_cast<juce::Label*> (help.get()))
        label->setColour (juce::Label::textColourId, Palette::white);

    // Without a status bar, the help is simply dropped.
    if (statusBar != nullptr)
        statusBar->show (std::move (help));
}

juce::Component* ZELKFrameGUI::getShownHelp() const { return statusBar != nullptr ? statusBar->getShown() : nullptr; }

void ZELKFrameGUI::editShownValue()
{
    // Only a parameter readout shown on the bar can be edited; anything else is ignored.
    if (auto* analyzer = dynamic_cast<ParameterAnalyzer*> (statusBar != nullptr ? statusBar->getShown() : nullptr))
        analyzer->editValue();
}

int ZELKFrameGUI::getHelpDelay() const
{
    // The product's delay value is scaled by 1000, so 0.5 becomes 500.
    if (auto* product = frame.getProduct())
        return (int) (product->getHelpDelay().getValue() * 1000.0);

    return HelpRenderer::getHelpDelay();
}

ZELKHistory* ZELKFrameGUI::getHistory() { return &frame.getHistory(); }

juce::CriticalSection& ZELKFrameGUI::getLock() { return frame.getProcessLock(); }

//==============================================================================
void ZELKFrameGUI::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& result)
{
    auto& history = frame.getHistory();

    // A command this editor does not answer stays unknown (and inactive).
    if (! answers (id))
        return;

    // Commands other than undo and redo come from the shared table.
    if (id != undo && id != redo)
    {
        ZELKCommandTarget::getCommandInfo (id, result);
        return;
    }

    const bool isUndo = id == undo;
    // The menu and key names show the next step, as in "undo: " followed by the history's
    // description.
    const auto name = (isUndo ? "undo: " + history.getUndoDescription() : "redo: " + history.getRedoDescription());
    result.setInfo (name, name, "edit", 0);
    // The default keys are Ctrl+Z and Ctrl+Y, active only when the history has a step to take.
    result.addDefaultKeypress (isUndo ? 'z' : 'y', juce::ModifierKeys::ctrlModifier);
    result.setActive (isUndo ? history.canUndo() : history.canRedo());
}

bool ZELKFrameGUI::perform (const InvocationInfo& info)
{
    // A command this editor does not answer becomes 0, falls to the default and goes to the next
    // target.
    switch (answers (info.commandID) ? info.commandID : 0)
    {
        case save:
            saveProduct();
            return true;
        case newState:
            resetAfterAsking (false);
            return true;
        case undo:
            // The history takes the state lock, then the process lock.
            return frame.getHistory().undoLocked();
        case redo:
            return frame.getHistory().redoLocked();
        case quit:
            resetAfterAsking (true);
            return true;
        case saveAs:
        case open:
        case preferences:
            return true;
        case toggleFullScreen:
            // The change message makes frameChanged show or hide the resize corner.
            frame.setFullScreen (! frame.isFullScreen());
            frame.sendChangeMessage();
            return true;
        default:
            break;
    }

    // The next command target in the chain gets anything not handled here.
    if (auto* next = getNextCommandTarget())
        return next->perform (info);

    return false;
}

void ZELKFrameGUI::resetAfterAsking (bool thenQuit)
{
    // The reset clears the edit history: the user says so first.
    juce::Component::SafePointer<ZELKFrameGUI> self (this);
    // The answer arrives asynchronously, so the safe pointer guards against the editor being
    // deleted before it.
    MiniHistoryGUI::askToClear (this,
                                [self, thenQuit] (bool ok)
                                {
                                    if (! ok || self == nullptr)
                                        return;

                                    // The frame is reset only once the user agrees.
                                    self->frame.resetToInitialState();

                                    // Quit asks the application to close only after the reset, and
                                    // only where an application instance exists.
                                    if (thenQuit)
                                        if (auto* app = juce::JUCEApplicationBase::getInstance())
                                            app->systemRequestedQuit();
                                });
}

//==============================================================================
void ZELKFrameGUI::setSaveChooser (SaveChooser chooser) { saveChooser() = std::move (chooser); }

bool ZELKFrameGUI::saveProductTo (const juce::File& file) const
{
    auto* product = frame.getProduct();

    // With no product or an empty file, nothing is written.
    if (product == nullptr || file == juce::File())
        return false;

    // The root tag is the product's name when it is a valid XML name, otherwise "product".
    juce::XmlElement root (juce::XmlElement::isValidXmlName (product->getName()) ? product->getName() : "product");
    product->writeXml (root, 0);
    // No DTD, UTF-8, lines wrapped at 60: the default text format.
    return root.writeTo (file);
}

void ZELKFrameGUI::saveProduct()
{
    juce::Component::SafePointer<ZELKFrameGUI> self (this);
    auto write = [self] (const juce::File& file)
    {
        // Cancelling (an empty file) or an editor deleted meanwhile writes nothing.
        if (self != nullptr && file != juce::File())
            self->saveProductTo (file);
    };

    // An installed chooser replaces the dialog for every editor.
    if (auto& chooser = saveChooser())
    {
        chooser (write);
        return;
    }

    // Plug-ins have no modal loops: the dialog answers later.
    fileChooser = std::make_unique<juce::FileChooser> ("save", juce::File(), "*.xml");
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                                  juce::FileBrowserComponent::warnAboutOverwriting,
                              [write] (const juce::FileChooser& fc) { write (fc.getResult()); });
}

//==============================================================================
void ZELKFrameGUI::editGestureBegan (Parameter& parameter)
{
    // Gestures reach the processor only when the frame is a HostEditLink; otherwise they are
    // dropped.
    if (auto* link = dynamic_cast<HostEditLink*> (&frame))
        link->editGestureBegan (parameter);
}

void ZELKFrameGUI::editGestureChanged (Parameter& parameter)
{
    // Handled like editGestureBegan: forwarded only when the frame is a HostEditLink.
    if (auto* link = dynamic_cast<HostEditLink*> (&frame))
        link->editGestureChanged (parameter);
}

void ZELKFrameGUI::editGestureEnded (Parameter& parameter)
{
    // Handled like editGestureBegan: forwarded only when the frame is a HostEditLink.
    if (auto* link = dynamic_cast<HostEditLink*> (&frame))
        link->editGestureEnded (parameter);
}
