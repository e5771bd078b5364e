/*
 * Checks the values of a new friend entry, lookup by id in the shared friend records, and how
 * entries hold their pictures. The records outlive a test, so the first test expects them empty
 * and clears them before it ends.
 */
#include "shell/FriendData.h"

#include "base/Ref.h"

#include <gtest/gtest.h>

namespace {

struct Picture : engine::Ref {};

TEST(FriendData, a_new_entry_is_unranked_and_an_unknown_friend_gives_the_default_entry)
{
    const game::FriendData entry;
    EXPECT_EQ(entry.rank, -1);
    EXPECT_EQ(entry.score, 0);
    EXPECT_EQ(entry.getPicture(), nullptr);
    EXPECT_TRUE(game::friendRecords().empty());
    EXPECT_EQ(&game::findFriend("someone"), &game::defaultFriend());

    game::friendRecords()["b"].name = "Bea";
    game::friendRecords()["a"].name = "Al";
    EXPECT_EQ(game::findFriend("b").name, "Bea");
    EXPECT_EQ(game::friendRecords().begin()->first, "a") << "entries are kept in id order";
    game::friendRecords().clear();
}

TEST(FriendData, the_picture_is_held_by_every_entry_that_has_it_and_let_go_when_replaced)
{
    // Each picture starts with a count of 1 that belongs to this test, so one entry holding it
    // gives 2. The two release() calls at the end give that count back.
    auto* first = new Picture();
    auto* second = new Picture();
    {
        game::FriendData entry;
        entry.setPicture(first);
        EXPECT_EQ(first->getReferenceCount(), 2u);
        entry.setPicture(first);
        EXPECT_EQ(first->getReferenceCount(), 2u) << "the same picture is not held twice";
        game::FriendData copy = entry;
        EXPECT_EQ(first->getReferenceCount(), 3u);
        copy.setPicture(second);
        EXPECT_EQ(first->getReferenceCount(), 2u);
        EXPECT_EQ(second->getReferenceCount(), 2u);
    }
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(second->getReferenceCount(), 1u);
    first->release();
    second->release();
}

}  // namespace
