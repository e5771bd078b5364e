#pragma once

namespace engine::ui {

/// Registers the widget classes with the class factory under their names ("Widget", "Layout",
/// "Button", "Text", "TextBMFont", "TextAtlas", "ScrollView", "ListView", "PageView",
/// "CheckBox", "ImageView", "LoadingBar", "Slider", "TextField"). Call once at start-up
/// (repeating it is harmless: the first registration of a name stays).
void installUiModule();

}  // namespace engine::ui
