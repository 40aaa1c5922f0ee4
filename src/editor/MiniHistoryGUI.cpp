/*
 * Shows undo and redo buttons labelled with the history's next descriptions, refreshed whenever
 * the history broadcasts a change. Clicks, the ctrl-z and ctrl-y commands and the right-click
 * menu's clear item all go through buttonClicked(). Clearing first asks through a process-wide
 * confirmation hook, or through an OK/Cancel alert when none is set. The history may go before the
 * view, so each use checks history.get() for null.
 */
#include "editor/MiniHistoryGUI.h"

#include "model/ZELKHistory.h"
#include "product/MenuShower.h"

namespace
{
MiniHistoryGUI::Confirmation& confirmation()
{
    // One hook is shared by every view; an empty one leaves the alert window in charge.
    static MiniHistoryGUI::Confirmation c;
    return c;
}
} // namespace

MiniHistoryGUI::MiniHistoryGUI (ZELKHistory& h) : ZELKCommandTarget ({ undoCommand, redoCommand }), history (&h)
{
    undoButton.setTooltip ("undo the last action");

    for (auto* b : { &undoButton, &redoButton, &clearButton })
    {
        addAndMakeVisible (b);
        b->addListener (this);
    }

    // The halves fill the view: their right-clicks reach the context menu.
    addMouseListener (this, true);
    h.addChangeListener (this);
    refresh();
}

MiniHistoryGUI::~MiniHistoryGUI()
{
    if (auto* h = history.get())
        h->removeChangeListener (this);
}

void MiniHistoryGUI::setConfirmation (Confirmation c) { confirmation() = std::move (c); }

void MiniHistoryGUI::resized()
{
    const int w = getWidth(), h = getHeight();

    // When the view is wider than tall, undo sits left of redo; otherwise redo sits on top of
    // undo.
    if (w > h)
    {
        undoButton.setBounds (0, 0, w / 2, h);
        redoButton.setBounds (w / 2, 0, w / 2, h);
    }
    else
    {
        redoButton.setBounds (0, 0, w, h / 2);
        undoButton.setBounds (0, h / 2, w, h / 2);
    }

    // The clear button gets no area: it is reached only through the context menu.
    clearButton.setBounds ({});
}

void MiniHistoryGUI::refresh()
{
    // With no history, both buttons are disabled and show only their prefixes.
    auto* h = history.get();
    undoButton.setEnabled (h != nullptr && h->canUndo());
    redoButton.setEnabled (h != nullptr && h->canRedo());
    undoButton.setButtonText ("undo: " + (h != nullptr ? h->getUndoDescription() : juce::String()));
    redoButton.setButtonText ("redo: " + (h != nullptr ? h->getRedoDescription() : juce::String()));
}

void MiniHistoryGUI::changeListenerCallback (juce::ChangeBroadcaster*) { refresh(); }

void MiniHistoryGUI::buttonClicked (juce::Button* button)
{
    auto* h = history.get();

    if (h == nullptr)
        return;

    // The locked calls take the state lock and then the process lock; the
    // view holds neither, which keeps the one lock order.
    if (button == &undoButton)
        h->undoLocked();
    else if (button == &redoButton)
        h->redoLocked();
    else if (button == &clearButton)
    {
        // The answer may come after the view is gone, so it checks the pointer and then the
        // history again.
        juce::Component::SafePointer<MiniHistoryGUI> self (this);
        auto answer = [self] (bool ok)
        {
            if (ok && self != nullptr)
                if (auto* target = self->history.get())
                    target->clear();
        };

        askToClear (this, std::move (answer));
    }
}

void MiniHistoryGUI::askToClear (juce::Component* near, std::function<void (bool)> answer)
{
    if (auto& ask = confirmation())
    {
        ask (std::move (answer));
        return;
    }

    // The modal result is nonzero for OK, which becomes true.
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::InfoIcon, "clear history",
                                        "after this you can not undo or redo anything! procceed?", {}, {}, near,
                                        juce::ModalCallbackFunction::create ([answer] (int r) { answer (r != 0); }));
}

juce::PopupMenu MiniHistoryGUI::buildContextMenu() const
{
    auto* h = history.get();
    juce::PopupMenu menu;
    // Item 1 is enabled only when there is something to undo or redo; mouseDown's callback matches
    // that id.
    menu.addItem (1, clearButton.getButtonText(), h != nullptr && (h->canUndo() || h->canRedo()));
    return menu;
}

void MiniHistoryGUI::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        return;

    juce::Component::SafePointer<MiniHistoryGUI> self (this);
    MenuShower::show (buildContextMenu(), e.eventComponent,
                      [self] (int chosen)
                      {
                          // A dismissed menu answers 0, which does nothing.
                          if (self != nullptr && chosen == 1)
                              self->buttonClicked (&self->clearButton);
                      });
}

void MiniHistoryGUI::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& result)
{
    if (id == undoCommand)
    {
        result.setInfo ("undo", "undo last action", "edit", 0);
        result.addDefaultKeypress ('z', juce::ModifierKeys::ctrlModifier);
    }
    else if (id == redoCommand)
    {
        result.setInfo ("redo", "redo last action", "edit", 0);
        result.addDefaultKeypress ('y', juce::ModifierKeys::ctrlModifier);
    }
}

bool MiniHistoryGUI::perform (const InvocationInfo& info)
{
    // At once, as a click would (a triggered click would come later).
    if (info.commandID == undoCommand)
        buttonClicked (&undoButton);
    else if (info.commandID == redoCommand)
        buttonClicked (&redoButton);
    else
        return false;

    // Returning true tells the command manager the id was handled; any other id falls through as
    // false.
    return true;
}
