/*
 * Checks that the script hooks and the task pool can be used and torn down when nothing stands
 * behind them. The manager has no engine, so each event sent reports false, and it is created
 * again on the next use after being destroyed.
 */
#include "base/AsyncTaskPool.h"
#include "base/ScriptEngineManager.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ScriptEngineManager, holds_no_engine_so_every_hook_reports_unhandled)
{
    ScriptEngineManager* manager = ScriptEngineManager::getInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(ScriptEngineManager::getInstance(), manager) << "one per process";
    EXPECT_EQ(manager->getScriptEngine(), nullptr);
    // Serves only as an address to pass; with no engine the hooks report unhandled.
    int node = 0;
    EXPECT_FALSE(ScriptEngineManager::sendNodeEvent(&node, ScriptNodeEvent::ENTER));
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventIfNotCalledFromScript(&node, ScriptNodeEvent::EXIT));
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventOrClearCalledFromScript(&node, ScriptNodeEvent::CLEANUP));
    EXPECT_FALSE(ScriptEngineManager::sendActionEvent(&node, 0, nullptr));

    ScriptEngineManager::destroyInstance();
    ScriptEngineManager::destroyInstance();  // a second teardown finds nothing
    EXPECT_EQ(ScriptEngineManager::getInstance()->getScriptEngine(), nullptr) << "made again on use";
    ScriptEngineManager::destroyInstance();
}

TEST(AsyncTaskPool, teardown_without_a_pool_does_nothing)
{
    // Called twice, so that teardown is also shown to be repeatable.
    AsyncTaskPool::destroyInstance();
    AsyncTaskPool::destroyInstance();
    SUCCEED();
}

}  // namespace
}  // namespace engine
