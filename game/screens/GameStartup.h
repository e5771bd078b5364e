#pragma once

#include <string>
#include <vector>

namespace engine {
class GLView;
}

namespace game {

/// The shortest visible height the screens are laid out for, in design points: a 3:4 tablet
/// screen at the design width of 640 points.
constexpr float kShortestVisibleHeight = 854.0f;
/// Gives the view the game's design resolution: width x height with the fixed-width policy, so
/// the scene is `width` points wide and as tall as the frame's shape makes it. A frame wider
/// than that leaves room for (shorter than kShortestVisibleHeight points) shows a scene of
/// width x kShortestVisibleHeight whole instead, centred, with bars at the sides.
void setGameDesignResolution(engine::GLView& view, float width, float height);

/// The scale of the dialogs' panels: 1, or 0.8 on screens less than 960 points high.
float panelScale();
void setPanelScale(float scale);
/// The panel scale for a visible height in design points.
float panelScaleForVisibleHeight(float visibleHeight);

/// The game's resource search paths, in lookup order (relative to the resource root).
const std::vector<std::string>& gameSearchPaths();
/// Empties the file service's path cache, then sets the game's search paths.
void setGameSearchPaths();

/// The game's layout readers, in order of registration.
const std::vector<std::string>& gameReaderNames();
/// Registers the game's readers with the layout loader (a name registered before keeps its
/// first registration).
void registerGameReaders();

/// What launch does after the view exists: the panel scale for the visible height, the player
/// record, the search paths, the strings file and label font, the readers, the ad banner and
/// interstitial. The menu scene is run by the caller.
void prepareGameLaunch();

/// The game goes to the background: a level won but not yet booked is booked, the player record
/// is saved and the music paused. False
/// (logged) when the record could not be written. Before the menu has read the record nothing is
/// saved (true).
bool enterBackground();
/// The game comes back: the record is read again (lives refill for the time away), the music
/// resumes and a due rating reward is paid. Before the menu has read the record it is not read
/// here either (the menu's read comes later).
void enterForeground();

}  // namespace game
