/*
 * Keeps a product's current preset and its file path, builds the user and factory preset menus by
 * scanning folders, steps through preset files in menu order, and saves, snapshots and persists
 * the list into a document. Every load goes through loadPreset: it retires the old preset for
 * freeing later, records the new path, clears the cached "unmodified" answer, tells the listeners
 * and broadcasts a change. The state lock guards the current preset, the path and that cache,
 * because a host may restore a project on its own thread. UndoablePresetChange wraps a file load
 * and undoes it by reading back the list's state written beforehand.
 */
#include "product/PresetListBase.h"
#include "model/LockProbe.h"

#include "model/OutsideText.h"
#include "product/MenuShower.h"

#include "model/MenuIcon.h"
#include "model/ProductFolders.h"
#include "model/SimpleTaggedItem.h"
#include "model/ZELKHistory.h"

namespace
{
// Shown as the current name while no preset is loaded.
const juce::String noPresetName ("(select preset)");

/** Paths come from files and documents; a relative one names no file here
    (and would make juce::File guess a working folder). */
juce::File fileFromPath (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

/** A plain element copy: a Preset must not be owned through an XmlElement
    pointer, whose destructor is not virtual. */
juce::XmlElement* plainCopy (const Preset& preset) { return new juce::XmlElement (preset); }

// Looks only at later siblings and returns the first whose tag matches case-insensitively, or
// null.
const juce::XmlElement* nextSiblingTagged (const juce::XmlElement& element, const juce::String& tag)
{
    for (auto* next = element.getNextElement(); next != nullptr; next = next->getNextElement())
        if (next->getTagName().equalsIgnoreCase (tag))
            return next;

    return nullptr;
}
} // namespace

// The product name is both the type matched in preset files and the prefix of the relative folder.
PresetListBase::PresetListBase (const juce::String& productName, PresetListListener* product, PresetSource* source,
                                ZELKHistory* h) :
    presetType (productName), relativeFolder (productName + "/presets"), presetSource (source), history (h)
{
    // A null history is allowed; edits then do not invalidate the unmodified cache through this
    // path.
    if (auto* hist = history.get())
        hist->addChangeListener (this);

    // The product is the first listener; getPresetSource falls back to it when no source was
    // given.
    addListener (product);
}

PresetListBase::~PresetListBase()
{
    // Cleared first so pending menu callbacks, save callbacks and undo actions find null instead
    // of this list.
    masterReference.clear();

    if (auto* hist = history.get())
        hist->removeChangeListener (this);
}

//==============================================================================
juce::File PresetListBase::getFactoryFolder() const
{
    return ProductFolders::getProductDataFolder().getChildFile ("presets");
}

juce::File PresetListBase::getUserFolder() const
{
    return ProductFolders::getUserSettingsFolder().getChildFile ("presets");
}

juce::File PresetListBase::getInitPresetFile() const { return getFactoryFolder().getChildFile ("init.xml"); }

juce::File PresetListBase::getCurrentPresetFile()
{
    // A host restoring a project on its own thread replaces these while the
    // editor reads them.
    const ScopedStateLock sl (stateLock);

    if (currentFile.isEmpty())
    {
        const auto init = getInitPresetFile();

        // With no path yet, init.xml in the factory folder becomes the current file when it
        // exists, and the path stays remembered afterwards.
        if (init.existsAsFile())
            currentFile = init.getFullPathName();
    }

    return fileFromPath (currentFile);
}

juce::String PresetListBase::getCurrentPresetName() const
{
    const ScopedStateLock sl (stateLock);
    return currentPreset != nullptr ? currentPreset->getName() : noPresetName;
}

bool PresetListBase::isCurrentPreset (const Preset& preset) const
{
    const ScopedStateLock sl (stateLock);
    // Compares settings rather than identity: a copy of the current preset under another name
    // still counts as current.
    return currentPreset != nullptr && preset.isEquivalentTo (*currentPreset);
}

bool PresetListBase::isPresetFile (const juce::File& file) const
{
    if (! file.existsAsFile())
        return false;

    const auto outer = OutsideText::parseXmlFile (file, true);
    return outer != nullptr && isPresetElement (*outer);
}

bool PresetListBase::isPresetElement (const juce::XmlElement& outer) const
{
    // For a product named "Echo", both <preset type="echo"> and a root tagged <Echo> are accepted.
    return outer.getStringAttribute ("type").equalsIgnoreCase (presetType) ||
           outer.getTagName().equalsIgnoreCase (presetType);
}

void PresetListBase::addListener (PresetListListener* listener)
{
    // Null listeners are ignored and a listener is never added twice.
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void PresetListBase::removeListener (PresetListListener* listener) { listeners.removeAllInstancesOf (listener); }

PresetSource* PresetListBase::getPresetSource() const
{
    if (presetSource != nullptr)
        return presetSource;

    // Null when there is no source and the first listener is not a PresetSource.
    return dynamic_cast<PresetSource*> (listeners.getFirst());
}

//==============================================================================
void PresetListBase::tellListeners (juce::XmlElement* element, juce::UndoManager* undoManager)
{
    // Walks from the last listener to the first, skipping null entries and listeners that do not
    // accept presets.
    for (int i = listeners.size(); --i >= 0;)
        if (auto* listener = listeners[i]; listener != nullptr && listener->acceptsPresets())
            listener->presetLoaded (this, element, undoManager);
}

void PresetListBase::currentPresetChanged()
{
    // The cached answer belongs to the file that was current.
    matchCache.reset();
}

void PresetListBase::loadPreset (std::unique_ptr<Preset> preset, juce::UndoManager* undoManager)
{
    const ScopedStateLock sl (stateLock);

    if (preset == nullptr)
        return;

    if (currentPreset != nullptr)
    {
        // The old preset is not deleted inside this locked load; RetiredPresets frees it on a
        // later asynchronous update.
        retired.presets.push_back (std::move (currentPreset));
        retired.triggerAsyncUpdate();
    }

    currentPreset = std::move (preset);
    // Presets not read from a file carry an empty path; getCurrentPresetFile then falls back to
    // init.xml.
    currentFile = currentPreset->getFilePath();
    currentPresetChanged();

    // Listeners receive a pointer owned by currentPreset, which stays valid until a later load
    // retires it.
    tellListeners (currentPreset.get(), undoManager);
    sendChangeMessage();
}

void PresetListBase::RetiredPresets::handleAsyncUpdate()
{
    std::vector<std::unique_ptr<Preset>> freeing;

    {
        const ScopedStateLock sl (list.stateLock);
        // Taken out under the lock, the retired presets are deleted when freeing goes out of scope
        // after the lock is released.
        freeing.swap (presets);
        presets.reserve (4);
    }
}

//==============================================================================
void PresetListBase::scanFolder (const juce::File& folder, juce::PopupMenu* menu, juce::StringArray& menuFiles,
                                 int firstItemId)
{
    if (! folder.isDirectory())
        return;

    LockProbe::note (LockProbe::Work::folderScan);
    bool unmodified = true;
    juce::String currentPath;

    if (menu != nullptr)
    {
        // Computed once per scan; it selects the full or the partial check mark for the current
        // file.
        unmodified = isUnmodified();

        // A host restoring a project replaces the current preset on its own
        // thread; only the path is read under the lock, not the folder.
        const ScopedStateLock sl (stateLock);

        if (currentPreset != nullptr)
            currentPath = getCurrentPresetFile().getFullPathName();
    }

    // Subfolders share menuFiles with their parent, so item ids keep counting across every nested
    // submenu.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto file = entry.getFile();

        if (entry.isDirectory())
        {
            juce::PopupMenu subMenu;
            // Without a menu the recursion only gathers paths, in the same order as a menu scan.
            scanFolder (file, menu != nullptr ? &subMenu : nullptr, menuFiles, firstItemId);

            // Folders without preset files add no submenu.
            if (menu != nullptr && subMenu.getNumItems() > 0)
                menu->addSubMenu (file.getFileName(), subMenu);

            continue;
        }

        if (! file.hasFileExtension ("xml"))
            continue;

        const auto outer = OutsideText::parseXmlFile (file, true);

        // Only XML files whose root matches the product's type are listed; others are skipped
        // silently.
        if (outer == nullptr || ! isPresetElement (*outer))
            continue;

        if (menu != nullptr)
        {
            auto text = outer->getStringAttribute ("name");

            // A file without a name still needs a readable row.
            if (text.isEmpty())
                text = file.getFileNameWithoutExtension();

            juce::PopupMenu::Item item (text);
            // The id is firstItemId plus the file's index, so with firstItemId 1 the third file
            // found gets id 3 and maps back to menuFiles[2].
            item.itemID = firstItemId + menuFiles.size();

            // The current file is marked "checked" when the live state matches it, otherwise
            // "semiChecked".
            if (currentPath.isNotEmpty() && file.getFullPathName() == currentPath)
                item.image = MenuIcon::create (unmodified ? "checked" : "semiChecked");

            menu->addItem (std::move (item));
        }

        // The path is recorded with or without a menu, keeping menu ids and collectMenuFiles in
        // step.
        menuFiles.add (file.getFullPathName());
    }
}

void PresetListBase::buildPresetMenu (juce::PopupMenu& menu, juce::StringArray& menuFiles, int firstItemId)
{
    juce::PopupMenu user, factory;
    // User files are scanned first, so they come before factory files in menuFiles and in next and
    // previous stepping, although the factory submenu is shown first.
    scanFolder (getUserFolder(), &user, menuFiles, firstItemId);
    scanFolder (getFactoryFolder(), &factory, menuFiles, firstItemId);

    menu.addSubMenu ("factory", factory, true, MenuIcon::create ("logo"));
    menu.addSubMenu ("user", user, true, MenuIcon::create ("user"));
}

void PresetListBase::showPresetMenu (juce::UndoManager* undoManager, std::function<void (MenuChoice)> onChosen)
{
    constexpr int firstItemId = 1;

    juce::PopupMenu menu;
    juce::StringArray menuFiles;
    buildPresetMenu (menu, menuFiles, firstItemId);

    // The menu answers later, so the callback checks the list still exists before touching it.
    juce::WeakReference<PresetListBase> self (this);

    MenuShower::show (menu, nullptr,
                      [self, menuFiles, undoManager, onChosen = std::move (onChosen)] (int chosenId)
                      {
                          auto* list = self.get();

                          if (list == nullptr)
                              return;

                          auto choice = list->handlePresetMenuResult (chosenId, menuFiles, firstItemId, undoManager);

                          if (onChosen)
                              onChosen (std::move (choice));
                      });
}

PresetListBase::MenuChoice PresetListBase::handlePresetMenuResult (int chosenId, const juce::StringArray& menuFiles,
                                                                   int firstItemId, juce::UndoManager* undoManager)
{
    MenuChoice choice;
    const int index = chosenId - firstItemId;

    // Id 0 is a dismissed menu; an id outside the file list returns an empty choice.
    if (chosenId == 0 || ! juce::isPositiveAndBelow (index, menuFiles.size()))
        return choice;

    auto preset = createPresetFromFile (fileFromPath (menuFiles[index]));
    sendChangeMessage();

    // With an undo manager the preset is loaded at once; without one it is handed back unloaded in
    // the choice for the caller to apply or drop.
    if (undoManager != nullptr)
    {
        loadPreset (std::move (preset), undoManager);
        choice.preset = currentPreset.get();
    }
    else
    {
        choice.preset = preset.get();
        choice.unloaded = std::move (preset);
    }

    return choice;
}

//==============================================================================
juce::StringArray PresetListBase::collectMenuFiles()
{
    // The menu's files in the menu's order, without the menu: the preset bar
    // asks at every change of the edit history, and the rows, their icons
    // and the comparison with the current file are only for showing it.
    juce::StringArray menuFiles;
    scanFolder (getUserFolder(), nullptr, menuFiles, 1);
    scanFolder (getFactoryFolder(), nullptr, menuFiles, 1);
    return menuFiles;
}

int PresetListBase::indexOfCurrentFile (const juce::StringArray& menuFiles)
{
    const auto current = getCurrentPresetFile().getFullPathName();
    // A missing current path gives -1; otherwise the path is matched case-sensitively against the
    // list.
    return current.isEmpty() ? -1 : menuFiles.indexOf (current, false);
}

bool PresetListBase::hasNext()
{
    const auto menuFiles = collectMenuFiles();
    const int index = indexOfCurrentFile (menuFiles);
    // With five files, index 4 has no next, and index -1 (current file not listed) has neither a
    // next nor a previous.
    return index >= 0 && index < menuFiles.size() - 1;
}

bool PresetListBase::hasPrevious() { return indexOfCurrentFile (collectMenuFiles()) > 0; }

bool PresetListBase::loadNext (juce::UndoManager* undoManager)
{
    const auto menuFiles = collectMenuFiles();
    const int index = indexOfCurrentFile (menuFiles);

    if (index < 0 || index >= menuFiles.size() - 1)
        return false;

    loadPreset (createPresetFromFile (fileFromPath (menuFiles[index + 1])), undoManager);
    return true;
}

std::unique_ptr<Preset> PresetListBase::prepareNeighbour (bool next)
{
    const auto menuFiles = collectMenuFiles();
    const int index = indexOfCurrentFile (menuFiles);
    const int neighbour = next ? index + 1 : index - 1;

    // With three files and the current one at index 0, asking for the previous gives -1, so
    // nothing is read.
    if (index < 0 || ! juce::isPositiveAndBelow (neighbour, menuFiles.size()))
        return nullptr;

    // The neighbour is only read, not made current; the caller decides whether to load it.
    return createPresetFromFile (fileFromPath (menuFiles[neighbour]));
}

bool PresetListBase::loadPrevious (juce::UndoManager* undoManager)
{
    const auto menuFiles = collectMenuFiles();
    const int index = indexOfCurrentFile (menuFiles);

    if (index <= 0)
        return false;

    loadPreset (createPresetFromFile (fileFromPath (menuFiles[index - 1])), undoManager);
    return true;
}

//==============================================================================
bool PresetListBase::isUnmodified()
{
    const ScopedStateLock sl (stateLock);

    // The answer is reused until currentPresetChanged or presetsChanged resets it.
    if (matchCache.has_value())
        return *matchCache;

    const auto file = getCurrentPresetFile();
    auto* source = getPresetSource();

    // With no source or no file, the state counts as unmodified and the answer is not cached.
    if (source == nullptr || ! file.existsAsFile())
        return true;

    auto live = source->createPreset (*this);

    if (live == nullptr)
        return true;

    auto stored = createPresetFromFile (file);
    // The version attribute is dropped on both sides, so a file differing only in version counts
    // as unmodified.
    live->removeAttribute ("version");
    stored->removeAttribute ("version");

    matchCache = live->isEquivalentTo (*stored);
    return *matchCache;
}

void PresetListBase::presetsChanged()
{
    const ScopedStateLock sl (stateLock);

    matchCache.reset();
    sendChangeMessage();
}

void PresetListBase::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Only changes from the history this list registered with invalidate the cache.
    if (source != nullptr && source == history.get())
        presetsChanged();
}

