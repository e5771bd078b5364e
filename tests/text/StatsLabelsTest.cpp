// The director's statistics drawn with atlas labels over the built-in digit sheet.
#include "TextTestSupport.h"

#include "renderer/TextureCache.h"
#include "scene/DirectorStats.h"
#include "text/LabelAtlas.h"
#include "text/StatsDigitSheet.h"
#include "text/StatsLabels.h"

namespace engine::test {
namespace {

class StatsLabelsTest : public TextSceneTest {
protected:
    /// A label atlas of `text` over one row of three 12 × 12 cells, '.', '/' and '0', of which
    /// only the '0' is painted (green); added to the scene.
    LabelAtlas* labelOverThreeCells(const std::string& text)
    {
        TextPicture sheet(36, 12);
        sheet.paint(24, 0, 12, 12, {0, 255, 0, 255});
        EXPECT_TRUE(sheet.save(root + "cells.png"));
        Texture2D* texture = director->getTextureCache()->addImage("cells.png");
        EXPECT_NE(texture, nullptr);
        LabelAtlas* label = texture ? LabelAtlas::create(text, texture, 12, 12, '.') : nullptr;
        if (label) scene->addChild(label);
        return label;
    }
};

TEST_F(StatsLabelsTest, the_built_in_digit_sheet_has_its_documented_length_and_decodes)
{
    EXPECT_EQ(fpsImageDataLength(), 28127u);
    auto* image = new Image();
    ASSERT_TRUE(image->initWithImageData(kStatsDigitSheetPng, std::int64_t(fpsImageDataLength())));
    EXPECT_EQ(image->getWidth(), 999);
    EXPECT_EQ(image->getHeight(), 54);
    image->release();
}

TEST_F(StatsLabelsTest, switched_on_the_statistics_are_drawn_in_the_lower_left_corner)
{
    drawFrame();
    EXPECT_FALSE(hasInk(0, 0, 64, 50)) << "off by default";
    director->setDisplayStats(true);
    drawFrame();
    drawFrame();
    EXPECT_TRUE(director->getStats().hasLabels());
    EXPECT_TRUE(hasInk(0, 0, 40, 20)) << "the frame-rate label at the origin";
    EXPECT_TRUE(hasInk(0, 22, 60, 20)) << "the draw-call label one line up";
    EXPECT_NE(director->getTextureCache()->getTextureForKey(StatsLabels::kTextureKey), nullptr);
}

TEST_F(StatsLabelsTest, a_label_atlas_draws_each_byte_from_its_cell)
{
    LabelAtlas* label = labelOverThreeCells(".0");
    ASSERT_NE(label, nullptr);
    drawFrame();
    EXPECT_EQ(pixelAt(18, 6), (Rgba{0, 255, 0, 255})) << "byte '0' (48) is cell 2";
    EXPECT_FALSE(hasInk(0, 0, 12, 12)) << "cell 0 is empty";
    EXPECT_EQ(label->getDescription(), "<LabelAtlas | Tag = -1, Label = '.0'>");
    label->setString("0");
    EXPECT_EQ(label->getQuadsToDraw(), 1);
}

TEST_F(StatsLabelsTest, a_byte_past_the_last_cell_of_the_sheet_leaves_its_place_empty)
{
    // '3' would be the third cell of a second row, under the '0', which the sheet does not have.
    LabelAtlas* label = labelOverThreeCells("30");
    ASSERT_NE(label, nullptr);
    drawFrame();
    EXPECT_FALSE(hasInk(0, 0, 12, 12)) << "nothing where the '3' is";
    EXPECT_EQ(pixelAt(18, 6), (Rgba{0, 255, 0, 255})) << "the '0' after it in its place";
    EXPECT_EQ(label->getContentSize().width, 24.0f);
}

}  // namespace
}  // namespace engine::test
