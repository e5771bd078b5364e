// PNG throughput: libpng decoding alone, Image decoding (libpng plus premultiplication) and
// Image decoding followed by a Texture2D upload on the headless GL surface. The PNG is made in
// memory: a 512x512 RGBA gradient with some noise so that it does not compress to nothing.
// Beside them, the conversions opaque pictures go through at load (RGB888 to RGB565, or to
// RGBA8888 where no opaque format is set), and for scale one that takes the general
// pixel-by-pixel way.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <png.h>

#include "image/Image.h"
#include "platform/linux/HeadlessSurface.h"
#include "renderer/Configuration.h"
#include "renderer/Texture2D.h"

namespace {

constexpr int kBenchSide = 512;

std::vector<std::uint8_t> benchMakePng()
{
    std::vector<std::uint8_t> pixels(std::size_t(kBenchSide) * kBenchSide * 4);
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        noise = noise * 1103515245u + 12345u;
        pixels[i] = std::uint8_t((i / 4 % kBenchSide) + (noise >> 28));
    }
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* target = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            target->insert(target->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, kBenchSide, kBenchSide, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kBenchSide; ++y) png_write_row(png, pixels.data() + std::size_t(y) * kBenchSide * 4);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

const std::vector<std::uint8_t>& benchPng()
{
    static const std::vector<std::uint8_t> png = benchMakePng();
    return png;
}

void benchSetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kBenchSide * kBenchSide * 4);
    state.counters["images/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LibpngDecodeOnly(benchmark::State& state)
{
    const auto& file = benchPng();
    std::vector<std::uint8_t> pixels(std::size_t(kBenchSide) * kBenchSide * 4);
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, file.data(), file.size());
        image.format = PNG_FORMAT_RGBA;
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    benchSetBytes(state);
}
BENCHMARK(BM_LibpngDecodeOnly)->Unit(benchmark::kMillisecond);

void BM_ImageDecode(benchmark::State& state)
{
    const auto& file = benchPng();
    for (auto _ : state) {
        auto* image = new engine::Image();
        benchmark::DoNotOptimize(image->initWithImageData(file.data(), std::int64_t(file.size())));
        image->release();
    }
    benchSetBytes(state);
}
BENCHMARK(BM_ImageDecode)->Unit(benchmark::kMillisecond);

void BM_ImageDecodeAndUpload(benchmark::State& state)
{
    static std::unique_ptr<engine::HeadlessSurface> surface = engine::HeadlessSurface::create(64, 64);
    if (!surface || !surface->makeCurrent()) {
        state.SkipWithError("no headless GL surface");
        return;
    }
    engine::Configuration::getInstance()->gatherGPUInfo();
    const auto& file = benchPng();
    for (auto _ : state) {
        auto* image = new engine::Image();
        image->initWithImageData(file.data(), std::int64_t(file.size()));
        auto* texture = new engine::Texture2D();
        benchmark::DoNotOptimize(texture->initWithImage(image));
        texture->release();
        image->release();
    }
    benchSetBytes(state);
}
BENCHMARK(BM_ImageDecodeAndUpload)->Unit(benchmark::kMillisecond);

// Texture2D's conversion of a 1024x1024 RGB picture `to` RGB565 or RGBA8888 (the ways opaque
// pictures take at load), or RGB5A1 (the general way, for comparison).
void BM_ConvertRgbPicture(benchmark::State& state)
{
    constexpr std::int64_t kPixels = 1024 * 1024;
    std::vector<std::uint8_t> rgb(std::size_t(kPixels) * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = std::uint8_t(i * 7);
    const auto to = static_cast<engine::Texture2D::PixelFormat>(state.range(0));
    for (auto _ : state) {
        unsigned char* out = nullptr;
        std::int64_t length = 0;
        engine::Texture2D::convertDataToFormat(rgb.data(), std::int64_t(rgb.size()), engine::Texture2D::PixelFormat::RGB888,
                                               to, &out, &length);
        benchmark::DoNotOptimize(out);
        std::free(out);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kPixels * 3);
}
BENCHMARK(BM_ConvertRgbPicture)
    ->ArgName("to")
    ->Arg(static_cast<int>(engine::Texture2D::PixelFormat::RGB565))
    ->Arg(static_cast<int>(engine::Texture2D::PixelFormat::RGBA8888))
    ->Arg(static_cast<int>(engine::Texture2D::PixelFormat::RGB5A1))
    ->Unit(benchmark::kMillisecond);

}  // namespace
