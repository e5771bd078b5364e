#pragma once

namespace game {

/// The four lists of booster ids (decimal texts) that the shop and the head-up display walk.
namespace BoosterIds {

constexpr const char* kFirstList[] = {"1", "2", "3", "4", "5", "7", "8", "9"};
constexpr const char* kSecondList[] = {"17", "18", "50", "51", "22", "23", "24", "26", "27"};
constexpr const char* kPackList[] = {"100", "101", "102"};
constexpr const char* kLastPackList[] = {"103"};

}  // namespace BoosterIds
}  // namespace game