//==============================================================================
juce::File PresetListBase::getSaveDialogStart() const
{
    juce::File file;

    {
        const ScopedStateLock sl (stateLock);

        if (currentPreset != nullptr)
            file = currentPreset->getFile();
    }

    // A preset with no file on disk opens the dialog in the user folder.
    return file.existsAsFile() ? file : getUserFolder();
}

void PresetListBase::savePresetAs (std::function<void (Preset*)> onSaved)
{
    // Without a source there is nothing to save; the callback still runs, with null.
    if (getPresetSource() == nullptr)
    {
        if (onSaved)
            onSaved (nullptr);

        return;
    }

    getUserFolder().createDirectory();

    juce::WeakReference<PresetListBase> self (this);
    auto onChosen = [self, onSaved = std::move (onSaved)] (const juce::File& chosen)
    {
        auto* list = self.get();
        // An empty result is a cancelled dialog and saves nothing.
        auto* saved = (list != nullptr && chosen != juce::File()) ? list->savePreset (chosen) : nullptr;

        if (onSaved)
            onSaved (saved);
    };

    // When set, this hook replaces the file dialog and reports the chosen file to the same
    // callback.
    if (saveFileChooser)
    {
        saveFileChooser (getSaveDialogStart(), std::move (onChosen));
        return;
    }

    // Kept as a member so the chooser lives until its asynchronous callback runs.
    activeChooser = std::make_unique<juce::FileChooser> ("save preset", getSaveDialogStart(), "*.xml");
    activeChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                                    juce::FileBrowserComponent::warnAboutOverwriting,
                                [onChosen = std::move (onChosen)] (const juce::FileChooser& chooser)
                                { onChosen (chooser.getResult()); });
}

