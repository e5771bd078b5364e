/*
 * Runs the UserDefault store against real files in a temporary directory and checks both what the
 * getters answer and what is left on disk. Setters change values in memory, and a flush or the
 * destruction of the store writes them to the settings file. Entries of an older XML file move
 * over when their key is first used. The later tests damage files, block writing or kill a writer,
 * then open the store again to see which values survive. Store and file utilities are process-wide
 * instances, so the fixture drops both around each test.
 */
#include "storage/UserDefault.h"

#include "storage/FileUtils.h"
#include "storage/SettingsFile.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

using storagetest::pathExists;
using storagetest::readFile;
using storagetest::TemporaryDirectory;
using storagetest::writeFile;

// A settings store whose writable and caches directories are inside a temporary directory.
// restart() destroys the store (which flushes it) and loads it again, as a new run would.
class UserDefaultStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (temp / "cache").c_str(), 1);
        // Dropping both instances makes the next use build them anew, with the directories just
        // set above. Without this a store from an earlier test would go on with its old paths and
        // values.
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
    }
    void TearDown() override
    {
        // The store goes first, because its destruction may still flush to the writable path that
        // FileUtils holds. The temporary directory is a member of the fixture and is removed after
        // this, so that flush still has its folder.
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CACHE_HOME");
    }

    // Asks for the instance at each call, so it stays right after a restart. A pointer kept from
    // before a restart must not be used again.
    UserDefault* store() { return UserDefault::getInstance(); }
    UserDefault* restart()
    {
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    std::string settingsPath() const { return temp / "data/copper-lark/UserDefault.settings"; }
    std::string oldFilePath() const { return temp / "cache/copper-lark/UserDefault.xml"; }
    // The entries go in unescaped as children of the root. An empty string gives a well-formed
    // file without entries, which the store treats differently from a file of no bytes.
    void writeOldFile(const std::string& entries)
    {
        writeFile(oldFilePath(), "<?xml version=\"1.0\"?>\n<userDefaultRoot>" + entries + "</userDefaultRoot>");
    }

    static Data bytes(const std::string& text)
    {
        Data data;
        // The length comes from the string and not from a terminator, so zero bytes inside the
        // data are kept; text() reads them back in the same way.
        data.copy(reinterpret_cast<const unsigned char*>(text.data()), std::int64_t(text.size()));
        return data;
    }
    static std::string text(const Data& data)
    {
        return std::string(reinterpret_cast<const char*>(data.getBytes()), std::size_t(data.getSize()));
    }

    TemporaryDirectory temp;
};

TEST_F(UserDefaultStore, keeps_its_files_in_the_xdg_directories)
{
    store();
    EXPECT_EQ(UserDefault::getSettingsFilePath(), settingsPath());
    EXPECT_EQ(UserDefault::getXMLFilePath(), oldFilePath());
}

TEST_F(UserDefaultStore, returns_defaults_for_keys_never_written)
{
    EXPECT_EQ(store()->getIntegerForKey("level"), 0);
    EXPECT_EQ(store()->getIntegerForKey("level", 5), 5);
    EXPECT_TRUE(store()->getBoolForKey("sound", true));
    EXPECT_EQ(store()->getStringForKey("name", "anon"), "anon");
    EXPECT_EQ(text(store()->getDataForKey("blob", bytes("dflt"))), "dflt");
    EXPECT_FALSE(pathExists(settingsPath())) << "reading alone writes nothing";
}

