/*
 * Makes the layout readers and two components available by class name. installStudioReaders builds
 * a local table that pairs each name with a creation function, and building the table does the
 * registering as a side effect. Asking for a reader by name later yields its shared instance,
 * while ComExtensionData goes through the small wrapper below.
 */
#include "studio/StudioModule.h"

#include "base/ObjectFactory.h"
#include "studio/BoneNodeReader.h"
#include "studio/ButtonReader.h"
#include "studio/ComAudio.h"
#include "studio/ComExtensionData.h"
#include "studio/GameMapReader.h"
#include "studio/LayoutReader.h"
#include "studio/NodeReader.h"
#include "studio/ParticleReader.h"
#include "studio/SingleNodeReader.h"
#include "studio/SkeletonNodeReader.h"
#include "studio/SpriteReader.h"
#include "studio/TextAtlasReader.h"
#include "studio/TextBMFontReader.h"
#include "studio/TextReader.h"
#include "studio/WidgetReader.h"
// Readers of the second widget family.
#include "studio/CheckBoxReader.h"
#include "studio/ImageViewReader.h"
#include "studio/ListViewReader.h"
#include "studio/LoadingBarReader.h"
#include "studio/PageViewReader.h"
#include "studio/ScrollViewReader.h"
#include "studio/SliderReader.h"
#include "studio/TextFieldReader.h"

namespace engine::studio {

namespace {
namespace label_studio_module {

// Hands the new component back as a plain Ref*, the return type of the readers' creation functions
// in the table.
Ref* createExtensionData() { return ComExtensionData::create(); }

}  // namespace label_studio_module
}  // namespace

// The names are lookup keys, so a changed string here breaks every lookup that uses the old one. A
// new reader needs its header included above and one more row in the table.
void installStudioReaders()
{
    using namespace label_studio_module;
    // Constructing each record registers it.
    const ObjectFactory::TInfo registrations[] = {
        {"NodeReader", &NodeReader::createInstance},
        {"WidgetReader", &WidgetReader::createInstance},
        {"SingleNodeReader", &SingleNodeReader::createInstance},
        {"SpriteReader", &SpriteReader::createInstance},
        {"ParticleReader", &ParticleReader::createInstance},
        {"GameMapReader", &GameMapReader::createInstance},
        {"ButtonReader", &ButtonReader::createInstance},
        {"TextReader", &TextReader::createInstance},
        {"TextAtlasReader", &TextAtlasReader::createInstance},
        {"TextBMFontReader", &TextBMFontReader::createInstance},
        {"LayoutReader", &LayoutReader::createInstance},
        {"BoneNodeReader", &BoneNodeReader::createInstance},
        {"SkeletonNodeReader", &SkeletonNodeReader::createInstance},
        {"CheckBoxReader", &CheckBoxReader::createInstance},
        {"SliderReader", &SliderReader::createInstance},
        {"ImageViewReader", &ImageViewReader::createInstance},
        {"LoadingBarReader", &LoadingBarReader::createInstance},
        {"TextFieldReader", &TextFieldReader::createInstance},
        {"ScrollViewReader", &ScrollViewReader::createInstance},
        {"ListViewReader", &ListViewReader::createInstance},
        {"PageViewReader", &PageViewReader::createInstance},
        {"ComExtensionData", &createExtensionData},
        {"ComAudio", &ComAudio::createInstance},
    };
    // The table is never read after it is built; the cast marks it as used, so that the compiler
    // does not warn about it.
    static_cast<void>(registrations);
}

}  // namespace engine::studio
