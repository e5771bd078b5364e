// Text costs a game pays every frame or on every score change: setting a new 40-character
// string on a TrueType label (glyphs already in the atlas, and glyphs rendered for the first
// time), and drawing 200 labels of 20 characters each.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/StringUtils.h"
#include "math/Mat4.h"
#include "platform/linux/HeadlessSurface.h"
#include "renderer/Configuration.h"
#include "renderer/RenderState.h"
#include "renderer/Renderer.h"
#include "scene/Director.h"
#include "text/Label.h"

namespace {

using namespace engine;

const std::string kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kChineseFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr int kLabelTextLength = 40;
constexpr int kDrawnLabels = 200;
constexpr int kDrawnLabelLength = 20;

// The surface and the director's renderer, shared by every run.
struct LabelBenchScene {
    std::unique_ptr<HeadlessSurface> surface;
    Renderer* renderer = nullptr;

    bool setUp()
    {
        surface = HeadlessSurface::create(512, 512);
        if (!surface) return false;
        Configuration::getInstance()->gatherGPUInfo();
        RenderState::StateBlock::initialize();
        Mat4 projection;
        Mat4::createOrthographicOffCenter(0, 512, 0, 512, -1024, 1024, &projection);
        Director::getInstance()->loadMatrix(MatrixStackType::PROJECTION, projection);
        renderer = Director::getInstance()->getRenderer();
        renderer->initGLView();
        return true;
    }
};

LabelBenchScene* labelBenchScene()
{
    static LabelBenchScene scene;
    static const bool ready = scene.setUp();
    if (!ready) std::fprintf(stderr, "label_text: no headless GL surface\n");
    return ready ? &scene : nullptr;
}

/// The `index`-th string of `length` printable ASCII characters (all different neighbours).
std::string latinText(int index, int length)
{
    std::string text;
    for (int i = 0; i < length; ++i) text += char('!' + (index * 7 + i * 13) % 94);
    return text;
}

/// 40 CJK characters never used before by this process (consecutive code points from U+4E00).
std::string freshChineseText()
{
    static char32_t next = 0x4E00;
    std::u32string text;
    for (int i = 0; i < kLabelTextLength; ++i) text += next++;
    std::string utf8;
    StringUtils::UTF32ToUTF8(text, utf8);
    return utf8;
}

// Setting a new string whose glyphs are all in the atlas: conversion, kerning, layout, quads.
void BM_SetStringOnTTFLabelCached(benchmark::State& run)
{
    if (!labelBenchScene()) return run.SkipWithError("no GL context");
    Label* label = Label::createWithTTF("", kLatinFont, 24);
    if (!label) return run.SkipWithError("no font");
    label->retain();
    std::vector<std::string> texts;
    for (int i = 0; i < 16; ++i) texts.push_back(latinText(i, kLabelTextLength));
    for (const std::string& text : texts) {  // every glyph enters the atlas before timing
        label->setString(text);
        label->getContentSize();
    }
    std::size_t i = 0;
    for (auto _ : run) {
        label->setString(texts[i++ % texts.size()]);
        benchmark::DoNotOptimize(label->getContentSize());
    }
    label->release();
}
BENCHMARK(BM_SetStringOnTTFLabelCached);

// Setting a new string of 40 characters the atlas has never rendered: each is rasterised and
// packed, and the changed rows are uploaded.
void BM_SetStringOnTTFLabelUncached(benchmark::State& run)
{
    if (!labelBenchScene()) return run.SkipWithError("no GL context");
    Label* label = Label::createWithTTF("", kChineseFont, 24);
    if (!label) return run.SkipWithError("no font");
    label->retain();
    for (auto _ : run) {
        run.PauseTiming();
        const std::string text = freshChineseText();
        run.ResumeTiming();
        label->setString(text);
        benchmark::DoNotOptimize(label->getContentSize());
    }
    label->release();
}
// Fixed iterations: each one consumes 40 new code points of the CJK block (20,992 in all, so
// three repetitions of 150 stay inside it).
BENCHMARK(BM_SetStringOnTTFLabelUncached)->Iterations(150);

// One frame of 200 labels of 20 characters: visit, queue, render, finish.
void BM_Draw200TTFLabels(benchmark::State& run)
{
    LabelBenchScene* scene = labelBenchScene();
    if (!scene) return run.SkipWithError("no GL context");
    std::vector<Label*> labels;
    for (int i = 0; i < kDrawnLabels; ++i) {
        Label* label = Label::createWithTTF(latinText(i, kDrawnLabelLength), kLatinFont, 16);
        if (!label) return run.SkipWithError("no font");
        label->retain();
        label->setAnchorPoint(Vec2::ZERO);
        label->setPosition(Vec2(float(i % 2) * 250.0f, float(i / 2 % 25) * 20.0f));
        labels.push_back(label);
    }
    for (auto _ : run) {
        scene->renderer->clearDrawStats();
        for (Label* label : labels) label->visit(scene->renderer, Mat4::IDENTITY, 0);
        scene->renderer->render();
        glFinish();
    }
    run.counters["draw_calls_per_frame"] = double(scene->renderer->getDrawnBatches());
    for (Label* label : labels) label->release();
}
BENCHMARK(BM_Draw200TTFLabels)->Unit(benchmark::kMicrosecond);

}  // namespace
