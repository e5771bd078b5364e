// The per-frame costs of the scene graph: visiting a tree whose transforms did not change
// (a flag test per node), visiting after its root moved (every model-view recomputed), and
// delivering a named event to many fixed-priority listeners.
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"
#include "scene/Director.h"
#include "scene/Node.h"

#include <benchmark/benchmark.h>

namespace {

/// A tree of `count` nodes, each with up to eight children, retained by the caller.
engine::Node* makeTree(int count)
{
    engine::Node* root = engine::Node::create();
    root->retain();
    std::vector<engine::Node*> parents{root};
    for (int made = 1, parent = 0; made < count; ++made) {
        engine::Node* child = engine::Node::create();
        child->setPosition(static_cast<float>(made % 13), static_cast<float>(made % 7));
        child->setRotation(static_cast<float>(made % 90));
        parents[static_cast<std::size_t>(parent)]->addChild(child, made % 3 - 1);
        parents.push_back(child);
        if (parents[static_cast<std::size_t>(parent)]->getChildrenCount() == 8) ++parent;
    }
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return root;
}

void BM_VisitUnchangedTree(benchmark::State& state)
{
    engine::Node* root = makeTree(static_cast<int>(state.range(0)));
    root->visit(nullptr, engine::Mat4::IDENTITY, 0);
    for (auto _ : state) root->visit(nullptr, engine::Mat4::IDENTITY, 0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    root->release();
}
BENCHMARK(BM_VisitUnchangedTree)->Arg(100)->Arg(1000)->Arg(10000);

void BM_VisitAfterRootMoved(benchmark::State& state)
{
    engine::Node* root = makeTree(static_cast<int>(state.range(0)));
    float x = 0;
    for (auto _ : state) {
        root->setPositionX(x += 1.0f);
        root->visit(nullptr, engine::Mat4::IDENTITY, 0);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    root->release();
}
BENCHMARK(BM_VisitAfterRootMoved)->Arg(100)->Arg(1000)->Arg(10000);

void BM_DispatchCustomEvent(benchmark::State& state)
{
    auto* dispatcher = new engine::EventDispatcher();
    dispatcher->setEnabled(true);
    int received = 0;
    for (int i = 0; i < state.range(0); ++i) {
        dispatcher->addCustomEventListener("tick",
                                           [&received](engine::EventCustom*) { ++received; });
        dispatcher->addCustomEventListener("other", [](engine::EventCustom*) {});
    }
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    for (auto _ : state) dispatcher->dispatchCustomEvent("tick");
    benchmark::DoNotOptimize(received);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    dispatcher->release();
}
BENCHMARK(BM_DispatchCustomEvent)->Arg(1)->Arg(10)->Arg(100);

}  // namespace
