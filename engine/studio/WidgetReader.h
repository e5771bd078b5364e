#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "base/Ref.h"
#include "base/Color.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "studio/CsbReaderSupport.h"
#include "studio/NodeReaderProtocol.h"
#include "studio/WidgetReaderProtocol.h"

namespace engine::ui {
class Widget;
}

namespace engine::studio {

namespace csb {
struct WidgetOptions;
}

/// Reads plain widgets ("Widget") and is the base of every widget reader. Three forms:
/// - a `WidgetOptions` table of a layout file, applied every field unconditionally;
/// - an object of the older JSON form, read with defaults for absent keys;
/// - a node of the binary JSON form, whose size, percents, position, colour, opacity and anchor
///   go through a stash that is applied at the end of the walk. The stash belongs to the reader
///   object and is not cleared between widgets: a key that one record lacks keeps the value the
///   previous widget read by the same reader left there.
class WidgetReader : public Ref, public WidgetReaderProtocol, public NodeReaderProtocol {
public:
    /// The single reader, created on first use and never released.
    static WidgetReader* getInstance();
    /// The registry's creation function: the single reader.
    static Ref* createInstance();

    // ---- where JSON resource files live ------------------------------------------------------
    /// Sets the text put in front of every file resource ("resourceType" 0) of the older forms:
    /// the folder of the JSON file being read, set by the reader of that file ("" by default).
    static void setJsonResourcePrefix(const std::string& prefix);
    /// The text put in front of file resources of the older forms.
    static const std::string& getJsonResourcePrefix();

    // ---- the older JSON form -----------------------------------------------------------------
    /// Common properties of a JSON widget object: size and position types and percents, size,
    /// tag, action tag, touch, name ("default" when absent), position, scale, rotation,
    /// visibility, z-order and layout parameter.
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options) override;
    /// Opacity, colour (255 for each absent component), anchor point and flips of a JSON widget
    /// object; derived readers call it last.
    virtual void setColorPropsFromJson(ui::Widget* widget, const rapidjson::Value& options);
    /// The anchor step of setColorPropsFromJson: nothing when neither coordinate is present, else
    /// the present ones with the widget's current value for a missing one.
    static void applyAnchorPointFromJson(ui::Widget* widget, const rapidjson::Value& options);
    /// The nine-slice insets of the keys "capInsetsX", "capInsetsY" (0 when absent),
    /// "capInsetsWidth" and "capInsetsHeight" (`sizeDefault` when absent).
    static Rect capInsetsFromJson(const rapidjson::Value& options, float sizeDefault);
    /// The name of the resource whose path text is `options[key]`: type 0 the JSON resource
    /// prefix followed by the text, type 1 the text itself (a sprite-frame name); "" for an
    /// absent text or another type.
    static std::string resolveResourcePath(const rapidjson::Value& options, const char* key, int resourceType);

    // ---- the binary JSON form ----------------------------------------------------------------
    /// Common properties of a binary JSON widget node: opens the stash, reads the basic keys
    /// (no colour, flip or anchor keys), applies the stash.
    void setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options) override;
    /// Opens the stash: position, opacity and anchor point from the widget; colour white, also
    /// set on the widget. Percents, size and the adapt-screen flag keep their values.
    void saveBasicProperties(ui::Widget* widget);
    /// Applies the stash: percents, size (the window's when adapting to the screen; not for a
    /// widget that ignores its size), colour, opacity, position and anchor point.
    void applyBasicProperties(ui::Widget* widget);
    /// The name of a binary JSON resource node (its first child holds the path): "" when the
    /// path is shorter than 3 characters, else as resolveResourcePath.
    static std::string resolveResourcePathFromBinary(BinaryJsonLoader* loader, const BinaryJsonNode& node,
                                                     int resourceType);
    /// A value text as an integer: leading digits after white space and an optional sign,
    /// 0 when there are none, clamped to 32 bits.
    static int valueToInt(const char* text);
    /// A value text as a switch: true exactly when valueToInt gives 1.
    static bool valueToBool(const char* text);
    /// A value text as a float (at most 7 decimals count).
    static float valueToFloat(const char* text);
    /// A font size read from a layout file, held to what a label on screen can need (0 to
    /// kMaxTextFontSize); a size that is cut, or not a number, is logged and gives the limit.
    static float layoutFontSize(float size);

    // ---- layout files ------------------------------------------------------------------------
    /// Writes a `WidgetOptions` table (with the callback name and type) from an editor XML
    /// element; returns its offset.
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Applies a `WidgetOptions` table to a widget (nothing for another kind of node): anchor,
    /// size, tag, action tag, extension data, touch, name, position, scale, skew, visibility,
    /// z-order, colour, opacity, anchor, flips, callback name and type, layout component.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// A new plain widget with the options applied, autoreleased; null on allocation failure.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    /// Whether `options` is a valid `WidgetOptions` table.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

