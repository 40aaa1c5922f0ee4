#pragma once

#include "model/DraggableObject.h"
#include "model/LockOrder.h"
#include "model/TaggedItemHandler.h"
#include "model/TaggedItemSource.h"
#include "model/XmlAble.h"
#include "product/Preset.h"
#include "product/PresetSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

class TaggedItemBase;
class ZELKHistory;

/** The product's presets: two folders of preset files, the current preset,
    in-memory snapshots, and the listeners (the product first of all) that
    apply a loaded preset's XML.

    Folders: factory = product data folder / "presets" (shipped, read-only,
    holds "init.xml"), user = user settings folder / "presets". A preset file
    is an XML document whose root carries "type" = the product's name; files
    of other products are never listed.

    Current preset: the preset last loaded or saved, and currentFile, its path.
    Before any load the init preset counts as current for stepping, for the
    saved "lastfile" and for the modified check, while the shown name is
    "(select preset)".

    Modified check: isUnmodified() compares a fresh preset of the live state
    with the current file and caches the answer. The cache is dropped on every
    change message of the edit history (a step recorded, undone, redone, the
    history cleared) and whenever the current preset changes; changes that
    bypass the history (host automation) leave it as it was.

    Menus and the save dialog never run modal loops (a plug-in may not): the
    menu is built by buildPresetMenu(), shown asynchronously, and the chosen
    id handled by handlePresetMenuResult(); the save dialog is launched
    asynchronously, and tests inject the chosen file with setSaveFileChooser().

    Message thread only. Applying a preset changes parameters and the effect
    element: callers that start these operations from the editor hold the
    process lock. Failures are silent: nothing throws. */