TEST_F(UserDefaultStore, every_type_reads_back_at_once_and_after_a_restart)
{
    // Holds a zero byte, a line feed, a blank and a percent sign, which would upset a line-based
    // text format if they were written raw.
    const std::string binary("\0\x01\xff\n %", 6);
    const auto writeAll = [&](UserDefault* s) {
        s->setBoolForKey("bool", true);
        s->setIntegerForKey("int", -7);
        s->setFloatForKey("float", 0.1f);
        s->setDoubleForKey("double", 0.1);
        s->setStringForKey("string", "two words\nand 100%");
        s->setDataForKey("data", bytes(binary));
    };
    const auto checkAll = [&](UserDefault* s) {
        EXPECT_TRUE(s->getBoolForKey("bool"));
        EXPECT_EQ(s->getIntegerForKey("int"), -7);
        EXPECT_EQ(s->getFloatForKey("float"), 0.1f);
        EXPECT_EQ(s->getDoubleForKey("double"), 0.1);
        EXPECT_EQ(s->getStringForKey("string"), "two words\nand 100%");
        EXPECT_EQ(text(s->getDataForKey("data")), binary);
    };
    writeAll(store());
    checkAll(store());
    EXPECT_FALSE(pathExists(settingsPath())) << "setters do not write";
    store()->flush();
    // After the restart the values can come from the file alone, so this checks the written form
    // and not the memory of the first store.
    checkAll(restart());
}

TEST_F(UserDefaultStore, unflushed_values_are_written_when_the_store_goes_away)
{
    store()->setIntegerForKey("level", 9);
    // This puts 9 into the file. The 10 set afterwards has no flush of its own, so reading 10
    // after the restart shows that destruction wrote it; otherwise 9 would come back.
    EXPECT_TRUE(UserDefault::flushPendingChanges());
    store()->setIntegerForKey("level", 10);
    EXPECT_EQ(restart()->getIntegerForKey("level"), 10);
}

TEST_F(UserDefaultStore, stores_text_only_up_to_a_zero_byte)
{
    store()->setStringForKey("s", std::string("ab\0cd", 5));
    EXPECT_EQ(store()->getStringForKey("s"), "ab");
}

TEST_F(UserDefaultStore, converts_between_types_where_the_value_allows_it)
{
    store()->setStringForKey("numberText", " 12abc");
    store()->setStringForKey("yesText", "yes");
    store()->setStringForKey("zeroText", "000");
    store()->setIntegerForKey("five", 5);
    store()->setDoubleForKey("big", 1e12);
    store()->setBoolForKey("flag", true);
    store()->setDataForKey("blob", bytes("xyz"));

    // Number reading skips the leading blank and stops at the first character that is no digit, so
    // " 12abc" gives 12.
    EXPECT_EQ(store()->getIntegerForKey("numberText"), 12);
    EXPECT_DOUBLE_EQ(store()->getDoubleForKey("numberText"), 12.0);
    EXPECT_TRUE(store()->getBoolForKey("yesText"));
    // The default is true here, so the false must come from the text "000" and not from a failed
    // conversion.
    EXPECT_FALSE(store()->getBoolForKey("zeroText", true));
    EXPECT_EQ(store()->getStringForKey("five"), "5");
    EXPECT_EQ(store()->getFloatForKey("five"), 5.0f);
    EXPECT_TRUE(store()->getBoolForKey("five"));
    // A number outside the int range is held at the nearest limit: 1e12 gives 2147483647.
    EXPECT_EQ(store()->getIntegerForKey("big"), 2147483647);
    EXPECT_EQ(store()->getIntegerForKey("flag"), 1);
    // Bytes do not convert to numbers or text, nor numbers to bytes, so these reads answer with
    // the default even though the key exists.
    EXPECT_EQ(store()->getIntegerForKey("blob", -1), -1);
    EXPECT_EQ(store()->getStringForKey("blob", "none"), "none");
    EXPECT_EQ(text(store()->getDataForKey("five", bytes("d"))), "d");
}

TEST_F(UserDefaultStore, a_deleted_key_reads_as_its_default_after_a_restart_too)
{
    store()->setIntegerForKey("coins", 30);
    store()->setIntegerForKey("stars", 3);
    store()->flush();
    // The file still holds coins = 30 at this point. The flush on restart has to carry the removal
    // as well, or the old amount would come back.
    store()->deleteValueForKey("coins");
    EXPECT_EQ(store()->getIntegerForKey("coins", -1), -1);
    EXPECT_EQ(restart()->getIntegerForKey("coins", -1), -1);
    EXPECT_EQ(store()->getIntegerForKey("stars"), 3);
}

TEST_F(UserDefaultStore, null_keys_are_ignored)
{
    store()->setIntegerForKey(nullptr, 1);
    store()->deleteValueForKey(nullptr);
    EXPECT_EQ(store()->getIntegerForKey(nullptr, 4), 4);
}

