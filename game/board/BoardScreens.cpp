#include "board/BoardScreens.h"

#include "shell/SafeAudio.h"

namespace game {

namespace {
namespace board_screens {

BoardScreens* installed = nullptr;

BoardScreens& quietDefault()
{
    static BoardScreens screens;
    return screens;
}

}  // namespace board_screens
}  // namespace

BoardScreens& BoardScreens::get()
{
    return board_screens::installed != nullptr ? *board_screens::installed
                                               : board_screens::quietDefault();
}

void BoardScreens::playSound(const std::string& name) { SafeAudio::playEffect(name); }

void BoardScreens::stopMusic() { SafeAudio::getInstance()->stopMusic(); }

void BoardScreens::install(BoardScreens* screens) { board_screens::installed = screens; }

}  // namespace game
