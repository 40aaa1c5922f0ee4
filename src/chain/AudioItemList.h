#pragma once

#include "chain/AudioItem.h"
#include "chain/MuteSoloSet.h"
#include "model/XmlAbleList.h"

/** A persistent list of audio items that is also their mute/solo group. */
class AudioItemList : public XmlAbleList<AudioItem>,
                      public MuteSoloSet
{
public:
    explicit AudioItemList (ZELKHistory* initialHistory = nullptr) : XmlAbleList<AudioItem> (initialHistory) {}
    ~AudioItemList() override { this->deleteAllItems(); }

    static constexpr const char* xmlClassName = "AudioItemList";
    juce::String getXmlClassName() const override { return xmlClassName; }

    /** The number of items "remove" may not go below. */
    virtual int getMinimumNumItems() const { return 0; }

    std::unique_ptr<ListItem> createListItem() override { return nullptr; }
};

/** An audio item list whose items are all of class T (the effect chain). */
template <class T>
class TypedAudioItemList : public AudioItemList
{
public:
    using AudioItemList::AudioItemList;

    T* getTyped (int index) const { return dynamic_cast<T*> (getTypedItem (index)); }

    bool acceptsItem (const ListItem& item) const override { return dynamic_cast<const T*> (&item) != nullptr; }

    void insertItem (ListItem* item, int index) override
    {
        if (acceptsItem (*item))
            AudioItemList::insertItem (item, index);
    }
};