TEST_F(UserDefaultStore, migrates_each_old_entry_on_first_use)
{
    // The old file gives no types, so the getter that first asks for a key decides how its text is
    // read and stored. Nothing asks for "other", which therefore stays where it is.
    writeOldFile("<level>12</level><sound>true</sound><music>True</music><name>Ann Lee</name>"
                 "<volume>0.25</volume><time>1.5</time><blob>AAEC</blob><other>x</other>");
    EXPECT_EQ(store()->getIntegerForKey("level"), 12);
    EXPECT_TRUE(store()->getBoolForKey("sound"));
    EXPECT_FALSE(store()->getBoolForKey("music", true)) << "only the exact text true is true";
    EXPECT_EQ(store()->getStringForKey("name"), "Ann Lee");
    EXPECT_EQ(store()->getFloatForKey("volume"), 0.25f);
    EXPECT_EQ(store()->getDoubleForKey("time"), 1.5);
    EXPECT_EQ(text(store()->getDataForKey("blob")), std::string("\0\x01\x02", 3));

    // The migrated entries are gone from the old file; the untouched one stays.
    const std::string old = readFile(oldFilePath());
    EXPECT_EQ(old.find("level"), std::string::npos);
    EXPECT_EQ(old.find("blob"), std::string::npos);
    EXPECT_NE(old.find("<other>x</other>"), std::string::npos);

    // The migrated values were written to the new file before the old entries went.
    SettingsMap saved;
    std::string error;
    const std::string file = readFile(settingsPath());
    // The test has not called flush, so the migration itself must have written this file.
    ASSERT_TRUE(SettingsFile::parse(file.data(), file.size(), saved, error)) << error;
    EXPECT_EQ(saved.at("level"), SettingValue(12));
    EXPECT_EQ(restart()->getIntegerForKey("level"), 12);
}

TEST_F(UserDefaultStore, a_setter_removes_the_old_entry_so_it_never_comes_back)
{
    writeOldFile("<level>12</level><coins>5</coins>");
    store()->setIntegerForKey("level", 3);
    EXPECT_EQ(store()->getIntegerForKey("level"), 3);
    EXPECT_EQ(readFile(oldFilePath()).find("level"), std::string::npos);

    // If the old entry stayed, the next read would find no stored value, migrate the 5 and undo
    // the deletion.
    store()->deleteValueForKey("coins");
    EXPECT_EQ(store()->getIntegerForKey("coins", -1), -1) << "deleting also removes the old entry";
}

// An older entry moved into the store stays in its file when that folder cannot be written: it is
// stale, and the value the store takes after it (later progress) must win at every later start.
TEST_F(UserDefaultStore, an_old_entry_that_could_not_be_removed_never_overwrites_a_later_value)
{
    writeOldFile("<level>12</level>");
    {
        // Just the folder of the old file is blocked. The settings file lies in the data folder,
        // so the flush below can still succeed.
        const storagetest::UnwritableFolder folder(temp / "cache/copper-lark");
        if (storagetest::canCreateFileIn(temp / "cache/copper-lark")) {
            GTEST_SKIP() << "this process writes to a folder without write permission here";
        }
        // This first read moves 12 into the store, while its entry stays behind in the old file.
        // The 30 set next is the later value that has to win.
        EXPECT_EQ(store()->getIntegerForKey("level"), 12);
        store()->setIntegerForKey("level", 30);
        ASSERT_TRUE(store()->flush());
        EXPECT_EQ(restart()->getIntegerForKey("level"), 30) << "the next start";
        EXPECT_NE(readFile(oldFilePath()).find("<level>12</level>"), std::string::npos);
    }
    // The folder can be written to again once the block above has ended, so this start can remove
    // the entry that was stuck.
    EXPECT_EQ(restart()->getIntegerForKey("level"), 30);
    EXPECT_EQ(readFile(oldFilePath()).find("level"), std::string::npos) << "the stale entry goes once it can";
}

