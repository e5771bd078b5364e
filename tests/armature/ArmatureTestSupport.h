/*
 * Turns one small armature into the text and binary inputs of the readers, and gives each test an
 * empty manager to load them into. For the binary form rapidjson parses the text, then
 * BinaryJsonWriter walks the tree, filling tables of kinds, nodes and strings that refer to one
 * another by index or byte offset, and joins them into one byte vector at the end. The two text
 * forms state the same hero in different units, so a change to one needs the matching change in
 * the other.
 */
#pragma once

// Shared pieces of the armature tests: the fixture armature in its three file forms, a writer
// of the binary JSON form (from any JSON document), and a fixture that resets the singletons.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "armature/ArmatureDataManager.h"
#include "armature/DataReaderHelper.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/PoolManager.h"

namespace engine::studio::test {

/// Writes a JSON document in the studio's binary JSON form: one object kind per object, its
/// members as attributes in stored order; numbers and booleans as texts.
class BinaryJsonWriter {
public:
    // The root has no parent to reserve a slot for it, so node 0 is made here. The empty string
    // goes in first and therefore sits at offset 0.
    static std::vector<std::uint8_t> write(const rapidjson::Value& root)
    {
        BinaryJsonWriter w;
        w.emptyText = w.text("");
        w.nodes.resize(1);
        w.fillElement(0, root);
        return w.file();
    }

private:
    // Takes 16 bytes once written. A member's node names the kind of the object that holds it and
    // its position in that kind; an object inside an array names its own kind and leaves attribute
    // at -1. The count is one byte, so a container can hold at most 255 entries.
    struct RawNode {
        std::int16_t object = -1, attribute = -1;
        std::uint8_t count = 0;
        std::uint32_t value = 0, children = 0;
    };
    // The attributes are finished 8-byte records, one per member: a type letter, three zero bytes
    // and the offset of the member's name, low byte first.
    struct Kind {
        std::uint32_t name = 0;
        std::vector<std::uint8_t> attributes;
    };