Preset* PresetListBase::savePreset (const juce::File& chosen)
{
    auto* source = getPresetSource();

    if (source == nullptr || chosen == juce::File())
        return nullptr;

    auto preset = source->createPreset (*this);

    if (preset == nullptr)
        return nullptr;

    // "Bright Lead.txt" is saved as "Bright Lead.xml", and the preset is named "Bright Lead".
    const auto file = chosen.withFileExtension ("xml");
    preset->setFilePath (file.getFullPathName());
    preset->setName (file.getFileNameWithoutExtension());

    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.dtd = {};
    format.lineWrapLength = 60;

    // A preset that never reached the disk must not become the current one:
    // the user would believe it saved.
    if (! file.getParentDirectory().createDirectory() || ! preset->writeTo (file, format))
        return nullptr;

    {
        const ScopedStateLock sl (stateLock);
        // The saved preset was made from the source's live state, so it becomes current without
        // telling the listeners.
        currentPreset = std::move (preset);
        currentFile = currentPreset->getFilePath();
        currentPresetChanged();
    }

    sendChangeMessage();
    return currentPreset.get();
}

//==============================================================================
juce::String PresetListBase::formatSnapshotTime (juce::Time time) { return time.toString (false, true, true, false); }

Preset* PresetListBase::takeSnapshot()
{
    auto* source = getPresetSource();

    if (source == nullptr)
        return nullptr;

    auto snapshot = source->createPreset (*this);

    if (snapshot == nullptr)
        return nullptr;

    // The capture time tells snapshots apart.
    snapshot->setAttribute ("time", formatSnapshotTime (juce::Time::getCurrentTime()));
    return snapshots.add (std::move (snapshot));
}

