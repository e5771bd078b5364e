/*
 * Checks how the shared IME dispatcher moves the keyboard from one delegate to another and whom it
 * tells. The delegates write each callback as "name.event" into one journal, so a single
 * comparison covers both which callbacks ran and their order across delegates. The dispatcher
 * outlives each test, so a test leaves it without a current delegate by detaching or destroying
 * its own.
 */
#include "platform/IMEDelegate.h"
#include "platform/IMEDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

/// A delegate that records every call in a shared journal and answers as told.
class RecordingDelegate : public IMEDelegate {
public:
    RecordingDelegate(std::string name, std::vector<std::string>& journal) : _name(std::move(name)), _journal(journal) {}

    bool canAttach = true;
    bool canDetach = true;

protected:
    // The comma operator logs the question first and then returns the configured answer, so
    // refusals appear in the journal too.
    bool canAttachWithIME() override { return note("canAttach"), canAttach; }
    bool canDetachWithIME() override { return note("canDetach"), canDetach; }
    void didAttachWithIME() override { note("didAttach"); }
    void didDetachWithIME() override { note("didDetach"); }
    void insertText(const char* text, std::size_t length) override { note("insert:" + std::string(text, length)); }
    void deleteBackward() override { note("delete"); }
    void keyboardWillShow(IMEKeyboardNotificationInfo&) override { note("willShow"); }

private:
    void note(const std::string& what) { _journal.push_back(_name + "." + what); }
    std::string _name;
    // Held by reference: the journal must be declared before the delegates so that it is destroyed
    // after them.
    std::vector<std::string>& _journal;
};

IMEDispatcher* dispatcher() { return IMEDispatcher::sharedDispatcher(); }

TEST(IMEDispatcher, attaching_is_a_handshake_between_the_outgoing_and_the_incoming_delegate)
{
    std::vector<std::string> journal;
    RecordingDelegate a("A", journal);
    RecordingDelegate b("B", journal);

    a.canAttach = false;
    EXPECT_FALSE(a.attachWithIME());
    EXPECT_EQ(dispatcher()->getCurrentDelegate(), nullptr);

    a.canAttach = true;
    EXPECT_TRUE(a.attachWithIME());
    a.canDetach = false;
    journal.clear();
    EXPECT_FALSE(b.attachWithIME());
    // The outgoing delegate is asked first, and its refusal ends the attempt with A still
    // attached.
    EXPECT_EQ(journal, (std::vector<std::string>{"A.canDetach"})) << "B is not asked when A refuses";

    a.canDetach = true;
    journal.clear();
    EXPECT_TRUE(a.attachWithIME()) << "attaching the current delegate again";
    // Both questions come before either notification, so a refusal from either side can leave
    // things as they were. Attaching the current delegate again takes no shortcut through this
    // sequence.
    EXPECT_EQ(journal, (std::vector<std::string>{"A.canDetach", "A.canAttach", "A.didDetach", "A.didAttach"}));

    journal.clear();
    EXPECT_FALSE(b.detachWithIME()) << "B is not attached";
    EXPECT_TRUE(a.detachWithIME());
    // The failed detach of B left no entry: a delegate that is not attached is not even asked.
    EXPECT_EQ(journal, (std::vector<std::string>{"A.canDetach", "A.didDetach"}));
}

TEST(IMEDispatcher, text_reaches_only_the_attached_delegate_and_is_dropped_once_it_is_gone)
{
    std::vector<std::string> journal;
    RecordingDelegate a("A", journal);
    {
        RecordingDelegate b("B", journal);
        ASSERT_TRUE(b.attachWithIME());
        journal.clear();
        dispatcher()->dispatchInsertText("hi", 2);
        dispatcher()->dispatchInsertText("", 0);
        // Null with a length of 3 must be stopped by the dispatcher, since insertText would build
        // a string from that pointer. Empty text is dropped as well, so the journal shows one
        // insert only.
        dispatcher()->dispatchInsertText(nullptr, 3);
        dispatcher()->dispatchDeleteBackward();
        EXPECT_EQ(journal, (std::vector<std::string>{"B.insert:hi", "B.delete"}));
    }
    // RecordingDelegate has no destructor of its own, so the detaching is done by its base class.
    // Otherwise the dispatcher would keep a dangling pointer and the next insert would use it.
    EXPECT_EQ(dispatcher()->getCurrentDelegate(), nullptr) << "destroying the attached delegate detaches it";
    journal.clear();
    dispatcher()->dispatchInsertText("lost", 4);
    EXPECT_TRUE(journal.empty());
}

TEST(IMEDispatcher, keyboard_notifications_reach_every_delegate_newest_first)
{
    std::vector<std::string> journal;
    RecordingDelegate a("A", journal);
    RecordingDelegate b("B", journal);
    RecordingDelegate c("C", journal);
    IMEKeyboardNotificationInfo info;
    // None of the three is attached: being constructed is enough to receive keyboard
    // notifications.
    dispatcher()->dispatchKeyboardWillShow(info);
    EXPECT_EQ(journal, (std::vector<std::string>{"C.willShow", "B.willShow", "A.willShow"}));
}

}  // namespace
}  // namespace engine