    // Offsets count from the start of the string area. Equal strings are stored again each time:
    // after the empty text, "object" lands at 1 and the next string at 8.
    std::uint32_t text(const std::string& s)
    {
        const auto offset = static_cast<std::uint32_t>(strings.size());
        strings.insert(strings.end(), s.begin(), s.end());
        strings.push_back('\0');
        return offset;
    }
    // The letters follow rapidjson's type numbers counted up from N: null 0 is N, false 1 is O,
    // true 2 is P, and so on to number 6, which is T.
    static char letterOf(const rapidjson::Value& v)
    {
        if (v.IsNull()) return 'N';
        if (v.IsBool()) return v.GetBool() ? 'P' : 'O';
        if (v.IsObject()) return 'Q';
        if (v.IsArray()) return 'R';
        if (v.IsString()) return 'S';
        return 'T';
    }
    // IsInt is asked before IsNumber so that 20 stays "20", while 0.2 becomes "0.2000000". Seven
    // decimals carry an angle such as 1.5707963 unchanged.
    std::string scalarText(const rapidjson::Value& v)
    {
        if (v.IsBool()) return v.GetBool() ? "1" : "0";
        if (v.IsString()) return v.GetString();
        if (v.IsInt()) return std::to_string(v.GetInt());
        if (v.IsNumber()) {
            char buffer[64];
            std::snprintf(buffer, sizeof(buffer), "%.7f", v.GetDouble());
            return buffer;
        }
        return "null";
    }
    /// A new object kind for `object`; returns its index.
    std::int16_t kindOf(const rapidjson::Value& object)
    {
        // No equal kind is looked up, so two objects of the same shape get two kinds. The
        // attribute order must match the order in which fillChildren numbers the members, because
        // a node finds its key by that position.
        Kind kind;
        kind.name = text("object");
        for (const auto& member : object.GetObject()) {
            const std::uint32_t name = text(member.name.GetString());
            kind.attributes.push_back(static_cast<std::uint8_t>(letterOf(member.value)));
            kind.attributes.insert(kind.attributes.end(), 3, 0);
            for (int i = 0; i < 4; ++i) kind.attributes.push_back((name >> (8 * i)) & 0xff);
        }
        kinds.push_back(kind);
        return static_cast<std::int16_t>(kinds.size() - 1);
    }
    /// Allocates `count` consecutive nodes; returns the first index.
    std::size_t block(std::size_t count)
    {
        // Growing the vector can move the nodes, so callers keep indexes and hold no reference to
        // a node across this call.
        const std::size_t first = nodes.size();
        nodes.resize(first + count);
        return first;
    }
    // The whole block of siblings is reserved before the first child is filled, so deeper blocks
    // land behind it and one offset with a count finds the siblings. The four members of the hero
    // root take nodes 1 to 4, at byte offset 16.
    void fillChildren(std::size_t index, const rapidjson::Value& v, std::int16_t ownKind)
    {
        if (v.IsObject()) {
            const std::size_t first = block(v.MemberCount());
            nodes[index].count = static_cast<std::uint8_t>(v.MemberCount());
            nodes[index].children = static_cast<std::uint32_t>(first * 16);
            std::int16_t i = 0;
            for (const auto& member : v.GetObject()) fillMember(first + std::size_t(i), member.value, ownKind, i), ++i;
        } else if (v.IsArray()) {
            const std::size_t first = block(v.Size());
            nodes[index].count = static_cast<std::uint8_t>(v.Size());
            nodes[index].children = static_cast<std::uint32_t>(first * 16);
            for (rapidjson::SizeType i = 0; i < v.Size(); ++i) fillElement(first + i, v[i]);
        }
    }
    // An object member involves two kinds: its own node points to the parent's kind, where its key
    // is, while its children get the new kind made here. Arrays pass -1, as their elements have no
    // keys.
    void fillMember(std::size_t index, const rapidjson::Value& v, std::int16_t parentKind, std::int16_t attribute)
    {
        nodes[index].object = parentKind;
        nodes[index].attribute = attribute;
        nodes[index].value = (v.IsObject() || v.IsArray()) ? emptyText : text(scalarText(v));
        fillChildren(index, v, v.IsObject() ? kindOf(v) : -1);
    }
    void fillElement(std::size_t index, const rapidjson::Value& v)
    {
        if (v.IsObject()) {
            const std::int16_t kind = kindOf(v);
            nodes[index].object = kind;
            nodes[index].value = emptyText;
            fillChildren(index, v, kind);
        } else if (v.IsArray()) {
            nodes[index].value = emptyText;
            fillChildren(index, v, -1);
        } else {
            // A scalar element has no kind to hold a type letter, so count carries its rapidjson
            // type number: 6 for both numbers in [1, 2].
            nodes[index].attribute = 0;
            nodes[index].count = static_cast<std::uint8_t>(v.GetType());
            nodes[index].value = text(scalarText(v));
            nodes[index].children = emptyText;
        }
    }
    // The -1 of an absent kind or attribute arrives cast to 0xffff and is written as two 0xff
    // bytes.
    static void put16(std::vector<std::uint8_t>& out, std::uint16_t x)
    {
        out.push_back(x & 0xff);
        out.push_back(x >> 8);
    }
    static void put32(std::vector<std::uint8_t>& out, std::uint32_t x)
    {
        for (int i = 0; i < 4; ++i) out.push_back((x >> (8 * i)) & 0xff);
    }
    // Each area's offset is the body size at the moment the area is appended, so offsets and
    // appends must stay in step. They count from the end of the 88-byte header, which is 64 zero
    // bytes and six 32-bit fields.
    std::vector<std::uint8_t> file()
    {
        std::vector<std::uint8_t> body;
        std::vector<std::uint8_t> attributes;
        for (const Kind& kind : kinds) {
            put32(body, 0);
            put32(body, kind.name);
            // A kind's records start where those collected so far end: 0 for the first kind, 8 for
            // the second if the first has one member.
            put32(body, static_cast<std::uint32_t>(attributes.size()));
            attributes.insert(attributes.end(), kind.attributes.begin(), kind.attributes.end());
        }
        const auto attributeArea = static_cast<std::uint32_t>(body.size());
        body.insert(body.end(), attributes.begin(), attributes.end());
        const auto nodeArea = static_cast<std::uint32_t>(body.size());
        for (const RawNode& n : nodes) {
            put16(body, static_cast<std::uint16_t>(n.object));
            put16(body, static_cast<std::uint16_t>(n.attribute));
            body.push_back(n.count);
            // This padding keeps a node at the 16 bytes that the children offsets are multiplied
            // by.
            body.insert(body.end(), 3, 0);
            put32(body, n.value);
            put32(body, n.children);
        }
        const auto stringArea = static_cast<std::uint32_t>(body.size());
        body.insert(body.end(), strings.begin(), strings.end());
        std::vector<std::uint8_t> out(64, 0);
        put32(out, static_cast<std::uint32_t>(body.size()));
        put32(out, 0);
        put32(out, 0);
        put32(out, attributeArea);
        put32(out, nodeArea);
        put32(out, stringArea);
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }

