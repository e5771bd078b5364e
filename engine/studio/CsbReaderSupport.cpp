/*
 * Holds the shared steps of the node readers for resources and editor XML. When reading, a
 * reference is split into path and type, resolved through FileUtils or the sprite-frame cache, and
 * handed to the caller's load function. When writing, XML attributes become FlatBuffers values,
 * with fallbacks for absent ones. Simulator mode and the list of sheets met are process-wide
 * state: the mode must be set before conversion, as it changes the types written.
 */
#include "studio/CsbReaderSupport.h"

#include <tinyxml2.h>

#include <cstring>

#include "2d/SpriteFrameCache.h"
#include "base/Log.h"
#include "storage/FileUtils.h"

namespace engine::studio {

std::string CsbReaderSupport::pathOf(const csb::ResourceRefTable* resource)
{
    return resource != nullptr && resource->path() != nullptr ? resource->path()->str() : std::string();
}

std::string CsbReaderSupport::existingFile(const csb::ResourceRefTable* resource, const char* what)
{
    // Another type names no file, so it returns empty without logging.
    if (resource == nullptr || resource->resourceType() != 0) return std::string();
    return existingNamedFile(pathOf(resource), what);
}

std::string CsbReaderSupport::existingNamedFile(const std::string& name, const char* what)
{
    if (name.empty()) return std::string();
    FileUtils* files = FileUtils::getInstance();
    // The existence test comes first so that callers can treat an empty result as missing, with
    // the log line already written.
    if (!files->isFileExist(name)) {
        log("Layout %s %s is missing; it is left out", what, name.c_str());
        return std::string();
    }
    return files->fullPathForFilename(name);
}

bool CsbReaderSupport::loadImage(const csb::ResourceRefTable* resource, const char* what,
                                 const ResourceLoader& load)
{
    if (resource == nullptr) return false;
    return loadNamedImage(pathOf(resource), resource->resourceType(), what, load);
}

bool CsbReaderSupport::loadNamedImage(const std::string& name, int type, const char* what, const ResourceLoader& load)
{
    if (name.empty()) return false;
    // Type 0 passes a resolved full path to `load`, type 1 the bare frame name; other types load
    // nothing and log nothing.
    switch (type) {
    case 0: {
        const std::string fullPath = existingNamedFile(name, what);
        if (fullPath.empty()) return false;
        load(fullPath, ui::TextureResType::LOCAL);
        return true;
    }
    case 1:
        // The frame's sheet must already be in the cache, as nothing here loads it.
        if (SpriteFrameCache::getInstance()->getSpriteFrameByName(name) == nullptr) {
            log("Layout %s frame %s is not in a loaded sprite sheet; it is left out", what, name.c_str());
            return false;
        }
        load(name, ui::TextureResType::PLIST);
        return true;
    default:
        return false;
    }
}

bool CsbReaderSupport::passImage(const csb::ResourceRefTable* resource, const char* what,
                                 const ResourceLoader& load)
{
    // Only type 1 skips the cache lookup; files and null references take the loadImage route with
    // its checks.
    if (resource == nullptr || resource->resourceType() != 1) return loadImage(resource, what, load);
    const std::string name = pathOf(resource);
    if (name.empty()) return false;
    load(name, ui::TextureResType::PLIST);
    return true;
}

csb::CapInsets CsbReaderSupport::capInsets(const tinyxml2::XMLElement* element)
{
    return csb::CapInsets(element->FloatAttribute("Scale9OriginX"), element->FloatAttribute("Scale9OriginY"),
                          element->FloatAttribute("Scale9Width"), element->FloatAttribute("Scale9Height"));
}

csb::FloatSize CsbReaderSupport::scale9Size(const tinyxml2::XMLElement* element)
{
    const tinyxml2::XMLElement* size = element->FirstChildElement("Size");
    // A "Size" child alone is not enough: without "Scale9Enable" the result stays (0, 0).
    if (!flag(element, "Scale9Enable") || size == nullptr) return csb::FloatSize(0, 0);
    return csb::FloatSize(size->FloatAttribute("X"), size->FloatAttribute("Y"));
}

bool CsbReaderSupport::flag(const tinyxml2::XMLElement* element, const char* name, bool fallback)
{
    const char* value = element->Attribute(name);
    // The match is exact, so "true" or "1" gives false even when the fallback is true.
    return value == nullptr ? fallback : std::strcmp(value, "True") == 0;
}

std::string CsbReaderSupport::text(const tinyxml2::XMLElement* element, const char* name, const char* fallback)
{
    const char* value = element->Attribute(name);
    return value != nullptr ? value : fallback;
}

namespace {
namespace label_csb_reader_support {

bool& simulatorMode()
{
    static bool on = false;
    return on;
}

}  // namespace label_csb_reader_support
}  // namespace

void CsbReaderSupport::setSimulatorMode(bool on) { label_csb_reader_support::simulatorMode() = on; }

bool CsbReaderSupport::isSimulatorMode() { return label_csb_reader_support::simulatorMode(); }

int CsbReaderSupport::resourceType(const char* typeText)
{
    if (typeText == nullptr) return 0;
    if (std::strcmp(typeText, "Normal") == 0 || std::strcmp(typeText, "Default") == 0) return 0;
    // In simulator mode this text gives 0, so the image is looked up as a file instead of a cached
    // frame.
    if (std::strcmp(typeText, "MarkedSubImage") == 0) return isSimulatorMode() ? 0 : 1;
    return 1;
}

csb::ByteColor CsbReaderSupport::color(const tinyxml2::XMLElement* parent, const char* childName,
                                       const csb::ByteColor& fallback)
{
    const tinyxml2::XMLElement* child = parent->FirstChildElement(childName);
    if (child == nullptr) return fallback;
    auto byte = [&](const char* name, std::uint8_t def) {
        // Each channel falls back separately. The cast keeps the low 8 bits, so 256 becomes 0 and
        // -1 becomes 255.
        return static_cast<std::uint8_t>(child->IntAttribute(name, def));
    };
    return csb::ByteColor(byte("A", fallback.a()), byte("R", fallback.r()), byte("G", fallback.g()),
                          byte("B", fallback.b()));
}

csb::BlendPair CsbReaderSupport::blendPair(const tinyxml2::XMLElement* parent)
{
    const tinyxml2::XMLElement* blend = parent->FirstChildElement("BlendFunc");
    // Each half has its own default: a child with only Src="770" gives (770, 771), and no child
    // gives (1, 771).
    return csb::BlendPair(blend ? blend->IntAttribute("Src", 1) : 1, blend ? blend->IntAttribute("Dst", 771) : 771);
}

flatbuffers::Offset<csb::ResourceRefTable> CsbReaderSupport::writeResource(
    const tinyxml2::XMLElement* parent, const char* childName, flatbuffers::FlatBufferBuilder& builder,
    bool honourType)
{
    const tinyxml2::XMLElement* child = parent->FirstChildElement(childName);
    const std::string path = child ? text(child, "Path") : std::string();
    const std::string plist = child ? text(child, "Plist") : std::string();
    const int type = child && honourType ? resourceType(child->Attribute("Type")) : 0;
    // Duplicates are kept: two frames from "a.plist" add it twice. References without a sheet name
    // add nothing.
    if (type == 1 && !plist.empty()) sheetsMet().push_back(plist);
    // This builds strings and a table, so the caller must not have another table open in the
    // builder.
    return csb::CreateResourceRefTableDirect(builder, path.c_str(), plist.c_str(), type);
}

std::vector<std::string>& CsbReaderSupport::sheetsMet()
{
    // The list lasts across conversions until a caller clears it through the returned reference.
    static std::vector<std::string> sheets;
    return sheets;
}

}  // namespace engine::studio
