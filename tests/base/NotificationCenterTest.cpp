/*
 * Checks registration, sender filtering and delivery in the notification centre. Test targets
 * register their onNotified handler through listen(), and each delivered post appends the target's
 * tag and the received object to a journal shared by the fixture, so one comparison covers who was
 * called, in which order and with what. The duringCall hook lets a target change the registrations
 * while a post is still being delivered. The centre is a single shared instance, so each test has
 * to leave it without observers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/NotificationCenter.h"
#include "base/PoolManager.h"
#include "base/__Integer.h"

namespace engine {
namespace {

// A target that records each call (its tag and the object it received) in a shared journal
// and can run an extra action from inside its handler.
struct NotificationTestCall {
    std::string target;
    Ref* object;
    // Objects compare by address, so an entry matches only when the very same object was
    // delivered.
    bool operator==(const NotificationTestCall& other) const
    {
        return target == other.target && object == other.object;
    }
};

class NotificationTestTarget : public Ref {
public:
    NotificationTestTarget(std::string tag, std::vector<NotificationTestCall>& journal)
        : tag(std::move(tag)), journal(journal)
    {
    }
    void onNotified(Ref* object)
    {
        journal.push_back({tag, object});
        // Runs after the journal entry is written, so the call is recorded before the action can
        // remove observers.
        if (duringCall) duringCall();
    }
    std::string tag;
    // Refers to the fixture's vector, which therefore has to outlive the target.
    std::vector<NotificationTestCall>& journal;
    std::function<void()> duringCall;
};

class NotificationCenterTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (NotificationTestTarget* target : targets) {
            // Unregistered before the fixture gives up its reference, so the centre keeps no
            // registration for a target that is going away.
            center->removeAllObservers(target);
            target->release();
        }
        // Also catches registrations left under targets that the fixture did not make.
        EXPECT_EQ(center->getObserverCount(), 0);
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    NotificationTestTarget* makeTarget(const std::string& tag)
    {
        // The reference from new belongs to the fixture until TearDown releases it.
        targets.push_back(new NotificationTestTarget(tag, journal));
        return targets.back();
    }

    void listen(NotificationTestTarget* target, const std::string& name, Ref* sender = nullptr)
    {
        center->addObserver(target, callFuncOSelector(&NotificationTestTarget::onNotified), name,
                            sender);
    }

    __NotificationCenter* center = __NotificationCenter::getInstance();
    std::vector<NotificationTestTarget*> targets;
    std::vector<NotificationTestCall> journal;
};

TEST_F(NotificationCenterTest, the_same_registration_is_kept_once)
{
    auto* screen = makeTarget("screen");
    listen(screen, "onLifesChanged");
    listen(screen, "onLifesChanged");
    EXPECT_TRUE(center->observerExisted(screen, "onLifesChanged", nullptr));

    __Integer* lives = __Integer::create(4);
    center->postNotification("onLifesChanged", lives);
    // One entry although listen() ran twice: the same target, name and sender count as one
    // registration.
    EXPECT_EQ(journal, (std::vector<NotificationTestCall>{{"screen", lives}}));
}

TEST_F(NotificationCenterTest, senders_filter_only_when_both_sides_name_one)
{
    auto* any = makeTarget("any");
    auto* onlyA = makeTarget("onlyA");
    auto* onlyB = makeTarget("onlyB");
    auto* senderA = __Integer::create(1);
    auto* senderB = __Integer::create(2);
    listen(any, "changed");
    listen(onlyA, "changed", senderA);
    listen(onlyB, "changed", senderB);

    center->postNotification("changed", senderA);
    // onlyB is left out because both the post and its registration name a sender and the two
    // differ.
    EXPECT_EQ(journal, (std::vector<NotificationTestCall>{{"any", senderA}, {"onlyA", senderA}}));

    journal.clear();
    center->postNotification("changed");
    // A post without a sender reaches all three, and those registered with a sender receive that
    // one instead of null.
    EXPECT_EQ(journal, (std::vector<NotificationTestCall>{
                           {"any", nullptr}, {"onlyA", senderA}, {"onlyB", senderB}}));

    journal.clear();
    center->postNotification("unheard", senderA);
    // Names are case-sensitive: "Changed" does not reach observers of "changed".
    center->postNotification("Changed", senderA);
    EXPECT_TRUE(journal.empty());
}

TEST_F(NotificationCenterTest, remove_takes_only_the_first_matching_registration)
{
    auto* screen = makeTarget("screen");
    auto* senderA = __Integer::create(1);
    auto* senderB = __Integer::create(2);
    listen(screen, "changed", senderA);
    listen(screen, "changed", senderB);

    // No sender is given, so the earlier of the two registrations goes, which is the one for
    // senderA.
    center->removeObserver(screen, "changed");
    EXPECT_FALSE(center->observerExisted(screen, "changed", senderA));
    EXPECT_TRUE(center->observerExisted(screen, "changed", senderB));
    // Removing a name the target never registered leaves the count at 1.
    center->removeObserver(screen, "other");
    EXPECT_EQ(center->getObserverCount(), 1);
}

TEST_F(NotificationCenterTest, an_observer_removed_during_a_post_is_still_called_by_that_post_only)
{
    auto* first = makeTarget("first");
    auto* second = makeTarget("second");
    listen(first, "tick");
    listen(second, "tick");
    first->duringCall = [&] { center->removeObserver(second, "tick"); };
    PoolManager::getInstance()->getCurrentPool()->clear();  // the centre holds the only references

    center->postNotification("tick");
    // second is removed while first is being handled, yet this post still reaches it; the next one
    // does not.
    EXPECT_EQ(journal, (std::vector<NotificationTestCall>{{"first", nullptr}, {"second", nullptr}}));

    journal.clear();
    center->postNotification("tick");
    EXPECT_EQ(journal, (std::vector<NotificationTestCall>{{"first", nullptr}}));
}

TEST_F(NotificationCenterTest, an_observer_added_during_a_post_is_first_called_by_the_next_post)
{
    auto* first = makeTarget("first");
    auto* late = makeTarget("late");
    listen(first, "tick");
    // Runs on both posts; the second time late is already registered, so it is not added again.
    first->duringCall = [&] { listen(late, "tick"); };

    center->postNotification("tick");
    // late joined during this post and is not part of it.
    EXPECT_EQ(journal, (std::vector<NotificationTestCall>{{"first", nullptr}}));

    journal.clear();
    center->postNotification("tick");
    EXPECT_EQ(journal, (std::vector<NotificationTestCall>{{"first", nullptr}, {"late", nullptr}}));
}

TEST_F(NotificationCenterTest, an_observer_removing_itself_and_everyone_mid_post_does_not_crash)
{
    auto* first = makeTarget("first");
    auto* second = makeTarget("second");
    listen(first, "tick");
    listen(second, "tick");
    first->duringCall = [&] {
        center->removeAllObservers(first);
        center->removeAllObservers(second);
    };
    PoolManager::getInstance()->getCurrentPool()->clear();

    center->postNotification("tick");
    // Both were called although first removed the two registrations during its own call.
    EXPECT_EQ(journal.size(), 2u);
    EXPECT_EQ(center->getObserverCount(), 0);
}

TEST_F(NotificationCenterTest, performing_calls_the_target_with_its_sender_and_skips_a_missing_target)
{
    NotificationObserver observer(makeTarget("t"), callFuncOSelector(&NotificationTestTarget::onNotified),
                                  "x", nullptr);
    // Calls the handler directly, without the centre.
    observer.performSelector(nullptr);
    EXPECT_EQ(journal.size(), 1u);

    NotificationObserver orphan(nullptr, callFuncOSelector(&NotificationTestTarget::onNotified), "x",
                                nullptr);
    orphan.performSelector(nullptr);
    // Still 1: with no target the call is skipped, so the selector is never run on null.
    EXPECT_EQ(journal.size(), 1u);
}

}  // namespace
}  // namespace engine
