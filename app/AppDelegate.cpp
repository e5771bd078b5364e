#include "AppDelegate.h"

#include "audio/AudioEngine.h"
#include "base/RunFailures.h"
#include "audio/SimpleAudioEngine.h"
#include "platform/GLView.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/GLViewImpl.h"
#include "scene/Director.h"
#include "screens/BackKey.h"
#include "screens/GameDisplayScene.h"
#include "screens/GameMenuScene.h"
#include "screens/GameStartup.h"
#include "shell/User.h"
#include "storage/UserDefault.h"

namespace app {

void AppDelegate::initGLContextAttrs()
{
    engine::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching()
{
    // 2. The view, unless the platform made one already.
    engine::Director* director = engine::Director::getInstance();
    if (director->getOpenGLView() == nullptr) {
        engine::GLViewImpl* view = engine::GLViewImpl::create("CopperLarkTale");
        if (view == nullptr) return false;
        view->getPlatformView()->setMultipleTouchEnabled(false);
        director->setOpenGLView(view);
    }
    // 3-4. Frame pace and the design resolution.
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60.0f);
    game::setGameDesignResolution(*director->getOpenGLView(), kDesignWidth, kDesignHeight);
    // 5-9. Panel scale, player record, search paths, strings, readers, ads.
    game::prepareGameLaunch();
    // The platform's back key presses the back button of the screen in front.
    game::BackKey::install();
    // 10. The menu.
    game::GameMenuScene* menu = game::GameMenuScene::create();
    if (menu == nullptr) return false;
    director->runWithScene(menu);
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    engine::Director::getInstance()->stopAnimation();
    game::enterBackground();
}

void AppDelegate::applicationWillEnterForeground()
{
    engine::Director::getInstance()->startAnimation();
    game::enterForeground();
}

void AppDelegate::applicationWillTerminate()
{
    // A run ended before the menu read the record (closed or terminated while loading) has
    // nothing of its own to save: saving then would put construction values (level 1, no gems)
    // over the player's stored record. A new player without the starting record is not saved
    // by design (said when it began).
    game::User* user = game::User::getInstance();
    // A level won whose win dialog is still open is booked before the record is saved.
    if (game::GameDisplayScene* display = game::GameDisplayScene::getInstance()) display->recordPendingWin();
    if (user->isLoaded() && !user->save() && !user->isWithoutDefaults()) {
        engine::RunFailures::report("the player record could not be saved in " +
                                    engine::UserDefault::getSettingsFilePath() + ": the progress of this run is lost");
    }
    // The sound stops and the audio device is closed before the process goes.
    engine::experimental::AudioEngine::end();
    LegacyAudio::SimpleAudioEngine::end();
}

}  // namespace app
