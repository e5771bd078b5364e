#pragma once

#include <flatbuffers/flatbuffers.h>

#include <functional>
#include <string>
#include <vector>

#include "studio/CsbFile_generated.h"
#include "ui/Widget.h"

namespace tinyxml2 {
class XMLElement;
}

namespace engine::studio {

/// What the node readers share: reading resource references of layout files (with the search
/// paths and one logged line for a missing resource) and writing the editor XML forms.
class CsbReaderSupport {
public:
    /// The full path of file `name` found through the search paths; "" for an empty name or a
    /// missing file (logged once, naming it and `what`).
    static std::string existingNamedFile(const std::string& name, const char* what);
    /// Loads an image or font by name and kind (file or sprite frame).
    using ResourceLoader = std::function<void(const std::string& name, ui::TextureResType type)>;

    // ---- reading layout files ----------------------------------------------------------------
    /// The full path of a file reference (type 0, or absent) found through the search paths;
    /// "" for an empty path, another type, or a missing file (logged once, naming it and `what`).
    static std::string existingFile(const csb::ResourceRefTable* resource, const char* what);
    /// Loads an image reference through `load`: type 0 by its full path when the file exists,
    /// type 1 when the sprite-frame cache holds the frame; a missing one is logged and skipped.
    /// Whether something was loaded.
    static bool loadImage(const csb::ResourceRefTable* resource, const char* what, const ResourceLoader& load);
    /// Loads an image named in one of the older forms: type 0 a file found through the search
    /// paths, type 1 a frame of a loaded sprite sheet; an empty name loads nothing, a missing
    /// file or frame is logged (naming `what`) and left out. Whether something was loaded.
    static bool loadNamedImage(const std::string& name, int type, const char* what, const ResourceLoader& load);
    /// As loadImage, but a sprite-frame name is passed to `load` as the file gives it: the widget
    /// itself handles a frame it does not know. Whether something was passed.
    static bool passImage(const csb::ResourceRefTable* resource, const char* what, const ResourceLoader& load);
    /// The text of a string field ("" when absent).
    static std::string str(const flatbuffers::String* text) { return text ? text->str() : std::string(); }
    /// The path text of a reference ("" when absent).
    static std::string pathOf(const csb::ResourceRefTable* resource);
    /// Whether `options` verifies as a table of type `Table` inside the verifier's buffer.
    template <typename Table>
    static bool verifyAs(flatbuffers::Verifier& verifier, const flatbuffers::Table* options)
    {
        return options != nullptr && reinterpret_cast<const Table*>(options)->Verify(verifier);
    }
    /// The reader's own table type over an options table.
    template <typename Table>
    static const Table* as(const flatbuffers::Table* options)
    {
        return reinterpret_cast<const Table*>(options);
    }
    /// Field 0 of a reader's table, as the common options' table.
    static const flatbuffers::Table* commonOptions(const csb::WidgetOptions* options)
    {
        return reinterpret_cast<const flatbuffers::Table*>(options);
    }

    // ---- writing the editor XML forms ------------------------------------------------------------
    /// Whether the attribute holds exactly "True"; `fallback` when it is absent.
    static bool flag(const tinyxml2::XMLElement* element, const char* name, bool fallback = false);
    /// The attribute's text, or `fallback` when it is absent.
    static std::string text(const tinyxml2::XMLElement* element, const char* name, const char* fallback = "");
    /// The editor's resource type text as a type: "Normal" and "Default" are files (0),
    /// "MarkedSubImage" a file in simulator mode and a sprite frame otherwise, any other text a
    /// sprite frame (1), no text a file.
    static int resourceType(const char* typeText);
    /// Switches the editor conversion's simulator mode (off by default).
    static void setSimulatorMode(bool on);
    /// Whether the editor conversion runs in simulator mode.
    static bool isSimulatorMode();
    /// A colour child element ("A", "R", "G", "B"), or `fallback` when the child is absent.
    static csb::ByteColor color(const tinyxml2::XMLElement* parent, const char* childName,
                                const csb::ByteColor& fallback);
    /// The nine-slice centre of the attributes "Scale9OriginX", "Scale9OriginY", "Scale9Width",
    /// "Scale9Height" (0 where absent).
    static csb::CapInsets capInsets(const tinyxml2::XMLElement* element);
    /// The nine-slice size of the "Size" child ("X", "Y") when "Scale9Enable" is "True"; else (0, 0).
    static csb::FloatSize scale9Size(const tinyxml2::XMLElement* element);
    /// The blend pair of a "BlendFunc" child element ("Src" 1, "Dst" 771 when absent).
    static csb::BlendPair blendPair(const tinyxml2::XMLElement* parent);
    /// Writes the resource reference of the child element `childName` ("Path", "Plist", "Type");
    /// with `honourType` false the type is always 0. A sprite-frame reference lists its sheet
    /// in sheetsMet(). Always written, empty when the child is absent.
    static flatbuffers::Offset<csb::ResourceRefTable> writeResource(
        const tinyxml2::XMLElement* parent, const char* childName, flatbuffers::FlatBufferBuilder& builder,
        bool honourType);
    /// The sprite sheets of the sprite-frame references written since the last clear.
    static std::vector<std::string>& sheetsMet();
};

}  // namespace engine::studio
