/*
 * Loads small documents through DataReaderHelper and checks what ends up in ArmatureDataManager,
 * along with the copying rules of the data records themselves. To compare whole forms, the
 * manager's content is written out as one text and the texts are compared as strings. Reader gives
 * the different load calls one signature, so tables of inputs can run in a loop. Loaded data stays
 * in the shared manager until it is destroyed, so a test that loads more than once has to reset it
 * or use different names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "ArmatureTestSupport.h"
#include "armature/ArmatureDataModel.h"
#include "base/SAXParser.h"

namespace engine::studio::test {
namespace {

// Values that would round to zero are replaced by 0 first, so -0.0001 prints as "0.000" and not as
// "-0.000", which would make equal data look different.
std::string number(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.3f", std::fabs(value) < 5e-4f ? 0.0f : value);
    return buffer;
}

// Bones, sprite skins and frames all print through here, so a field added to this line is compared
// for all three.
void describeBase(std::ostringstream& out, const BaseData& d)
{
    out << " x" << number(d.x) << " y" << number(d.y) << " z" << d.zOrder << " k" << number(d.skewX) << ","
        << number(d.skewY) << " c" << number(d.scaleX) << "," << number(d.scaleY) << " color" << d.useColor << ":"
        << d.a << "," << d.r << "," << d.g << "," << d.b;
}

template <typename MapType>
std::vector<std::string> sortedKeys(const MapType& map)
{
    // Sorting removes the map's own key order, so that order cannot make two equal loads differ.
    std::vector<std::string> keys = map.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

/// Everything the manager holds, in a canonical text (names sorted; numbers to 3 decimals).
/// The image width and height are left out: the XML form does not keep them.
std::string describeManager()
{
    // The lookups below need no null check, because each key comes from the map that is then asked
    // for it.
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    std::ostringstream out;
    for (const std::string& name : sortedKeys(manager->getArmatureDatas())) {
        ArmatureData* armature = manager->getArmatureData(name);
        out << "armature " << name << "\n";
        for (const std::string& boneName : sortedKeys(armature->boneDataDic)) {
            BoneData* bone = armature->getBoneData(boneName);
            out << " bone " << bone->name << " parent '" << bone->parentName << "'";
            describeBase(out, *bone);
            // Displays keep their list order, so two swapped displays show up as a difference.
            for (DisplayData* display : bone->displayDataList) {
                out << "\n  display " << display->displayType << " " << display->displayName;
                // The cast gives null for displays of other types, whose line ends after the name.
                if (auto* sprite = dynamic_cast<SpriteDisplayData*>(display)) describeBase(out, sprite->skinData);
            }
            out << "\n";
        }
    }
    for (const std::string& name : sortedKeys(manager->getAnimationDatas())) {
        AnimationData* animation = manager->getAnimationData(name);
        out << "animation " << name << "\n";
        // Movement names are taken in list order, not sorted, so the order of movements is
        // compared too.
        for (const std::string& movementName : animation->movementNames) {
            MovementData* m = animation->getMovement(movementName);
            out << " movement " << m->name << " dr" << m->duration << " to" << m->durationTo << " tw" << m->durationTween
                << " loop" << m->loop << " ease" << m->tweenEasing << " scale" << number(m->scale) << "\n";
            for (const std::string& boneName : sortedKeys(m->movementBoneDataDic)) {
                MovementBoneData* b = m->getMovementBoneData(boneName);
                out << "  bone " << b->name << " delay" << number(b->delay) << " scale" << number(b->scale) << " dr"
                    << number(b->duration) << "\n";
                // An added closing frame prints like the others, so the forms must also agree on
                // when one is added.
                for (FrameData* f : b->frameList) {
                    out << "   frame " << f->frameIndex << " dr" << f->duration << " dI" << f->displayIndex << " tween"
                        << f->isTween << " ease" << f->tweenEasing << " blend" << f->blendFunc.src << "," << f->blendFunc.dst
                        << " evt'" << f->eventName << "'";
                    describeBase(out, *f);
                    out << "\n";
                }
            }
        }
    }
    for (const std::string& name : sortedKeys(manager->getTextureDatas())) {
        TextureData* t = manager->getTextureData(name);
        out << "texture " << name << " pivot" << number(t->pivotX) << "," << number(t->pivotY);
        for (ContourData* contour : t->contourDataList) {
            out << " contour";
            for (const Vec2& v : contour->vertexList) out << " (" << number(v.x) << "," << number(v.y) << ")";
        }
        out << "\n";
    }
    return out.str();
}

using Reader = std::function<bool(ArmatureFileContext&)>;

TEST_F(ArmatureDataTest, xml_json_and_binary_forms_load_to_the_same_data)
{
    // This vector has to outlive the loop, because the binary entry captures it by reference and
    // passes on a raw pointer.
    const std::vector<std::uint8_t> binary = binaryFromJson(heroJson());
    const struct {
        const char* form;
        Reader read;
    } forms[] = {
        {"xml", [](ArmatureFileContext& c) { return DataReaderHelper::addDataFromCache(heroXml(), c); }},
        {"json", [](ArmatureFileContext& c) { return DataReaderHelper::addDataFromJsonCache(heroJson(), c); }},
        {"json with byte-order mark",
         [](ArmatureFileContext& c) { return DataReaderHelper::addDataFromJsonCache(std::string("\xEF\xBB\xBF") + heroJson(), c); }},
        {"binary", [&](ArmatureFileContext& c) { return DataReaderHelper::addDataFromBinaryCache(binary.data(), binary.size(), c); }},
    };
    std::string reference;
    for (const auto& form : forms) {
        SCOPED_TRACE(form.form);
        // Each form loads into an empty manager; data left by the form before could hide something
        // that this one fails to load.
        ArmatureDataManager::destroyInstance();
        ArmatureFileContext c = context("hero");
        ASSERT_TRUE(form.read(c));
        const std::string described = describeManager();
        // The XML form runs first and becomes the reference for the other three.
        if (reference.empty()) reference = described;
        EXPECT_EQ(described, reference);
    }
    // Spot checks against the formats' rules.
    MovementBoneData* arm = ArmatureDataManager::getInstance()->getAnimationData("hero")->getMovement("walk")->getMovementBoneData("arm");
    // The manager now holds the last form, the binary one. When the texts above agree, these
    // checks hold for the other forms as well.
    ASSERT_EQ(arm->frameList.size(), 3u);  // two frames and the closing copy
    // The first frame lasts 5, so the second starts at 5. Its 15 more put the closing copy at 20,
    // and the copy keeps the x of 30.
    EXPECT_EQ(arm->getFrameData(1)->frameIndex, 5);
    EXPECT_EQ(arm->getFrameData(2)->frameIndex, 20);
    EXPECT_FLOAT_EQ(arm->getFrameData(2)->x, 30);
    EXPECT_NEAR(arm->getFrameData(0)->skewX, 1.5708f, 1e-4f);
    EXPECT_NEAR(arm->getFrameData(0)->skewY, -1.5708f, 1e-4f);
    EXPECT_FLOAT_EQ(arm->getFrameData(0)->y, 10);
    TextureData* body = ArmatureDataManager::getInstance()->getTextureData("body");
    ASSERT_EQ(body->contourDataList.size(), 1u);
    // The JSON text lists this point first and the XML text lists it last as (10, -10); both are
    // expected to end up last, with y pointing up.
    EXPECT_EQ(body->getContourData(0)->vertexList.back(), Vec2(10, 10));
    EXPECT_FLOAT_EQ(ArmatureDataManager::getInstance()->getTextureData("arm")->pivotX, 0.25f);
}

TEST_F(ArmatureDataTest, format_rules_convert_units_versions_and_colours)
{
    // The first frame gives engine_x and x different values, so the result shows which one was
    // read.
    ArmatureFileContext xml = context("rules.xml");
    ASSERT_TRUE(DataReaderHelper::addDataFromCache(R"(<s version="2.0"><armatures><armature name="a"><b name="b"/></armature></armatures>
<animations><animation name="a"><mov name="m" dr="4"><b name="b" dl="3">
<f engine_x="7" x="99" dr="2" bd="8"><colorTransform aM="50" a="0"/></f>
<f x="1" dr="2" bd="4"><colorTransform/></f></b></mov></animation></animations>
<TextureAtlas><SubTexture name="t" width="0" height="0" engine_pX="3" engine_pY="3"/></TextureAtlas></s>)", xml));
    MovementBoneData* b = ArmatureDataManager::getInstance()->getAnimationData("a")->getMovement("m")->getMovementBoneData("b");
    // The stored dl of 3 is expected as a delay of 2, one less.
    EXPECT_FLOAT_EQ(b->delay, 2);
    EXPECT_FLOAT_EQ(b->getFrameData(0)->x, 7);  // version 2.0 reads engine_x
    // The multiplier aM is a percentage: 50 percent of 255 is 127.5, cut to 127. The empty
    // colorTransform of the second frame gives a red of 100, not 255.
    EXPECT_EQ(b->getFrameData(0)->a, 127);
    EXPECT_EQ(b->getFrameData(0)->blendFunc.src, 0x302u);
    EXPECT_EQ(b->getFrameData(0)->blendFunc.dst, 1u);
    EXPECT_EQ(b->getFrameData(1)->r, 100);
    EXPECT_EQ(b->getFrameData(1)->blendFunc.src, 1u);
    TextureData* zeroSized = ArmatureDataManager::getInstance()->getTextureData("t");
    EXPECT_FLOAT_EQ(zeroSized->pivotX, 0.5f);  // no division by a zero size
    EXPECT_FLOAT_EQ(zeroSized->pivotY, 0.5f);

    // This document joins the first one in the same manager, so its entries use another name, "c"
    // instead of "a".
    ArmatureFileContext json = context("rules.json");
    ASSERT_TRUE(DataReaderHelper::addDataFromJsonCache(R"({"content_scale": 0.5,
 "armature_data": [{"name": "c", "version": 1.1, "bone_data": [{"name": "b", "x": 100, "y": 40,
   "color": {"a": 10, "r": 20}, "display_data": [{"displayType": 2, "plist": "fx/p.plist"}]}]}],
 "animation_data": [{"name": "c", "mov_data": [{"name": "m", "sc": 2, "mov_bone_data": [{"name": "b",
   "frame_data": [{"fi": 3, "dr": 9, "twEP": [1, null, 2]}]}]}]}]})", json));
    BoneData* bone = ArmatureDataManager::getInstance()->getArmatureData("c")->getBoneData("b");
    // The content_scale of 0.5 halves positions: 100 becomes 50 and 40 becomes 20.
    EXPECT_FLOAT_EQ(bone->x, 50);
    EXPECT_FLOAT_EQ(bone->y, 20);
    EXPECT_TRUE(bone->useColor);
    EXPECT_EQ(bone->a, 10);
    // A channel that the colour entry leaves out takes 255.
    EXPECT_EQ(bone->g, 255);
    EXPECT_EQ(bone->getDisplayData(0)->displayName, "assets/fx/p.plist");
    MovementData* movement = ArmatureDataManager::getInstance()->getAnimationData("c")->getMovement("m");
    EXPECT_FLOAT_EQ(movement->scale, 1);  // "sc" counts only with "dr"
    MovementBoneData* frames = movement->getMovementBoneData("b");
    ASSERT_EQ(frames->frameList.size(), 1u);  // version 1.1: no closing frame
    // The version stands in the armature entry but decides how animation frames are read: at 1.1
    // the index is the stored "fi" of 3, and the "dr" of 9 does not shift it.
    EXPECT_EQ(frames->getFrameData(0)->frameIndex, 3);
    // The null keeps its place as 0, so the 2 stays third.
    EXPECT_EQ(frames->getFrameData(0)->easingParams, (std::vector<float>{1, 0, 2}));
}

TEST_F(ArmatureDataTest, data_model_subtracts_and_copies_by_its_rules)
{
    BaseData from, to, difference;
    from.skewX = 3.0f;
    to.skewX = -3.0f;
    to.tweenRotate = 1;
    from.r = 7;
    difference.subtract(&from, &to, true);
    // The plain difference is -3 - 3 = -6, more than half a turn, so a full turn brings it to
    // about 0.283. The tweenRotate of 1 then adds another turn, giving about 6.566.
    EXPECT_NEAR(difference.skewX, -6.0f + 6.2831855f + 6.2831855f, 1e-4f);
    // Both skewY values are 0, so just the extra turn remains, and it runs opposite to the one in
    // skewX.
    EXPECT_NEAR(difference.skewY, -6.2831855f, 1e-4f);
    // Neither record turns useColor on, so the red of 7 does not reach the difference.
    EXPECT_FALSE(difference.useColor);
    EXPECT_EQ(difference.r, 0);

    FrameData source, copy;
    source.easingParams = {1, 2, 3};
    source.frameIndex = 9;
    source.eventName = "e";
    copy.copy(&source);
    // The easing values are copied, while the frame's index and event name stay at their defaults.
    EXPECT_EQ(copy.easingParams.size(), 3u);
    EXPECT_EQ(copy.frameIndex, 0);
    EXPECT_TRUE(copy.eventName.empty());

    BaseData colour;
    colour.a = 300;
    // A channel can hold more than a byte and is narrowed by getColor: 300 - 256 = 44.
    EXPECT_EQ(colour.getColor().a, 44);

    AnimationData animation;
    auto* first = new MovementData();
    auto* second = new MovementData();
    first->name = second->name = "m";
    animation.addMovement(first);
    animation.addMovement(second);
    // The test gives up its own references here, so the animation must hold its own for the
    // pointer compared below to stay valid.
    first->release();
    second->release();
    EXPECT_EQ(animation.getMovement("m"), second);
    // A repeated name replaces the stored movement but is listed again, so the list can be longer
    // than the map.
    EXPECT_EQ(animation.movementNames.size(), 2u);
}

TEST_F(ArmatureDataTest, bad_documents_add_nothing_and_are_reported_once)
{
    const std::vector<std::uint8_t> notObject = binaryFromJson("[1, 2]");
    std::vector<std::uint8_t> truncated = binaryFromJson(heroJson());
    // Half the file still has the whole header, whose stored body size now reaches past the end of
    // the data.
    truncated.resize(truncated.size() / 2);
    std::string crowded = "<skeleton><armatures><armature name=\"crowded\"";
    // Together with "name" the element gets kMaxAttributes + 1 attributes, and it stays over the
    // limit if the constant changes.
    for (int i = 0; i < SAXParser::kMaxAttributes; ++i) crowded += " a" + std::to_string(i) + "=\"\"";
    crowded += "/></armatures></skeleton>";
    const struct {
        const char* name;
        Reader read;
    } cases[] = {
        {"json that does not parse", [](ArmatureFileContext& c) { return DataReaderHelper::addDataFromJsonCache("{\"armature_data\": [", c); }},
        {"json that is no object", [](ArmatureFileContext& c) { return DataReaderHelper::addDataFromJsonCache("[]", c); }},
        {"xml that does not parse", [](ArmatureFileContext& c) { return DataReaderHelper::addDataFromCache("<a><b></a>", c); }},
        {"xml without elements", [](ArmatureFileContext& c) { return DataReaderHelper::addDataFromCache("<!-- -->", c); }},
        {"xml with an element of too many attributes",
         [&](ArmatureFileContext& c) { return DataReaderHelper::addDataFromCache(crowded, c); }},
        {"binary whose root is no object",
         [&](ArmatureFileContext& c) { return DataReaderHelper::addDataFromBinaryCache(notObject.data(), notObject.size(), c); }},
        {"binary cut short",
         [&](ArmatureFileContext& c) { return DataReaderHelper::addDataFromBinaryCache(truncated.data(), truncated.size(), c); }},
    };
    for (const auto& badCase : cases) {
        SCOPED_TRACE(badCase.name);
        // The readers take the context by non-const reference, so each case gets a fresh one.
        ArmatureFileContext c = context("bad");
        EXPECT_FALSE(badCase.read(c));
        // The manager is not reset between cases, so an armature added by one case would fail the
        // later ones too.
        EXPECT_TRUE(ArmatureDataManager::getInstance()->getArmatureDatas().empty());
    }
    // Lines logged by the cases above must not count towards the one line expected for the missing
    // file.
    logged.clear();
    EXPECT_FALSE(DataReaderHelper::getInstance()->addDataFromFile("no/such/armature.json"));
    EXPECT_EQ(logged.size(), 1u);
    // A failed EXPECT does not end the test, so front() is called only if there is a line; with
    // none, the two empty strings are equal and this check fails too.
    EXPECT_NE(logged.empty() ? std::string() : logged.front(), std::string());
}

TEST_F(ArmatureDataTest, out_of_range_counts_are_clamped_and_missing_names_skipped)
{
    // Two durations of 2147483647 would overflow an int if simply added, and -3 would move an
    // index backwards. The armature has no bones at all, yet the track of "ghost" is still loaded.
    ArmatureFileContext c = context("hostile.json");
    ASSERT_TRUE(DataReaderHelper::addDataFromJsonCache(R"({
 "armature_data": [{"name": "h", "version": 0.2, "bone_data": []}],
 "animation_data": [{"name": "h", "mov_data": [{"name": "m", "dr": -5, "to": 2147483647, "sc": 1e30, "mov_bone_data": [
   {"name": "ghost", "dl": -1e30, "frame_data": [{"dr": 2147483647}, {"dr": 2147483647}, {"dr": -3}]},
   {"name": "empty", "frame_data": []}]}]}]})", c));
    MovementData* movement = ArmatureDataManager::getInstance()->getAnimationData("h")->getMovement("m");
    EXPECT_EQ(movement->duration, 0);
    EXPECT_EQ(movement->durationTo, DataReaderHelper::kMaxFrames);
    // Here "sc" comes with a "dr", so it counts, and 1e30 has to be cut to 1000 or less.
    EXPECT_LE(movement->scale, 1000);
    MovementBoneData* ghost = movement->getMovementBoneData("ghost");
    EXPECT_GE(ghost->delay, -1000);
    EXPECT_LE(ghost->duration, DataReaderHelper::kMaxFrames);
    for (FrameData* frame : ghost->frameList) {
        EXPECT_GE(frame->frameIndex, 0);
        EXPECT_LE(frame->frameIndex, DataReaderHelper::kMaxFrames);
    }
    EXPECT_TRUE(movement->getMovementBoneData("empty")->frameList.empty());  // no closing frame from nothing
}

TEST_F(ArmatureDataTest, binary_child_lists_that_share_nodes_are_read_within_the_file_size)
{
    // An animation entry of 255 keys whose list members all name the entry's own keys as their
    // children: movements, bones and frames nest into one another over a few kilobytes.
    std::string json = R"({"animation_data": [{"name": "a", "mov_data": [], "mov_bone_data": [], "frame_data": [])";
    // The name, the three lists and these 251 pads make 255 keys, the most that a node's one-byte
    // count can state.
    for (int i = 0; i < 251; ++i) json += ", \"pad" + std::to_string(i) + "\": []";
    json += "}]}";
    std::vector<std::uint8_t> file = binaryFromJson(json);
    // Nodes: 0 the root, 1 "animation_data", 2 the entry, 3 on its keys ("name" first).
    const std::size_t nodeArea = 88 + (file[80] | file[81] << 8 | file[82] << 16 | std::size_t(file[83]) << 24);
    // Two kinds of 12 bytes and 256 attributes of 8 put the node area at 2072 behind the 88-byte
    // header, so at 2160 in the file. Key 0 is left alone, as it holds the name that the entry is
    // looked up by below.
    for (std::size_t key = 1; key < 255; ++key) {
        std::uint8_t* node = &file[nodeArea + (3 + key) * 16];
        // Byte 4 of a node is its count and bytes 12 to 15 are its children offset. The offset 3 *
        // 16 = 48 fits in the lowest byte, so each list now points at the block of nodes it
        // belongs to.
        node[4] = 255;
        const std::uint8_t entryKeys[4] = {3 * 16, 0, 0, 0};
        std::copy(entryKeys, entryKeys + 4, node + 12);
    }
    ArmatureFileContext c = context("shared.csb");
    // Followed without a limit, three nested levels of 255 would mean 16,581,375 visits from just
    // 258 nodes. The load is still expected to succeed and keep the animation, with a logged line
    // that names the file.
    EXPECT_TRUE(DataReaderHelper::addDataFromBinaryCache(file.data(), file.size(), c));
    ASSERT_NE(ArmatureDataManager::getInstance()->getAnimationData("a"), nullptr);
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                            [](const std::string& line) { return line.find("shared.csb") != std::string::npos; }));
}

}  // namespace
}  // namespace engine::studio::test
