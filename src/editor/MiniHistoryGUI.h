#pragma once

#include "editor/ZELKCommandTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ZELKHistory;

/** The edit history in the toolbar: an undo and a redo button named after
    the step each would undo or redo, side by side when the view is wider
    than high, redo above undo otherwise. Both go through the history's
    locked undo and redo (state lock, then the process lock), so no lock
    is held while calling them. The "clear" button, given no area by the
    layout, is reached through the view's context menu (a right-click on
    either half) and asks for confirmation in an asynchronous box. */
class MiniHistoryGUI : public juce::Component,
                       public juce::ChangeListener,
                       public juce::Button::Listener,
                       public ZELKCommandTarget
{
public:
    explicit MiniHistoryGUI (ZELKHistory& history);
    ~MiniHistoryGUI() override;

    enum CommandIds
    {
        undoCommand = 200,
        redoCommand = 201
    };

    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void buttonClicked (juce::Button* button) override;
    void mouseDown (const juce::MouseEvent& e) override;

    /** The context menu: "clear" (id 1), enabled while there is history. */
    juce::PopupMenu buildContextMenu() const;

    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    juce::TextButton& getUndoButton() noexcept { return undoButton; }
    juce::TextButton& getRedoButton() noexcept { return redoButton; }
    juce::TextButton& getClearButton() noexcept { return clearButton; }

    /** Asks whether to clear the history and calls back with the answer;
        tests replace the box. */
    using Confirmation = std::function<void (std::function<void (bool)>)>;
    static void setConfirmation (Confirmation confirmation);
    /** Asks whether to clear the history (the box, or the replacement tests
        set) next to the component and calls back with the answer. Every
        path that clears the history on the user's behalf asks here. */
    static void askToClear (juce::Component* near, std::function<void (bool)> answer);

private:
    void refresh();

    juce::WeakReference<ZELKHistory> history;
    juce::TextButton undoButton, redoButton, clearButton { "clear" };

    JUCE_DECLARE_NON_COPYABLE (MiniHistoryGUI)
};
