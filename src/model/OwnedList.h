#pragma once

#include "model/List.h"
#include "model/ListItem.h"

/** Colours of the rows of list views. The editor's look sets them with
    setColour (look/PellinLook) to restyle every list; a look that does not
    gets plain neutral ones. */
struct ListRowColours
{
    enum ColourIds
    {
        selectedRowColourId = 0x5a10001, ///< background of a selected row
        rowLineColourId = 0x5a10002      ///< the line along each row's bottom
    };

    static inline const juce::Colour neutralSelectedRow = juce::Colours::white.withAlpha (0.2f);
    static inline const juce::Colour neutralRowLine = juce::Colours::black.withAlpha (0.5f);

    /** The default look's colour for id, else the fallback. Row painting has
        no component to ask, and the editor's look is the default one. */
    static juce::Colour find (int id, juce::Colour fallback)
    {
        auto& look = juce::LookAndFeel::getDefaultLookAndFeel();
        return look.isColourSpecified (id) ? look.findColour (id) : fallback;
    }
};

/** A list that owns its items, kept in order as T pointers. Removing an item
    hands it to the caller (usually another list); destroying the list deletes
    the items it still holds, last first. Also a list-box model: one row per
    item. T derives from ListItem. */
template <class T>
class OwnedList : public virtual List,
                  public juce::ListBoxModel
{
public:
    explicit OwnedList (ZELKHistory* initialHistory = nullptr, ListItemFactory* factory = nullptr)
    {
        setHistory (initialHistory);
        setItemFactory (factory);
    }

    ~OwnedList() override
    {
        clearWeakReferences();
        deleteAllItems();
    }

    int getNumItems() const override { return items.size(); }
    ListItem* getItem (int index) const override { return items.getUnchecked (index); }
    T* getTypedItem (int index) const { return items.getUnchecked (index); }

    int indexOf (const ListItem* item) const override
    {
        for (int i = 0; i < items.size(); ++i)
            if (static_cast<const ListItem*> (items.getUnchecked (i)) == item)
                return i;

        return -1;
    }

    /** Takes out the first occurrence without deleting it; sends a change
        message even when the item was not here. */
    void removeItem (ListItem* item) override
    {
        const auto index = indexOf (item);

        if (index >= 0)
        {
            items.remove (index);
            getSelection().deselect (item);

            if (item->list.get() == this)
                item->list = nullptr;
        }

        sendChangeMessage();
    }

    /** Inserts the item at index (clamped; negative appends) unless it is here
        already; sends a change message in every case. Only T items can be
        held: anything else is a caller's mistake and is not taken. */
    void insertItem (ListItem* item, int index) override
    {
        if (item != nullptr && indexOf (item) < 0)
        {
            if (auto* typed = dynamic_cast<T*> (item))
            {
                items.insert (index < 0 ? items.size() : juce::jmin (index, items.size()), typed);
                item->list = this;
            }
            else
            {
                jassertfalse;
            }
        }

        sendChangeMessage();
    }

    /** Deletes every item, last first. */
    void deleteAllItems()
    {
        while (! items.isEmpty())
        {
            std::unique_ptr<T> last (items.removeAndReturn (items.size() - 1));
            getSelection().deselect (last.get());
            static_cast<ListItem*> (last.get())->list = nullptr;
        }
    }

    const juce::Array<T*>& getItems() const noexcept { return items; }

    //==========================================================================
    int getNumRows() override { return getNumItems(); }

    void paintListBoxItem (int, juce::Graphics& g, int width, int height, bool rowIsSelected) override
    {
        if (rowIsSelected)
        {
            g.setColour (
                ListRowColours::find (ListRowColours::selectedRowColourId, ListRowColours::neutralSelectedRow));
            g.fillRect (0, 0, width, height);
        }

        g.setColour (ListRowColours::find (ListRowColours::rowLineColourId, ListRowColours::neutralRowLine));
        g.fillRect (0, height - 1, width, 1);
    }

private:
    juce::Array<T*> items;

    JUCE_DECLARE_NON_COPYABLE (OwnedList)
};
