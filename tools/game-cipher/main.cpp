// game-cipher: enciphers or deciphers the game's data files (level files, "constantdata.json",
// the player record's texts) with the game's save-data cipher.
//
//   game-cipher encipher INPUT OUTPUT
//   game-cipher decipher INPUT OUTPUT
//
// "-" as INPUT reads standard input, "-" as OUTPUT writes standard output. The key text is the
// game's setting (COPPER_GAME_KEY, else the shipped key). Exit status: 0 on success, 2 for bad
// usage or an input that does not decipher, 1 when a file cannot be read or written.
#include "shell/SaveCipher.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace {
namespace cipher_tool {

constexpr const char* kName = "game-cipher";

int usage()
{
    std::cerr << kName << ": usage: " << kName << " encipher|decipher INPUT OUTPUT\n"
              << "  (\"-\" reads standard input or writes standard output)\n";
    return 2;
}

std::optional<std::string> readInput(const std::string& path)
{
    if (path == "-") {
        return std::string(std::istreambuf_iterator<char>(std::cin), {});
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return content.str();
}

bool writeOutput(const std::string& path, const std::string& bytes)
{
    if (path == "-") {
        std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::cout.flush();
        return static_cast<bool>(std::cout);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace cipher_tool
}  // namespace

int main(int argc, char** argv)
{
    using namespace cipher_tool;
    if (argc != 4) {
        return usage();
    }
    const std::string mode = argv[1];
    if (mode != "encipher" && mode != "decipher") {
        return usage();
    }
    const std::optional<std::string> input = readInput(argv[2]);
    if (!input) {
        std::cerr << kName << ": cannot read " << argv[2] << "\n";
        return 1;
    }
    std::string output;
    if (mode == "encipher") {
        output = game::SaveCipher::encipher(*input);
    } else {
        std::optional<std::string> plain = game::SaveCipher::decipher(*input);
        if (!plain) {
            std::cerr << kName << ": " << argv[2]
                      << " is not an enciphered game file (or the key differs)\n";
            return 2;
        }
        output = std::move(*plain);
    }
    if (!writeOutput(argv[3], output)) {
        std::cerr << kName << ": cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
