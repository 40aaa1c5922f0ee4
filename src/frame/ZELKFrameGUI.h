#pragma once

#include "editor/DragAndDrop.h"
#include "editor/HelpRenderer.h"
#include "editor/MiniHistoryGUI.h"
#include "editor/OpenGLDrawing.h"
#include "editor/PresetListGUI.h"
#include "editor/ZELKCommandTarget.h"
#include "layout/LayoutSlotProvider.h"
#include "look/IconButton.h"
#include "model/HistorySource.h"
#include "model/LockSource.h"
#include "params/HostEditLink.h"

#include <juce_audio_processors/juce_audio_processors.h>

class MultiFxProduct;
class Product;
class Skin;
class SkinGUI;
class ZELKFrame;

/** Sizes shared by the editor's frame pieces. */
namespace FrameLayout
{
/** One toolbar row, one status-bar line, a toolbar button, the resize corner. */
constexpr int rowHeight = 18;
/** The unit width; the toolbar's preset list is 8 units wide. */
constexpr int columnWidth = 30;
constexpr int minimumWidth = 200;
constexpr int minimumHeight = 100;

/** Narrow editors get more help lines: one line above 300 pixels of content
    width, two down to 201, and so on. */
int statusBarHeightFor (int contentWidth);
} // namespace FrameLayout

/** The row above the content: "power" (the frame's bypass, switched under
    the editor's lock), "gear" (the settings panel over the content) and
    "logo". Listens to the frame so the power button follows host bypass. */
class FrameToolbar : public juce::Component,
                     public juce::Button::Listener,
                     public juce::ChangeListener
{
public:
    explicit FrameToolbar (ZELKFrame& frame);
    ~FrameToolbar() override;

    /** One row, or two when a preset list would not fit beside the rest
        (288 pixels or less); width 0 means the current width. */
    int getHeightForWidth (int width) const;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    IconButton& getPowerButton() noexcept { return power; }
    IconButton& getGearButton() noexcept { return gear; }
    juce::Component* getSettingsPanel() const { return settingsPanel.getComponent(); }
    MiniHistoryGUI* getHistoryView() const noexcept { return historyView.get(); }
    PresetListGUI* getPresetBar() const noexcept { return presetBar.get(); }

    /** Whether the toolbar carries a preset list (which may need a row of
        its own). */
    bool hasPresetList() const noexcept { return presetBar != nullptr; }

private:
    void toggleSettings();

    juce::WeakReference<ZELKFrame> frame;
    IconButton power { "power" }, gear { "gear" }, logo { "logo" };
    std::unique_ptr<MiniHistoryGUI> historyView;
    std::unique_ptr<PresetListGUI> presetBar;
    std::unique_ptr<juce::Component> ownedPanel;
    juce::Component::SafePointer<juce::Component> settingsPanel;

    JUCE_DECLARE_NON_COPYABLE (FrameToolbar)
};

/** The effect product's toolbar: the frame toolbar and the standard control
    of the effect's "dry" parameter, an icon square where the history view
    begins. */
class MultiFxToolbar : public FrameToolbar
{
public:
    MultiFxToolbar (ZELKFrame& frame, MultiFxProduct& product);

    void resized() override;

    juce::Component* getDryControl() const noexcept { return dryControl.get(); }

private:
    juce::WeakReference<Product> product;
    std::unique_ptr<juce::Component> dryControl;
};

/** The bottom line that shows one help component at a time. */
class StatusBar : public juce::Component,
                  private juce::AsyncUpdater
{
public:
    StatusBar();
    ~StatusBar() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Replaces whatever is shown. The help shown before is taken off the
        bar at once but deleted only once the current message is over: a
        control inside it (the readout) may be the one whose press asked
        for the new help, and it is still inside that call. */
    void show (std::unique_ptr<juce::Component> helpComponent);
    juce::Component* getShown() const noexcept { return shown.get(); }

private:
    void handleAsyncUpdate() override;

    std::unique_ptr<juce::Component> shown;
    std::vector<std::unique_ptr<juce::Component>> retired;
};

/** The editor hosts open: the toolbar, the product's content in the layout
    slot "product", the status bar with help for the control under the
    mouse, and an invisible resize corner. Its size comes from the content,
    or from the size the frame stored; every layout stores the size in the
    frame except in full screen. Controls inside find the frame's history
    and process lock through it (HistorySource, LockSource). */
