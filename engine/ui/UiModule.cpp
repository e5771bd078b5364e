/*
 * Fills the class factory with creation functions for widget classes, so that code holding only a
 * class name as a string can make the matching widget. The work is done by the constructors of the
 * records in two local arrays, which run in the order written.
 */
#include "ui/UiModule.h"

#include "base/ObjectFactory.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/LoadingBar.h"
#include "ui/Slider.h"
#include "ui/TextField.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"

namespace engine::ui {

namespace {
namespace ui_registration {

/// The factory's creation function for a widget class.
template <typename T>
Ref* createWidget()
{
    // T needs a static create that can be called without arguments and whose result converts to a
    // Ref pointer. That pointer is handed on as it comes, null included.
    return T::create();
}

}  // namespace ui_registration
}  // namespace

void installUiModule()
{
    using namespace ui_registration;
    // Constructing each record registers it.
    const ObjectFactory::TInfo registrations[] = {
        {"Widget", &createWidget<Widget>},         {"Layout", &createWidget<Layout>},
        {"Button", &createWidget<Button>},         {"Text", &createWidget<Text>},
        {"TextBMFont", &createWidget<TextBMFont>}, {"TextAtlas", &createWidget<TextAtlas>},
        // Check box, image, bar, slider and text input.
        {"CheckBox", &createWidget<CheckBox>},     {"ImageView", &createWidget<ImageView>},
        {"LoadingBar", &createWidget<LoadingBar>}, {"Slider", &createWidget<Slider>},
        {"TextField", &createWidget<TextField>},
    };
    // Nothing reads the array after its construction; the cast counts as a use and keeps compilers
    // from warning about an unused variable.
    static_cast<void>(registrations);
    // Scrolling containers.
    const ObjectFactory::TInfo scrollingRegistrations[] = {
        {"ScrollView", &createWidget<ScrollView>},
        {"ListView", &createWidget<ListView>},
        {"PageView", &createWidget<PageView>},
    };
    static_cast<void>(scrollingRegistrations);
}

}  // namespace engine::ui