void PresetListBase::loadSnapshot (int index, juce::UndoManager* undoManager)
{
    const ScopedStateLock sl (stateLock);

    // Listeners get the snapshot, but it does not become the current preset or change the current
    // file.
    if (auto* snapshot = snapshots[index])
        tellListeners (snapshot, undoManager);
}

//==============================================================================
bool PresetListBase::acceptsTaggedItem (TaggedItemBase* item)
{
    // Accepts dragged items whose location is this product's type, compared case-insensitively.
    return item != nullptr && item->getLocation().equalsIgnoreCase (presetType);
}

void PresetListBase::createDragItem (std::function<void (std::unique_ptr<TaggedItemBase>)> onCreated)
{
    // The lambda copies the type so it does not need this list when the dialog answers later.
    const auto type = presetType;

    savePresetAs (
        [type, onCreated = std::move (onCreated)] (Preset* saved)
        {
            std::unique_ptr<TaggedItemBase> item;

            if (saved != nullptr)
                item = std::make_unique<SimpleTaggedItem> (saved->getFilePath(), type, saved->getName());

            if (onCreated)
                onCreated (std::move (item));
        });
}

//==============================================================================
void PresetListBase::writeXmlAttributes (juce::XmlElement& element, int)
{
    const ScopedStateLock sl (stateLock);

    // The type lets readXmlAttributes find this list among the lists of several products.
    element.setAttribute ("type", presetType);
    element.setAttribute ("lastfile", getCurrentPresetFile().getFullPathName());

    // With a source, the stored child is the live state named after the current preset; without
    // one, it is a copy of the current preset.
    if (auto* source = getPresetSource())
    {
        if (auto live = source->createPreset (*this))
        {
            live->setName (getCurrentPresetName());
            element.addChildElement (plainCopy (*live));
        }
    }
    else if (currentPreset != nullptr)
    {
        element.addChildElement (plainCopy (*currentPreset));
    }
}

