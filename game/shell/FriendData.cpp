/*
 * Keeps friend entries and their pictures: copies share a picture but each holds its own
 * reference, because every change of it goes through setPicture, and a lookup by id never adds an
 * entry.
 */
#include "shell/FriendData.h"

#include "base/Ref.h"

namespace game {

FriendData::FriendData(const FriendData& other)
    : id(other.id), name(other.name), pictureUrl(other.pictureUrl), rank(other.rank), score(other.score)
{
    // The picture is still null here, so this only retains.
    setPicture(other.picture);
}

FriendData& FriendData::operator=(const FriendData& other)
{
    if (this == &other) return *this;
    id = other.id;
    name = other.name;
    pictureUrl = other.pictureUrl;
    rank = other.rank;
    score = other.score;
    setPicture(other.picture);
    return *this;
}

FriendData::~FriendData()
{
    if (picture != nullptr) picture->release();
}

void FriendData::setPicture(engine::Ref* value)
{
    if (value == picture) return;
    // Retaining before releasing keeps the new picture alive when the old one holds the last
    // reference to it.
    if (value != nullptr) value->retain();
    if (picture != nullptr) picture->release();
    picture = value;
}

std::map<std::string, FriendData>& friendRecords()
{
    static std::map<std::string, FriendData> records;
    return records;
}

FriendData& defaultFriend()
{
    static FriendData fallback;
    return fallback;
}

const FriendData& findFriend(const std::string& id)
{
    const auto found = friendRecords().find(id);
    return found != friendRecords().end() ? found->second : defaultFriend();
}

}  // namespace game