class PresetListBase : public XmlAble,
                       public juce::ChangeListener,
                       public TaggedItemSource,
                       public TaggedItemHandler,
                       public DraggableObject
{
public:
    class UndoablePresetChange;

    /** What the preset menu answers. With an undo manager the chosen preset
        is loaded and belongs to the list (`preset` is the current preset);
        without one it is answered unloaded in `unloaded`, for the caller to
        own (and `preset` points at it). Both are null when nothing was chosen. */
    struct MenuChoice
    {
        Preset* preset = nullptr;
        std::unique_ptr<Preset> unloaded;
    };

    /** Asks for a file to save to, starting at `start`, and calls `onChosen`
        with the file, or with juce::File() when cancelled; may answer later. */
    using SaveFileChooser =
        std::function<void (const juce::File& start, std::function<void (const juce::File& chosen)> onChosen)>;

    /** productName: the preset type and folder name. product: the first
        listener (not owned). source: what makes presets of the live state, or
        null to use the first listener when it is a PresetSource. history: the
        edit history whose changes drop the modified-check cache, or null. */
    PresetListBase (const juce::String& productName, PresetListListener* product, PresetSource* source,
                    ZELKHistory* history);
    ~PresetListBase() override;

    static constexpr const char* xmlClassName = "PresetListBase";
    juce::String getXmlClassName() const override { return xmlClassName; }

    /** "type" = the preset type, "lastfile" = the current preset file, and
        one child: a preset of the live state named as the current preset
        (or, without a source, a copy of the current preset). */
    void writeXmlAttributes (juce::XmlElement& element, int flags) override;
    /** Finds, from this element on through its following siblings of the same
        tag, the first of this preset type; loads its child preset and takes
        its "lastfile". An element of another type is loaded as a preset itself. */
    void readXmlAttributes (const juce::XmlElement& element, int flags, juce::UndoManager* undoManager) override;

    /** True for dragged items whose location is this preset type. */
    bool acceptsTaggedItem (TaggedItemBase* item) override;
    virtual juce::String getIconName() const { return "save"; }
    /** Saves a new preset as savePresetAs() does and answers a drag payload
        for it (tag = its path, location = the preset type, name = its name),
        or null when nothing was saved. */
    virtual void createDragItem (std::function<void (std::unique_ptr<TaggedItemBase>)> onCreated);
    /** Drops the modified-check cache and broadcasts a change. */
    virtual void presetsChanged();
    virtual std::unique_ptr<Preset> createPresetFromFile (const juce::File& file) = 0;
    virtual std::unique_ptr<Preset> createPresetFromXml (const juce::XmlElement& element) = 0;

    //==============================================================================
    const juce::String& getPresetType() const noexcept { return presetType; }
    /** The product's name followed by "/presets": the folders' path below "ZELK". */
    const juce::String& getRelativeFolder() const noexcept { return relativeFolder; }

    juce::File getFactoryFolder() const;
    juce::File getUserFolder() const;
    juce::File getInitPresetFile() const;

    /** The current preset file; the init preset when none was loaded yet. */
    juce::File getCurrentPresetFile();
    /** The current preset's name, or "(select preset)" without one. */
    juce::String getCurrentPresetName() const;
    /** Only for the thread that loads presets: a host restoring a project
        replaces the current preset on its own thread, so views ask
        isCurrentPreset() instead. */
    Preset* getCurrentPreset() const noexcept { return currentPreset.get(); }
    /** Whether preset holds what the current preset holds (false without
        one); safe on any thread. */
    bool isCurrentPreset (const Preset& preset) const;

    /** Reads only the outer element: its "type" or its tag is this preset type. */
    bool isPresetFile (const juce::File& file) const;

    void addListener (PresetListListener* listener);
    void removeListener (PresetListListener* listener);
    PresetSource* getPresetSource() const;

    //==============================================================================
    /** Makes the preset current (the list owns it) and hands its element to
        every listener that accepts presets, last first. With an undo manager
        every change is a step of the caller's transaction. */
    void loadPreset (std::unique_ptr<Preset> preset, juce::UndoManager* undoManager);

    /** Fills `menu` with "factory" (icon "logo") above "user" (icon "user"),
        each holding its folder's presets and non-empty sub-folders in
        directory order; ids count up from firstItemId in the order user, then
        factory, and menuFiles receives the paths in that same order. The
        current preset's item shows "checked", or "semiChecked" when modified. */
    void buildPresetMenu (juce::PopupMenu& menu, juce::StringArray& menuFiles, int firstItemId);
    /** Shows the menu (first id 1) without blocking and calls onChosen with
        the answer of handlePresetMenuResult(). */
    void showPresetMenu (juce::UndoManager* undoManager, std::function<void (MenuChoice)> onChosen = {});
    /** Handles the id chosen in a menu built with these files and first id
        (0: nothing chosen). */
    MenuChoice handlePresetMenuResult (int chosenId, const juce::StringArray& menuFiles, int firstItemId,
                                       juce::UndoManager* undoManager);

    /** Stepping runs through the menu's files, user presets first; it is
        possible only while the current file is one of them. */
    bool hasNext();
    bool hasPrevious();
    /** Loads the next (previous) preset; false when there is none. */
    bool loadNext (juce::UndoManager* undoManager);
    /** The preset after (or before) the current one in the menu's order,
        read from its file but not loaded; null at either end. Scans the
        folders and reads a file: never call it holding the process lock. */
    std::unique_ptr<Preset> prepareNeighbour (bool next);
    bool loadPrevious (juce::UndoManager* undoManager);

    /** Whether the live state still equals the current preset file (true
        when there is no such file or no preset source). */
    bool isUnmodified();

    //==============================================================================
    /** Asks for a file (dialog "save preset", "*.xml", warning before
        overwriting) and saves the live state there; onSaved receives the new
        preset, or null when there is no source or the dialog was cancelled. */
    void savePresetAs (std::function<void (Preset*)> onSaved = {});
    /** Saves the live state as file.xml named after the file and makes it
        current; null without a source or when the file cannot be written. */
    Preset* savePreset (const juce::File& file);
    /** Replaces the native save dialog (tests); an empty function restores it. */
    void setSaveFileChooser (SaveFileChooser chooser) { saveFileChooser = std::move (chooser); }

    //==============================================================================
    /** Keeps a preset of the live state in memory, its "time" attribute the
        time of day (e.g. "3:07:09pm"); null without a preset source. */
    Preset* takeSnapshot();
    /** Hands the snapshot to the listeners; the current preset and the
        displayed name stay. Invalid indices do nothing. */
    void loadSnapshot (int index, juce::UndoManager* undoManager);
    int getNumSnapshots() const noexcept { return snapshots.size(); }
    Preset* getSnapshot (int index) const noexcept { return snapshots[index]; }
    void deleteSnapshot (int index) { snapshots.remove (index); }

    /** The snapshot time text: twelve-hour clock with seconds, no date. */
    static juce::String formatSnapshotTime (juce::Time time);

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The lock that a state save holds (the frame's state lock): loads and
        writes take it, so a host saving on its own thread never reads the
        current preset while a load replaces it. Null: no locking. */
    void setStateLock (juce::CriticalSection* lock) noexcept { stateLock = lock; }

private:
    /** Adds the folder's preset files to menuFiles and, given a menu, their
        rows to it. */
    void scanFolder (const juce::File& folder, juce::PopupMenu* menu, juce::StringArray& menuFiles, int firstItemId);
    bool isPresetElement (const juce::XmlElement& outer) const;
    juce::StringArray collectMenuFiles();
    int indexOfCurrentFile (const juce::StringArray& menuFiles);
    void currentPresetChanged();
    void tellListeners (juce::XmlElement* element, juce::UndoManager* undoManager);
    juce::File getSaveDialogStart() const;

    juce::String presetType, relativeFolder;
    juce::String currentFile;
    std::unique_ptr<Preset> currentPreset;
    std::optional<bool> matchCache;
    juce::OwnedArray<Preset> snapshots;
    juce::Array<PresetListListener*> listeners;
    PresetSource* presetSource = nullptr;
    juce::WeakReference<ZELKHistory> history;
    juce::CriticalSection* stateLock = nullptr;

    /** Presets a load replaced, freed on the message thread once the edit
        is over: a load runs under the process lock, and freeing a document
        of many nodes there would keep the audio thread waiting. */
    struct RetiredPresets : juce::AsyncUpdater
    {
        explicit RetiredPresets (PresetListBase& l) : list (l) { presets.reserve (4); }
        ~RetiredPresets() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override;

        PresetListBase& list;
        std::vector<std::unique_ptr<Preset>> presets;
    } retired { *this };

    SaveFileChooser saveFileChooser;
    std::unique_ptr<juce::FileChooser> activeChooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetListBase)
    JUCE_DECLARE_NON_COPYABLE (PresetListBase)
};

/** Loading a preset file as one undoable step. Everything that reads or
    writes a document is done when the step is made (the file parsed, the
    state it replaces written), so that performing and undoing it, which
    happen under the process lock, only apply prepared values. Make it
    holding the state lock at most. */
class PresetListBase::UndoablePresetChange : public juce::UndoableAction
{
public:
    UndoablePresetChange (PresetListBase& list, const juce::File& file);

    bool perform() override;
    bool undo() override;

private:
    juce::WeakReference<PresetListBase> list;
    juce::String path;
    std::unique_ptr<juce::XmlElement> before;
    // The parsed file, and a copy kept for a redo after an undo.
    std::unique_ptr<Preset> prepared;
    std::unique_ptr<juce::XmlElement> presetCopy;
};