TEST_F(UserDefaultStore, deletes_an_old_file_without_entries_at_first_access)
{
    writeOldFile("");
    store()->setIntegerForKey("level", 1);
    EXPECT_FALSE(pathExists(oldFilePath()));

    writeOldFile("<level>4</level>");
    // Reading the last entry takes it out and leaves a root without children. The file itself goes
    // at the next access, whatever key that asks for.
    EXPECT_EQ(store()->getIntegerForKey("level"), 4);
    EXPECT_TRUE(pathExists(oldFilePath())) << "an empty root stays until the next access";
    store()->getIntegerForKey("anything");
    EXPECT_FALSE(pathExists(oldFilePath()));
}

TEST_F(UserDefaultStore, an_old_entry_without_text_is_dropped_and_the_store_answers)
{
    writeOldFile("<level/>");
    // The first access uses another key, so the entry without text must not get in the way of the
    // rest of the store.
    store()->setIntegerForKey("other", 1);
    EXPECT_EQ(store()->getIntegerForKey("level", 8), 8);
    EXPECT_EQ(readFile(oldFilePath()).find("level"), std::string::npos);
}

TEST_F(UserDefaultStore, reads_old_entries_past_comments_and_leaves_markup_alone)
{
    // The comment in front of the text is passed over, so 12 is found. An entry with a child
    // element has no plain value: the read gives the default and the entry is kept.
    writeOldFile("<level><!-- saved by 1.0 -->12</level><odd><b/></odd>");
    EXPECT_EQ(store()->getIntegerForKey("level"), 12);
    EXPECT_EQ(store()->getIntegerForKey("odd", 3), 3);
    EXPECT_NE(readFile(oldFilePath()).find("<odd>"), std::string::npos);
}

TEST_F(UserDefaultStore, undecodable_old_data_stays_in_the_old_file)
{
    writeOldFile("<blob>A=</blob>");
    // The default is returned but not taken for a migrated value, so the entry remains in the old
    // file.
    EXPECT_EQ(text(store()->getDataForKey("blob", bytes("default"))), "default");
    EXPECT_NE(readFile(oldFilePath()).find("<blob>A=</blob>"), std::string::npos);
}

TEST_F(UserDefaultStore, a_malformed_old_file_is_left_alone_and_values_stay_readable)
{
    // The 5 is saved before any broken file exists. The first broken text holds an unfinished
    // document with level 12, which must not replace it.
    store()->setIntegerForKey("level", 5);
    store()->flush();
    restart();
    for (const std::string& broken : {std::string("<root><level>12</level>"), std::string(""), std::string("plain text")}) {
        writeFile(oldFilePath(), broken);
        EXPECT_EQ(store()->getIntegerForKey("level"), 5) << broken;
        // A setter normally removes the old entry of its key. With a file that cannot be parsed it
        // has to leave the bytes as they are.
        store()->setIntegerForKey("coins", 2);
        EXPECT_EQ(readFile(oldFilePath()), broken) << "never rewritten or deleted";
    }
}

TEST_F(UserDefaultStore, a_damaged_file_keeps_its_readable_settings_and_is_set_aside_at_once)
{
    // The last line has no line feed, so "int gems 3" could be the start of "int gems 30" and is
    // dropped. The bad coins line does not stop the name after it from being read.
    const std::string damaged = "copper-lark settings 1\nint level 12\nint coins x\nstring name Ann\nint gems 3";
    writeFile(settingsPath(), damaged);
    EXPECT_EQ(store()->getIntegerForKey("level", -1), 12);
    EXPECT_EQ(store()->getStringForKey("name"), "Ann");
    EXPECT_EQ(store()->getIntegerForKey("coins", -1), -1);
    EXPECT_EQ(store()->getIntegerForKey("gems", -1), -1) << "a line cut short is not trusted";
    // Moved aside while loading, and the readable settings written back at once.
    EXPECT_EQ(readFile(settingsPath() + ".unreadable"), damaged);
    UserDefault::destroyInstance();
    EXPECT_EQ(restart()->getIntegerForKey("level", -1), 12);
}

