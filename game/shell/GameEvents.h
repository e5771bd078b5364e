#pragma once

#include <cstdint>

namespace engine {
class Ref;
}

namespace game {

/// The names of the game-wide events. The first sixteen travel on the display scene's
/// dispatcher; the last two on the notification centre, with an __Integer payload.
namespace GameEvents {

constexpr const char* kMainScreen = "main_screen";
constexpr const char* kUpdateMoves = "UPDATE_MOVES";
constexpr const char* kUpdateScore = "UPDATE_SCORE";
constexpr const char* kUiUpdateUser = "UI_UPDATE_USER";
constexpr const char* kUiUpdateFriends = "UI_UPDATE_FRIENDS";
constexpr const char* kUiUpdateDialog = "UI_UPDATE_DIALOG";
constexpr const char* kUiShowButtonClose = "UI_SHOW_BTN_CLOSE";
constexpr const char* kUiUpdateBoostButton = "UI_UPDATE_BOOST_BTN";
constexpr const char* kBeginTweenShowButton = "BEGIN_TWEEN_SHOW_BNT";
constexpr const char* kUpdateUserOnlineStatus = "UPDATE_USER_ONLINE_STATUS";
constexpr const char* kEndGame = "end_game";
constexpr const char* kBoosterChoose = "booster_choose";
constexpr const char* kBoosterUse = "booster_use";
constexpr const char* kInscriptionsShowComplete = "inscriptions_show_complete";
constexpr const char* kDeleteHolder = "DELETE_HOLDER";
constexpr const char* kPreloaderProgress = "preloader_progress";

/// The game-wide names in table order.
constexpr const char* kAll[] = {
    kMainScreen, kUpdateMoves, kUpdateScore, kUiUpdateUser, kUiUpdateFriends,
    kUiUpdateDialog, kUiShowButtonClose, kUiUpdateBoostButton, kBeginTweenShowButton,
    kUpdateUserOnlineStatus, kEndGame, kBoosterChoose, kBoosterUse,
    kInscriptionsShowComplete, kDeleteHolder, kPreloaderProgress,
};

/// Built by other units and never posted: the swapper's lock pair and the booster record's.
constexpr const char* kFieldLocked = "field_locked";
constexpr const char* kFieldUnlocked = "field_unlocked";
constexpr const char* kChange = "change";

/// Notification-centre names.
constexpr const char* kOnLifesChanged = "onLifesChanged";
constexpr const char* kOnCurrencyBalanceChanged = "onCurrencyBalanceChanged";

/// Posts `name` on the notification centre with an integer payload.
void postCount(const char* name, int value);
/// The gem balance a "onCurrencyBalanceChanged" payload carries (its 32 bits travel as an int);
/// false when `payload` is not a count.
bool readBalance(engine::Ref* payload, std::uint32_t& balance);

}  // namespace GameEvents
}  // namespace game
