/*
 * Drives the preset bar over a PresetListBase held by weak reference, and the handlers check that
 * the list still exists before acting. Loads from the buttons, the snapshot menu and drops each
 * begin a named history transaction and then run through locked(), which takes the state lock and
 * then the process lock. The slower work, such as scanning folders, reading files or building an
 * undoable change, is done before that pair of locks is taken. The list's change broadcasts call
 * refresh(), which copies its navigation state and current name into the controls.
 */
#include "editor/PresetListGUI.h"
#include "model/LockOrder.h"

#include "look/Palette.h"
#include "look/PellinLook.h"
#include "model/Finders.h"
#include "model/MenuIcon.h"
#include "model/TaggedItemBase.h"
#include "model/Translate.h"
#include "model/ZELKHistory.h"
#include "product/MenuShower.h"
#include "product/Preset.h"
#include "product/PresetListBase.h"

namespace
{
// This function-local static is shared by every bar; while it is empty, the "load" button falls
// back to an asynchronous juce::FileChooser.
PresetListGUI::OpenChooser& openChooser()
{
    static PresetListGUI::OpenChooser chooser;
    return chooser;
}

juce::String tip (const char* key) { return Translate::getInstance()->translate ("PresetList", key); }
} // namespace

// Replacing it affects every bar, including those already built, and passing an empty function
// brings back the file dialog.
void PresetListGUI::setOpenChooser (OpenChooser chooser) { openChooser() = std::move (chooser); }

PresetListGUI::PresetListGUI (PresetListBase& l, juce::CriticalSection* lock) :
    KestleDragAndDropTarget (static_cast<juce::Component&> (*this)), list (&l), stateLock (lock)
{
    right.setTooltip (tip ("next"));
    left.setTooltip (tip ("prev"));
    load.setTooltip (tip ("load"));
    save.setTooltip (tip ("save"));
    chooser.setTooltip (tip ("choose"));
    snapshot.setTooltip (tip ("snapshot"));

    // Only these five are button listeners; snapshot gets no button listener, so a click on it
    // reaches only mouseUp.
    for (auto* b : std::initializer_list<juce::Button*> { &left, &load, &chooser, &save, &right })
    {
        addAndMakeVisible (b);
        b->addListener (this);
    }

    // "snapshot" acts on release (its modifiers choose what happens); it
    // and the chooser start drags of the list.
    addAndMakeVisible (snapshot);
    snapshot.addMouseListener (this, false);
    chooser.addMouseListener (this, false);

    l.addChangeListener (this);
    // Registering before the first refresh makes the bar show the list's state from the start and
    // follow each later change.
    refresh();
}

PresetListGUI::~PresetListGUI()
{
    // The weak reference is null once the list has been destroyed, and then there is no
    // broadcaster left to detach from.
    if (auto* l = list.get())
        l->removeChangeListener (this);
}

void PresetListGUI::resized()
{
    // Each icon button is a square as wide as the bar is high, and the chooser gets what is left;
    // at 300 by 30, left and load take 0 to 60, right, save and snapshot take 270 to 300, 240 to
    // 270 and 210 to 240, and the chooser spans 60 to 210.
    const int h = getHeight();
    auto area = getLocalBounds();
    left.setBounds (area.removeFromLeft (h));
    load.setBounds (area.removeFromLeft (h));
    right.setBounds (area.removeFromRight (h));
    save.setBounds (area.removeFromRight (h));
    snapshot.setBounds (area.removeFromRight (h));
    chooser.setBounds (area);
}

void PresetListGUI::paint (juce::Graphics& g)
{
    g.setColour (Palette::baseColour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), PellinLook::cornerSize);
}

// The drop target's highlight is drawn after the buttons so it stays visible on top of them.
void PresetListGUI::paintOverChildren (juce::Graphics& g) { paintHighlight (g); }

void PresetListGUI::refresh()
{
    auto* l = list.get();

    if (l == nullptr)
        return;

    right.setActive (l->hasNext());
    left.setActive (l->hasPrevious());
    right.setEnabled (l->hasNext());
    left.setEnabled (l->hasPrevious());
    chooser.setButtonText (l->getCurrentPresetName());
    // Dimmed while modified, but never below what text needs to be read.
    chooser.setAlpha (l->isUnmodified() ? 1.0f : modifiedAlpha);
}