// Setting a damaged file aside is only safe once its readable settings are written again: on a
// full disk the file stays where the next start reads them.
TEST_F(UserDefaultStore, a_damaged_file_stays_in_place_while_its_readable_settings_cannot_be_written)
{
    const std::string damaged = "copper-lark settings 1\nint level 12\nint coins x\n";
    writeFile(settingsPath(), damaged);
    {
        storagetest::FullDisk full;
        EXPECT_EQ(store()->getIntegerForKey("level", -1), 12);
        EXPECT_FALSE(store()->flush());
        // The store has to go while writing still fails. Destroyed after this block, it would
        // flush successfully and replace the damaged file.
        UserDefault::destroyInstance();
    }
    EXPECT_EQ(readFile(settingsPath()), damaged);
    // No write could lengthen a file in the block above, so this copy cannot depend on writing the
    // contents out again.
    EXPECT_EQ(readFile(settingsPath() + ".unreadable"), damaged) << "its copy stays aside all the same";
    EXPECT_EQ(restart()->getIntegerForKey("level", -1), 12) << "the next start has the readable settings";
}

TEST_F(UserDefaultStore, later_damaged_files_never_replace_an_earlier_copy)
{
    const std::string copies[] = {"copper-lark settings 1\nint a 1\n", "copper-lark settings 1\nint b 2\n",
                                  "copper-lark settings 1\nint c 3\n"};
    for (const std::string& damaged : copies) {
        // The old store must go before the file is written, since its destruction could flush over
        // the damaged text. The store() call below then loads that text and sets it aside.
        UserDefault::destroyInstance();
        writeFile(settingsPath(), damaged);
        store();
    }
    EXPECT_EQ(readFile(settingsPath() + ".unreadable"), copies[0]);
    EXPECT_EQ(readFile(settingsPath() + ".unreadable.2"), copies[1]);
    EXPECT_EQ(readFile(settingsPath() + ".unreadable.3"), copies[2]);
}

// A file damaged at every start must not fill the disk with copies: the newest five stay.
TEST_F(UserDefaultStore, only_the_newest_copies_of_damaged_files_are_kept)
{
    std::vector<std::string> damaged;
    for (int i = 1; i <= 8; ++i) {
        // The setting cut short and the absent closing line make the file damaged, while the
        // number in "copy" tells the eight files apart.
        damaged.push_back("copper-lark settings 1\nint copy " + std::to_string(i) + "\nint cut");
        UserDefault::destroyInstance();
        writeFile(settingsPath(), damaged.back());
        store();
    }
    const std::filesystem::path folder = std::filesystem::path(settingsPath()).parent_path();
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".unreadable") != std::string::npos) kept.push_back(name);
    }
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(kept.begin(), kept.end());
    // Eight copies less the five that are kept leave out the first three. The numbers go on rising
    // and are not reused, so the highest one is the newest.
    EXPECT_EQ(kept, (std::vector<std::string>{"UserDefault.settings.unreadable.4", "UserDefault.settings.unreadable.5",
                                              "UserDefault.settings.unreadable.6", "UserDefault.settings.unreadable.7",
                                              "UserDefault.settings.unreadable.8"}));
    // The vector counts from 0, so copy 8 is damaged[7] and copy 4 is damaged[3].
    EXPECT_EQ(readFile(settingsPath() + ".unreadable.8"), damaged[7]) << "the newest copy is the last damage";
    EXPECT_EQ(readFile(settingsPath() + ".unreadable.4"), damaged[3]);
}

TEST_F(UserDefaultStore, opening_the_store_removes_only_temporary_files_of_dead_writers)
{
    store()->setIntegerForKey("level", 1);
    ASSERT_TRUE(store()->flush());
    UserDefault::destroyInstance();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit leaves at once, without the exit handlers and buffered output that the child inherited
    // from the test program.
    if (child == 0) ::_exit(0);
    // Until it is waited for, an ended child still holds its process number. After this the number
    // belongs to no running writer, which the name of the dead file needs.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string live = settingsPath() + ".tmp-" + std::to_string(::getpid()) + "-aBc123";
    const std::string dead = settingsPath() + ".tmp-" + std::to_string(child) + "-aBc123";
    writeFile(live, "in flight");
    writeFile(dead, "left over");
    // Opening the store does the cleaning. It goes by the process number in the file name: this
    // process is running, so its file stays.
    EXPECT_EQ(store()->getIntegerForKey("level"), 1);
    EXPECT_TRUE(pathExists(live)) << "another writer's file in flight";
    EXPECT_FALSE(pathExists(dead));
    ::unlink(live.c_str());
}

