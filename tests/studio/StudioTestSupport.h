/*
 * Gives layout tests a fixture that puts shared engine state back, two node types that expose
 * callback binding, and a way to make layout buffers without files on disk. Buffers from the
 * builder carry widget options, which the two readers turn into a button or a panel. The button
 * keeps the callback name and type it was given; the panel hands out a listener for a name it
 * knows, and that listener records its call in the panel. Node offsets belong to one builder, so
 * children are built before their parent and finish comes last.
 */
#pragma once

// Shared helpers of the layout tests: a fixture that finds the compiled fixture layouts through
// the search paths, and a small widget, panel and their readers for callback binding.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/PoolManager.h"
#include "base/AutoreleasePool.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include "storage/FileUtils.h"
#include "studio/ActionTimelineCache.h"
#include "studio/CSLoader.h"
#include "studio/CsbFile_generated.h"
#include "studio/NodeReader.h"
#include "studio/WidgetCallBackHandlerProtocol.h"
#include "support/GLTestContext.h"

namespace engine::studio::test {

/// The bytes of a compiled fixture layout.
inline std::vector<std::uint8_t> fixtureBytes(const std::string& name)
{
    // The full path is spelled out, so this works without the search paths that StudioFixture
    // adds. The bytes are copied into the vector because the Data object ends with this function.
    const Data data = FileUtils::getInstance()->getDataFromFile(std::string(STUDIO_FIXTURE_DIR) + "/" + name);
    return std::vector<std::uint8_t>(data.getBytes(), data.getBytes() + data.getSize());
}

class StudioFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs
        // without a GL context.
        ASSERT_TRUE(engine::test::ensureGLContext(64, 64));
        // Must be read before the two additions below, or TearDown would restore a list that still
        // holds them.
        _savedPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->addSearchPath(STUDIO_FIXTURE_DIR, true);
        FileUtils::getInstance()->addSearchPath(STUDIO_SOURCE_FIXTURE_DIR);
    }

    void TearDown() override
    {
        FileUtils::getInstance()->setSearchPaths(_savedPaths);
        // Releases what the test left in the pool while the loader, the cache and the director
        // still exist. The second clear, at the end, takes whatever their destruction put into the
        // pool.
        PoolManager::getInstance()->getCurrentPool()->clear();
        CSLoader::destroyInstance();
        timeline::ActionTimelineCache::destroyInstance();
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

private:
    std::vector<std::string> _savedPaths;
};

/// A plain widget that shows the listeners the loader installed.
class TestButton : public ui::Widget {
public:
    static TestButton* create() { return createAutoreleased<TestButton>(); }

    // The three accessors return references into the widget, so copy a listener that has to
    // outlive the button.
    const TouchCallback& touch() const { return _touchEventCallback; }
    const ClickCallback& click() const { return _clickEventListener; }
    const EventCallback& event() const { return _eventCallback; }
};

/// A panel that answers "Close" (touch), "Play" (click) and "Slide" (event), recording calls.
class TestPanel : public Node, public WidgetCallBackHandlerProtocol {
public:
    static TestPanel* create() { return createAutoreleased<TestPanel>(); }

    WidgetTouchCallback findTouchCallback(const std::string& name) override
    {
        // Each name is answered for one kind only: asking for "Play" as a touch callback gives
        // nullptr.
        if (name != "Close") return nullptr;
        // The listener holds a bare pointer to the panel and must not be called after the panel is
        // gone. The name is read at call time: a panel named "Root" that gets touch type 2 records
        // "Root:Close:2".
        return [this](Ref*, ui::Widget::TouchEventType type) {
            calls.push_back(getName() + ":Close:" + std::to_string(static_cast<int>(type)));
        };
    }
    WidgetClickCallback findClickCallback(const std::string& name) override
    {
        if (name != "Play") return nullptr;
        return [this](Ref*) { calls.push_back(getName() + ":Play"); };
    }
    WidgetEventCallback findEventCallback(const std::string& name) override
    {
        if (name != "Slide") return nullptr;
        return [this](Ref*, int code) { calls.push_back(getName() + ":Slide:" + std::to_string(code)); };
    }

    std::vector<std::string> calls;
};

/// Reader of TestButton: plain node options plus the callback name and type.
class TestButtonReader : public NodeReader {
public:
    static Ref* instance()
    {
        static TestButtonReader* reader = new TestButtonReader();
        return reader;
    }
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override
    {
        TestButton* button = TestButton::create();
        setPropsWithFlatBuffers(button, options);
        // The cast is unchecked, so this reader may only be given options written as
        // WidgetOptions, as LayoutBufferBuilder does. An absent string reads as null, and the
        // button then keeps its own value for that property.
        const auto* widget = reinterpret_cast<const csb::WidgetOptions*>(options);
        if (widget != nullptr && widget->callBackName()) button->setCallbackName(widget->callBackName()->str());
        if (widget != nullptr && widget->callBackType()) button->setCallbackType(widget->callBackType()->str());
        return button;
    }
};

/// Reader of TestPanel.
class TestPanelReader : public NodeReader {
public:
    static Ref* instance()
    {
        static TestPanelReader* reader = new TestPanelReader();
        return reader;
    }
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override
    {
        TestPanel* panel = TestPanel::create();
        setPropsWithFlatBuffers(panel, options);
        return panel;
    }
};

/// Builds layout buffers in code: nodes with a class, a name and an optional callback.
class LayoutBufferBuilder {
public:
    using NodeOffset = flatbuffers::Offset<csb::NodeTreeTable>;

    // Children must already be built with this same builder, since an offset means nothing in
    // another buffer and FlatBuffers tables can't be nested while under construction. An empty
    // callback type or name is passed as nullptr, which leaves the field out instead of storing an
    // empty string.
    NodeOffset node(const std::string& className, const std::string& name,
                    const std::vector<NodeOffset>& children = {}, const std::string& callbackType = "",
                    const std::string& callbackName = "")
    {
        const csb::FloatPair zero(0, 0), one(1, 1), centre(0.5f, 0.5f);
        const csb::ByteColor white(255, 255, 255, 255);
        const csb::FloatSize size(0, 0);
        const auto options = csb::CreateWidgetOptionsDirect(
            builder, name.c_str(), 0, &zero, 0, true, 255, 0, &zero, &one, &centre, &white, &size,
            false, false, false, false, nullptr, nullptr,
            callbackType.empty() ? nullptr : callbackType.c_str(),
            callbackName.empty() ? nullptr : callbackName.c_str());
        // The wrapper's field is declared as OptionsData, so the WidgetOptions offset is
        // relabelled; the bytes it points to stay the same.
        const auto wrapper = csb::CreateOptionsTable(builder, flatbuffers::Offset<csb::OptionsData>(options.o));
        return csb::CreateNodeTreeTableDirect(builder, className.c_str(), &children, wrapper);
    }

    std::vector<std::uint8_t> finish(NodeOffset root)
    {
        // Call this once, after the last node: a finished FlatBufferBuilder takes no more tables
        // until it is cleared. The returned copy stays valid after the builder is destroyed.
        builder.Finish(csb::CreateCsbFileTable(builder, 0, 0, root));
        return std::vector<std::uint8_t>(builder.GetBufferPointer(),
                                         builder.GetBufferPointer() + builder.GetSize());
    }

    flatbuffers::FlatBufferBuilder builder;
};

}  // namespace engine::studio::test
