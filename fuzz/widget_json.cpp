// Widget readers of the older forms: any JSON options object, and any binary JSON file, must be
// applied to every widget reader's widget without a crash, whatever the keys hold.
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/PoolManager.h"
#include "studio/BinaryJsonLoader.h"
#include "studio/ButtonReader.h"
#include "studio/CheckBoxReader.h"
#include "studio/ImageViewReader.h"
#include "studio/LayoutReader.h"
#include "studio/ListViewReader.h"
#include "studio/LoadingBarReader.h"
#include "studio/PageViewReader.h"
#include "studio/ScrollViewReader.h"
#include "studio/SliderReader.h"
#include "studio/TextAtlasReader.h"
#include "studio/TextBMFontReader.h"
#include "studio/TextFieldReader.h"
#include "studio/TextReader.h"
#include "studio/WidgetReader.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/PageView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace engine;
using namespace engine::studio;

/// A reader and a maker of the widget it configures.
struct ReaderAndWidget {
    // Borrowed from the reader's getInstance(); nothing here releases it.
    WidgetReader* reader;
    // Called anew for each use, so no reader sees a widget that another reader, or the other input
    // form, has already changed.
    std::function<ui::Widget*()> make;
};

// Wraps the static create() of T so that makers of different widget classes share one function
// type; T must derive from ui::Widget for the returned pointer to convert.
template <typename T>
std::function<ui::Widget*()> maker()
{
    return [] { return T::create(); };
}

// The table is built on the first call and kept for later inputs. Each row must pair a reader with
// the widget class it configures, since the reader is handed that widget through a plain
// ui::Widget pointer.
const std::vector<ReaderAndWidget>& everyReader()
{
    static const std::vector<ReaderAndWidget> readers = {
        {WidgetReader::getInstance(), maker<ui::Widget>()},
        {ButtonReader::getInstance(), maker<ui::Button>()},
        {CheckBoxReader::getInstance(), maker<ui::CheckBox>()},
        {SliderReader::getInstance(), maker<ui::Slider>()},
        {ImageViewReader::getInstance(), maker<ui::ImageView>()},
        {LoadingBarReader::getInstance(), maker<ui::LoadingBar>()},
        {TextReader::getInstance(), maker<ui::Text>()},
        {TextFieldReader::getInstance(), maker<ui::TextField>()},
        {TextAtlasReader::getInstance(), maker<ui::TextAtlas>()},
        {TextBMFontReader::getInstance(), maker<ui::TextBMFont>()},
        {LayoutReader::getInstance(), maker<ui::Layout>()},
        {PageViewReader::getInstance(), maker<ui::PageView>()},
        {ScrollViewReader::getInstance(), maker<ui::ScrollView>()},
        {ListViewReader::getInstance(), maker<ui::ListView>()},
    };
    return readers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The comma expression installs the silent log listener and then yields true, so the static
    // initialiser runs it once per process rather than once per input.
    static const bool quiet = (setLogListener([](const std::string&) {}), true);
    (void)quiet;
    rapidjson::Document json;
    // The same bytes go to both parsers, and each result is judged on its own: a refusal by one
    // does not keep the other form from being applied.
    json.Parse(reinterpret_cast<const char*>(data), size);
    BinaryJsonLoader loader;
    const bool binary = loader.readBinaryBuffer(data, size);
    BinaryJsonNode root = loader.getRootNode();
    for (const ReaderAndWidget& r : everyReader()) {
        // Text that parses but has another root, such as [1, 2], is skipped too, because the
        // readers look up their options by key.
        if (!json.HasParseError() && json.IsObject()) {
            ui::Widget* widget = r.make();
            r.reader->setPropsFromJson(widget, json);
        }
        // The loader and root node are shared by all readers in the loop, so both must outlive it.
        if (binary) r.reader->setPropsFromBinary(r.make(), &loader, &root);
    }
    // The loop releases none of its widgets, and no frame loop runs here to empty the pool, so it
    // is cleared by hand after each input.
    PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
