// game-cipher: enciphers or deciphers the game's data files (level files, "constantdata.json",
// the player record's texts) with the game's save-data cipher.
//
//   game-cipher encipher INPUT OUTPUT
//   game-cipher decipher INPUT OUTPUT
//
// "-" as INPUT reads standard input, "-" as OUTPUT writes standard output. The key text is the
// game's setting (COPPER_GAME_KEY, else the shipped key). An output file is replaced only once
// it is complete. Exit status: 0 on success; 2 for bad usage, an input that is not a readable
// file (a folder, a missing file), an empty input to encipher (its form would not decipher) or
// an input that does not decipher; 1 when reading fails part way or the output cannot be written.
#include "shell/SaveCipher.h"

#include "AtomicFileWriter.h"
#include "InputFile.h"

#include <iostream>
#include <iterator>
#include <optional>
#include <string>

namespace {
namespace cipher_tool {

constexpr const char* kName = "game-cipher";

int usage()
{
    std::cerr << kName << ": usage: " << kName << " encipher|decipher INPUT OUTPUT\n"
              << "  (\"-\" reads standard input or writes standard output)\n";
    return tool_support::kBadInput;
}

/// Reads INPUT: the exit status to give up with, or kSuccess.
tool_support::ExitStatus readInput(const std::string& path, std::string& bytes)
{
    if (path == "-") {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), {});
        if (std::cin.bad()) {
            std::cerr << kName << ": cannot read standard input\n";
            return tool_support::kIoFailure;
        }
        return tool_support::kSuccess;
    }
    std::string reason;
    const tool_support::ExitStatus status = tool_support::readInputFile(path, bytes, reason);
    if (status != tool_support::kSuccess) std::cerr << kName << ": " << path << ": cannot be read (" << reason << ")\n";
    return status;
}

bool writeOutput(const std::string& path, const std::string& bytes)
{
    if (path == "-") {
        std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::cout.flush();
        if (!std::cout) std::cerr << kName << ": cannot write standard output\n";
        return static_cast<bool>(std::cout);
    }
    std::string reason;
    if (!tool_support::AtomicFileWriter::write(path, bytes, reason)) {
        std::cerr << kName << ": " << path << ": cannot be written (" << reason << ")\n";
        return false;
    }
    return true;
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
    std::string input;
    if (const tool_support::ExitStatus status = readInput(argv[2], input); status != tool_support::kSuccess) {
        return status;
    }
    std::string output;
    if (mode == "encipher" && input.empty()) {
        // The cipher gives an empty text a bare length word, which the game refuses to decipher.
        std::cerr << kName << ": " << (std::string(argv[2]) == "-" ? "standard input" : argv[2])
                  << " is empty: an empty text has no enciphered form that deciphers\n";
        return tool_support::kBadInput;
    }
    if (mode == "encipher") {
        output = game::SaveCipher::encipher(input);
    } else {
        std::optional<std::string> plain = game::SaveCipher::decipher(input);
        if (!plain) {
            std::cerr << kName << ": " << argv[2]
                      << " is not an enciphered game file (or the key differs)\n";
            return tool_support::kBadInput;
        }
        output = std::move(*plain);
    }
    return writeOutput(argv[3], output) ? tool_support::kSuccess : tool_support::kIoFailure;
}
