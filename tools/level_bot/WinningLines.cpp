/*
 * Parses the winning-lines text into one record per data line; what cannot be read is noted in
 * that record.
 */
#include "WinningLines.h"

#include <fstream>
#include <sstream>

namespace level_bot {

std::vector<WinningLine> readWinningLines(const std::string& path)
{
    std::vector<WinningLine> lines;
    std::ifstream in(path);
    for (std::string text; std::getline(in, text);) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream words(text);
        WinningLine line;
        words >> line.level >> line.seed;
        for (std::string word; words >> word;) {
            Move move;
            if (!parseMove(word, move)) line.error = "unreadable move \"" + word + "\"";
            line.moves.push_back(move);
        }
        // With "12 x 1,2>1,3" the seed fails before the end of the text, so eof() is false and the
        // line gets its error.
        if (!words.eof() || line.level <= 0) line.error = "unreadable line \"" + text + "\"";
        lines.push_back(line);
    }
    return lines;
}

}  // namespace level_bot
