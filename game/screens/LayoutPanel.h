#pragma once

// The pattern every game panel shares: a node class built by the layout loader through its
// reader (the class name + "Reader", registered at launch), which hands the loader the
// handler of each widget callback name found below it.

#include "base/Log.h"
#include "base/RunFailures.h"
#include "studio/CSLoader.h"
#include "studio/NodeReader.h"
#include "studio/WidgetCallBackHandlerProtocol.h"
#include "ui/Widget.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace game {

using TouchType = engine::ui::Widget::TouchEventType;

/// One entry of a panel's callback table: a callback name and the member that handles it.
template <class Panel>
struct PanelCallback {
    const char* name;
    void (Panel::*handler)(engine::Ref* sender, TouchType type);
};

/// The handler of `name` bound to `panel`: the first entry of `table` whose name equals it
/// exactly (case counts); an empty callable when none does.
template <class Panel, std::size_t N>
engine::studio::WidgetTouchCallback findPanelCallback(Panel* panel, const PanelCallback<Panel> (&table)[N],
                                                      const std::string& name)
{
    for (const PanelCallback<Panel>& entry : table) {
        if (name == entry.name) {
            const auto handler = entry.handler;
            return [panel, handler](engine::Ref* sender, TouchType type) { (panel->*handler)(sender, type); };
        }
    }
    return nullptr;
}

/// For a panel whose screen is not built yet: a callable that does nothing for each of its
/// callback names, an empty one for any other name.
template <std::size_t N>
engine::studio::WidgetTouchCallback findQuietCallback(const char* const (&names)[N], const std::string& name)
{
    for (const char* known : names) {
        if (name == known) return [](engine::Ref*, TouchType) {};
    }
    return nullptr;
}

/// The reader of panel class `Panel`: one instance, made on first request and kept for the
/// run; it creates the panel and applies the file's common node options to it.
template <class Panel, class Self>
class PanelReader : public engine::studio::NodeReader {
public:
    /// The single reader.
    static Self* getInstance()
    {
        static Self* const reader = new Self();
        return reader;
    }
    /// The registry's creation function.
    static engine::Ref* instance() { return getInstance(); }

    /// A new panel with the common node options of `options` applied; null on failure.
    engine::Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override
    {
        Panel* panel = Panel::create();
        if (panel != nullptr) setPropsWithFlatBuffers(panel, options);
        return panel;
    }
};

/// Loads `fileName` and returns its root when it is a `Panel`; otherwise returns a new empty
/// `Panel`, so that the screen still works (null only when even that cannot be made). A
/// missing or damaged file is logged by the loader; a root of another class is logged here.
template <class Panel>
Panel* loadPanelLayout(const char* fileName)
{
    engine::Node* root = engine::studio::CSLoader::createNode(fileName);
    if (auto* panel = dynamic_cast<Panel*>(root)) return panel;
    if (root != nullptr) engine::log("Layout %s does not hold the expected panel; it is left out", fileName);
    // The screen comes up empty; the run says so once and does not end as a success.
    engine::RunFailures::report(std::string("the screen of ") + fileName +
                                " cannot be built: its layout is missing or damaged");
    return Panel::create();
}

/// True when a touch of `type` is the end of a press on the widget (the handlers act then).
inline bool isTouchEnd(TouchType type) { return type == TouchType::ENDED; }

/// A button grown by `scale` while pressed: the press's start grows it, its end or a press
/// released off it (or lost with the window's focus) puts it back. True only for the end of a
/// press on the button, when its handler acts; `button` may be null.
inline bool buttonPressFeedback(engine::Node* button, TouchType type, float scale)
{
    if (type == TouchType::BEGAN) {
        if (button != nullptr) button->setScale(button->getScaleX() * scale, button->getScaleY() * scale);
        return false;
    }
    if (type != TouchType::ENDED && type != TouchType::CANCELED) return false;
    if (button != nullptr) button->setScale(button->getScaleX() / scale, button->getScaleY() / scale);
    return type == TouchType::ENDED;
}

}  // namespace game
