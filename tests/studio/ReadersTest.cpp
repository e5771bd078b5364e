/*
 * Loads compiled scene files and checks, record by record, that each named node has the class and
 * options its reader should give it. Most tests follow one path: capture the log, load a fixture,
 * look up nodes by name in a table of cases, and run the check stored with each name. Afterwards
 * the log is searched for the resources that were meant to be missing. Other tests look at drawn
 * pixels, feed JSON straight to the audio component, or ask the object factory for readers by
 * name. The expected sizes, colours and texts are tied to the fixture files, so a change to a
 * fixture needs a matching change here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <rapidjson/document.h>

#include "2d/ParticleSystemQuad.h"
#include "2d/Sprite.h"
#include "2d/TMXTiledMap.h"
#include "StudioSceneSupport.h"
#include "base/ObjectFactory.h"
#include "renderer/FontDefinition.h"
#include "studio/BoneNodeReader.h"
#include "studio/ButtonReader.h"
#include "studio/CSLoader.h"
#include "studio/ComAudio.h"
#include "studio/ComExtensionData.h"
#include "studio/GameMapReader.h"
#include "studio/LayoutReader.h"
#include "studio/NodeReader.h"
#include "studio/ParticleReader.h"
#include "studio/SingleNodeReader.h"
#include "studio/SkeletonNodeReader.h"
#include "studio/SpriteReader.h"
#include "studio/StudioModule.h"
#include "studio/TextAtlasReader.h"
#include "studio/TextBMFontReader.h"
#include "studio/TextReader.h"
#include "studio/WidgetReader.h"
#include "studio/CheckBoxReader.h"
#include "studio/ImageViewReader.h"
#include "studio/ListViewReader.h"
#include "studio/LoadingBarReader.h"
#include "studio/PageViewReader.h"
#include "studio/ScrollViewReader.h"
#include "studio/SliderReader.h"
#include "studio/TextFieldReader.h"
#include "text/Label.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/TextField.h"
#include "ui/Helper.h"
#include "ui/Layout.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"

namespace engine::studio::test {
namespace {

using engine::test::kBlue;
using engine::test::kGreen;
using engine::test::kRed;
using engine::test::kWhite;
using engine::test::readPixel;

/// One record of a family fixture: the node's name and what must hold of the node built.
struct ReaderCase {
    // Serves both as the lookup key under the fixture's root and as the trace label of a failure.
    const char* name;
    // Called only with a node that was found. The class is not checked beforehand, so each check
    // does its own cast.
    std::function<void(Node*)> check;
};

// A name that is not found ends the whole table, because the fatal assertion returns from this
// function. A fatal assertion inside a check only leaves that check, and the next record is still
// examined. In both cases the calling test carries on with whatever follows.
void checkCases(Node* root, const std::vector<ReaderCase>& cases)
{
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = root->getChildByName(c.name);
        ASSERT_NE(node, nullptr);
        c.check(node);
    }
}

// Returns null after a failed expectation instead of stopping, since a fatal assertion cannot be
// used in a function with a return value. Every caller therefore asserts on the result before
// touching it.
template <typename T>
T* as(Node* node)
{
    T* typed = dynamic_cast<T*>(node);
    EXPECT_NE(typed, nullptr);
    return typed;
}

class ReadersTest : public StudioSceneTest {};

TEST_F(ReadersTest, node_records_become_their_nodes_with_resources_from_the_search_path)
{
    // Set up before the load, because the messages counted at the end are written while the
    // readers run.
    LogLines log;
    Node* root = loadIntoScene("nodes.csb");
    ASSERT_NE(root, nullptr);
    const std::vector<ReaderCase> cases = {
        {"group", [](Node* n) {
             // A plain node is identified by what it is not: the cast to Sprite has to fail.
             EXPECT_EQ(dynamic_cast<Sprite*>(n), nullptr);
             EXPECT_EQ(n->getTag(), 3);
             EXPECT_EQ(n->getPosition(), Vec2(5, 6));
         }},
        {"sprite", [](Node* n) {
             Sprite* s = as<Sprite>(n);
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->getTextureRect().size, Size(8, 8));
             EXPECT_EQ(s->getOpacity(), 128);  // the colour's alpha wins over Alpha 255
             EXPECT_EQ(s->getColor(), Color3B(255, 255, 255));
             EXPECT_TRUE(s->isFlippedX());
             EXPECT_EQ(s->getBlendFunc().src, 770u);
             EXPECT_EQ(s->getBlendFunc().dst, 1u);
         }},
        {"framed", [](Node* n) {
             Sprite* s = as<Sprite>(n);
             ASSERT_NE(s, nullptr);
             ASSERT_NE(s->getSpriteFrame(), nullptr);  // the sheet came from the frame's Plist
             EXPECT_EQ(s->getOpacity(), 100);
             EXPECT_EQ(s->getColor(), Color3B(10, 20, 30));
         }},
        {"no_image", [](Node* n) {
             // A sprite whose image is missing stays a sprite with an empty texture rectangle. The
             // particle and map records behave differently: without a usable resource they do not
             // become a particle system or a tile map.
             Sprite* s = as<Sprite>(n);
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->getTextureRect().size, Size::ZERO);
         }},
        {"particles", [](Node* n) {
             auto* p = as<ParticleSystemQuad>(n);
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->getPositionType(), ParticleSystem::PositionType::GROUPED);
             EXPECT_EQ(p->getBlendFunc().dst, 1u);
         }},
        {"no_particles", [](Node* n) { EXPECT_EQ(dynamic_cast<ParticleSystem*>(n), nullptr); }},
        {"map", [](Node* n) {
             auto* map = as<TMXTiledMap>(n);
             ASSERT_NE(map, nullptr);
             // The map is 32 × 32 from its own tiles, so the size in the record must not be
             // applied over it.
             EXPECT_EQ(map->getContentSize(), Size(32, 32));  // not the stored 100 × 100
         }},
        {"bad_map", [](Node* n) {
             // A map that cannot be built is replaced by a plain node holding one label, which
             // puts the error on screen at the place where the map would have been.
             EXPECT_EQ(dynamic_cast<TMXTiledMap*>(n), nullptr);
             ASSERT_EQ(n->getChildrenCount(), 1u);
             auto* label = dynamic_cast<Label*>(n->getChildren().at(0));
             ASSERT_NE(label, nullptr);
             EXPECT_EQ(label->getString(), "Some error of gid are in TMX Layer 'empty'");
         }},
        {"framed_map", [](Node* n) { EXPECT_EQ(dynamic_cast<TMXTiledMap*>(n), nullptr); }},
        {"music", [](Node* n) {
             EXPECT_EQ(n->getTag(), 9);
             // The audio record does not become a node class of its own. It yields a node that
             // carries a component, so it is reached through getComponent.
             auto* audio = dynamic_cast<ComAudio*>(n->getComponent("music"));
             ASSERT_NE(audio, nullptr);  // found under the record's name
             EXPECT_TRUE(audio->isLoop());
             // Only part of the path is compared, since the file that was found may be stored with
             // its folder in front. The missing file in the next record keeps exactly the text it
             // was given.
             EXPECT_NE(audio->getFile().find("beep.wav"), std::string::npos);
         }},
        {"quiet", [](Node* n) {
             auto* audio = dynamic_cast<ComAudio*>(n->getComponent("quiet"));
             ASSERT_NE(audio, nullptr);
             EXPECT_FALSE(audio->isLoop());
             EXPECT_EQ(audio->getFile(), "missing.wav");
         }},
    };
    checkCases(root, cases);
    // Each missing resource was reported once, naming it.
    for (const char* missing : {"missing.png", "missing.plist", "missing.wav"}) {
        // An exact count: zero would mean a silent failure, and two would mean the same resource
        // was reported again.
        EXPECT_EQ(log.count(missing), 1) << missing;
    }
}

TEST_F(ReadersTest, widget_records_become_their_widgets_with_their_options)
{
    LogLines log;
    Node* root = loadIntoScene("widgets.csb");
    ASSERT_NE(root, nullptr);
    const std::vector<ReaderCase> cases = {
        {"plain", [](Node* n) {
             // Widget is the base class of the other controls, so this cast alone would also
             // accept a button. The options below are the ones shared by all widget records.
             auto* w = as<ui::Widget>(n);
             ASSERT_NE(w, nullptr);
             EXPECT_EQ(w->getTag(), 4);
             EXPECT_TRUE(w->isTouchEnabled());
             EXPECT_EQ(w->getCallbackType(), "Click");
             EXPECT_EQ(w->getCallbackName(), "Play");
             EXPECT_EQ(w->getAnchorPoint(), Vec2(0.5f, 0.5f));
             EXPECT_EQ(w->getContentSize(), Size(10, 12));
             EXPECT_TRUE(w->isLayoutComponentEnabled());
             // The custom property is kept in a component attached to the widget, not in the
             // widget itself.
             auto* data = dynamic_cast<ComExtensionData*>(w->getComponent(ComExtensionData::COMPONENT_NAME));
             ASSERT_NE(data, nullptr);
             EXPECT_EQ(data->getCustomProperty(), "kind=plain");
         }},
        {"button", [](Node* n) {
             auto* b = as<ui::Button>(n);
             ASSERT_NE(b, nullptr);
             EXPECT_EQ(b->getTitleText(), "Go");
             EXPECT_FLOAT_EQ(b->getTitleFontSize(), 12.0f);
             // Enabled and bright are two separate flags, and the record's display state has to
             // switch off both.
             EXPECT_FALSE(b->isEnabled());
             EXPECT_FALSE(b->isBright());
             EXPECT_TRUE(b->isScale9Enabled());
             EXPECT_EQ(b->getCapInsetsNormal(), Rect(1, 1, 2, 2));
             EXPECT_EQ(b->getContentSize(), Size(30, 20));  // the nine-slice size
             // The texture keeps its own 8 × 8 size while the widget is stretched to 30 × 20, so
             // the two sizes must not be mixed up.
             EXPECT_EQ(b->getNormalTextureSize(), Size(8, 8));
             EXPECT_EQ(b->getTitleColor(), Color3B(0, 255, 0));  // its alpha byte is not used
         }},
        {"plain_button", [](Node* n) {
             auto* b = as<ui::Button>(n);
             ASSERT_NE(b, nullptr);
             EXPECT_TRUE(b->isEnabled());  // no DisplayState: enabled and bright
             EXPECT_TRUE(b->isBright());
             EXPECT_FLOAT_EQ(b->getTitleFontSize(), 14.0f);
         }},
        {"text", [](Node* n) {
             auto* t = as<ui::Text>(n);
             ASSERT_NE(t, nullptr);
             EXPECT_EQ(t->getString(), "Hello");
             EXPECT_FLOAT_EQ(t->getFontSize(), 14.0f);
             EXPECT_EQ(t->getFontName(), "DejaVu Sans");  // the missing font file leaves the name
             EXPECT_TRUE(t->isTouchScaleChangeEnabled());
             EXPECT_EQ(t->getColor(), Color3B(255, 255, 255));  // the file's colour is the text's
             // The colour from the file goes to the label's text colour together with its alpha of
             // 200. The widget's own colour stays white, as otherwise the text would be tinted
             // twice.
             EXPECT_EQ(t->getLabelRenderer()->getTextColor(), Color4B(255, 0, 0, 200));
             // The widget must not adapt to its text here, or the stored 50 × 20 would be replaced
             // by the size of the rendered string.
             EXPECT_FALSE(t->isIgnoreContentAdaptWithSize());
             EXPECT_EQ(t->getContentSize(), Size(50, 20));
         }},
        {"atlas", [](Node* n) {
             auto* a = as<ui::TextAtlas>(n);
             ASSERT_NE(a, nullptr);
             EXPECT_EQ(a->getString(), "21");
             EXPECT_TRUE(a->isIgnoreContentAdaptWithSize());
             // Two characters, each 8 wide and 8 high, give 16 × 8.
             EXPECT_EQ(a->getContentSize(), Size(16, 8));  // its text's size, not 100 × 100
         }},
        {"no_atlas", [](Node* n) {
             auto* a = as<ui::TextAtlas>(n);
             ASSERT_NE(a, nullptr);
             EXPECT_EQ(a->getString(), "");
         }},
        {"bitmap", [](Node* n) {
             auto* t = as<ui::TextBMFont>(n);
             ASSERT_NE(t, nullptr);
             EXPECT_NE(t->getFntFile().find("tiny.fnt"), std::string::npos);
             EXPECT_EQ(t->getString(), "AB");
             // The width is the first glyph's advance plus the last glyph's own width: 5 + 4 = 9.
             EXPECT_EQ(t->getContentSize().width, 9.0f);  // advance 5, then a 4-wide glyph
         }},
        {"no_font", [](Node* n) {
             auto* t = as<ui::TextBMFont>(n);
             ASSERT_NE(t, nullptr);
             EXPECT_EQ(t->getFntFile(), "");
             EXPECT_EQ(t->getString(), "AB");  // still stored
         }},
        {"panel", [](Node* n) {
             auto* l = as<ui::Layout>(n);
             ASSERT_NE(l, nullptr);
             EXPECT_TRUE(l->isClippingEnabled());
             EXPECT_EQ(l->getBackGroundColorType(), ui::Layout::BackGroundColorType::SOLID);
             // The background colour and the size must survive the missing image, so a failed
             // texture may not end the reading of the record early.
             EXPECT_EQ(l->getBackGroundColorOpacity(), 128);
             EXPECT_EQ(l->getBackGroundImageTextureSize(), Size::ZERO);  // missing image
             EXPECT_EQ(l->getContentSize(), Size(40, 30));
         }},
        {"nine", [](Node* n) {
             auto* l = as<ui::Layout>(n);
             ASSERT_NE(l, nullptr);
             EXPECT_TRUE(l->isBackGroundImageScale9Enabled());
             // In an 8 × 8 image this centre leaves a border of two pixels on every side, as 2 + 4
             // + 2 = 8. The border keeps its size when the panel grows to 24 × 16.
             EXPECT_EQ(l->getBackGroundImageCapInsets(), Rect(2, 2, 4, 4));
             EXPECT_EQ(l->getBackGroundImageTextureSize(), Size(8, 8));
             EXPECT_EQ(l->getContentSize(), Size(24, 16));
         }},
    };
    checkCases(root, cases);
    for (const char* missing : {"missing.png", "missing.ttf", "missing.fnt"}) {
        // At least one message is asked for here, not exactly one as for the node records, so a
        // file may be reported more than once without failing.
        EXPECT_GE(log.count(missing), 1) << missing;
    }
}

TEST_F(ReadersTest, control_records_become_check_boxes_sliders_images_bars_and_text_fields)
{
    LogLines log;
    Node* root = loadIntoScene("controls.csb");
    ASSERT_NE(root, nullptr);
    const std::vector<ReaderCase> cases = {
        {"box", [](Node* n) {
             auto* b = as<ui::CheckBox>(n);
             ASSERT_NE(b, nullptr);
             // The box is selected and disabled at the same time, so switching it off must not
             // clear the selection, nor may the selection be refused because the box is disabled.
             EXPECT_TRUE(b->isSelected());
             EXPECT_FALSE(b->isEnabled());
             EXPECT_FALSE(b->isBright());
             EXPECT_EQ(b->getContentSize(), Size(8, 8));
         }},
        {"plain_box", [](Node* n) {
             auto* b = as<ui::CheckBox>(n);
             ASSERT_NE(b, nullptr);
             EXPECT_FALSE(b->isSelected());  // a converted box without CheckedState starts unselected
             EXPECT_TRUE(b->isEnabled());
         }},
        {"slider", [](Node* n) {
             auto* s = as<ui::Slider>(n);
             ASSERT_NE(s, nullptr);
             // The percent has to arrive even though the slider is disabled.
             EXPECT_EQ(s->getPercent(), 30);
             EXPECT_FALSE(s->isEnabled());
             EXPECT_FALSE(s->isBright());
         }},
        {"plain_slider", [](Node* n) {
             auto* s = as<ui::Slider>(n);
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->getPercent(), 0);
             EXPECT_TRUE(s->isEnabled());
         }},
        {"image", [](Node* n) {
             auto* v = as<ui::ImageView>(n);
             ASSERT_NE(v, nullptr);
             EXPECT_TRUE(v->isScale9Enabled());
             EXPECT_EQ(v->getContentSize(), Size(20, 10));
             // Same centre as the nine-slice panel: two pixels are left on each side of the 8 × 8
             // image.
             EXPECT_EQ(v->getCapInsets(), Rect(2, 2, 4, 4));
             EXPECT_EQ(v->getVirtualRendererSize(), Size(8, 8));
         }},
        {"plain_image", [](Node* n) {
             auto* v = as<ui::ImageView>(n);
             ASSERT_NE(v, nullptr);
             EXPECT_FALSE(v->isScale9Enabled());
             EXPECT_EQ(v->getVirtualRendererSize(), Size(32, 8));
             // Loading the image can set the widget to the texture's 32 × 8, so the stored size
             // has to come after the image. In the other order this would read 32 × 8.
             EXPECT_EQ(v->getContentSize(), Size(100, 50));  // the stored size, applied again
         }},
        {"no_image", [](Node* n) {
             auto* v = as<ui::ImageView>(n);
             ASSERT_NE(v, nullptr);
             EXPECT_EQ(v->getVirtualRendererSize(), Size::ZERO);
         }},
        {"bar", [](Node* n) {
             auto* b = as<ui::LoadingBar>(n);
             ASSERT_NE(b, nullptr);
             EXPECT_FLOAT_EQ(b->getPercent(), 25.0f);
             // Both directions appear in this fixture, RIGHT here and LEFT in the next record, so
             // a reader that ignored the option would fail one of them.
             EXPECT_EQ(b->getDirection(), ui::LoadingBar::Direction::RIGHT);
             EXPECT_EQ(b->getVirtualRendererSize(), Size(8, 8));
         }},
        {"plain_bar", [](Node* n) {
             auto* b = as<ui::LoadingBar>(n);
             ASSERT_NE(b, nullptr);
             EXPECT_FLOAT_EQ(b->getPercent(), 80.0f);
             EXPECT_EQ(b->getDirection(), ui::LoadingBar::Direction::LEFT);
             EXPECT_EQ(b->getVirtualRendererSize(), Size(8, 8));  // the frame of the file's sheet
         }},
        {"field", [](Node* n) {
             auto* f = as<ui::TextField>(n);
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(f->getPlaceHolder(), "Name");
             // The é takes two bytes in UTF-8, so these four characters are five bytes. A limit of
             // four counted in bytes would cut the text to three characters.
             EXPECT_EQ(f->getString(), "h\xC3\xA9ll");  // four whole characters, not four bytes
             EXPECT_EQ(f->getFontSize(), 12);
             EXPECT_EQ(f->getFontName(), "DejaVu Sans");  // the missing font file leaves the name
             EXPECT_TRUE(f->isMaxLengthEnabled());
             EXPECT_FALSE(f->isIgnoreContentAdaptWithSize());
             EXPECT_EQ(f->getContentSize(), Size(60, 20));
         }},
        {"secret", [](Node* n) {
             auto* f = as<ui::TextField>(n);
             ASSERT_NE(f, nullptr);
             EXPECT_TRUE(f->isPasswordEnabled());
             EXPECT_EQ(f->getPasswordStyleText(), "#");
             // The password flag and the length flag are read separately: this field hides its
             // text but has no limit.
             EXPECT_FALSE(f->isMaxLengthEnabled());
             EXPECT_EQ(f->getString(), "abc");  // the length limit is off, so 1 is not applied
         }},
        {"plain_field", [](Node* n) {
             auto* f = as<ui::TextField>(n);
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(f->getPlaceHolder(), "Text Field");
             EXPECT_EQ(f->getFontSize(), 20);
             EXPECT_FALSE(f->isPasswordEnabled());
         }},
        {"huge_field", [](Node* n) {
             auto* f = as<ui::TextField>(n);
             ASSERT_NE(f, nullptr);
             // The requested size is held at the upper bound instead of being passed on to the
             // font renderer. The log line counted after the table shows that this does not happen
             // silently.
             EXPECT_EQ(f->getFontSize(), kMaxTextFontSize);  // what a label on screen can need
         }},
    };
    checkCases(root, cases);
    // Counted for the whole fixture, so another record that names this image raises the number.
    EXPECT_EQ(log.count("missing.png"), 2);  // one line for each record that names it
    EXPECT_EQ(log.count("missing.ttf"), 1);
    // The message carries the size that was asked for, not the one in use, and appears once
    // although the size may be needed in several places.
    EXPECT_EQ(log.count("font size 4096"), 1);
}

TEST_F(ReadersTest, container_records_become_scroll_list_and_page_views)
{
    LogLines log;
    // Whether each node is attached to a parent when the per-node callback sees it.
    std::map<std::string, bool> attachedWhenSeen;
    // Loads directly instead of through the fixture's helper, because the per-node callback has to
    // be passed along. That is also why the root is added to the scene by hand below.
    Node* root = CSLoader::createNode("containers.csb", [&](Ref* ref) {
        auto* node = static_cast<Node*>(ref);
        // Stored under the node's name, so two nodes of the same name would overwrite each other.
        // Names in this fixture have to be unique.
        attachedWhenSeen[node->getName()] = node->getParent() != nullptr;
    });
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    // An untouched list view that supplies the default direction and gravity, so the case for the
    // unknown direction does not repeat those defaults as constants.
    ui::ListView* fresh = ui::ListView::create();
    const std::vector<ReaderCase> cases = {
        {"scroll", [](Node* n) {
             auto* v = as<ui::ScrollView>(n);
             ASSERT_NE(v, nullptr);
             EXPECT_EQ(v->getDirection(), ui::ScrollView::Direction::HORIZONTAL);
             EXPECT_TRUE(v->isBounceEnabled());
             EXPECT_TRUE(v->isClippingEnabled());
             EXPECT_EQ(v->getContentSize(), Size(40, 30));
             // The height is that of the view, 30, and only the width of 100 goes beyond it, which
             // fits the horizontal direction.
             EXPECT_EQ(v->getInnerContainerSize(), Size(100, 30));  // never smaller than the view
             EXPECT_EQ(v->getBackGroundColorType(), ui::Layout::BackGroundColorType::GRADIENT);
             EXPECT_EQ(v->getBackGroundColorOpacity(), 90);
         }},
        {"plain_scroll", [](Node* n) {
             auto* v = as<ui::ScrollView>(n);
             ASSERT_NE(v, nullptr);
             EXPECT_EQ(v->getDirection(), ui::ScrollView::Direction::NONE);
             EXPECT_FALSE(v->isBounceEnabled());
             // With nothing larger to scroll, the inner container is as big as the view itself.
             EXPECT_EQ(v->getInnerContainerSize(), Size(20, 20));
         }},
        {"nine_scroll", [](Node* n) {
             auto* v = as<ui::ScrollView>(n);
             ASSERT_NE(v, nullptr);
             EXPECT_TRUE(v->isBackGroundImageScale9Enabled());
             // The centre again leaves two pixels on each side, so scroll views have to treat
             // nine-slice backgrounds the way plain panels do.
             EXPECT_EQ(v->getBackGroundImageCapInsets(), Rect(2, 2, 4, 4));
             EXPECT_EQ(v->getBackGroundImageTextureSize(), Size(8, 8));
             EXPECT_EQ(v->getContentSize(), Size(24, 16));
         }},
        {"list", [](Node* n) {
             auto* l = as<ui::ListView>(n);
             ASSERT_NE(l, nullptr);
             EXPECT_EQ(l->getDirection(), ui::ScrollView::Direction::VERTICAL);
             EXPECT_EQ(l->getGravity(), ui::ListView::Gravity::CENTER_HORIZONTAL);
             // The margin and the gravity are stored by the list itself, so they are checked apart
             // from the scroll view options that it shares.
             EXPECT_FLOAT_EQ(l->getItemsMargin(), 6.0f);
             EXPECT_EQ(l->getContentSize(), Size(30, 40));
             EXPECT_EQ(l->getInnerContainerSize(), Size(30, 90));
         }},
        {"row", [](Node* n) {
             auto* l = as<ui::ListView>(n);
             ASSERT_NE(l, nullptr);
             EXPECT_EQ(l->getDirection(), ui::ScrollView::Direction::HORIZONTAL);
             EXPECT_EQ(l->getGravity(), ui::ListView::Gravity::BOTTOM);
             EXPECT_TRUE(l->isBounceEnabled());
             // Fatal, because the next line reads item 0 and the list could be empty.
             ASSERT_EQ(l->getItemsCount(), 1u);  // the plain node is no widget: left out
             EXPECT_EQ(l->getItem(0)->getName(), "item");
         }},
        {"odd_list", [fresh](Node* n) {
             auto* l = as<ui::ListView>(n);
             ASSERT_NE(l, nullptr);
             EXPECT_EQ(l->getDirection(), fresh->getDirection());  // an unknown direction text changes nothing
             EXPECT_EQ(l->getGravity(), fresh->getGravity());
         }},
        {"pages", [](Node* n) {
             auto* p = as<ui::PageView>(n);
             ASSERT_NE(p, nullptr);
             EXPECT_TRUE(p->isClippingEnabled());
             EXPECT_EQ(p->getBackGroundColorType(), ui::Layout::BackGroundColorType::SOLID);
             EXPECT_EQ(p->getBackGroundImageTextureSize(), Size::ZERO);  // missing image, colours kept
             EXPECT_EQ(p->getContentSize(), Size(32, 24));
             // The count is fatal since both pages are read by index right after it. The order
             // matters too: the text stood between the two pages and must not leave a gap.
             ASSERT_EQ(p->getPages().size(), 2u);  // the text is no layout: left out
             EXPECT_EQ(p->getPages().at(0)->getName(), "page_one");
             EXPECT_EQ(p->getPages().at(1)->getName(), "page_two");
             // The rejected child must not end up as an ordinary child of the page view either.
             EXPECT_EQ(p->getChildByName("not_a_page"), nullptr);
         }},
    };
    checkCases(root, cases);
    EXPECT_EQ(log.count("missing.png"), 1);
    // The two rejected children are still reported to the callback, but with no parent. All others
    // are attached to their container by the time they are seen.
    const std::map<std::string, bool> expected = {
        {"scroll", true},        {"plain_scroll", true}, {"nine_scroll", true}, {"list", true},
        {"row", true},           {"item", true},         {"not_an_item", false}, {"odd_list", true},
        {"pages", true},         {"page_one", true},     {"not_a_page", false},  {"page_two", true}};
    // Comparing whole maps also catches a node that was reported without being expected, or one
    // that was never reported.
    EXPECT_EQ(attachedWhenSeen, expected);
}

TEST_F(ReadersTest, a_screen_of_widgets_loads_and_draws_where_its_layout_puts_them)
{
    Node* screen = loadIntoScene("screen.csb");
    ASSERT_NE(screen, nullptr);
    // Positions and sizes that depend on the parent are worked out here, so it has to come before
    // the frame is drawn.
    ui::Helper::doLayout(screen);
    drawFrame();
    EXPECT_EQ(readPixel(2, 30), kBlue);    // the screen's own background
    // This point and the next are 8 pixels apart on both axes. An image of 8 × 8 or less could not
    // cover them both, so the pair shows the stretching.
    EXPECT_EQ(readPixel(10, 10), kRed);    // the button's image, stretched to 16 × 16
    EXPECT_EQ(readPixel(18, 18), kRed);
    EXPECT_EQ(readPixel(44, 12), kWhite);  // "3" of the character map
    EXPECT_EQ(readPixel(56, 56), kGreen);  // the corner panel
    // Same row as the corner panel but further left, so the panel must not spread over the whole
    // width.
    EXPECT_EQ(readPixel(30, 56), kBlue);
    EXPECT_EQ(readPixel(28, 44), kRed);    // "0" and "1" of the image view's character map
    EXPECT_EQ(readPixel(36, 44), kGreen);
    // The next two points lie on one row, five pixels apart, with the end of the bar's filled part
    // between them.
    EXPECT_EQ(readPixel(25, 28), kRed);    // the loading bar's filled half
    EXPECT_EQ(readPixel(30, 28), kBlue);   // and the screen behind its empty half
    EXPECT_EQ(readPixel(10, 30), kRed);    // the scroll view's content
    // Ten pixels to the right of the content point on the same row. If clipping were off, red
    // could show here.
    EXPECT_EQ(readPixel(20, 30), kBlue);   // clipped at the scroll view's edge
}

TEST_F(ReadersTest, an_outlined_text_of_a_font_file_draws_in_its_font_with_the_outline)
{
    Node* holder = loadIntoScene("outlined_text.csb");
    ASSERT_NE(holder, nullptr);
    auto* text = as<ui::Text>(holder->getChildByName("outlined"));
    ASSERT_NE(text, nullptr);
    Label* label = text->getLabelRenderer();
    EXPECT_EQ(text->getFontType(), ui::Text::FontType::TTF);
    // The font comes from the system's DejaVu package at this fixed path, so the test needs it
    // installed.
    EXPECT_EQ(label->getTTFConfig().fontFilePath, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    // The renderer must use the size the widget reports, which keeps text and widget from drifting
    // apart.
    EXPECT_EQ(label->getTTFConfig().fontSize, text->getFontSize());
    EXPECT_EQ(label->getTTFConfig().outlineSize, 2);
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::OUTLINE);
    EXPECT_EQ(label->getString(), "HI");
    // The white letters stand in their blue outline.
    drawFrame();
    const Size size = text->getContentSize();
    // The widget's lower left corner in world space. The loops use it directly as a pixel
    // position, which holds only while one world unit is one pixel.
    const Vec2 corner = text->convertToWorldSpace(Vec2::ZERO);
    int white = 0, blue = 0;
    for (int y = int(corner.y); y < int(corner.y + size.height); ++y) {
        for (int x = int(corner.x); x < int(corner.x + size.width); ++x) {
            const auto pixel = readPixel(x, y);
            // Only exact matches count. Pixels at the edges of the letters are blends of two
            // colours and fall into neither sum, so the checks ask for more than ten of each and
            // not for a fixed number.
            white += pixel == kWhite ? 1 : 0;
            blue += pixel == kBlue ? 1 : 0;
        }
    }
    EXPECT_GT(white, 10);
    EXPECT_GT(blue, 10);
}

TEST_F(ReadersTest, audio_entries_that_cannot_be_used_are_refused_and_name_the_component)
{
    // A record, whether it is accepted, and the name the component bears afterwards. The name
    // counts even for a refused record, since it tells which component was at fault.
    struct Case {
        const char* json;
        bool accepted;
        const char* name;
    };
    const Case cases[] = {
        {R"({"classname": "CCComAudio", "fileData": {"path": "beep.wav", "resourceType": 1}})", false, "CCComAudio"},
        {R"({"classname": "CCComAudio", "name": "click", "fileData": {"path": "", "resourceType": 0}})", false, "click"},
        {R"({"classname": "Other", "fileData": {"path": "beep.wav", "resourceType": 0}})", false, "Other"},
        {R"({"name": "nameless", "fileData": {"path": "beep.wav", "resourceType": 0}})", false, "CCComAudio"},
    };
    // The names show the order of choice: the record's name if it has one, as with click, else its
    // class name, as with Other. The last record has no class name, and its name is not taken over
    // either.
    for (const Case& c : cases) {
        rapidjson::Document document;
        document.Parse(c.json);
        ComAudio* audio = ComAudio::create();
        ASSERT_NE(audio, nullptr);
        ComAudio::SerializeRecord record;
        // The record only points to the document, so the document has to stay alive during the
        // serialize call. Both are local to one round of the loop.
        record.json = &document;
        EXPECT_EQ(audio->serialize(&record), c.accepted) << c.json;
        EXPECT_EQ(audio->getName(), c.name) << c.json;
        EXPECT_EQ(audio->getFile(), "") << c.json;
    }
    // A null record is refused with false, the same answer as for an unusable one.
    EXPECT_FALSE(ComAudio::create()->serialize(nullptr));
}

TEST_F(ReadersTest, every_registered_name_resolves_to_its_reader_in_the_linked_program)
{
    // Called before the lookups so that the names are registered even if no scene has been loaded
    // in this process.
    installStudioReaders();
    struct Registration {
        // The text that the factory is asked for, which has to match the registered name exactly.
        const char* name;
        Ref* instance;
    };
    const Registration registrations[] = {
        {"NodeReader", NodeReader::getInstance()},
        {"WidgetReader", WidgetReader::getInstance()},
        {"SingleNodeReader", SingleNodeReader::getInstance()},
        {"SpriteReader", SpriteReader::getInstance()},
        {"ParticleReader", ParticleReader::getInstance()},
        {"GameMapReader", GameMapReader::getInstance()},
        {"ButtonReader", ButtonReader::getInstance()},
        {"TextReader", TextReader::getInstance()},
        {"TextAtlasReader", TextAtlasReader::getInstance()},
        {"TextBMFontReader", TextBMFontReader::getInstance()},
        {"LayoutReader", LayoutReader::getInstance()},
        {"BoneNodeReader", BoneNodeReader::getInstance()},
        {"SkeletonNodeReader", SkeletonNodeReader::getInstance()},
        {"CheckBoxReader", CheckBoxReader::getInstance()},
        {"SliderReader", SliderReader::getInstance()},
        {"ImageViewReader", ImageViewReader::getInstance()},
        {"LoadingBarReader", LoadingBarReader::getInstance()},
        {"TextFieldReader", TextFieldReader::getInstance()},
        {"ScrollViewReader", ScrollViewReader::getInstance()},
        {"ListViewReader", ListViewReader::getInstance()},
        {"PageViewReader", PageViewReader::getInstance()},
    };
    ObjectFactory* factory = ObjectFactory::getInstance();
    for (const Registration& r : registrations) {
        // Compared by address, so the factory must hand out the one shared reader and not create a
        // second.
        EXPECT_EQ(factory->createObject(r.name), r.instance) << r.name;
    }
    // Components are new objects on every request; the loader's own readers have no name.
    Ref* first = factory->createObject("ComExtensionData");
    EXPECT_NE(dynamic_cast<ComExtensionData*>(first), nullptr);
    // Different addresses prove two objects only while the first is still alive, because freed
    // memory could be handed out again.
    EXPECT_NE(factory->createObject("ComExtensionData"), first);
    EXPECT_NE(dynamic_cast<ComAudio*>(factory->createObject("ComAudio")), nullptr);
    // A name that was never registered gives null, which callers can test for.
    EXPECT_EQ(factory->createObject("ProjectNodeReader"), nullptr);
    EXPECT_EQ(factory->createObject("ComAudioReader"), nullptr);
}

}  // namespace
}  // namespace engine::studio::test