void PresetListGUI::changeListenerCallback (juce::ChangeBroadcaster*) { refresh(); }

void PresetListGUI::locked (const std::function<void()>& work)
{
    // The state lock first, then the editor's lock: the order undo takes.
    const ScopedStateLock state (stateLock != nullptr ? *stateLock : getFallbackLock());
    const ScopedProcessLock process (findLockSource (this));
    work();
}

void PresetListGUI::buttonClicked (juce::Button* button)
{
    auto* l = list.get();

    if (l == nullptr)
        return;

    if (button == &right || button == &left)
    {
        // The folders are scanned and the file read before the locks are
        // taken; under them only the prepared preset is applied.
        auto preset = l->prepareNeighbour (button == &right);

        // A null preset means nothing was prepared; returning before beginTransaction leaves no
        // empty step in the history.
        if (preset == nullptr)
            return;

        auto* history = beginTransaction ("change preset", this);
        locked ([&] { l->loadPreset (std::move (preset), history); });
    }
    else if (button == &chooser)
    {
        // The list shows its menu without blocking and hands the chosen
        // preset back unloaded: it loads here, under both locks in their
        // order, as one step.
        juce::Component::SafePointer<PresetListGUI> self (this);
        // self guards the callback, so a choice that arrives after the bar has been deleted is
        // dropped, as is a choice carrying no preset.
        l->showPresetMenu (nullptr,
                           [self] (PresetListBase::MenuChoice choice)
                           {
                               auto* gui = self.getComponent();
                               auto* target = gui != nullptr ? gui->list.get() : nullptr;

                               if (target == nullptr || choice.unloaded == nullptr)
                                   return;

                               // The transaction begins only once a preset has actually come back,
                               // so a menu that yields none adds no step.
                               auto* history = beginTransaction ("change preset", gui);
                               gui->locked ([&] { target->loadPreset (std::move (choice.unloaded), history); });
                           });
    }
    else if (button == &load)
    {
        juce::Component::SafePointer<PresetListGUI> self (this);
        auto chosen = [self] (const juce::File& file)
        {
            // The default juce::File means nothing was picked, as when the dialog is cancelled;
            // self covers a bar deleted while the dialog was open.
            if (self != nullptr && file != juce::File())
                self->loadFile (file);
        };

        // An installed chooser answers in place of the dialog and may call chosen before this
        // returns.
        if (auto& ask = openChooser())
        {
            ask (l->getUserFolder(), chosen);
            return;
        }

        // The chooser is kept as a member so it lives until its asynchronous callback runs;
        // opening another replaces it.
        fileChooser = std::make_unique<juce::FileChooser> ("open preset", l->getUserFolder(), juce::String());
        fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                  [chosen] (const juce::FileChooser& fc) { chosen (fc.getResult()); });
    }
    else if (button == &save)
    {
        // Saving goes to the list directly, without a history step or the locks.
        l->savePresetAs();
    }
}

void PresetListGUI::loadFile (const juce::File& file)
{
    auto* l = list.get();

    if (l == nullptr)
        return;

    // Made (the file read, the state it replaces written) under the state
    // lock only; applied under both.
    std::unique_ptr<PresetListBase::UndoablePresetChange> change;

    {
        const ScopedStateLock state (stateLock != nullptr ? *stateLock : getFallbackLock());
        change = std::make_unique<PresetListBase::UndoablePresetChange> (*l, file);
    }

    auto* history = beginTransaction ("change preset", this);
    locked (
        [&]
        {
            // With a history, the change is released to it and performed through it; without one,
            // it is performed directly and destroyed when change leaves scope at the end of this
            // function.
            if (history != nullptr)
                history->perform (change.release());
            else
                change->perform();
        });
}

juce::PopupMenu PresetListGUI::buildSnapshotMenu (bool deleting) const
{
    juce::PopupMenu menu;
    auto* l = list.get();

    if (l == nullptr)
        return menu;

    // Counting down puts the highest index first: with three snapshots the items are ids 3, 2 and
    // 1 for indices 2, 1 and 0, which leaves id 0 free to mean that nothing was chosen.
    for (int i = l->getNumSnapshots(); --i >= 0;)
    {
        auto* shot = l->getSnapshot (i);
        juce::PopupMenu::Item item (shot->getStringAttribute ("time"));
        item.itemID = i + 1;
        item.isTicked = l->isCurrentPreset (*shot);
        item.image = MenuIcon::create (deleting ? "delete" : "snapshot");
        menu.addItem (item);
    }

    return menu;
}

