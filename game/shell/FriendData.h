#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace engine {
class Ref;
}

namespace game {

/// One friend of the player: who it is, where its picture is found, where it stands, and its
/// picture once loaded (held with a reference). Nothing in the game adds friends yet, so the
/// friends store stays empty and lookups give the default entry.
class FriendData {
public:
    FriendData() = default;
    FriendData(const FriendData& other);
    FriendData& operator=(const FriendData& other);
    virtual ~FriendData();

    /// The loaded picture, or null.
    virtual engine::Ref* getPicture() const { return picture; }
    /// Holds `value` (retained) in place of the previous picture (released).
    virtual void setPicture(engine::Ref* value);

    std::string id;
    std::string name;
    std::string pictureUrl;
    /// The friend's place among the player's friends; -1 while unknown.
    std::int64_t rank = -1;
    std::int64_t score = 0;

private:
    engine::Ref* picture = nullptr;
};

/// The friends store: entries by friend id, in id order.
std::map<std::string, FriendData>& friendRecords();
/// The entry of `id`, or the default entry when the store has none.
const FriendData& findFriend(const std::string& id);
/// The entry given for an unknown friend.
FriendData& defaultFriend();

}  // namespace game
