/*
 * Maps widget class names and live widgets to their readers, and attaches loaded children to their
 * parents. Names pass through CSLoader's legacy mapping before the object factory creates a
 * widget, or before "Reader" is appended to form a reader's name. For an existing widget, a table
 * of type tests is searched instead. attachChild picks the insertion call that suits the parent's
 * class.
 */
#include "studio/WidgetPropertiesReader.h"

#include <utility>

#include "base/ObjectFactory.h"
#include "studio/CSLoader.h"
#include "studio/WidgetReaderProtocol.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"

namespace engine::studio {

namespace {
namespace widget_properties {

// Each instance is a plain function with the same signature, so the table below can store it as a
// pointer.
template <typename T>
bool isA(ui::Widget* widget)
{
    return dynamic_cast<T*>(widget) != nullptr;
}

/// The reader of each widget class, tested in this order: derived classes before their bases
/// (list and page views before the scroll view, the scroll view before the layout).
const std::pair<bool (*)(ui::Widget*), const char*> kReaderByWidgetClass[] = {
    {isA<ui::Button>, "ButtonReader"},         {isA<ui::CheckBox>, "CheckBoxReader"},
    {isA<ui::ImageView>, "ImageViewReader"},   {isA<ui::TextAtlas>, "TextAtlasReader"},
    {isA<ui::TextBMFont>, "TextBMFontReader"}, {isA<ui::Text>, "TextReader"},
    {isA<ui::LoadingBar>, "LoadingBarReader"}, {isA<ui::Slider>, "SliderReader"},
    {isA<ui::TextField>, "TextFieldReader"},   {isA<ui::ListView>, "ListViewReader"},
    {isA<ui::PageView>, "PageViewReader"},     {isA<ui::ScrollView>, "ScrollViewReader"},
    {isA<ui::Layout>, "LayoutReader"},
};

/// Moves a child into the frame of a parent that lays out nothing: by the parent's anchor
/// point, as a fraction for percent positions and in points always.
void shiftByParentAnchor(ui::Widget* parent, ui::Widget* child)
{
    // Percent children get both shifts: with a parent anchor of 0.5, a fraction of 0.25 becomes
    // 0.75, and the position in points moves as well.
    if (child->getPositionType() == ui::Widget::PositionType::PERCENT) {
        child->setPositionPercent(child->getPositionPercent() + parent->getAnchorPoint());
    }
    child->setPosition(child->getPosition() + parent->getAnchorPointInPoints());
}

}  // namespace widget_properties
}  // namespace

using namespace widget_properties;

std::string WidgetPropertiesReader::mapLegacyClassName(const std::string& name)
{
    return CSLoader::mapLegacyClassName(name);
}

std::string WidgetPropertiesReader::getReaderClassName(const std::string& name)
{
    return mapLegacyClassName(name) + "Reader";
}

ui::Widget* WidgetPropertiesReader::createWidgetByClassName(const std::string& name)
{
    return dynamic_cast<ui::Widget*>(ObjectFactory::getInstance()->createObject(mapLegacyClassName(name)));
}

// Takes the complete reader name, as getReaderClassName returns it; no legacy mapping happens
// here. An object that isn't a WidgetReaderProtocol gives null.
WidgetReaderProtocol* WidgetPropertiesReader::createReaderByClassName(const std::string& name)
{
    return dynamic_cast<WidgetReaderProtocol*>(ObjectFactory::getInstance()->createObject(name));
}

std::string WidgetPropertiesReader::getReaderClassNameForWidget(ui::Widget* widget)
{
    if (widget == nullptr) return std::string();
    // The first match wins, so a new class must be listed ahead of any base of its own.
    for (const auto& [matches, readerName] : kReaderByWidgetClass) {
        if (matches(widget)) return readerName;
    }
    // Reached by widgets that match no entry, which get the general reader.
    return "WidgetReader";
}

// Returns false only when a page view is offered something other than a layout; the child is then
// left unattached. The parent must not be null.
bool WidgetPropertiesReader::attachChild(ui::Widget* parent, ui::Widget* child, bool shiftByAnchor)
{
    if (auto* pageView = dynamic_cast<ui::PageView*>(parent)) {
        auto* page = dynamic_cast<ui::Layout*>(child);
        if (page == nullptr) return false;
        pageView->addPage(page);
        return true;
    }
    // Page and list views are handled before the general case because they take children through
    // their own calls, and neither applies the anchor shift.
    if (auto* listView = dynamic_cast<ui::ListView*>(parent)) {
        listView->pushBackCustomItem(child);
        return true;
    }
    // The shift has to come before addChild, and a layout parent gets none even when the caller
    // asks for it.
    if (shiftByAnchor && dynamic_cast<ui::Layout*>(parent) == nullptr) shiftByParentAnchor(parent, child);
    parent->addChild(child);
    return true;
}

}  // namespace engine::studio
