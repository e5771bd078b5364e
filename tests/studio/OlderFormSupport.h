#pragma once

// The readers' older-form tests: one record (JSON text or binary JSON entries) read into a new
// widget by a reader, and a table of such cases checked one by one.

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <functional>
#include <string>
#include <vector>

#include "BinaryJsonWriter.h"
#include "StudioSceneSupport.h"
#include "studio/WidgetReader.h"
#include "ui/Widget.h"

namespace engine::studio::test {

/// One record of the older forms and what must hold of the widget read from it. `json` is used
/// when set, else `binary`.
struct OlderFormCase {
    const char* what;
    WidgetReader* reader;
    std::function<ui::Widget*()> make;
    const char* json;
    std::vector<BinaryEntry> binary;
    std::function<void(ui::Widget*)> check;
};

/// Reads the case's record into a new widget made by the case.
inline ui::Widget* readOlderForm(const OlderFormCase& c)
{
    ui::Widget* widget = c.make();
    if (c.json != nullptr) {
        rapidjson::Document options;
        options.Parse(c.json);
        EXPECT_FALSE(options.HasParseError()) << c.json;
        c.reader->setPropsFromJson(widget, options);
    } else {
        BinaryJsonDocument document(c.binary);
        c.reader->setPropsFromBinary(widget, document.loader(), document.root());
    }
    return widget;
}

/// Reads and checks every case in order (the binary stash carries from one to the next).
inline void checkOlderForms(const std::vector<OlderFormCase>& cases)
{
    for (const OlderFormCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.check(readOlderForm(c));
    }
}

/// `widget` as a `T` (a failed expectation when it is not one).
template <typename T>
T* widgetAs(ui::Widget* widget)
{
    T* typed = dynamic_cast<T*>(widget);
    EXPECT_NE(typed, nullptr);
    return typed;
}

/// A maker of new widgets of class `T`.
template <typename T>
std::function<ui::Widget*()> makeWidget()
{
    return [] { return T::create(); };
}

}  // namespace engine::studio::test