TEST_F(UserDefaultStore, a_failed_flush_reports_it_and_keeps_the_values)
{
    // No directory can be made under /proc, so the flush fails even for a process run as root.
    FileUtils::getInstance()->setWritablePath("/proc/copper-lark-no-such-directory/");
    store()->setIntegerForKey("level", 2);
    EXPECT_FALSE(store()->flush());
    EXPECT_EQ(store()->getIntegerForKey("level"), 2);
    UserDefault::destroyInstance();
}

// The child stores every key with the generation number and flushes, over and over, and
// reports each completed flush on the pipe. It is killed at some point of a later write.
[[noreturn]] void userDefaultTestWriteForever(int reportFd)
{
    UserDefault* s = UserDefault::getInstance();
    for (int generation = 1;; ++generation) {
        for (int key = 0; key < 200; ++key) {
            s->setIntegerForKey(("k" + std::to_string(key)).c_str(), generation);
        }
        // Length and letter both follow from the generation: generation 5 gives 30005 times the
        // letter f. The size makes a write long enough to be interrupted.
        s->setStringForKey("payload", std::string(30000 + generation % 97, char('a' + generation % 26)));
        // The flush comes before the report, so a byte on the pipe stands for a flush that has
        // returned.
        s->flush();
        const char done = 1;
        if (::write(reportFd, &done, 1) != 1) ::_exit(1);
    }
}

TEST_F(UserDefaultStore, a_crash_in_the_middle_of_a_write_leaves_old_or_new_values_whole)
{
    store()->setIntegerForKey("kept", 77);
    store()->flush();
    for (const int completedFlushes : {1, 2, 3, 5, 8, 13}) {
        // The store is dropped before the fork, so the child loads the file afresh and the parent
        // keeps no values that could hide what is on disk.
        UserDefault::destroyInstance();
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            userDefaultTestWriteForever(fds[1]);
        }
        ::close(fds[1]);
        char done = 0;
        // Each read waits for one more report. The parent has closed its own writing end, so if
        // the child dies early the read returns 0 and the test fails instead of hanging.
        for (int i = 0; i < completedFlushes; ++i) ASSERT_EQ(::read(fds[0], &done, 1), 1);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(fds[0]);

        // The file is read before the store is opened, because opening would set a damaged file
        // aside and write a readable one in its place.
        const std::string file = readFile(settingsPath());
        SettingsMap saved;
        std::string error;
        ASSERT_TRUE(SettingsFile::parse(file.data(), file.size(), saved, error)) << error;
        UserDefault* s = UserDefault::getInstance();
        const int generation = s->getIntegerForKey("k0");
        // The child may finish more flushes before the signal reaches it, so the generation can be
        // higher than the count but not lower.
        EXPECT_GE(generation, completedFlushes);
        for (int key = 1; key < 200; ++key) {
            // A file mixed from two writes would show different generations. The key k0 gives the
            // number that the other 199 have to match.
            ASSERT_EQ(s->getIntegerForKey(("k" + std::to_string(key)).c_str()), generation);
        }
        EXPECT_EQ(s->getStringForKey("payload").size(), std::size_t(30000 + generation % 97));
        // The child does not set this key. It survives because the child loads it and writes it
        // out again with its own values.
        EXPECT_EQ(s->getIntegerForKey("kept"), 77);
    }
    // Loading the store clears temporary files left by the killed writer.
    DIR* directory = ::opendir((temp / "data/copper-lark").c_str());
    ASSERT_NE(directory, nullptr);
    while (const dirent* entry = ::readdir(directory)) {
        EXPECT_EQ(std::strstr(entry->d_name, ".tmp-"), nullptr) << entry->d_name;
    }
    ::closedir(directory);
}

}  // namespace
}  // namespace engine
