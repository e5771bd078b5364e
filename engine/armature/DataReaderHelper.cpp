/*
 * Turns armature files into armature, animation and texture objects and registers them with
 * ArmatureDataManager under their own name and the file's path. addDataFromFile keeps the list of
 * paths taken so far, loads the bytes and picks the XML, JSON or binary reader by extension. The
 * XML reader lives here: nested read functions create an object for an element, fill it from
 * attributes and child elements, and hand it to the object above. ArmatureFileContext carries the
 * path and the version down these calls. Armatures must be registered before animations, because
 * readAnimation looks up the bones to learn which parent a bone's frames are converted against.
 */
#include "armature/DataReaderHelper.h"

#include <tinyxml2.h>

#include <algorithm>
#include <new>

#include "armature/ArmatureDataManager.h"
#include "armature/ArmatureReadSteps.h"
#include "armature/TransformHelper.h"
#include "base/Data.h"
#include "base/Log.h"
#include "base/SAXParser.h"
#include "storage/FileUtils.h"

namespace engine::studio {

namespace {
namespace data_reader_xml {

using tinyxml2::XMLElement;
using namespace armature_read;

// Created by getInstance and released by purge; null before the first use and again after a purge.
DataReaderHelper* instance = nullptr;

/// Typed attribute queries: the field changes only when the attribute reads as the type.
void queryInt(const XMLElement* e, const char* name, int& field) { e->QueryIntAttribute(name, &field); }
void queryFloat(const XMLElement* e, const char* name, float& field)
{
    // Read into a local first: float parsing accepts words such as "nan" and "inf", and these must
    // not reach the field.
    float value = 0;
    if (e->QueryFloatAttribute(name, &value) == tinyxml2::XML_SUCCESS && std::isfinite(value)) field = value;
}
void queryText(const XMLElement* e, const char* name, std::string& field)
{
    if (const char* text = e->Attribute(name)) field = text;
}
// Clamps only a value that was read; without a readable attribute the field keeps its default as
// it is.
void queryFrames(const XMLElement* e, const char* name, int& field)
{
    int value = 0;
    if (e->QueryIntAttribute(name, &value) == tinyxml2::XML_SUCCESS) field = clampFrames(value);
}

/// The "twE" easing rule: "NaN" is linear; 2 reads as 3; other integers as they are.
void queryEasing(const XMLElement* e, int& field)
{
    // The text is compared before the integer query because "NaN" does not parse as an integer;
    // without this test the field would keep its old value instead of becoming 0.
    const char* text = e->Attribute("twE");
    if (!text) return;
    if (std::string(text) == "NaN") {
        field = 0;
        return;
    }
    int value = 0;
    if (e->QueryIntAttribute("twE", &value) == tinyxml2::XML_SUCCESS) field = value == 2 ? 3 : value;
}

DisplayData* readDisplay(const XMLElement* e)
{
    int isArmature = 0;
    DisplayData* display = nullptr;
    // Both conditions must hold, so a missing or non-numeric "isArmature" gives a sprite, just
    // like 0, while 1 or -1 gives an armature display.
    if (e->QueryIntAttribute("isArmature", &isArmature) == tinyxml2::XML_SUCCESS && isArmature != 0) {
        display = new (std::nothrow) ArmatureDisplayData();
    } else {
        display = new (std::nothrow) SpriteDisplayData();
    }
    if (display) queryText(e, "name", display->displayName);
    return display;
}

BoneData* readBone(const XMLElement* e)
{
    auto* bone = new (std::nothrow) BoneData();
    if (!bone) return nullptr;
    queryText(e, "name", bone->name);
    queryText(e, "parent", bone->parentName);
    queryInt(e, "z", bone->zOrder);
    // The query writes the raw integer straight into the field, so the clamp has to follow it.
    bone->zOrder = clampOrder(bone->zOrder);
    for (const XMLElement* d = e->FirstChildElement("d"); d; d = d->NextSiblingElement("d")) {
        enterAndRelease(readDisplay(d), [&](DisplayData* display) { bone->addDisplayData(display); });
    }
    return bone;
}

ArmatureData* readArmature(const XMLElement* e)
{
    auto* armature = new (std::nothrow) ArmatureData();
    if (!armature) return nullptr;
    queryText(e, "name", armature->name);
    for (const XMLElement* b = e->FirstChildElement("b"); b; b = b->NextSiblingElement("b")) {
        enterAndRelease(readBone(b), [&](BoneData* bone) { armature->addBoneData(bone); });
    }
    return armature;
}

/// Position attribute names by document version.
const char* xName(const ArmatureFileContext& c) { return c.xmlVersion >= 2.0f ? "engine_x" : "x"; }
const char* yName(const ArmatureFileContext& c) { return c.xmlVersion >= 2.0f ? "engine_y" : "y"; }

/// The parent frame's transform, in the data model's units.
BaseData parentRecord(const XMLElement* parentFrame, const ArmatureFileContext& context)
{
    // Must apply the same sign flips and unit changes as readFrame, since transformFromParent
    // combines the two. Scale is not read, so the record keeps BaseData's default for it.
    BaseData record;
    queryFloat(parentFrame, xName(context), record.x);
    queryFloat(parentFrame, yName(context), record.y);
    queryFloat(parentFrame, "kX", record.skewX);
    queryFloat(parentFrame, "kY", record.skewY);
    record.y = -record.y;
    record.skewX *= kArmatureDegreesToRadians;
    record.skewY *= -kArmatureDegreesToRadians;
    return record;
}

void readColorTransform(const XMLElement* color, FrameData& frame)
{
    int offsets[4] = {100, 100, 100, 100};
    int multipliers[4] = {0, 0, 0, 0};
    const char* offsetNames[4] = {"a", "r", "g", "b"};
    const char* multiplierNames[4] = {"aM", "rM", "gM", "bM"};
    int* channels[4] = {&frame.a, &frame.r, &frame.g, &frame.b};
    for (int i = 0; i < 4; ++i) {
        queryInt(color, offsetNames[i], offsets[i]);
        queryInt(color, multiplierNames[i], multipliers[i]);
        *channels[i] = static_cast<int>(std::clamp(2.55 * multipliers[i] + offsets[i], -1e6, 1e6));
    }
    frame.useColor = true;
}

// Attributes that are absent leave FrameData's defaults standing. The parent frame may be null, in
// which case the transform stays as the document gives it, after the sign and unit changes.
FrameData* readFrame(const XMLElement* e, const XMLElement* parentFrame, const ArmatureFileContext& context)
{
    auto* frame = new (std::nothrow) FrameData();
    if (!frame) return nullptr;
    queryText(e, "mov", frame->movementName);
    queryText(e, "evt", frame->eventName);
    queryText(e, "sd", frame->soundName);
    queryText(e, "sdE", frame->soundEffectName);
    e->QueryBoolAttribute("tweenFrame", &frame->isTween);
    // Locals are used so that the sign flip touches only a value that was really read: y="30" is
    // stored as -30, and a missing y leaves the default untouched.
    float x = 0, y = 0;
    if (e->QueryFloatAttribute(xName(context), &x) == tinyxml2::XML_SUCCESS) frame->x = finiteOr(x, 0);
    if (e->QueryFloatAttribute(yName(context), &y) == tinyxml2::XML_SUCCESS) frame->y = -finiteOr(y, 0);
    queryFloat(e, "cX", frame->scaleX);
    queryFloat(e, "cY", frame->scaleY);
    // One variable serves both skews; it is used only after a successful query, so kX cannot leak
    // into skewY when kY is missing.
    float skew = 0;
    if (e->QueryFloatAttribute("kX", &skew) == tinyxml2::XML_SUCCESS) frame->skewX = finiteOr(skew, 0) * kArmatureDegreesToRadians;
    if (e->QueryFloatAttribute("kY", &skew) == tinyxml2::XML_SUCCESS) frame->skewY = finiteOr(skew, 0) * -kArmatureDegreesToRadians;
    queryFrames(e, "dr", frame->duration);
    queryInt(e, "dI", frame->displayIndex);
    queryInt(e, "z", frame->zOrder);
    frame->zOrder = clampOrder(frame->zOrder);
    queryFloat(e, "twR", frame->tweenRotate);
    int blend = 0;
    if (e->QueryIntAttribute("bd", &blend) == tinyxml2::XML_SUCCESS) frame->blendFunc = blendFromCode(blend);
    if (const XMLElement* color = e->FirstChildElement("colorTransform")) readColorTransform(color, *frame);
    queryEasing(e, frame->tweenEasing);
    // Has to come after position and skew are in the data model's units, because parentRecord
    // returns the parent in those units too.
    if (parentFrame) TransformHelper::transformFromParent(*frame, parentRecord(parentFrame, context));
    return frame;
}

// Walks the bone's frames and the parent's frames side by side, so that a frame is converted
// against the parent frame being shown at the same time. For example, with parent durations 5 and
// 10 and child durations 3, 4 and 6, the child frames start at 0, 3 and 7; the first two use the
// first parent frame and the third uses the second, which spans 5 to 15.
MovementBoneData* readMovementBone(const XMLElement* e, const XMLElement* parent, const ArmatureFileContext& context)
{
    auto* bone = new (std::nothrow) MovementBoneData();
    if (!bone) return nullptr;
    queryFloat(e, "sc", bone->scale);
    bone->scale = clampScale(bone->scale);
    float delay = 0;
    if (e->QueryFloatAttribute("dl", &delay) == tinyxml2::XML_SUCCESS && std::isfinite(delay)) {
        // Positive delays are shifted down by one before clamping: 1 becomes 0 and 0.25 becomes
        // -0.75, while 0 and negative values pass unshifted.
        bone->delay = clampDelay(delay > 0 ? delay - 1 : delay);
    }
    queryText(e, "name", bone->name);

    // The pointers belong to the XML document, which outlives this call. The list stays empty for
    // a bone without a parent, and then the matching loop below never runs.
    std::vector<const XMLElement*> parentFrames;
    if (parent) {
        for (const XMLElement* f = parent->FirstChildElement("f"); f; f = f->NextSiblingElement("f")) parentFrames.push_back(f);
    }
    int total = 0;
    const XMLElement* currentParent = nullptr;
    int parentStart = 0, parentDuration = 0;
    std::size_t nextParent = 0;
    for (const XMLElement* f = e->FirstChildElement("f"); f; f = f->NextSiblingElement("f")) {
        // The parent frame whose span holds the running total, or the last one.
        while (nextParent < parentFrames.size() &&
               !(currentParent && parentStart <= total && total < parentStart + parentDuration)) {
            // Advances by the previous parent's duration, so it must run before the query below
            // overwrites parentDuration. On the first pass that duration is 0 and the start stays
            // 0.
            parentStart = clampFrames(static_cast<double>(parentStart) + parentDuration);
            currentParent = parentFrames[nextParent++];
            queryFrames(currentParent, "dr", parentDuration);
        }
        FrameData* frame = readFrame(f, currentParent, context);
        if (!frame) continue;
        // The index is the sum of the earlier durations, so it is set before this frame's own
        // duration is added. Durations 3, 4 and 6 give indices 0, 3 and 7 and a bone duration of
        // 13.
        frame->frameIndex = total;
        // Summed as double and then clamped, so a long run of frames stops at the limit instead of
        // overflowing an int.
        total = clampFrames(static_cast<double>(total) + frame->duration);
        bone->duration = static_cast<float>(total);
        bone->addFrameData(frame);
        frame->release();
    }
    // Both steps take the whole bone, so they wait until the last frame has been added.
    unwindSkews(*bone);
    appendClosingFrame(*bone);
    return bone;
}

// The armature may be null when the animation's name matches no registered one; bones are then
// read without a parent.
MovementData* readMovement(const XMLElement* e, const ArmatureData* armature, const ArmatureFileContext& context)
{
    auto* movement = new (std::nothrow) MovementData();
    if (!movement) return nullptr;
    queryText(e, "name", movement->name);
    queryFrames(e, "dr", movement->duration);
    queryFrames(e, "to", movement->durationTo);
    queryFrames(e, "drTW", movement->durationTween);
    int loop = 0;
    if (e->QueryIntAttribute("lp", &loop) == tinyxml2::XML_SUCCESS) movement->loop = loop != 0;
    queryEasing(e, movement->tweenEasing);
    for (const XMLElement* b = e->FirstChildElement("b"); b; b = b->NextSiblingElement("b")) {
        std::string name;
        queryText(b, "name", name);
        // The first element with a given bone name wins; later ones are skipped before their
        // frames are read.
        if (movement->getMovementBoneData(name)) continue;
        const BoneData* boneData = armature ? armature->getBoneData(name) : nullptr;
        const XMLElement* parent = nullptr;
        if (boneData && !boneData->parentName.empty()) {
            // Scans the movement's bones from the beginning, because a parent may stand before or
            // after its child. The loop ends at the first match; if the parent has no element in
            // this movement, the child's frames are not converted.
            for (const XMLElement* p = e->FirstChildElement("b"); p && !parent; p = p->NextSiblingElement("b")) {
                const char* parentName = p->Attribute("name");
                if (parentName && boneData->parentName == parentName) parent = p;
            }
        }
        enterAndRelease(readMovementBone(b, parent, context),
                        [&](MovementBoneData* data) { movement->addMovementBoneData(data); });
    }
    return movement;
}

AnimationData* readAnimation(const XMLElement* e, const ArmatureFileContext& context)
{
    auto* animation = new (std::nothrow) AnimationData();
    if (!animation) return nullptr;
    queryText(e, "name", animation->name);
    // An animation finds its armature by sharing its name, whether that armature came from this
    // document or was registered earlier.
    const ArmatureData* armature = ArmatureDataManager::getInstance()->getArmatureData(animation->name);
    for (const XMLElement* m = e->FirstChildElement("mov"); m; m = m->NextSiblingElement("mov")) {
        enterAndRelease(readMovement(m, armature, context), [&](MovementData* movement) { animation->addMovement(movement); });
    }
    return animation;
}

ContourData* readContour(const XMLElement* e)
{
    auto* contour = new (std::nothrow) ContourData();
    if (!contour) return nullptr;
    for (const XMLElement* v = e->FirstChildElement("con_vt"); v; v = v->NextSiblingElement("con_vt")) {
        float x = 0, y = 0;
        queryFloat(v, "x", x);
        queryFloat(v, "y", y);
        // Flips y as readFrame does: (10, 5) becomes (10, -5). A missing coordinate counts as 0.
        contour->addVertex(Vec2(x, -y));
    }
    return contour;
}

TextureData* readTexture(const XMLElement* e, const ArmatureFileContext& context)
{
    auto* texture = new (std::nothrow) TextureData();
    if (!texture) return nullptr;
    queryText(e, "name", texture->name);
    // The document gives the pivot in the same units as the size, and the texture stores it as a
    // fraction.
    float pivotX = 0, pivotY = 0, width = 0, height = 0;
    const bool engineNames = context.xmlVersion >= 2.0f;
    queryFloat(e, engineNames ? "engine_pX" : "pX", pivotX);
    queryFloat(e, engineNames ? "engine_pY" : "pY", pivotY);
    queryFloat(e, "width", width);
    queryFloat(e, "height", height);
    // A zero-sized image keeps the centred pivot instead of dividing by zero.
    if (width != 0) texture->pivotX = pivotX / width;
    // Measured from the opposite edge: height 100 with a pivot of 30 gives 0.7, whereas on the x
    // axis width 200 with a pivot of 50 gives 0.25.
    if (height != 0) texture->pivotY = (height - pivotY) / height;
    for (const XMLElement* c = e->FirstChildElement("con"); c; c = c->NextSiblingElement("con")) {
        enterAndRelease(readContour(c), [&](ContourData* contour) { texture->addContourData(contour); });
    }
    return texture;
}

/// Calls `read` for every child `childName` of the root's first `sectionName` element.
template <typename Read>
void forEachInSection(const XMLElement* root, const char* sectionName, const char* childName, Read read)
{
    const XMLElement* section = root->FirstChildElement(sectionName);
    if (!section) return;
    for (const XMLElement* e = section->FirstChildElement(childName); e; e = e->NextSiblingElement(childName)) read(e);
}

}  // namespace data_reader_xml
}  // namespace

DataReaderHelper* DataReaderHelper::getInstance()
{
    // A failed allocation leaves the pointer null, so callers can receive null and the next call
    // tries again.
    if (!data_reader_xml::instance) data_reader_xml::instance = new (std::nothrow) DataReaderHelper();
    return data_reader_xml::instance;
}

void DataReaderHelper::purge()
{
    if (data_reader_xml::instance) data_reader_xml::instance->release();
    data_reader_xml::instance = nullptr;
}

// Compares the strings exactly, so two spellings of the same path count as two files.
bool DataReaderHelper::isConfigFileRead(const std::string& filePath) const
{
    return std::find(_configFileList.begin(), _configFileList.end(), filePath) != _configFileList.end();
}

bool DataReaderHelper::addDataFromFile(const std::string& filePath)
{
    if (isConfigFileRead(filePath)) return true;
    _configFileList.push_back(filePath);

    ArmatureFileContext context;
    context.fileName = filePath;
    const std::size_t slash = filePath.find_last_of('/');
    // Keeps the slash so that names can be appended directly: "res/hero/hero.xml" gives
    // "res/hero/", and a bare "hero.xml" gives an empty path.
    context.basePath = slash == std::string::npos ? "" : filePath.substr(0, slash + 1);
    const std::string extension = FileUtils::getInstance()->getFileExtension(filePath);

    if (!FileUtils::getInstance()->isFileExist(filePath)) {
        log("Armature file %s cannot be read", filePath.c_str());
        return false;
    }
    Data bytes;
    {
        std::lock_guard<std::mutex> lock(_readMutex);
        bytes = FileUtils::getInstance()->getDataFromFile(filePath);
    }
    if (bytes.isNull()) {
        log("Armature file %s cannot be read", filePath.c_str());
        return false;
    }
    // Built with an explicit size, so a zero byte in the file does not cut the text short. The
    // binary reader takes the raw bytes instead.
    const std::string text(reinterpret_cast<const char*>(bytes.getBytes()), bytes.getSize());
    bool read = false;
    if (extension == ".xml") {
        read = addDataFromCache(text, context);
    } else if (extension == ".json" || extension == ".exportjson") {
        read = addDataFromJsonCache(text, context);
    } else if (extension == ".csb") {
        read = addDataFromBinaryCache(bytes.getBytes(), bytes.getSize(), context);
    } else {
        log("Armature file %s has an unknown extension", filePath.c_str());
        return false;
    }
    if (!read) log("Armature file %s was not read", filePath.c_str());
    return read;
}

void DataReaderHelper::removeConfigFile(const std::string& filePath)
{
    auto found = std::find(_configFileList.rbegin(), _configFileList.rend(), filePath);
    // The base of a reverse iterator points one past its element, so stepping on once more yields
    // the element itself. With a, b, a in the list, removing a erases index 2 and leaves a, b.
    if (found != _configFileList.rend()) _configFileList.erase(std::next(found).base());
}

bool DataReaderHelper::addDataFromCache(const std::string& text, ArmatureFileContext& context)
{
    using namespace data_reader_xml;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // The scan works on the raw text, so a refused document never gets a tree built. The last test
    // matters because a document holding only a comment parses but has no root to query. All three
    // run before anything is registered.
    if (SAXParser::hasCrowdedElement(text.data(), text.size()) ||
        document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS || !document.FirstChildElement()) {
        return false;
    }
    const XMLElement* root = document.FirstChildElement();
    // Reset first because queryFloat leaves the field alone when "version" is missing, and a
    // reused context would otherwise keep the last document's version. Version 0 selects the plain
    // "x" and "y" names.
    context.xmlVersion = 0;
    queryFloat(root, "version", context.xmlVersion);
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    // This section goes first so that readAnimation can find this document's armatures in the
    // manager. The sections are looked up by name, so their order in the document does not matter.
    forEachInSection(root, "armatures", "armature", [&](const XMLElement* e) {
        enterAndRelease(readArmature(e), [&](ArmatureData* d) { manager->addArmatureData(d->name, d, context.fileName); });
    });
    forEachInSection(root, "animations", "animation", [&](const XMLElement* e) {
        enterAndRelease(readAnimation(e, context),
                        [&](AnimationData* d) { manager->addAnimationData(d->name, d, context.fileName); });
    });
    forEachInSection(root, "TextureAtlas", "SubTexture", [&](const XMLElement* e) {
        enterAndRelease(readTexture(e, context), [&](TextureData* d) { manager->addTextureData(d->name, d, context.fileName); });
    });
    return true;
}

}  // namespace engine::studio