void PresetListGUI::snapshotChosen (int id, bool deleting)
{
    auto* l = list.get();

    // Ids are indices plus one, so an id of 0 or less does nothing and id 1 means index 0.
    if (l == nullptr || id <= 0)
        return;

    if (deleting)
    {
        // Deleting takes no history step and no locks; only loading goes through locked().
        l->deleteSnapshot (id - 1);
        return;
    }

    auto* history = beginTransaction ("load snapshot", this);
    locked ([&] { l->loadSnapshot (id - 1, history); });
}

void PresetListGUI::mouseUp (const juce::MouseEvent& e)
{
    auto* l = list.get();

    // Only a release on the snapshot button counts, and not one after a drag, which mouseDrag has
    // already turned into a drag of the list.
    if (e.eventComponent != &snapshot || l == nullptr || e.mouseWasDraggedSinceMouseDown())
        return;

    const auto mods = e.mods;

    // A plain left click takes a snapshot; ctrl or the right button opens the menu instead, in its
    // deleting form when alt is also held.
    if (! mods.isCtrlDown() && ! mods.isRightButtonDown())
    {
        l->takeSnapshot();
        return;
    }

    const bool deleting = mods.isAltDown();
    auto menu = buildSnapshotMenu (deleting);
    juce::Component::SafePointer<PresetListGUI> self (this);
    // The menu answers later through MenuShower, and self drops that answer if the bar was deleted
    // in the meantime.
    auto chosen = [self, deleting] (int id)
    {
        if (self != nullptr)
            self->snapshotChosen (id, deleting);
    };

    MenuShower::show (menu, &snapshot, chosen);
}

void PresetListGUI::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent != &snapshot && e.eventComponent != &chooser)
        return;

    // A move of one pixel or more from the press starts the drag; the events seen here come from
    // the two child buttons this bar listens to.
    if (e.getDistanceFromDragStart() < 1)
        return;

    if (auto* l = list.get())
    {
        juce::Array<DraggableObject*> objects;
        objects.add (l);
        KestleTreeItemDragAndDropComponent::startDrag (*this, objects);
    }
}

bool PresetListGUI::isInterestedInObjects (const juce::Array<DraggableObject*>& objects)
{
    auto* l = list.get();

    if (l == nullptr)
        return false;

    for (auto* o : objects)
        if (auto* item = dynamic_cast<TaggedItemBase*> (o); item != nullptr && l->acceptsTaggedItem (item))
            return true;

    return false;
}

void PresetListGUI::droppedAt (int, int, KestleTreeItemDragAndDropComponent& drag)
{
    auto* l = list.get();

    if (l == nullptr)
        return;

    juce::String path;

    // Each match overwrites path, so the tag of the last accepted item is the file that loads.
    for (auto* o : drag.getObjects())
        if (auto* item = dynamic_cast<TaggedItemBase*> (o); item != nullptr && l->acceptsTaggedItem (item))
            path = item->getTag();

    if (path.isEmpty())
        return;

    loadDropped (juce::File (path));
}

bool PresetListGUI::isInterestedInFileDrag (const juce::StringArray& files)
{
    auto* l = list.get();

    // One preset file among the dragged files is enough, and with no list nothing is of interest.
    for (const auto& f : files)
        if (l != nullptr && l->isPresetFile (juce::File (f)))
            return true;

    return false;
}

void PresetListGUI::filesDropped (const juce::StringArray& files, int, int)
{
    auto* l = list.get();

    // The last preset among them, as with a dragged selection.
    for (int i = files.size(); --i >= 0;)
    {
        if (l != nullptr && l->isPresetFile (juce::File (files[i])))
        {
            loadDropped (juce::File (files[i]));
            return;
        }
    }
}

void PresetListGUI::loadDropped (const juce::File& file)
{
    auto* l = list.get();

    if (l == nullptr)
        return;

    // The file is read into a preset before any lock is taken; a null result ends the load with no
    // history step.
    auto preset = l->createPresetFromFile (file);

    if (preset == nullptr)
        return;

    auto* history = beginTransaction ("load preset", this);
    locked ([&] { l->loadPreset (std::move (preset), history); });
}
