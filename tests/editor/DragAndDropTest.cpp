/*
 * Tests how drag targets choose drags by the description string of the drag. "pellintreeitem" goes
 * to targets that accept tree items, and "pluginchainelement" goes to targets that accept chain
 * elements. "zelkdndsource" is judged by the objects held in the shared
 * KestleTreeItemDragAndDropComponent instance. That instance is one global, so each test calls
 * reset() before use and again at the end. ContainerHost is the container above the targets: it
 * keeps the list of targets, marks the interested ones while a program drag runs, and turns a drag
 * into files when it leaves the editor.
 */
#include "editor/DragAndDrop.h"
#include "editor/ToolbarSlider.h"
#include "model/SimpleTaggedItem.h"
#include "model/TaggedItemHandler.h"
#include "params/SimpleParameter.h"
#include "support/EditorHost.h"
#include "support/MessagePump.h"
#include "support/TestModulation.h"

#include <gtest/gtest.h>

namespace
{
/** A target component with switchable interests; as a tagged-item handler
    it takes items tagged "preset". */
class TestTarget : public juce::Component,
                   public KestleDragAndDropTarget,
                   public TaggedItemHandler
{
public:
    // Component is the first base, so it is already built when KestleDragAndDropTarget takes the
    // reference; the cast picks that base out of the three.
    TestTarget (bool takesTrees, bool takesChains) :
        KestleDragAndDropTarget (static_cast<juce::Component&> (*this)), trees (takesTrees), chains (takesChains)
    {
    }

    bool acceptsTreeItems() const override { return trees; }
    bool acceptsChainElements() const override { return chains; }
    // takesPresets lets a test make a target that accepts tree items but still refuses every
    // program drag.
    bool acceptsTaggedItem (TaggedItemBase* item) override { return takesPresets && item->getTag() == "preset"; }
    // Keeps the dropped objects so the test can compare them with the source's own list.
    void droppedAt (int, int, KestleTreeItemDragAndDropComponent& source) override { dropped = source.getObjects(); }

    bool trees, chains, takesPresets = true;
    juce::Array<DraggableObject*> dropped;
};

/** An editor that is the drag container, with the edit history. */
class ContainerHost : public EditorHost,
                      public AudioDragAndDropContainer
{
};

// Is both a modulation source and a draggable object, so it can be offered to ToolbarSlider by a
// drag.
struct DraggableSource : TestSource,
                         DraggableObject
{
    using TestSource::TestSource;
};

// Builds drag details with the description as a var, the given source component, and a default
// position.
juce::DragAndDropTarget::SourceDetails drag (const char* description, juce::Component* from = nullptr)
{
    return { juce::var (description), from, {} };
}
} // namespace

TEST (DragAndDrop, TargetsChooseDragsByTheirTags)
{
    struct Case
    {
        bool trees, chains;
        const char* description;
        bool interested, treeItem;
    };

    // Only the tag that matches what the target takes raises interest. "browserfiles" is refused
    // even by a target that takes both tree items and chain elements, and isTreeItemDrag is true
    // only for an accepted "pellintreeitem" drag.
    for (auto c :
         { Case { true, false, "pluginchainelement", false, false }, // a tree-item-only target refuses elements
           Case { true, false, "pellintreeitem", true, true }, Case { false, true, "pluginchainelement", true, false },
           Case { false, true, "pellintreeitem", false, false }, Case { true, true, "browserfiles", false, false } })
    {
        SCOPED_TRACE (c.description);
        TestTarget target (c.trees, c.chains);
        EXPECT_EQ (target.isInterestedInDragSource (drag (c.description)), c.interested);
        EXPECT_EQ (target.isTreeItemDrag(), c.treeItem);
    }

    // A program drag is judged by its objects: the handler takes "preset" items only.
    TestTarget target (false, false);
    SimpleTaggedItem preset ("preset", "", "p"), skin ("skin", "", "s");
    auto& source = *KestleTreeItemDragAndDropComponent::getInstance();
    source.reset();
    source.addObject (&skin);
    // With only the "skin" item, nothing is acceptable; after "preset" is added, one accepted
    // object is enough for interest.
    EXPECT_FALSE (target.isInterestedInDragSource (drag ("zelkdndsource")));
    source.addObject (&preset);
    EXPECT_TRUE (target.isInterestedInDragSource (drag ("zelkdndsource")));

    // The drop passes every object the source holds to droppedAt, the refused skin as well.
    target.itemDropped (drag ("zelkdndsource"));
    EXPECT_EQ (target.dropped, source.getObjects());
    source.reset();
}

