// Older JSON user-interface files: any text (or, when it is no JSON, any binary JSON file) must
// either give no widget tree or build one whose animations can be sought and stepped, without
// a crash and without reading outside the buffer.
#include "action/ActionManager.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/PoolManager.h"
#include "scene/Director.h"
#include "studio/ActionManagerEx.h"
#include "studio/BinaryJsonLoader.h"
#include "studio/JsonReadScope.h"
#include "studio/WidgetPropertiesReader0300.h"
#include "ui/Widget.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace engine;
using namespace engine::studio;

/// Seeks every animation of the file to a few times and plays it for a few steps.
void exerciseAnimations()
{
    const Vector<ActionObject*>* actions = ActionManagerEx::getInstance()->getActions("fuzz.json");
    if (actions == nullptr) return;
    for (ActionObject* action : *actions) {
        for (float time : {0.0f, 0.05f, 0.5f, 3.0f}) action->updateToFrameByTime(time);
        action->play();
    }
    for (int i = 0; i < 4; ++i) Director::getInstance()->getActionManager()->update(1.0f / 20.0f);
    for (ActionObject* action : *actions) action->stop();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (setLogListener([](const std::string&) {}), true);
    (void)quiet;
    {
        JsonReadScope scope("fuzz.json");
        WidgetPropertiesReader0300* reader = WidgetPropertiesReader0300::create();
        rapidjson::Document document;
        const std::string text(reinterpret_cast<const char*>(data), size);
        if (JsonReadScope::parse(document, text, "fuzz.json")) {
            reader->createWidgetFromJsonFile(document, "", "fuzz.json");
        } else {
            const std::vector<std::uint8_t> bytes(data, data + size);
            BinaryJsonLoader loader;
            if (loader.readBinaryBuffer(bytes.data(), bytes.size())) {
                reader->createWidgetFromBinaryFile(&loader, loader.getRootNode(), "fuzz.json");
            }
        }
        exerciseAnimations();
    }
    ActionManagerEx::getInstance()->releaseActions();
    PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
