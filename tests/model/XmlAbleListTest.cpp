/*
 * Checks that an XmlAbleList writes its items and reads them back through a factory registered on
 * both the writing and the reading list. The restored list must hold the same names and ids in the
 * same order, skip a child element no factory can make, and point each restored item back at
 * itself. TestItemProduct joins TestListItem with the factory product interface and forwards every
 * XML call to TestListItem, so factory-made items behave exactly like plain test items.
 */
#include "model/XmlAbleList.h"
#include "support/TestListItem.h"

#include <gtest/gtest.h>

namespace
{
class TestItemProduct : public TestListItem,
                        public XmlAbleFactoryProduct
{
public:
    TestItemProduct() : TestListItem ({}) {}
    juce::String getXmlClassName() const override { return TestListItem::xmlClassName; }
    void writeXmlAttributes (juce::XmlElement& e, int flags) override { TestListItem::writeXmlAttributes (e, flags); }
    void readXmlAttributes (const juce::XmlElement& e, int flags, juce::UndoManager* um) override
    {
        TestListItem::readXmlAttributes (e, flags, um);
    }
    void presetLoaded (PresetListBase* p, juce::XmlElement* x, juce::UndoManager* um) override
    {
        XmlAbleFactoryProduct::presetLoaded (p, x, um);
    }
};

struct TestItemFactory : XmlAbleFactoryT<TestListItem>
{
    TestItemFactory() : XmlAbleFactoryT<TestListItem> ("test item") {}

protected:
    // Each product is a TestItemProduct, so it is at once a TestListItem the list can hold and a
    // product the factory can hand out.
    std::unique_ptr<XmlAbleFactoryProduct> createProduct() override { return std::make_unique<TestItemProduct>(); }
};

class TestItemList : public XmlAbleList<TestListItem>
{
public:
    juce::String getXmlClassName() const override { return "TestItemList"; }
    // The list itself offers no default item; the items read back in this test come through the
    // registered factory.
    std::unique_ptr<ListItem> createListItem() override { return nullptr; }
};
} // namespace

TEST (XmlAbleList, ItemsRoundTripInOrderWithTheirIds)
{
    // The factory is declared before both lists, so it is destroyed only after them.
    TestItemFactory factory;
    TestItemList stored, restored;
    stored.addFactory (&factory);
    restored.addFactory (&factory);

    for (auto name : { "first", "second" })
    {
        auto item = std::make_unique<TestItemProduct>();
        item->setName (name);
        // release() gives up the unique_ptr's ownership so the raw pointer can be passed to the
        // list.
        stored.insertItem (item.release(), -1);
    }

    juce::XmlElement document ("document");
    stored.writeXml (document, 0);
    // The list's element is tagged with its class name in lower case, like the "testwidget" tag in
    // the XmlAble tests.
    auto* listElement = document.getChildByName ("testitemlist");
    ASSERT_NE (listElement, nullptr);
    // An element nobody can make is skipped.
    listElement->createNewChildElement ("unknown")->setAttribute ("name", "ghost");

    // readXml gets the parent document, not the list element: the list looks up its own child by
    // tag.
    restored.readXml (document, 0, nullptr);

    ASSERT_EQ (restored.getNumItems(), 2);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ (restored.getTypedItem (i)->getName(), stored.getTypedItem (i)->getName());
        // Ids are read back from the stored element, not freshly made, so each restored item
        // matches its stored twin.
        EXPECT_EQ (restored.getTypedItem (i)->getId(), stored.getTypedItem (i)->getId());
        EXPECT_EQ (restored.getItem (i)->getList(), &restored);
    }
}
