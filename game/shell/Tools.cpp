#include "Tools.h"

#include "base/Clock.h"
#include "shell/GameRandom.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

namespace game {

std::uint64_t Tools::getCurrentMillis()
{
    const auto sinceEpoch = engine::Clock::current().wallNow().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count());
}

std::string Tools::getDateString()
{
    const std::time_t now =
        std::chrono::system_clock::to_time_t(engine::Clock::current().wallNow());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%4d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return text;
}

float Tools::random()
{
    return GameRandom::nextFloat();
}

int Tools::randomInt(int n)
{
    const int value = static_cast<int>(GameRandom::nextRaw());
    if (n == 0) {
        return value;
    }
    if (n == -1) {
        return 0;
    }
    return value % n;
}

std::string Tools::joinInts(const std::vector<int>& values, const std::string& separator)
{
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        text += std::to_string(values[i]);
    }
    return text;
}

bool Tools::floatEquals(float a, float b)
{
    return std::fabs(a - b) <= std::numeric_limits<float>::epsilon();
}

engine::Color3B Tools::hexToColor3B(int rgb)
{
    engine::Color3B color;
    color.r = static_cast<std::uint8_t>((rgb >> 16) & 0xff);
    color.g = static_cast<std::uint8_t>((rgb >> 8) & 0xff);
    color.b = static_cast<std::uint8_t>(rgb & 0xff);
    return color;
}

bool Tools::fileExists(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    return true;
}

void Tools::replaceAll(std::string& text, const std::string& search,
                       const std::string& replacement)
{
    if (search.empty()) {
        return;
    }
    std::size_t position = 0;
    while ((position = text.find(search, position)) != std::string::npos) {
        text.replace(position, search.size(), replacement);
        position += replacement.size();
    }
}

}  // namespace game
