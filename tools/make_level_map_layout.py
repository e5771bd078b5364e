#!/usr/bin/env python3
"""Writes resources/layouts/LevelLayer.xml: the level map. A vertical scroll view ("NodeScroll")
holds "NodeParent", which carries the map scenes stacked top to bottom and one level button per
level (a nested LevelBtnNode.csb tagged with its level number), level 1 at the top. Each button
stands on the road the scenes draw: the scenes use whole road waves (turns=4 phase=0 in
resources/art/pictures.txt), so the road is one line through all of them. The back button sits
at the bottom left and the top bar (ShopLayer.csb) at the top edge.
Usage: tools/make_level_map_layout.py > resources/layouts/LevelLayer.xml"""
import math

LEVELS = 260
WIDTH = 640
SCENE_HEIGHT = 1136          # the map scene pictures (map_scene1..3.png)
FIRST_LEVEL_FROM_TOP = 230   # below the top bar
# Between two levels down the map. The head marker stands 116 points below the button of the level
# reached (the map's offset plus the head's place in its holder) and reaches about 40 points
# further down; the next button's stars reach 74 points above it. The spacing keeps them apart.
SPACING = 240
# Enough scenes for every level and a margin below the last.
SCENES = math.ceil((FIRST_LEVEL_FROM_TOP + (LEVELS - 1) * SPACING + 600) / SCENE_HEIGHT)
ROAD_TURNS = 4               # half waves of the road per scene (resources/art/pictures.txt)
HEIGHT = SCENES * SCENE_HEIGHT


def road_x(from_top):
    """The road's centre at a distance from the map's top, as the scene pictures draw it."""
    inside = from_top % SCENE_HEIGHT
    return WIDTH * (0.5 + 0.24 * math.sin(inside / SCENE_HEIGHT * ROAD_TURNS * math.pi))


def scenes():
    out = []
    for s in range(SCENES):
        k = s % 3 + 1
        out.append(f'''              <Node ClassName="Sprite" Name="scene_{s + 1}">
                <Position X="0" Y="{HEIGHT - (s + 1) * SCENE_HEIGHT}"/>
                <FileData Type="PlistSubImage" Path="map_scene{k}.png" Plist="Mappic{k}.plist"/>
              </Node>''')
    return out


def buttons():
    out = []
    for level in range(1, LEVELS + 1):
        from_top = FIRST_LEVEL_FROM_TOP + (level - 1) * SPACING
        out.append(f'''              <Node ClassName="ProjectNode" Name="level_{level}" Tag="{level}">
                <Position X="{road_x(from_top):.1f}" Y="{HEIGHT - from_top}"/>
                <FileData Path="LevelBtnNode.csb"/>
              </Node>''')
    return out


def main():
    children = "\n".join(scenes() + buttons())
    print(f'''<?xml version="1.0" encoding="UTF-8"?>
<!-- Written by tools/make_level_map_layout.py: edit the script, not this file. The level map:
     {SCENES} map scenes and {LEVELS} level buttons (tags 1 to {LEVELS}) in "NodeParent" inside the
     scroll view "NodeScroll", the back button and the nested top bar. -->
<Layout Version="1.0">
  <Node ClassName="Layer" CustomClassName="LevelLayer" Name="LevelLayer">
    <Size X="{WIDTH}" Y="1140"/>
    <Children>
      <Node ClassName="ScrollView" Name="NodeScroll" ScrollDirectionType="Vertical" IsBounceEnabled="True"
            ClipAble="True" ComboBoxIndex="1" BackColorAlpha="255" PercentWidthEnabled="True"
            PercentHeightEnabled="True" TouchEnable="True">
        <Position X="0" Y="1140"/>
        <Size X="{WIDTH}" Y="1140"/>
        <PreSize X="1" Y="1"/>
        <AnchorPoint ScaleX="0" ScaleY="1"/>
        <SingleColor R="95" G="184" B="232"/>
        <InnerNodeSize Width="{WIDTH}" Height="{HEIGHT}"/>
        <Children>
          <Node ClassName="Node" Name="NodeParent">
            <Children>
{children}
            </Children>
          </Node>
        </Children>
      </Node>
      <Node ClassName="Button" Name="back_btn" TouchEnable="True" CallBackType="Touch" CallBackName="goBackToMenuLayer"
            VerticalEdge="BottomEdge" BottomMargin="24">
        <Position X="66" Y="66"/>
        <Size X="84" Y="84"/>
        <AnchorPoint ScaleX="0.5" ScaleY="0.5"/>
        <NormalFileData Type="PlistSubImage" Path="button_back.png" Plist="levelui2.plist"/>
        <PressedFileData Type="PlistSubImage" Path="button_back.png" Plist="levelui2.plist"/>
      </Node>
      <Node ClassName="ProjectNode" Name="TopBar" VerticalEdge="TopEdge" TopMargin="0" InnerActionSpeed="1.0">
        <Position X="0" Y="1020"/>
        <Size X="{WIDTH}" Y="120"/>
        <FileData Path="ShopLayer.csb"/>
      </Node>
    </Children>
  </Node>
</Layout>''')


if __name__ == "__main__":
    main()
