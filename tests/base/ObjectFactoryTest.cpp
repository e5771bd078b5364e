/*
 * Checks the registry that creates objects from a name. SetUp registers the test types before each
 * lookup, using plain function pointers and a callable, while one more type is registered by a
 * static record at start-up. The registry is shared by all tests and keeps its names between them,
 * so repeated registrations have to be harmless. Widgets are autoreleased, and TearDown frees them
 * by clearing the current pool; the reader is one lasting shared object.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/AutoreleasePool.h"
#include "base/ObjectFactory.h"
#include "base/PoolManager.h"
#include "base/Ref.h"

namespace engine {
namespace {

// A widget-like class: every creation makes a new autoreleased object.
class FactoryTestWidget : public Ref {
public:
    bool init() { return true; }
    static Ref* createInstance() { return createAutoreleased<FactoryTestWidget>(); }
};

class FactoryTestOtherWidget : public Ref {
public:
    bool init() { return true; }
    static Ref* createInstance() { return createAutoreleased<FactoryTestOtherWidget>(); }
};

// A reader-like class: creation hands out one shared instance.
class FactoryTestReader : public Ref {
public:
    static Ref* getInstance()
    {
        // Made on the first call and kept for the rest of the process; its first reference is
        // never released here.
        static FactoryTestReader* shared = new FactoryTestReader();
        return shared;
    }
};

// Registered by a static record, which works for code that is always linked (this test file).
const ObjectFactory::TInfo g_factoryTestStaticRecord("FactoryTestStatic", &FactoryTestWidget::createInstance);

// The explicit form the engine uses: a module's registration function, called before lookups.
void registerFactoryTestTypes()
{
    // Repeating this for every test changes nothing while the names exist, as the first
    // registration wins, and it fills the registry again after a test has destroyed it.
    ObjectFactory* factory = ObjectFactory::getInstance();
    factory->registerType(ObjectFactory::TInfo("FactoryTestWidget", &FactoryTestWidget::createInstance));
    factory->registerType(ObjectFactory::TInfo("FactoryTestReader", &FactoryTestReader::getInstance));
    factory->registerType(ObjectFactory::TInfo(
        "FactoryTestCallable", ObjectFactory::InstanceFunc([] { return FactoryTestWidget::createInstance(); })));
}

class ObjectFactoryTest : public ::testing::Test {
protected:
    void SetUp() override { registerFactoryTestTypes(); }
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
    ObjectFactory* factory = ObjectFactory::getInstance();
};

TEST_F(ObjectFactoryTest, finds_every_registered_name)
{
    // One name for each way to register: static record, function pointer and callable.
    for (const char* name : {"FactoryTestStatic", "FactoryTestWidget", "FactoryTestCallable"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(factory->isRegistered(name));
        Ref* first = factory->createObject(name);
        Ref* second = factory->createObject(name);
        ASSERT_NE(dynamic_cast<FactoryTestWidget*>(first), nullptr);
        // Both objects are still alive in the pool, so different addresses prove two separate
        // creations.
        EXPECT_NE(first, second);
        EXPECT_TRUE(PoolManager::getInstance()->getCurrentPool()->contains(first));
    }
}

TEST_F(ObjectFactoryTest, a_reader_name_gives_the_same_shared_reader_each_time)
{
    Ref* reader = factory->createObject("FactoryTestReader");
    EXPECT_EQ(reader, FactoryTestReader::getInstance());
    EXPECT_EQ(factory->createObject("FactoryTestReader"), reader);
}

TEST_F(ObjectFactoryTest, the_first_registration_of_a_name_wins)
{
    // The name is already taken since SetUp, so this function must never be used.
    factory->registerType(ObjectFactory::TInfo("FactoryTestWidget", &FactoryTestOtherWidget::createInstance));
    EXPECT_NE(dynamic_cast<FactoryTestWidget*>(factory->createObject("FactoryTestWidget")), nullptr);
}

TEST_F(ObjectFactoryTest, an_unknown_name_gives_null_and_does_not_block_a_later_registration)
{
    EXPECT_EQ(factory->createObject("FactoryTestLate"), nullptr);
    // The failed lookup must not leave an entry behind, or the registration below would count as a
    // second one and be ignored.
    EXPECT_FALSE(factory->isRegistered("FactoryTestLate"));

    factory->registerType(ObjectFactory::TInfo("FactoryTestLate", &FactoryTestOtherWidget::createInstance));
    EXPECT_NE(dynamic_cast<FactoryTestOtherWidget*>(factory->createObject("FactoryTestLate")), nullptr);
}

TEST_F(ObjectFactoryTest, empty_registrations_are_ignored)
{
    factory->registerType(ObjectFactory::TInfo());
    // Has a name but no creation function, so nothing could be created from it.
    factory->registerType(ObjectFactory::TInfo("FactoryTestEmpty", ObjectFactory::Instance{nullptr}));
    EXPECT_FALSE(factory->isRegistered(""));
    EXPECT_FALSE(factory->isRegistered("FactoryTestEmpty"));
    EXPECT_EQ(factory->createObject("FactoryTestEmpty"), nullptr);
}

TEST_F(ObjectFactoryTest, a_creation_function_may_register_more_names_or_empty_the_registry_while_it_runs)
{
    const std::string tail(40, 'x');  // kept by the callable, read after the registry is gone
    factory->registerType(ObjectFactory::TInfo("FactoryTestGrower", ObjectFactory::InstanceFunc([] {
        // Adding 64 names may make the registry's storage grow while it is still running this very
        // callable, which must stay valid until it returns.
        for (int i = 0; i < 64; ++i) {
            ObjectFactory::getInstance()->registerType(
                ObjectFactory::TInfo("FactoryTestGrown" + std::to_string(i), &FactoryTestWidget::createInstance));
        }
        return FactoryTestWidget::createInstance();
    })));
    EXPECT_NE(factory->createObject("FactoryTestGrower"), nullptr);
    EXPECT_TRUE(factory->isRegistered("FactoryTestGrown63"));

    std::string seen;
    // tail is captured by value, so the callable owns a copy that would die with it; seen is a
    // reference to report the result.
    factory->registerType(ObjectFactory::TInfo("FactoryTestEmptier", ObjectFactory::InstanceFunc([tail, &seen] {
        ObjectFactory::destroyInstance();
        // The registry that stored this callable is gone by now. Reading the 40 characters intact
        // shows that createObject keeps the callable alive for the whole call.
        seen = tail;
        return FactoryTestWidget::createInstance();
    })));
    EXPECT_NE(factory->createObject("FactoryTestEmptier"), nullptr);
    EXPECT_EQ(seen, tail);
    // A new registry for the tests after this one, with the record made at start-up.
    ObjectFactory::getInstance()->registerType(g_factoryTestStaticRecord);
}

}  // namespace
}  // namespace engine