TEST (DragAndDrop, AProgramDragMarksTheInterestedTargetsUntilItEnds)
{
    ContainerHost editor;
    TestTarget wants (false, false), ignores (false, false);
    ignores.trees = true;
    ignores.takesPresets = false;
    juce::Component inner;
    editor.add (inner, { 0, 0, 200, 100 });
    inner.addAndMakeVisible (wants);
    editor.add (ignores, { 0, 100, 200, 100 });

    // Targets list themselves with the container above them, once.
    EXPECT_EQ (editor.getTargets().size(), 2);
    inner.removeChildComponent (&wants);
    EXPECT_EQ (editor.getTargets(), juce::Array<AudioDragAndDropTarget*> { &ignores });
    inner.addAndMakeVisible (wants);
    EXPECT_EQ (editor.getTargets().size(), 2);

    SimpleTaggedItem preset ("preset", "", "p");
    juce::Component from;
    // Without a container among the ancestors of from, startDrag refuses and returns false.
    EXPECT_FALSE (KestleTreeItemDragAndDropComponent::startDrag (from, { &preset })); // no container above

    editor.add (from, { 0, 0, 10, 10 });
    ASSERT_TRUE (KestleTreeItemDragAndDropComponent::startDrag (from, { &preset }));
    auto& source = *KestleTreeItemDragAndDropComponent::getInstance();
    // Once the drag starts, the source uses the container's history, the container records from as
    // the drag source, and only wants is marked, since ignores refuses preset items.
    EXPECT_EQ (source.getHistory(), &editor.history);
    EXPECT_EQ (source.getWidth(), 64);
    EXPECT_EQ (editor.getDragSourceComponent(), &from);
    EXPECT_TRUE (wants.isMarked());
    EXPECT_FALSE (ignores.isMarked());

    // No mouse is down, so the framework's drag is over at once; the next
    // tick of the container's timer unmarks the targets.
    EXPECT_TRUE (MessagePump::runUntil ([&] { return ! wants.isMarked(); }, 2000));
    source.reset();
}

// A drag with any description other than "zelkdndsource" is refused. The accepted one lists the
// plain files first and then asks the providers in reverse order, so "/second.xml" comes before
// "/first.xml". canMove comes from canMoveFiles, and the source's file list is emptied.
TEST (DragAndDrop, ExternalDragsOfferTheFilesThenTheProvidersLastFirst)
{
    struct Provider : KestleTreeItemDragAndDropComponent::FileProvider
    {
        explicit Provider (juce::String p) : path (std::move (p)) {}
        juce::String getFilePath() override { return path; }
        juce::String path;
    };

    ContainerHost editor;
    auto& source = *KestleTreeItemDragAndDropComponent::getInstance();
    source.reset();
    source.addFile ("/a.wav");
    source.addFileProvider (std::make_unique<Provider> ("/first.xml"));
    source.addFileProvider (std::make_unique<Provider> ("/second.xml"));
    source.setFlags (KestleTreeItemDragAndDropComponent::canMoveFiles);

    juce::StringArray files;
    bool canMove = false;
    EXPECT_FALSE (editor.shouldDropFilesWhenDraggedExternally (drag ("pellintreeitem"), files, canMove));
    ASSERT_TRUE (editor.shouldDropFilesWhenDraggedExternally (drag ("zelkdndsource"), files, canMove));
    EXPECT_EQ (files, juce::StringArray ({ "/a.wav", "/second.xml", "/first.xml" }));
    EXPECT_TRUE (canMove);
    EXPECT_TRUE (source.getFiles().isEmpty()); // reset after handing them over
    // The flags belong to the shared instance and would carry over into later tests, so they are
    // cleared here.
    source.setFlags (0);
}

TEST (ToolbarSlider, TakesDroppedSourcesAsOneStep)
{
    EditorHost host;
    TestContext context ("lfos", 0);
    auto* lfo = new DraggableSource ("lfo");
    context.sources.add (lfo);
    SimpleParameter p ("cutoff", 0.0, 1.0, 0.5);
    // The same context acts as the parameter's context and as a provider of sources, so the
    // dropped lfo can be found as one of its sources.
    p.setContext (&context);
    p.addProvider (&context);
    ToolbarSlider control (&p);
    host.add (control, { 0, 0, 100, 20 });

    SimpleTaggedItem preset ("preset", "", "p");
    // A preset alone is refused; the list becomes acceptable once it also holds lfo.
    EXPECT_FALSE (control.isInterestedInObjects ({ &preset }));
    EXPECT_TRUE (control.isInterestedInObjects ({ &preset, lfo }));

    auto& source = *KestleTreeItemDragAndDropComponent::getInstance();
    source.reset();
    source.addObject (lfo);
    EXPECT_TRUE (control.isInterestedInDragSource (drag ("zelkdndsource")));
    // The drop adds a connection from lfo to the parameter as one history step, "add modulation",
    // and one undo removes it again.
    control.itemDropped (drag ("zelkdndsource"));
    EXPECT_NE (p.findConnection (lfo, -1), nullptr);
    EXPECT_EQ (host.history.getUndoDescription(), "add modulation");

    ASSERT_TRUE (host.history.undo());
    EXPECT_EQ (p.findConnection (lfo, -1), nullptr);
    source.reset();
}