    std::vector<Kind> kinds;
    std::vector<RawNode> nodes;
    std::vector<char> strings;
    std::uint32_t emptyText = 0;
};

/// The binary JSON form of a JSON text (which must parse).
inline std::vector<std::uint8_t> binaryFromJson(const std::string& json)
{
    rapidjson::Document document;
    document.Parse(json.c_str());
    // A fatal assertion cannot be used in a function that returns a value, so a bad text fails the
    // test but still runs through the writer.
    EXPECT_FALSE(document.HasParseError()) << json;
    return BinaryJsonWriter::write(document);
}

/// The fixture armature "hero" in the JSON form (data version 0.2: frames carry durations).
/// Armature entries and displays keep the member order the binary form reads by position.
inline const char* heroJson()
{
    // In "walk" the arm's frames last 5 and 15, which add up to the movement's 20, so they start
    // at 0 and 5 and the closing frame falls at 20.
    return R"({
 "content_scale": 1,
 "armature_data": [{"__type": "ArmatureData", "version": 0.2, "name": "hero", "bone_data": [
   {"name": "body", "parent": "", "display_data": [
     {"name": "body.png", "displayType": 0, "skin_data": [{"x": 0, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0}]}]},
   {"name": "arm", "parent": "body", "z": 2, "display_data": [
     {"name": "arm.png", "displayType": 0, "skin_data": [{"x": 0, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0}]},
     {"name": "hat", "displayType": 1}]}]}],
 "animation_data": [{"name": "hero", "mov_data": [
   {"name": "walk", "dr": 20, "to": 4, "drTW": 20, "lp": true, "twE": 0, "mov_bone_data": [
     {"name": "body", "dl": 0, "frame_data": [
       {"x": 0, "y": 0, "dI": 0, "dr": 10, "evt": "step"},
       {"x": 0, "y": 0, "dI": 0, "dr": 10}]},
     {"name": "arm", "dl": 0, "frame_data": [
       {"x": 0, "y": 10, "kX": 1.5707963, "kY": -1.5707963, "cX": 1, "cY": 1, "dI": 0, "z": 1, "dr": 5},
       {"x": 30, "y": -20, "kX": 0, "kY": 0, "cX": 2, "cY": 1, "dI": 0, "z": 1, "dr": 15}]}]},
   {"name": "wave", "dr": 10, "to": 0, "drTW": 10, "lp": false, "twE": 0, "mov_bone_data": [
     {"name": "arm", "dl": 0, "frame_data": [
       {"x": 0, "y": 0, "dI": 0, "dr": 10, "evt": "raise"}]}]}]}],
 "texture_data": [
   {"name": "body", "width": 20, "height": 20, "pX": 0.5, "pY": 0.5, "contour_data": [
     {"vertex": [{"x": 10, "y": 10}, {"x": 10, "y": 0}, {"x": 0, "y": 0}]}]},
   {"name": "arm", "width": 8, "height": 4, "pX": 0.25, "pY": 0.5}]
})";
}

/// The same armature in the XML form: degrees, y down, durations, pixel pivots.
inline const char* heroXml()
{
    // An XML declaration must be the very first text, so it follows the opening bracket directly.
    // The values convert to those of heroJson: kY 90 to -1.5707963, y -10 to 10, and a pivot of 2
    // by 2 pixels on an 8 by 4 image to 0.25 and 0.5.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<skeleton name="hero" version="1.8">
 <armatures>
  <armature name="hero">
   <b name="body" z="0"><d name="body.png"/></b>
   <b name="arm" parent="body" z="2"><d name="arm.png"/><d name="hat" isArmature="1"/></b>
  </armature>
 </armatures>
 <animations>
  <animation name="hero">
   <mov name="walk" dr="20" to="4" drTW="20" lp="1" twE="NaN">
    <b name="body" sc="1" dl="0">
     <f x="0" y="0" dI="0" dr="10" evt="step"/>
     <f x="0" y="0" dI="0" dr="10"/>
    </b>
    <b name="arm" sc="1" dl="0">
     <f x="0" y="-10" kX="90" kY="90" cX="1" cY="1" dI="0" z="1" dr="5"/>
     <f x="30" y="20" kX="0" kY="0" cX="2" cY="1" dI="0" z="1" dr="15"/>
    </b>
   </mov>
   <mov name="wave" dr="10" to="0" drTW="10" lp="0" twE="0">
    <b name="arm" dl="0"><f x="0" y="0" dI="0" dr="10" evt="raise"/></b>
   </mov>
  </animation>
 </animations>
 <TextureAtlas>
  <SubTexture name="body" width="20" height="20" pX="10" pY="10">
   <con><con_vt x="0" y="0"/><con_vt x="10" y="0"/><con_vt x="10" y="-10"/></con>
  </SubTexture>
  <SubTexture name="arm" width="8" height="4" pX="2" pY="2"/>
 </TextureAtlas>
</skeleton>)";
}

/// Resets the armature singletons around each test and collects logged lines.
class ArmatureDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ArmatureDataManager::destroyInstance();
        setLogListener([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override
    {
        // The listener captures this, so it has to go before the fixture is destroyed.
        setLogListener(nullptr);
        // Objects waiting in the pool are released while the manager still exists.
        PoolManager::getInstance()->getCurrentPool()->clear();
        ArmatureDataManager::destroyInstance();
    }
    /// A reading context for a file named `name` in "assets/".
    static ArmatureFileContext context(const std::string& name)
    {
        // The base path ends in a slash because names found in a file are put straight behind it:
        // "fx/p.plist" is expected as "assets/fx/p.plist".
        ArmatureFileContext c;
        c.fileName = "assets/" + name;
        c.basePath = "assets/";
        return c;
    }

    // Starts empty in each test, as Google Test builds a new fixture object for each one.
    std::vector<std::string> logged;
};

}  // namespace engine::studio::test