protected:
    /// The binary JSON stash (see the class comment).
    struct BinaryStash {
        Vec2 sizePercent;
        Vec2 positionPercent;
        float width = 0;
        float height = 0;
        Color3B color{0, 0, 0};
        int opacity = 255;
        Vec2 position;
        bool adaptScreen = false;
        Vec2 anchorPoint;
    };

    /// The groups of common keys a binary JSON walk recognises before a reader's own keys.
    enum BinaryKeyGroup : unsigned {
        kNoCommonKeys = 0,
        kBasicKeys = 1u << 0,        ///< size, position, tags, touch, name, transform, layout parameter
        kColorKeys = 1u << 1,        ///< opacity, colour, flips, anchor point
        kAdaptScreenKey = 1u << 2,   ///< "adaptScreen" (panels only)
    };
    /// A reader's own binary JSON key and what its entry does.
    struct BinaryKey {
        const char* key;
        std::function<void(const BinaryJsonNode& entry)> apply;
    };

    using BinaryKeyAction = std::function<void(const BinaryJsonNode& entry)>;
    /// An own-key action that stores the entry's value as a float (valueToFloat) in `target`.
    static BinaryKeyAction storeFloat(float& target);
    /// An own-key action that stores the entry's value as an integer (valueToInt) in `target`.
    static BinaryKeyAction storeInt(int& target);
    /// An own-key action that stores the low byte of the entry's integer value in `target`.
    static BinaryKeyAction storeByte(std::uint8_t& target);
    /// An own-key action that loads the entry as an image node through `load` (loadBinaryImage).
    static BinaryKeyAction loadImageEntry(BinaryJsonLoader* loader, const char* what,
                                          CsbReaderSupport::ResourceLoader load);

    /// Walks the children of `options` in file order: each is matched with the common keys of
    /// `groups`, then with `ownKeys` (first match wins); other keys are skipped.
    void walkBinaryProperties(ui::Widget* widget, BinaryJsonLoader* loader, const BinaryJsonNode& options,
                              unsigned groups, std::initializer_list<BinaryKey> ownKeys = {});

    /// Loads the image object `options[key]` ("resourceType" 0 a file through the search paths,
    /// 1 a frame of a loaded sprite sheet) through `load`; an empty name loads nothing, a missing
    /// file or frame is logged (naming `what`) and left out. Whether something was loaded.
    static bool loadJsonImage(const rapidjson::Value& options, const char* key, const char* what,
                              const CsbReaderSupport::ResourceLoader& load);
    /// As loadJsonImage for a binary JSON image node (path in its first child, type in its third).
    static bool loadBinaryImage(BinaryJsonLoader* loader, const BinaryJsonNode& image, const char* what,
                                const CsbReaderSupport::ResourceLoader& load);
    /// A loader that calls `widget`'s image setter `load` (name and resource type).
    template <typename Widget, typename Owner>
    static CsbReaderSupport::ResourceLoader loaderOf(Widget* widget,
                                                     void (Owner::*load)(const std::string&, ui::TextureResType))
    {
        return [widget, load](const std::string& name, ui::TextureResType type) { (widget->*load)(name, type); };
    }
    /// A binary JSON image node's resource type: its third child's value as an integer.
    static int binaryResourceType(const BinaryJsonNode& image);
    /// A font name of the older forms: the JSON resource prefix followed by `name` when that
    /// file exists, else `name` itself (a system font).
    static std::string fontNameOrFile(const std::string& name);
    /// `value` as an enumerator of `Enum` whose values run from 0 to `last`; 0 outside (files
    /// are not trusted to stay in range).
    template <typename Enum>
    static Enum enumFrom(int value, int last)
    {
        return static_cast<Enum>(value >= 0 && value <= last ? value : 0);
    }
    /// The director's window size (the size of a widget that adapts to the screen).
    static Size windowSize();

    /// The widget readers' step "common options": the base reader applied to `widget`.
    static void applyWidgetOptions(ui::Widget* widget, const csb::WidgetOptions* options);

    BinaryStash _stash;

private:
    bool readBasicKey(ui::Widget* widget, const BinaryJsonNode& entry);
    bool readColorKey(ui::Widget* widget, const BinaryJsonNode& entry);
};

}  // namespace engine::studio