class ZELKFrameGUI : public juce::AudioProcessorEditor,
                     public juce::ChangeListener,
                     public juce::ComponentListener,
                     public ZELKCommandTarget,
                     public AudioDragAndDropContainer,
                     public HelpRenderer,
                     public LayoutSlotProvider::Owner,
                     public HistorySource,
                     public LockSource,
                     public HostEditLink
{
public:
    explicit ZELKFrameGUI (ZELKFrame& frame);
    ~ZELKFrameGUI() override;

    /** Command ids the editor answers: in the standalone program save, save
        as, open, new, undo, redo, quit, preferences and full screen; inside
        a host undo and redo only, so every other key goes back to the host. */
    enum CommandIds
    {
        save = 5,
        saveAs = 6,
        newState = 7,
        open = 8,
        undo = 9,
        redo = 10,
        quit = 12,
        preferences = 13,
        toggleFullScreen = 15
    };

    void resized() override;
    void paint (juce::Graphics& g) override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    /** In the standalone program the window shows the command menus. */
    void parentHierarchyChanged() override;
    void componentMovedOrResized (juce::Component& c, bool wasMoved, bool wasResized) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    /** Tab and Shift+Tab with the editor itself focused go to the face's
        first and last control; inside the face the framework moves the
        focus from control to control (the face is a focus container, so it
        runs round the face alone, in reading order). Inside a host, every
        other key nothing in the editor used goes on to the host's window. */
    bool keyPressed (const juce::KeyPress& key) override;

    // HelpRenderer
    void editShownValue() override;
    int getHelpDelay() const override;

    LayoutSlotProvider* getLayoutSlotProvider() override { return &slots; }
    ZELKHistory* getHistory() override;
    juce::CriticalSection& getLock() override;

    // HostEditLink: the controls' gestures go to the processor, when it
    // takes them.
    void editGestureBegan (Parameter& parameter) override;
    void editGestureChanged (Parameter& parameter) override;
    void editGestureEnded (Parameter& parameter) override;

    // Commands: the shared table's, with undo and redo named after the
    // history's next steps.
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    juce::Component* getContent() const noexcept { return content.get(); }
    FrameToolbar* getToolbar() const noexcept { return toolbar.get(); }
    /** The product's status bar, or null when it makes none. */
    StatusBar* getStatusBar() const noexcept { return statusBar.get(); }
    juce::ResizableCornerComponent& getResizeCorner() noexcept { return corner; }

    /** What the save command asks for a file with; tests replace it. The
        chooser runs asynchronously and calls back with the chosen file (an
        empty file when cancelled). */
    using SaveChooser = std::function<void (std::function<void (const juce::File&)>)>;
    static void setSaveChooser (SaveChooser chooser);
    /** Writes the product as XML into the file (the save command's work). */
    bool saveProductTo (const juce::File& file) const;

    int getToolbarHeightFor (int width) const;
    /** The status bar's lines for a content width; 0 without a status bar. */
    int getStatusBarHeightFor (int contentWidth) const;

    /** The editor and its children are drawn through OpenGL where it works. */
    const OpenGLDrawing& getOpenGLDrawing() const { return openGL; }

    //==========================================================================
    // A skinned editor is always its skin's design size times the skin's
    // scale, with the toolbar above and the status bar below. Every resize
    // (the host's, the corner's) is turned into the scale that fits it.

    /** The skin view shown as content, or null. */
    SkinGUI* getSkinView() const;
    /** The editor's size at a skin scale (the skin view's size plus bars). */
    juce::Point<int> sizeForScale (double scale) const;
    /** The scale whose editor fits a proposed size, within the skin's
        bounds and the screen the editor is on. With `byWidth` or
        `byHeight` only that side decides. */
    double scaleForSize (int width, int height, bool byWidth = true, bool byHeight = true) const;
    /** The largest scale for the screen the editor is on. */
    double getMaximumScale() const;

protected:
    /** Puts the help into the status bar, replacing what it showed. */
    void setHelpComponent (std::unique_ptr<juce::Component> help) override;
    juce::Component* getShownHelp() const override;

private:
    bool moveFocusIntoFace (const juce::KeyPress& key);
    void frameChanged();
    void sizeFromContent();
    /** The "new" and "quit" commands: reset (and quit) once the user agrees
        to lose the edit history. */
    void resetAfterAsking (bool thenQuit);
    void saveProduct();

    /** Turns any proposed size into the nearest size the editor can take:
        for a skinned editor, the size of the scale that fits it. */
    struct Constrainer : juce::ComponentBoundsConstrainer
    {
        explicit Constrainer (ZELKFrameGUI& e) : editor (e) {}
        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                          const juce::Rectangle<int>& limits, bool top, bool left, bool bottom, bool right) override;
        ZELKFrameGUI& editor;
    };

    /** Tells the host the sizes the editor can take. */
    void updateSizeLimits();
    Skin* getShownSkin() const;

    ZELKFrame& frame;
    LayoutSlotProvider slots;
    std::unique_ptr<juce::Component> content;
    std::unique_ptr<FrameToolbar> toolbar;
    std::unique_ptr<StatusBar> statusBar;
    Constrainer constrainer { *this };
    juce::ResizableCornerComponent corner { this, &constrainer };
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::Component::SafePointer<juce::DocumentWindow> menuWindow;
    /** Set while the own window takes the menu bar: the window lays its
        content out at whatever size it has then (none, before it first
        fitted the editor), which must not become the face's scale. */
    bool keepingScale = false;
    OpenGLDrawing openGL { *this };

    JUCE_DECLARE_NON_COPYABLE (ZELKFrameGUI)
};
