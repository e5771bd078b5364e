// Loading a 300-node layout (the node tree) and its timeline from a buffer in memory: the tree
// build, the timeline through the cache (one clone per request) and the timeline built afresh.
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "scene/Node.h"
#include "studio/ActionTimeline.h"
#include "studio/ActionTimelineCache.h"
#include "studio/CSLoader.h"
#include "studio/CsbFile_generated.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

namespace csb = engine::studio::csb;

/// A root with 30 groups of 9 leaves (300 nodes) and one position track per group.
std::vector<std::uint8_t> makeLayout()
{
    // FlatBuffers are built from the leaves up: a child, string or vector has to be written before
    // the table that refers to it. That is why the leaves come first below, then their group, then
    // the root, and the file table last.
    flatbuffers::FlatBufferBuilder b;
    const csb::FloatPair zero(0, 0), one(1, 1), centre(0.5f, 0.5f);
    const csb::ByteColor white(255, 255, 255, 255);
    const csb::FloatSize size(10, 10);
    auto node = [&](const std::string& name, int actionTag,
                    const std::vector<flatbuffers::Offset<csb::NodeTreeTable>>& children) {
        const csb::FloatPair position(static_cast<float>(actionTag), 2);
        const auto options = csb::CreateWidgetOptionsDirect(b, name.c_str(), actionTag, &zero, 0, true,
                                                            255, 0, &position, &one, &centre, &white, &size);
        // The options table is passed on by its raw offset, retyped to the type CreateOptionsTable
        // takes. Only the static type changes; the offset still points at the widget options
        // written just above.
        return csb::CreateNodeTreeTableDirect(
            b, "Node", &children, csb::CreateOptionsTable(b, flatbuffers::Offset<csb::OptionsData>(options.o)));
    };
    std::vector<flatbuffers::Offset<csb::NodeTreeTable>> groups;
    std::vector<flatbuffers::Offset<csb::TimelineTable>> tracks;
    for (int g = 0; g < 30; ++g) {
        std::vector<flatbuffers::Offset<csb::NodeTreeTable>> leaves;
        // Tags do not collide: the root has 0, the groups 1 to 30 and the leaves 1000 to 1298, as
        // l stays below the step of 10 between groups.
        for (int l = 0; l < 9; ++l) leaves.push_back(node("leaf", 1000 + g * 10 + l, {}));
        groups.push_back(node("group" + std::to_string(g), g + 1, leaves));
        std::vector<flatbuffers::Offset<csb::FrameTable>> frames;
        // Seven key frames, at 0, 10 and so on up to 60, so the last one falls on the action's
        // final frame.
        for (int f = 0; f <= 60; f += 10) {
            const csb::FloatPair p(static_cast<float>(f), static_cast<float>(g));
            frames.push_back(csb::CreateFrameTable(b, csb::CreatePointFrameTable(b, f, true, &p)));
        }
        // The track names its node by action tag, so g + 1 must stay equal to the tag given to the
        // group above.
        tracks.push_back(csb::CreateTimelineTableDirect(b, "Position", g + 1, &frames));
    }
    const auto root = node("root", 0, groups);
    const auto action = csb::CreateNodeActionTableDirect(b, 60, 1.0f, &tracks);
    std::vector<flatbuffers::Offset<csb::AnimationInfoTable>> clips = {
        csb::CreateAnimationInfoTableDirect(b, "all", 0, 60)};
    b.Finish(csb::CreateCsbFileTableDirect(b, "bench", nullptr, root, action, &clips));
    // The bytes are copied out because the builder frees its buffer when this function returns.
    return std::vector<std::uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}

// Releases what an iteration left in the autorelease pool. No director loop runs in these
// benchmarks to do it, so the pool would otherwise grow with every iteration.
void clearPool() { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }

void BM_LayoutTreeFromMemory(benchmark::State& state)
{
    const auto bytes = makeLayout();
    auto* loader = engine::studio::CSLoader::getInstance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(loader->createNodeFromCsbData(bytes.data(), bytes.size(), nullptr));
        // Inside the timed loop, so the tree's release is part of the measured time.
        clearPool();
    }
}
BENCHMARK(BM_LayoutTreeFromMemory);

void BM_LayoutTreeAndTimeline(benchmark::State& state)
{
    const bool cached = state.range(0) != 0;
    const auto bytes = makeLayout();
    auto* loader = engine::studio::CSLoader::getInstance();
    auto* cache = engine::studio::timeline::ActionTimelineCache::getInstance();
    for (auto _ : state) {
        // Dropping the entry makes the load below build the timeline again. In the cached run only
        // the first load can find the cache without it.
        if (!cached) cache->removeTimeline("bench.csb");
        engine::Node* root = loader->createNodeFromCsbData(bytes.data(), bytes.size(), nullptr);
        // The name is the cache key here, the content coming from memory. Each iteration plays its
        // own clone, so the target and play position are not set on the cached timeline.
        auto* action = cache->loadCsbTimelineData(bytes.data(), bytes.size(), "bench.csb")->clone();
        action->startWithTarget(root);
        action->gotoFrameAndPlay(0, 60, false);
        benchmark::DoNotOptimize(action);
        clearPool();
    }
    state.SetLabel(cached ? "timeline cached" : "timeline uncached");
}
BENCHMARK(BM_LayoutTreeAndTimeline)->Arg(1)->Arg(0);

}  // namespace