void PresetListBase::readXmlAttributes (const juce::XmlElement& element, int, juce::UndoManager* undoManager)
{
    const ScopedStateLock sl (stateLock);

    // A document may hold the lists of several products side by side.
    const auto* found = &element;

    // Starting at the given element, later siblings with the same tag are tried until one's type
    // matches, so a document holding "A" and then "B" lists finds B's second.
    while (found != nullptr && ! found->getStringAttribute ("type").equalsIgnoreCase (presetType))
        found = nextSiblingTagged (*found, element.getTagName());

    if (found != nullptr)
    {
        // The list's first child holds the preset to restore.
        if (auto* child = found->getFirstChildElement())
            loadPreset (createPresetFromXml (*child), undoManager);

        // Saved before the data folder moved (from /opt to the package's
        // folder, say): the same preset in today's folder.
        currentFile = ProductFolders::relocateStoredPath (found->getStringAttribute ("lastfile"));
        // The path changed after the load, so the cached comparison is cleared again.
        currentPresetChanged();
    }
    else
    {
        // With no matching list, the element itself is read as a bare preset.
        loadPreset (createPresetFromXml (element), undoManager);
    }

    sendChangeMessage();
}

//==============================================================================
PresetListBase::UndoablePresetChange::UndoablePresetChange (PresetListBase& l, const juce::File& file) :
    list (&l), path (file.getFullPathName()), before (l.createXml())
{
    // The list's whole state before the change is written out, for undo.
    l.writeXmlAttributes (*before, 1);
    // The file is read once here; perform then hands over this preset instead of reading again.
    prepared = l.createPresetFromFile (fileFromPath (path));

    if (prepared != nullptr)
        presetCopy = std::make_unique<juce::XmlElement> (*prepared);
}

bool PresetListBase::UndoablePresetChange::perform()
{
    auto* l = list.get();

    if (l == nullptr)
        return false;

    // A redo takes the copy (the first perform handed the prepared preset
    // over); a file that did not parse loads nothing, as before.
    if (prepared == nullptr && presetCopy != nullptr)
        if ((prepared = l->createPresetFromXml (*presetCopy)) != nullptr)
            prepared->setFilePath (path);

    // No undo manager is passed, so the load does not record a second undo action inside this one.
    l->loadPreset (std::move (prepared), nullptr);
    return true;
}

bool PresetListBase::UndoablePresetChange::undo()
{
    auto* l = list.get();

    if (l == nullptr)
        return false;

    // Undo reads back the state written at construction, restoring both the preset and the last
    // file path.
    l->readXmlAttributes (*before, 1, nullptr);
    return true;
}
